/*
 * Runs a mouse-driven pan of a scroll area from a small popup widget. Start checks that the view
 * can scroll and creates the marker, whose timer then calls Tick to turn the pointer's distance
 * from the origin into scroll bar steps. Mouse, key, focus and hide events lead to End, which
 * undoes the cursor changes and schedules the deletion. g_current holds the running pan, and Start
 * refuses a second one while it is set.
 */
#include "app/autoscroll_marker.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

// The timer of the pan, as the rubber band's.
constexpr int PAN_TIMER_MS = 10;
constexpr int SPRITE_SIZE = 26;
constexpr int MARKER_SIZE = 30;
// The marker's top-left corner is this far up and left of the click, so that it is centred on it.
constexpr int MARKER_HALF = 15;
// Within this distance of the origin the pointer shows no direction.
constexpr int DEAD_ZONE = 5;

CAutoscrollMarker* g_current = nullptr;

// A bar whose range is empty (maximum equal to minimum) has nothing to scroll, even if it is
// enabled.
bool CanScroll(const QScrollBar* bar) { return bar && bar->isEnabled() && bar->maximum() > bar->minimum(); }

// A filled arrow head pointing along (dx, dy) with its tip at tip.
void DrawArrow(QPainter& painter, QPointF tip, int dx, int dy, double size)
{
    // With tip (13, 3), direction (0, -1) and size 5, back is (13, 8) and side is (4, 0), so the
    // base runs from (17, 8) to (9, 8) and the head points up.
    const QPointF back(tip.x() - dx * size, tip.y() - dy * size);
    const QPointF side(-dy * size * 0.8, dx * size * 0.8);
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(back + side);
    path.lineTo(back - side);
    path.closeSubpath();
    painter.fillPath(path, painter.brush());
}

void DrawSprite(QPainter& painter, int left, bool vertical, bool horizontal)
{
    const QPointF centre(left + SPRITE_SIZE / 2.0, SPRITE_SIZE / 2.0);
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QRectF(left + 0.5, 0.5, SPRITE_SIZE - 1.0, SPRITE_SIZE - 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawEllipse(centre, 2.0, 2.0);
    // Half of 26 less 3 gives 10, so the arrow tips stay 3 pixels inside the sprite's edge.
    const double reach = SPRITE_SIZE / 2.0 - 3.0;
    if (vertical) {
        DrawArrow(painter, centre + QPointF(0, -reach), 0, -1, 5.0);
        DrawArrow(painter, centre + QPointF(0, reach), 0, 1, 5.0);
    }
    if (horizontal) {
        DrawArrow(painter, centre + QPointF(-reach, 0), -1, 0, 5.0);
        DrawArrow(painter, centre + QPointF(reach, 0), 1, 0, 5.0);
    }
}

}  // namespace

QPixmap CAutoscrollMarker::SpritePicture()
{
    QPixmap sprites(3 * SPRITE_SIZE, SPRITE_SIZE);
    sprites.fill(Qt::transparent);
    QPainter painter(&sprites);
    painter.setRenderHint(QPainter::Antialiasing);
    // The order of the three sprites is fixed by the constructor, which picks one by its offset:
    // both ways at 0, sideways at 26, up and down at 52.
    DrawSprite(painter, 0, true, true);
    DrawSprite(painter, SPRITE_SIZE, false, true);
    DrawSprite(painter, 2 * SPRITE_SIZE, true, false);
    return sprites;
}

