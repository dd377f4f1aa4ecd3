/*
 * Adds a panel of print values to the platform's page setup dialog and converts between its
 * controls and CTuneSettings. The constructor builds the panel and registers each check box and
 * edit field in a map under its control identifier; loading, storing and event handling find them
 * again through those maps. LoadFrom has to run before StoreInto, which otherwise stores cleared
 * boxes and empty fields. The static helpers hold the number and text rules for margins and the
 * staff height and need no dialog object.
 */
#include "app/page_setup_dlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

#include "app/app_ids.h"
#include "model/tune_settings.h"

// Qt's parent tree owns the widgets; the maps only point at them. Each control starts as a child
// of the dialog and moves under its group box when it is added to that box's layout.
CPageSetupDlg::CPageSetupDlg(QPrinter* printer, QWidget* parent) : QPageSetupDialog(printer, parent)
{
    setObjectName(QStringLiteral("PageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));

    auto* extra = new QWidget(this);
    auto* grid = new QGridLayout(extra);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* spread = new QGroupBox(QStringLiteral("Spread Tune to Fit"), extra);
    auto* spreadLayout = new QVBoxLayout(spread);
    spreadLayout->addWidget(AddCheckBox(IDC_SPREAD_HORIZONTALLY, QStringLiteral("Horizontally")));
    spreadLayout->addWidget(AddCheckBox(IDC_SPREAD_VERTICALLY, QStringLiteral("Vertically")));

    auto* scale = new QGroupBox(QStringLiteral("Scale"), extra);
    auto* scaleLayout = new QVBoxLayout(scale);
    scaleLayout->addWidget(AddCheckBox(IDC_FIT_PRINT_AREA, QStringLiteral("To Fit Print Area")));
    scaleLayout->addWidget(AddCheckBox(IDC_MULTIPLE_PAGES, QStringLiteral("Multiple Pages")));

    auto* justify = new QGroupBox(QStringLiteral("Justify"), extra);
    auto* justifyLayout = new QVBoxLayout(justify);
    justifyLayout->addWidget(AddCheckBox(IDC_JUSTIFY_LEFT, QStringLiteral("Left")));
    justifyLayout->addWidget(AddCheckBox(IDC_JUSTIFY_CENTER, QStringLiteral("Center")));
    justifyLayout->addWidget(AddCheckBox(IDC_JUSTIFY_RIGHT, QStringLiteral("Right")));

    auto* symbols = new QGroupBox(QStringLiteral("Symbols"), extra);
    auto* form = new QFormLayout(symbols);
    form->addRow(QStringLiteral("X Scale Symbols"), AddEdit(IDC_SCALE_X));
    form->addRow(QStringLiteral("Y Scale Symbols"), AddEdit(IDC_SCALE_Y));
    form->addRow(QStringLiteral("Space"), AddEdit(IDC_SPACE));
    form->addRow(QStringLiteral("Staff Height"), AddEdit(IDC_STAFF_HEIGHT));
    form->addRow(AddCheckBox(IDC_ALIGN_BARS, QStringLiteral("Align Bars")));

    grid->addWidget(spread, 0, 0);
    grid->addWidget(scale, 0, 1);
    grid->addWidget(justify, 0, 2);
    grid->addWidget(symbols, 0, 3);

    // Above the dialog's buttons when its layout is a column, as the platform's dialog has it.
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) {
        // The last item of the column is taken to be the button row, so the panel goes in just
        // before it: with 3 items it gets index 2. The maximum keeps the index at 0 for an empty
        // column, where count() - 1 would be -1.
        column->insertWidget(std::max(0, column->count() - 1), extra);
    } else if (layout()) {
        layout()->addWidget(extra);
    } else {
        (new QVBoxLayout(this))->addWidget(extra);
    }

    // setChecked does not emit clicked, so neither Choose nor LoadFrom sets off these handlers.
    // The box has already toggled when a handler runs: clicking a checked box clears it, and
    // Choose checks it again, so a click cannot leave a group empty.
    connect(CheckBox(IDC_FIT_PRINT_AREA), &QCheckBox::clicked, this, [this] {
        Choose(IDC_FIT_PRINT_AREA, {IDC_FIT_PRINT_AREA, IDC_MULTIPLE_PAGES});
    });
    connect(CheckBox(IDC_MULTIPLE_PAGES), &QCheckBox::clicked, this, [this] {
        Choose(IDC_MULTIPLE_PAGES, {IDC_FIT_PRINT_AREA, IDC_MULTIPLE_PAGES});
    });
    for (int id : {IDC_JUSTIFY_LEFT, IDC_JUSTIFY_RIGHT, IDC_JUSTIFY_CENTER}) {
        connect(CheckBox(id), &QCheckBox::clicked, this, [this, id] {
            Choose(id, {IDC_JUSTIFY_LEFT, IDC_JUSTIFY_RIGHT, IDC_JUSTIFY_CENTER});
        });
    }
    Edit(IDC_STAFF_HEIGHT)->installEventFilter(this);
}

QCheckBox* CPageSetupDlg::AddCheckBox(int id, const QString& label)
{
    auto* box = new QCheckBox(label, this);
    box->setObjectName(QString::number(id));
    m_boxes[id] = box;
    return box;
}

QLineEdit* CPageSetupDlg::AddEdit(int id)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    m_edits[id] = edit;
    return edit;
}

