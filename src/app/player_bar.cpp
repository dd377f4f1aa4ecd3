/*
 * Builds the bar's buttons, zoom box, device list and volume sliders and turns their use into
 * signals that carry command numbers, leaving the action to the receivers. The constructor creates
 * and connects the controls, then runs LayoutControls(), which places them by hand from their size
 * hints instead of through a Qt layout. That call also fixes m_height and the place of the last
 * slider, from which sizeHint() is computed, so it must run before the hint is asked for and again
 * when a font or style change alters the hints.
 */
#include "app/player_bar.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include "app/app_ids.h"
#include "app/bitmap_button.h"
#include "app/zoom_field.h"
#include "playback/midi_message_list.h"

namespace {

constexpr int GAP = 3;
constexpr int ZOOM_BOX_WIDTH = 40;
constexpr int DEVICE_BOX_WIDTH = 160;
constexpr int SLIDER_WIDTH = 96;
constexpr int ZOOM_DROP_HEIGHT = 150;
constexpr int VOLUME_MAX = 127;
constexpr int VOLUME_TICK = 10;

struct CButtonEntry {
    int id;
    const char* caption;
    const char* tip;
};

// In the order the bar's resource lists them.
constexpr CButtonEntry BUTTONS[] = {
    {ID_STOP, "MUSICSTOP", "Stop"},
    {ID_REWIND, "MUSICREWIND", "Rewind"},
    {ID_PLAY, "MUSICPLAY", "Play"},
    {ID_REFRESH_MUSIC, "MUSICREFRESH", "Refresh Music"},
    {ID_CONTINUOUS, "CONTINUOUS", "Continuous"},
};

// The range is set before the position because a new QSlider ends at 99 and would cut a position
// of 110 down to that. No signal is connected yet, so the starting volume is not reported as a
// move.
QSlider* MakeSlider(QWidget* parent, int id, int position, const char* tip, const char* status)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QStringLiteral("Slider%1").arg(id));
    slider->setRange(0, VOLUME_MAX);
    slider->setTickInterval(VOLUME_TICK);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(VOLUME_TICK);
    slider->setValue(position);
    slider->setToolTip(QString::fromLatin1(tip));
    slider->setStatusTip(QString::fromLatin1(status));
    slider->setFixedWidth(SLIDER_WIDTH);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

}  // namespace

CPlayerBar::CPlayerBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerBar"));
    // m_buttons has five places, so a further entry in BUTTONS needs a larger array in the header
    // too.
    for (std::size_t i = 0; i < std::size(BUTTONS); ++i) {
        const CButtonEntry& entry = BUTTONS[i];
        auto* button = new CBitmapButton(QString::fromLatin1(entry.caption), entry.id, this);
        button->setToolTip(QString::fromLatin1(entry.tip));
        button->setStatusTip(QString::fromLatin1(entry.tip));
        const int id = entry.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { emit commandRequested(id); });
        m_buttons[i] = button;
    }

    m_live = new QToolButton(this);
    m_live->setObjectName(QStringLiteral("LiveEngraveButton"));
    m_live->setText(QStringLiteral("Live"));
    m_live->setCheckable(true);
    m_live->setFocusPolicy(Qt::NoFocus);
    m_live->setToolTip(QStringLiteral("Engrave While Typing"));
    m_live->setStatusTip(QStringLiteral("Lay the music out again whenever the typing pauses"));
    // clicked comes after the check mark has changed, so a receiver that reads isChecked() gets
    // the new state. setChecked() from code emits no command.
    connect(m_live, &QToolButton::clicked, this, [this] { emit commandRequested(ID_LIVE_ENGRAVE); });

    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    m_zoomField = new CZoomField(m_zoomBox);
    m_zoomBox->setLineEdit(m_zoomField);
    // Without this, Enter would append the typed scale to the list as a new entry.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    // Turns a drop height in pixels into rows: a font height of 16 gives 150 / 18 = 8, so the
    // ninth entry is reached by scrolling. The lower bound of 1 keeps the divisor above zero.
    m_zoomBox->setMaxVisibleItems(ZOOM_DROP_HEIGHT / std::max(1, m_zoomBox->fontMetrics().height() + 2));
    for (const char* entry : {"200", "150", "120", "100", "88", "75", "60", "50", "30"}) {
        m_zoomBox->addItem(QString::fromLatin1(entry));
    }
    m_zoomBox->setToolTip(QStringLiteral("Scale Music View"));
    m_zoomBox->setStatusTip(QStringLiteral("Scale Music View"));
    // activated reports a choice by the user, even of the entry already current, but not a
    // setCurrentIndex() from code.
    connect(m_zoomBox, &QComboBox::activated, this, [this] { emit commandRequested(ID_ZOOM_BOX); });
    connect(m_zoomField, &CZoomField::applyTypedScale, this, &CPlayerBar::applyTypedScale);

    m_deviceBox = new QComboBox(this);
    m_deviceBox->setObjectName(QStringLiteral("DeviceBox"));
    m_deviceBox->setToolTip(QStringLiteral("MIDI Device"));
    m_deviceBox->setStatusTip(QStringLiteral("MIDI Device"));
    m_deviceBox->setFixedWidth(DEVICE_BOX_WIDTH);
    connect(m_deviceBox, &QComboBox::activated, this, [this] { emit commandRequested(ID_MIDI_DEVICE_BOX); });

    m_chanter = MakeSlider(this, IDC_CHANTER_SLIDER, INITIAL_CHANTER_VOLUME, "Chanter Volume",
                           "Adjust the volume of the chanter bagpipe.");
    m_tenor = MakeSlider(this, IDC_TENOR_SLIDER, INITIAL_TENOR_VOLUME, "Tenor Drone Volume",
                         "Adjust the volume of the tenor drone.");
    m_bass = MakeSlider(this, IDC_BASS_SLIDER, INITIAL_BASS_VOLUME, "Bass Drone Volume",
                        "Adjust the volume of the bass drone.");
    // Unlike activated, valueChanged also fires when code calls setValue() with a different value,
    // so such a change is reported just like a drag.
    connect(m_tenor, &QSlider::valueChanged, this, [this] { emit sliderMoved(ID_TENOR_SLIDER_MOVED); });
    connect(m_bass, &QSlider::valueChanged, this, [this] { emit sliderMoved(ID_BASS_SLIDER_MOVED); });
    connect(m_chanter, &QSlider::valueChanged, this, [this] { emit sliderMoved(ID_CHANTER_SLIDER_MOVED); });

    m_zoomLabel = new QLabel(QStringLiteral("Zoom"), this);
    m_chanterLabel = new QLabel(QStringLiteral("Chanter"), this);
    m_tenorLabel = new QLabel(QStringLiteral("Tenor"), this);
    m_bassLabel = new QLabel(QStringLiteral("Bass"), this);

    LayoutControls();
}