QCursor CAutoscrollMarker::DirectionCursor(EDirection direction)
{
    constexpr int size = 32;
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const auto arrow = [&](int dx, int dy) {
        // White under black, so the arrow shows on dark and light ground alike.
        painter.setBrush(Qt::white);
        DrawArrow(painter, centre + QPointF(dx * 13.0, dy * 13.0), dx, dy, 9.0);
        painter.setBrush(Qt::black);
        DrawArrow(painter, centre + QPointF(dx * 11.5, dy * 11.5), dx, dy, 6.5);
    };
    switch (direction) {
        case Up:
            arrow(0, -1);
            break;
        case Down:
            arrow(0, 1);
            break;
        case Left:
            arrow(-1, 0);
            break;
        case Right:
            arrow(1, 0);
            break;
        case None:
            painter.setPen(QPen(Qt::white, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 5.0, 5.0);
            painter.setPen(QPen(Qt::black, 1.5));
            painter.drawEllipse(centre, 5.0, 5.0);
            painter.setBrush(Qt::black);
            painter.drawEllipse(centre, 1.5, 1.5);
            break;
    }
    painter.end();
    return QCursor(picture, size / 2, size / 2);
}

CAutoscrollMarker::EDirection CAutoscrollMarker::DirectionOf(int dx, int dy, int& distance)
{
    // The strict comparison sends ties to the vertical axis: (7, -7) gives Up with distance 7. An
    // offset of (0, 0) also gives Up, with distance 0, and it is Tick that shows None for it.
    if (std::abs(dy) < std::abs(dx)) {
        distance = std::abs(dx);
        return dx > 0 ? Right : Left;
    }
    distance = std::abs(dy);
    return dy > 0 ? Down : Up;
}

CAutoscrollMarker* CAutoscrollMarker::Current() { return g_current; }

CAutoscrollMarker* CAutoscrollMarker::Start(QAbstractScrollArea* view, const QPoint& viewportPoint)
{
    if (!view || g_current) {
        return nullptr;
    }
    const bool vertical = CanScroll(view->verticalScrollBar());
    const bool horizontal = CanScroll(view->horizontalScrollBar());
    if (!vertical && !horizontal) {
        return nullptr;
    }
    // The origin is the marker's top-left corner in viewport coordinates, not the click itself: a
    // click at (100, 80) gives (85, 65). End adds the same 15 pixels back.
    const QPoint origin = viewportPoint - QPoint(MARKER_HALF, MARKER_HALF);
    return new CAutoscrollMarker(view, origin, vertical, horizontal);
}

CAutoscrollMarker::CAutoscrollMarker(QAbstractScrollArea* view, const QPoint& origin, bool vertical, bool horizontal)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_view(view),
      m_origin(origin),
      m_sprites(SpritePicture()),
      m_noVertical(!vertical),
      m_noHorizontal(!horizontal)
{
    g_current = this;
    setObjectName(QStringLiteral("AutoscrollMarker"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing must only hide the widget, since End already deletes it through deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_spriteOffset = vertical && horizontal ? 0 : (horizontal ? SPRITE_SIZE : 2 * SPRITE_SIZE);
    setMask(QRegion(QRect(2, 2, 27, 27), QRegion::Ellipse));
    // The pointer goes to the origin, from which its distance counts.
    const QPoint globalOrigin = view->viewport()->mapToGlobal(origin);
    QCursor::setPos(globalOrigin);
    setGeometry(QRect(globalOrigin, QSize(MARKER_SIZE, MARKER_SIZE)));
    show();
    // The popup reason matters: focusOutEvent ignores focus changes that carry it and ends the pan
    // on the others.
    setFocus(Qt::PopupFocusReason);
    // Pushes one entry on the application's cursor stack. Tick only replaces that entry, and End
    // pops it, so pushes and pops stay balanced.
    QApplication::setOverrideCursor(DirectionCursor(None));
    m_timer.setInterval(PAN_TIMER_MS);
    connect(&m_timer, &QTimer::timeout, this, &CAutoscrollMarker::Tick);
    m_timer.start();
}

CAutoscrollMarker::~CAutoscrollMarker()
{
    // By the time the deferred deletion runs, a new marker may have taken g_current, so it is
    // cleared only if it still points here.
    if (g_current == this) {
        g_current = nullptr;
    }
}

void CAutoscrollMarker::paintEvent(QPaintEvent*)
{
    if (width() <= 25 || height() <= 25) {
        return;
    }
    QPainter painter(this);
    // At the marker's 30 pixels both margins come to 2, which lines the sprite up with the round
    // mask that starts at (2, 2).
    const int left = std::max(1, (width() - SPRITE_SIZE) / 2);
    const int top = std::max(1, (height() - SPRITE_SIZE) / 2);
    painter.drawPixmap(QPoint(left, top), m_sprites, QRect(m_spriteOffset, 0, SPRITE_SIZE, SPRITE_SIZE));
}

void CAutoscrollMarker::Tick()
{
    if (m_closing) {
        return;
    }
    // m_view is a QPointer and turns null when the view is destroyed during the pan.
    if (!m_view) {
        End();
        return;
    }
    const QPoint mouse = m_view->viewport()->mapFromGlobal(QCursor::pos());
    const int dx = mouse.x() - m_origin.x();
    const int dy = mouse.y() - m_origin.y();
    int distance = 0;
    const EDirection direction = DirectionOf(dx, dy, distance);
    // Integer division: a distance of 1 does not scroll, while 9 moves the bar by 4 on each tick.
    const int step = distance / 2;
    if (step > 0) {
        ScrollBy(direction, step);
    }
    const EDirection shown = step != 0 || std::abs(dx) >= DEAD_ZONE || std::abs(dy) >= DEAD_ZONE ? direction : None;
    // The cursor picture is drawn anew for each direction, so it is replaced only when the
    // direction changes, not every 10 ms.
    if (shown != m_shownDirection) {
        m_shownDirection = shown;
        QApplication::changeOverrideCursor(DirectionCursor(shown));
    }
}

void CAutoscrollMarker::ScrollBy(EDirection direction, int step)
{
    const bool vertical = direction == Up || direction == Down;
    // There is no fallback to the other axis: in a view that scrolls only up and down, a mostly
    // sideways offset moves nothing.
    if ((vertical && m_noVertical) || (!vertical && m_noHorizontal)) {
        return;
    }
    QScrollBar* bar = vertical ? m_view->verticalScrollBar() : m_view->horizontalScrollBar();
    const int sign = direction == Up || direction == Left ? -1 : 1;
    // The sum is made in 64 bits so that it cannot overflow before the clamp. At value 95 with
    // maximum 100, a step of 10 gives 105, which is cut to 100.
    const long long wanted = static_cast<long long>(bar->value()) + sign * static_cast<long long>(step);
    const int position = static_cast<int>(std::clamp<long long>(wanted, bar->minimum(), bar->maximum()));
    if (position == bar->value()) {
        return;
    }
    bar->setValue(position);
    // Paints at once instead of queueing an update, so each step shows before the next tick.
    m_view->viewport()->repaint();
}

void CAutoscrollMarker::End()
{
    if (m_closing) {
        return;
    }
    // Must be set before hide(), because hideEvent calls End again; without it the override cursor
    // would be restored twice.
    m_closing = true;
    m_timer.stop();
    QApplication::restoreOverrideCursor();
    if (m_view) {
        QCursor::setPos(m_view->viewport()->mapToGlobal(m_origin + QPoint(MARKER_HALF, MARKER_HALF)));
        m_view->viewport()->update(QRect(m_view->viewport()->mapFromGlobal(pos()), size()));
    }
    clearMask();
    hide();
    // Released here and not only in the destructor, so that a new pan can start before the
    // deferred deletion has run.
    if (g_current == this) {
        g_current = nullptr;
    }
    // End is called from this widget's own event handlers and timer slot, so deleting it directly
    // would destroy an object still in use.
    deleteLater();
}

void CAutoscrollMarker::mousePressEvent(QMouseEvent* event)
{
    // The marker holds the mouse wherever it is: a right press ends the pan, any other does nothing.
    if (event->button() == Qt::RightButton) {
        End();
    }
    event->accept();
}

void CAutoscrollMarker::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void CAutoscrollMarker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        End();
    }
    event->accept();
}

void CAutoscrollMarker::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        End();
    }
}

void CAutoscrollMarker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the pan when something other than End hides the marker. When End did the hiding,
    // m_closing makes this call return at once.
    End();
}