QCheckBox* CPageSetupDlg::CheckBox(int id) const
{
    const auto it = m_boxes.find(id);
    return it == m_boxes.end() ? nullptr : it->second;
}

QLineEdit* CPageSetupDlg::Edit(int id) const
{
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

// The lookup result is used without a null check, so each identifier in the group must have gone
// through AddCheckBox first.
void CPageSetupDlg::Choose(int id, std::initializer_list<int> group)
{
    for (int other : group) {
        CheckBox(other)->setChecked(other == id);
    }
}

void CPageSetupDlg::LoadFrom(const CTuneSettings& settings)
{
    const CTuneFormat& format = settings.Format();
    const CFontSizes& sizes = settings.FontSizes();
    CheckBox(IDC_SPREAD_HORIZONTALLY)->setChecked(format.spreadHorizontally != 0);
    CheckBox(IDC_SPREAD_VERTICALLY)->setChecked(format.spreadVertically != 0);
    // A scale mode other than 'F' or 'M' leaves both boxes clear, and StoreInto then writes 'M'.
    // An unknown justification likewise comes back as 'C'.
    CheckBox(IDC_FIT_PRINT_AREA)->setChecked(format.scaleMode == 'F');
    CheckBox(IDC_MULTIPLE_PAGES)->setChecked(format.scaleMode == 'M');
    CheckBox(IDC_JUSTIFY_LEFT)->setChecked(format.justify == 'L');
    CheckBox(IDC_JUSTIFY_RIGHT)->setChecked(format.justify == 'R');
    CheckBox(IDC_JUSTIFY_CENTER)->setChecked(format.justify == 'C');
    CheckBox(IDC_ALIGN_BARS)->setChecked(format.alignBars != 0);
    Edit(IDC_SCALE_X)->setText(QString::number(sizes.symbolScaleX));
    Edit(IDC_SCALE_Y)->setText(QString::number(sizes.symbolScaleY));
    Edit(IDC_SPACE)->setText(QString::number(sizes.spacingPercentage));
    Edit(IDC_STAFF_HEIGHT)->setText(StaffHeightText(sizes.staffHeight));
}

void CPageSetupDlg::StoreInto(CTuneSettings& settings) const
{
    CTuneFormat& format = settings.Format();
    CFontSizes& sizes = settings.FontSizes();
    format.spreadHorizontally = CheckBox(IDC_SPREAD_HORIZONTALLY)->isChecked() ? 1 : 0;
    format.spreadVertically = CheckBox(IDC_SPREAD_VERTICALLY)->isChecked() ? 1 : 0;
    format.scaleMode = CheckBox(IDC_FIT_PRINT_AREA)->isChecked() ? 'F' : 'M';
    if (CheckBox(IDC_JUSTIFY_LEFT)->isChecked()) {
        format.justify = 'L';
    } else if (CheckBox(IDC_JUSTIFY_RIGHT)->isChecked()) {
        format.justify = 'R';
    } else {
        format.justify = 'C';
    }
    format.alignBars = CheckBox(IDC_ALIGN_BARS)->isChecked() ? 1 : 0;
    sizes.symbolScaleX = ReadLeadingInt(Edit(IDC_SCALE_X)->text().toStdString());
    sizes.symbolScaleY = ReadLeadingInt(Edit(IDC_SCALE_Y)->text().toStdString());
    sizes.spacingPercentage = ReadLeadingInt(Edit(IDC_SPACE)->text().toStdString());
    sizes.staffHeight = StaffHeightFromText(Edit(IDC_STAFF_HEIGHT)->text());
}

bool CPageSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == Edit(IDC_STAFF_HEIGHT)) {
        QLineEdit* field = Edit(IDC_STAFF_HEIGHT);
        const QString tidy = TidyStaffHeightText(field->text());
        // Text that is already tidy is left alone, since setText would reset the cursor and the
        // undo history.
        if (tidy != field->text()) {
            field->setText(tidy);
        }
    }
    // The event still goes to the base class, so the field handles the loss of focus itself as
    // well.
    return QPageSetupDialog::eventFilter(watched, event);
}