// Searches by the button's own Id(), so the order of BUTTONS need not match the order on screen.
CBitmapButton* CPlayerBar::Button(int id) const
{
    for (CBitmapButton* button : m_buttons) {
        if (button->Id() == id) {
            return button;
        }
    }
    return nullptr;
}

QSlider* CPlayerBar::Slider(int id) const
{
    switch (id) {
        case IDC_CHANTER_SLIDER:
            return m_chanter;
        case IDC_TENOR_SLIDER:
            return m_tenor;
        case IDC_BASS_SLIDER:
            return m_bass;
        default:
            return nullptr;
    }
}

QLabel* CPlayerBar::Label(int id) const
{
    switch (id) {
        case IDC_ZOOM_LABEL:
            return m_zoomLabel;
        case IDC_CHANTER_LABEL:
            return m_chanterLabel;
        case IDC_TENOR_LABEL:
            return m_tenorLabel;
        case IDC_BASS_LABEL:
            return m_bassLabel;
        default:
            return nullptr;
    }
}

// Works in two bands, labels on top and one row of controls below. With labels 15 high, a combo
// box of 24 and sliders of 27, rowTop is 16, rowHeight 27 and m_height 16 + 27 + 3 = 46; the combo
// box is then centred at 16 + 3 / 2 = 17.
void CPlayerBar::LayoutControls()
{
    const int labelHeight = m_zoomLabel->sizeHint().height();
    const int rowTop = labelHeight + 1;
    const int comboHeight = m_zoomBox->sizeHint().height();
    const int sliderHeight = m_chanter->sizeHint().height();
    const int rowHeight = std::max({comboHeight, sliderHeight, 22});
    m_height = rowTop + rowHeight + 3;
    const auto centred = [&](int height) { return rowTop + (rowHeight - height) / 2; };

    // The zoom box's field must hold three digits and a space in its own font.
    QStyleOptionComboBox option;
    // Asks the style how much of a box 40 wide it leaves to the edit field, since frame and arrow
    // take a different share in each style.
    option.initFrom(m_zoomBox);
    option.editable = true;
    option.rect = QRect(0, 0, ZOOM_BOX_WIDTH, comboHeight);
    const QRect field =
        m_zoomBox->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_zoomBox);
    const QMargins margins = m_zoomField->textMargins();
    const int needed =
        m_zoomField->fontMetrics().horizontalAdvance(QStringLiteral("300 ")) + margins.left() + margins.right() + 4;
    // Adds just the missing width: needed 34 with a field of 20 gives 40 + 14 = 54, while a field
    // that is wide enough keeps the box at 40.
    const int zoomWidth = ZOOM_BOX_WIDTH + std::max(0, needed - field.width());

    // The pointer is used unchecked here and in the loop below, so the ids asked for must stay in
    // BUTTONS.
    CBitmapButton* refresh = Button(ID_REFRESH_MUSIC);
    int x = GAP;
    refresh->move(x, centred(refresh->height()));
    x += refresh->width() + GAP;
    m_live->setGeometry(x, centred(refresh->height()), m_live->sizeHint().width(), refresh->height());
    x += m_live->width() + GAP;
    m_zoomBox->setGeometry(x, centred(comboHeight), zoomWidth, comboHeight);
    m_zoomLabel->move(x, 0);
    x += zoomWidth + GAP;
    m_deviceBox->setGeometry(x, centred(comboHeight), m_deviceBox->width(), comboHeight);
    x += m_deviceBox->width() + GAP;
    for (int id : {ID_REWIND, ID_STOP, ID_PLAY, ID_CONTINUOUS}) {
        CBitmapButton* button = Button(id);
        button->move(x, centred(button->height()));
        x += button->width() + GAP;
    }
    for (auto [slider, label] :
         {std::pair{m_chanter, m_chanterLabel}, std::pair{m_tenor, m_tenorLabel}, std::pair{m_bass, m_bassLabel}}) {
        slider->setGeometry(x, centred(sliderHeight), slider->width(), sliderHeight);
        label->move(x, 0);
        x += slider->width() + GAP;
    }
    setMinimumHeight(m_height);
    setFixedHeight(m_height);
}

// right() is the last pixel column inside the slider: at x 600 with width 96 it is 695, and the
// hint is 698 wide. This relies on the bass slider being placed last.
QSize CPlayerBar::sizeHint() const { return QSize(m_bass->geometry().right() + GAP, m_height); }
