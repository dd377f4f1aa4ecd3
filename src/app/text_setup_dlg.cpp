/*
 * Edits a copy of a text item's values in one dialog. Kind, alignment and colour go into the copy
 * as soon as they are picked, while text, position and font are collected in accept, so Values is
 * complete only after OK. Positions are held in thousandths of an inch and shown as text in
 * inches, which is tidied when a field loses focus and parsed on OK.
 */
#include "app/text_setup_dlg.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/geometry.h"

namespace {

// The kind list's entries and the letters their indexes stand for.
constexpr const char* KIND_NAMES[6] = {"Tune Title", "Tune Type", "Composer", "Footer", "Fixed", "Inline"};
// The order must match KIND_NAMES, as one list index is used for both.
constexpr char KIND_LETTERS[6] = {'T', 'Y', 'M', 'F', 'X', 'I'};

// Indexed by the radio button ids, so the order must agree with AlignmentIndex and the button
// names in the constructor.
constexpr char ALIGNMENT_LETTERS[4] = {'L', 'C', 'R', 'N'};

int KindIndex(char kind)
{
    for (int i = 0; i < 6; ++i) {
        if (KIND_LETTERS[i] == kind) {
            return i;
        }
    }
    // An unknown letter shows as the first entry; only the display is affected, as the result is
    // not stored in the values.
    return 0;
}

int AlignmentIndex(char alignment)
{
    switch (alignment) {
        case 'L':
            return 0;
        case 'C':
            return 1;
        case 'R':
            return 2;
        // Covers 'N' and unknown letters alike; both show as Absolute.
        default:
            return 3;
    }
}

QFont QtFontOf(const CFontDesc& desc)
{
    QFont font(QString::fromLatin1(desc.faceName.c_str()));
    // Heights are tenths of a point, so 125 gives 12.5. Qt needs a size above 0, hence the floor
    // of 1, a tenth of a point.
    font.setPointSizeF(std::max(1, desc.height) / 10.0);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 1, 1000)));
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    font.setStrikeOut(desc.strikeOut);
    return font;
}

// A double quote would end the text in the item's line, and a line break would split the line.
std::string LineSafeText(const QString& text)
{
    QString safe = text;
    // Each replacement is one character for one, so a CR LF pair becomes two spaces.
    safe.replace(u'"', u'\'');
    safe.replace(u'\r', u' ');
    safe.replace(u'\n', u' ');
    return safe.toLatin1().toStdString();
}

}  // namespace

CTextSetupDlg::CTextSetupDlg(const CTextSetupValues& values, QWidget* parent) : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("TextSetupDlg"));
    setWindowTitle(QStringLiteral("Font"));

    // The system's font chooser, without buttons of its own, at the top.
    m_fontChooser = new QFontDialog(this);
    // A QDialog is a window of its own by default; as a plain widget it can sit in this dialog's
    // layout.
    m_fontChooser->setWindowFlags(Qt::Widget);
    // A native chooser could not be embedded, and the outer dialog has its own OK and Cancel.
    m_fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fontChooser->setCurrentFont(QtFontOf(values.font));
    // Read back after setCurrentFont, because accept compares the chooser's font with this one to
    // see whether the user changed it.
    m_shownFont = m_fontChooser->currentFont();
    // Esc and Enter reach the embedded chooser first, which would close only itself.
    connect(m_fontChooser, &QDialog::accepted, this, &CTextSetupDlg::accept);
    connect(m_fontChooser, &QDialog::rejected, this, &CTextSetupDlg::reject);

    auto* group = new QGroupBox(QStringLiteral("Text Setup"), this);
    m_text = new QLineEdit(QString::fromLatin1(values.text.c_str()), group);
    m_kinds = new QComboBox(group);
    for (const char* name : KIND_NAMES) {
        m_kinds->addItem(QString::fromLatin1(name));
    }
    // Setting the index from code does not emit activated, so the letter passed in is left alone.
    m_kinds->setCurrentIndex(KindIndex(values.kind));
    // The letter changes only when a kind is chosen; one not in the list stays as it came.
    connect(m_kinds, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < 6) {
            m_values.kind = KIND_LETTERS[index];
        }
    });
    m_colourButton = new QPushButton(QStringLiteral("Colour..."), group);
    // Otherwise Enter in a text field could press this button instead of OK.
    m_colourButton->setAutoDefault(false);
    connect(m_colourButton, &QPushButton::clicked, this, &CTextSetupDlg::ChooseColour);
    // Draws the swatch on the button, so the button must exist by now.
    SetColour(values.colour);

    auto* alignment = new QGroupBox(QStringLiteral("Alignment"), group);
    auto* alignmentRow = new QHBoxLayout(alignment);
    m_alignments = new QButtonGroup(this);
    m_alignments->setExclusive(true);
    const char* alignmentNames[4] = {"Left", "Center", "Right", "Absolute"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(alignmentNames[i]), alignment);
        // The id is the index into ALIGNMENT_LETTERS that OnAlignment later receives.
        m_alignments->addButton(radio, i);
        alignmentRow->addWidget(radio);
    }
    // Checking a button from code does not emit idClicked, so an unknown alignment letter survives
    // until the user clicks one.
    m_alignments->button(AlignmentIndex(values.alignment))->setChecked(true);
    connect(m_alignments, &QButtonGroup::idClicked, this, &CTextSetupDlg::OnAlignment);

    auto* coordinates = new QGroupBox(QStringLiteral("Coordinates"), group);
    auto* coordinateGrid = new QGridLayout(coordinates);
    m_left = new QLineEdit(FormatInches(values.x), coordinates);
    m_top = new QLineEdit(FormatInches(values.y), coordinates);
    coordinateGrid->addWidget(new QLabel(QStringLiteral("From Left Edge"), coordinates), 0, 0);
    coordinateGrid->addWidget(m_left, 0, 1);
    coordinateGrid->addWidget(new QLabel(QStringLiteral("inches"), coordinates), 0, 2);
    coordinateGrid->addWidget(new QLabel(QStringLiteral("From Top Edge"), coordinates), 1, 0);
    coordinateGrid->addWidget(m_top, 1, 1);
    coordinateGrid->addWidget(new QLabel(QStringLiteral("inches"), coordinates), 1, 2);
    // Sends the fields' events through eventFilter, which tidies their text.
    for (QLineEdit* field : {m_left, m_top}) {
        field->installEventFilter(this);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Text"), m_text);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kinds, 1);
    kindRow->addSpacing(12);
    kindRow->addWidget(m_colourButton);
    form->addRow(QStringLiteral("Text Type"), kindRow);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    auto* placement = new QHBoxLayout;
    placement->addWidget(alignment);
    placement->addWidget(coordinates);
    groupLayout->addLayout(placement);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTextSetupDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fontChooser);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

