/*
 * Shows how far an export has come and lets the user stop it. The exporter calls Create, sets the
 * range, then moves the position and calls PeekAndPump as it goes; the pump is what lets clicks
 * and Esc through while the export keeps the thread busy. Cancel merely sets a flag and hides the
 * window, so the exporter has to look at Cancelled and stop by itself. Destroy undoes Create and
 * stores the window's place; it does nothing when called again, which lets the destructor call it
 * too.
 */
#include "app/save_progress_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/profile.h"

namespace {

constexpr const char* PLACE_SECTION = "Settings";
constexpr const char* PLACE_X_KEY = "X";
constexpr const char* PLACE_Y_KEY = "Y";
constexpr int INITIAL_WIDTH = 390;
// Pumping the events after every row would cost more than writing it.
constexpr int PUMP_INTERVAL_MS = 25;

// The bar: blue up to the position, the ground after it.
class CProgressBarArea : public QWidget {
public:
    CProgressBarArea(const CSaveProgressWindow& window, QWidget* parent) : QWidget(parent), m_window(window)
    {
        setMinimumHeight(18);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect inside = rect().adjusted(1, 1, -1, -1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const long long span = static_cast<long long>(m_window.Upper()) - m_window.Lower();
        if (span > 0) {
            // The position counts as a distance from the lower end and is clamped, so the fill
            // stays inside the frame. With a span of 200, position 50 and 300 pixels inside, 50 *
            // 300 / 200 = 75 pixels are blue.
            const long long done = std::clamp<long long>(m_window.Position(), 0, span);
            painter.fillRect(
                QRect(inside.left(), inside.top(), static_cast<int>(done * inside.width() / span), inside.height()),
                Qt::blue);
        }
    }

private:
    const CSaveProgressWindow& m_window;
};

}  // namespace

CSaveProgressWindow::CSaveProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("SaveProgressWindow"));
    setWindowTitle(m_title);
    setFont(QApplication::font("QMenu"));
    // The owner's windows wait while a picture is written: they could otherwise close what is drawn.
    setWindowModality(Qt::ApplicationModal);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(false);
    m_label->setMinimumWidth(INITIAL_WIDTH - 20);
    // The bar gets the window itself and reads position and range from it at each paint, so the
    // setters only have to call update() on the bar.
    m_bar = new CProgressBarArea(*this, this);
    m_cancelButton = new QPushButton(QStringLiteral(" Cancel "), this);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSaveProgressWindow::Cancel);
    auto* row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addSpacing(10);
    row->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_label);
    layout->addStretch(1);
    layout->addLayout(row);
    const int lines = 4;
    // Room for two lines of text: with a font height of 16 this is 4 * 16 / 2 = 32 pixels. It is
    // set before the resize below, which takes its height from sizeHint.
    m_label->setMinimumHeight(lines * m_label->fontMetrics().height() / 2);
    resize(INITIAL_WIDTH, sizeHint().height());
}

CSaveProgressWindow::~CSaveProgressWindow() { Destroy(); }

// Neither the cancelled flag nor the position is reset here, so each save needs a window of its
// own.
void CSaveProgressWindow::Create(const std::string& title)
{
    m_title = QString::fromStdString(title);
    setWindowTitle(m_title);
    m_created = true;
    PlaceWindow();
    qApp->installEventFilter(this);
    // Must be set before show() to have an effect. The keyboard focus can then stay in another
    // window, which is why the filter above sits on the whole application.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    update();
}

void CSaveProgressWindow::PlaceWindow()
{
    // -1 stands for a place that was never stored. It fails the range test below and the window is
    // centred, as it is for a stored x of 2000 on a primary screen 1920 wide.
    const int x = GetProfileInt(PLACE_SECTION, PLACE_X_KEY, -1);
    const int y = GetProfileInt(PLACE_SECTION, PLACE_Y_KEY, -1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (x >= 0 && x < area.width() && y >= 0 && y < area.height()) {
        move(x, y);
    } else {
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void CSaveProgressWindow::SetRange(int lower, int upper, int step)
{
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_bar->update();
}

void CSaveProgressWindow::SetText(const std::string& text) { m_label->setText(QString::fromStdString(text)); }

QString CSaveProgressWindow::Text() const { return m_label->text(); }

// The exporter may step once more before it notices a cancel; the flag keeps that step from
// bringing the window back.
void CSaveProgressWindow::ShowIfHidden()
{
    if (!isVisible() && !m_cancelled) {
        show();
    }
}

void CSaveProgressWindow::StepIt()
{
    ShowIfHidden();
    SetPos(m_position + m_step);
}

void CSaveProgressWindow::SetPos(int position)
{
    ShowIfHidden();
    const long long span = static_cast<long long>(m_upper) - m_lower;
    // The product is taken in 64 bits because position * 100 can pass the range of int, and an
    // empty range gives 0 instead of a division by zero. Position 37 of 200 gives 18. The title is
    // set only when the whole percentage changes, not at every row.
    const int percentage = span > 0 ? static_cast<int>(static_cast<long long>(position) * 100 / span) : 0;
    if (percentage != m_lastPercentage) {
        m_lastPercentage = percentage;
        setWindowTitle(QStringLiteral("%1 [%2%]").arg(m_title).arg(percentage));
    }
    m_position = position;
    m_bar->update();
}

void CSaveProgressWindow::PeekAndPump(bool cancelOnEsc)
{
    // The timer is not valid before the first pump, so the first call gets past this test.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < PUMP_INTERVAL_MS) {
        return;
    }
    // Armed just while the events are processed, so an Esc pressed outside the pump is left to the
    // widget it was meant for.
    m_cancelOnEsc = cancelOnEsc;
    if (!m_cancelled) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    m_cancelOnEsc = false;
    m_sincePump.restart();
}

void CSaveProgressWindow::Cancel()
{
    m_cancelled = true;
    hide();
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        main->raise();
    }
}

bool CSaveProgressWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Esc cancels wherever the keyboard focus is, as long as the pump is asked to watch for it.
    if (m_cancelOnEsc && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Cancel();
        // The key press ends here, so the focused widget does not act on the same Esc.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CSaveProgressWindow::closeEvent(QCloseEvent* event)
{
    // The window's close box is a Cancel too.
    Cancel();
    // Refusing the close leaves the hidden window usable for the exporter, which goes on calling
    // it until it sees the flag.
    event->ignore();
}

void CSaveProgressWindow::Destroy()
{
    if (!m_created) {
        return;
    }
    m_created = false;
    qApp->removeEventFilter(this);
    const QPoint place = pos();
    if (GetProfileInt(PLACE_SECTION, PLACE_X_KEY, -1) != place.x()) {
        WriteProfileInt(PLACE_SECTION, PLACE_X_KEY, place.x());
    }
    if (GetProfileInt(PLACE_SECTION, PLACE_Y_KEY, -1) != place.y()) {
        WriteProfileInt(PLACE_SECTION, PLACE_Y_KEY, place.y());
    }
    hide();
}