int CPageSetupDlg::RoundMargin(int thousandths)
{
    const long long value = thousandths;
    // The remainder takes the sign of the value, which is why both signs are tested: 254 gives
    // 250, 255 gives 260 and -255 gives -260.
    const long long remainder = value % 10;
    long long rounded = value - remainder;
    if (remainder >= 5) {
        rounded += 10;
    } else if (remainder <= -5) {
        rounded -= 10;
    }
    // Near the limits the rounding can step outside an int, which long long allows: 2147483647
    // becomes 2147483650 before the clamp brings it back into range.
    return static_cast<int>(std::clamp<long long>(rounded, INT_MIN + 10LL, INT_MAX - 10LL));
}

QString CPageSetupDlg::StaffHeightText(int thousandths) { return QString::asprintf("%0.3f\"", thousandths / 1000.0); }

QString CPageSetupDlg::TidyStaffHeightText(const QString& text)
{
    QString tidy = text.trimmed();
    if (tidy.isEmpty()) {
        return tidy;
    }
    // An inch mark already there is not doubled, and the empty text returned above does not turn
    // into a lone mark. Typing .25 ends as 0.25".
    if (!tidy.endsWith(QLatin1Char('"'))) {
        tidy += QLatin1Char('"');
    }
    if (tidy.startsWith(QLatin1Char('.'))) {
        tidy.prepend(QLatin1Char('0'));
    }
    return tidy;
}

int CPageSetupDlg::StaffHeightFromText(const QString& text)
{
    const std::string trimmed = text.trimmed().toStdString();
    char* end = nullptr;
    // Parsing stops at the first character that is not part of the number, so the inch mark needs
    // no removal: 0.250" gives 0.25 and then 250.
    const double inches = std::strtod(trimmed.c_str(), &end);
    // The end pointer stays at the start when no number was found. The finite test turns away the
    // words inf and nan, which strtod accepts, and overflow such as 1e999.
    if (end == trimmed.c_str() || !std::isfinite(inches)) {
        return 0;
    }
    // Beyond what an int holds nothing prints anyway; the print refuses it with a message.
    const double thousandths = std::round(inches * 1000.0);
    // The clamp must come before the cast, because converting a double outside the range of int is
    // undefined.
    return static_cast<int>(std::clamp(thousandths, -2.0e9, 2.0e9));
}