QRadioButton* CTextSetupDlg::AlignmentButton(char alignment) const
{
    return qobject_cast<QRadioButton*>(m_alignments->button(AlignmentIndex(alignment)));
}

// Three decimals show every thousandth, so an untouched field reads back as the same number: 1001
// shows as 1.001" and returns as 1001.
QString CTextSetupDlg::FormatInches(int thousandths) { return QString::asprintf("%0.3f\"", thousandths / 1000.0); }

QString CTextSetupDlg::TidyInches(const QString& text)
{
    QString tidy = text.trimmed();
    // An empty field stays empty instead of becoming a lone quote; ReadInches takes it as 0.
    if (tidy.isEmpty()) {
        return tidy;
    }
    if (!tidy.endsWith(u'"')) {
        tidy += u'"';
    }
    // So .5 ends up as 0.5" in the field.
    if (tidy.startsWith(u'.')) {
        tidy.prepend(u'0');
    }
    return tidy;
}

int CTextSetupDlg::ReadInches(const QString& text)
{
    // Matches only at the start, so whatever follows the number is ignored: 1.5" reads as 1500 and
    // "abc" as 0. An exponent is accepted too.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch()) {
        return 0;
    }
    const double inches = match.captured(0).toDouble();
    // A hair towards the number typed, so that 1.001 is 1001 and not 1000.999...
    const double thousandths = inches * 1000.0 + (inches >= 0 ? 1e-6 : -1e-6);
    // Clamped before the cast, because converting a double outside the int range is undefined. An
    // entry of 1e9 inches gives 2000000000, while 1.2345 drops its fraction and gives 1234.
    return static_cast<int>(std::clamp(std::trunc(thousandths), -2e9, 2e9));
}

// The constructor and ChooseColour both come through here, which keeps the stored colour and the
// swatch in step.
void CTextSetupDlg::SetColour(int colour)
{
    m_values.colour = colour;
    const QColor shown(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    QPixmap swatch(14, 14);
    swatch.fill(shown);
    m_colourButton->setIcon(QIcon(swatch));
}

void CTextSetupDlg::ChooseColour()
{
    const int c = m_values.colour;
    const QColor chosen =
        QColorDialog::getColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), this, QStringLiteral("Colour"));
    // Cancelling the colour dialog returns an invalid colour, and the old one stays.
    if (chosen.isValid()) {
        SetColour(static_cast<int>(RGB(chosen.red(), chosen.green(), chosen.blue())));
    }
}

void CTextSetupDlg::OnAlignment(int id)
{
    if (id >= 0 && id < 4) {
        m_values.alignment = ALIGNMENT_LETTERS[id];
    }
}

bool CTextSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_left || watched == m_top)) {
        auto* field = static_cast<QLineEdit*>(watched);
        field->setText(TidyInches(field->text()));
    }
    // The event still goes on after the tidying, so the field can do its own work on losing focus.
    return QDialog::eventFilter(watched, event);
}

void CTextSetupDlg::accept()
{
    // The fields are read as they stand; Enter can accept the dialog while one still has the focus
    // and is not yet tidied, and ReadInches copes with both forms.
    m_values.x = ReadInches(m_left->text());
    m_values.y = ReadInches(m_top->text());
    m_values.text = LineSafeText(m_text->text());
    const QFont font = m_fontChooser->currentFont();
    // An untouched font keeps the item's description whole, including a size or face the chooser
    // could not show exactly.
    if (font == m_shownFont) {
        QDialog::accept();
        return;
    }
    // Only what the chooser can set is replaced; other fields, such as width and escapement, keep
    // their values. 12.5 points are stored as 125.
    CFontDesc& desc = m_values.font;
    desc.faceName = font.family().toLatin1().toStdString();
    desc.height = static_cast<int>(std::lround(font.pointSizeF() * 10));
    desc.weight = font.weight();
    desc.italic = font.italic();
    desc.underline = font.underline();
    desc.strikeOut = font.strikeOut();
    QDialog::accept();
}
