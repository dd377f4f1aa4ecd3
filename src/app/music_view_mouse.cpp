/*
 * Turns mouse and keyboard input into selection and scrolling of the music. A left press looks for
 * a text item first; failing that, it starts a rubber band right of the margin, or remembers a
 * click in the margin that the release completes. Viewport points pass through ToLayout, because
 * tunes, band and selection are kept in unscrolled layout coordinates. The band's flag and two
 * ends are shared by the press, move, release and timer handlers and by paintEvent. Code that
 * marks symbols or text first calls CompleteBackgroundBuild, since a build's threads may be
 * reading the same tunes, and a finished music selection ends with PreparePerformance.
 */
#include "app/music_view.h"

#include <algorithm>
#include <cstdlib>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include "app/autoscroll_marker.h"
#include "app/music_selection.h"
#include "app/tlv95_doc.h"
#include "model/staff.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "render/music_view_core.h"

namespace {

// Both are normalized first, because a band dragged left or up can have its edges swapped. {50,
// 50, 20, 80} and {50, 50, 10, 90} give {10, 50, 50, 90}.
CRect UnionOf(const CRect& a, const CRect& b)
{
    const CRect x = a.Normalized();
    const CRect y = b.Normalized();
    return CRect{std::min(x.left, y.left), std::min(x.top, y.top), std::max(x.right, y.right),
                 std::max(x.bottom, y.bottom)};
}

}  // namespace

// With the music scrolled to (100, 400), a press at (30, 20) is at (130, 420) in the layout.
// Points outside the viewport work too, which dragging past an edge relies on.
CPoint CMusicView::ToLayout(const QPoint& viewportPoint) const
{
    const CPoint s = ScrollPosition();
    return CPoint{viewportPoint.x() + s.x, viewportPoint.y() + s.y};
}

// A press that hits a text item sets neither the band nor the margin flag, so its release goes to
// the base class.
void CMusicView::mousePressEvent(QMouseEvent* event)
{
    // A right press alone pans the music; with Ctrl, a key or another button it is left to the default.
    if (event->button() == Qt::RightButton && event->buttons() == Qt::RightButton &&
        event->modifiers() == Qt::NoModifier) {
        CAutoscrollMarker::Start(this, event->position().toPoint());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const CPoint point = ToLayout(event->position().toPoint());
    // Selecting marks the screen tunes, which a build beside the program may be reading.
    CompleteBackgroundBuild();
    for (const auto& tune : ScreenTunes()) {
        tune->ClearTextSelection();
        if (CTextItem* item = tune->TextItemAt(point)) {
            item->SetSelected(true);
            viewport()->update();
            return;
        }
    }
    viewport()->update();
    // Text items can be selected while a tune plays. Music cannot, since completing such a
    // selection prepares the performance again.
    if (IsPlaying()) {
        return;
    }
    // buttons() includes the button just pressed, so the left one is masked out; otherwise every
    // plain click would count as a combined one.
    const bool otherFlags =
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) || (event->buttons() & ~Qt::LeftButton);
    if (otherFlags) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    LinkClickToText(point);
    // The margin itself counts as margin: if it is 40, a press at 40 is a margin click and one at
    // 41 starts a band.
    if (point.x > LeftMargin()) {
        StartRubberBand(point);
    } else {
        m_marginClick = true;
        m_marginPoint = point;
    }
}

// Only a band follows the mouse. A margin click keeps the point of its press however far the mouse
// moves before the release.
void CMusicView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_banding) {
        TrackRubberBand(ToLayout(event->position().toPoint()));
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CMusicView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    if (m_banding) {
        // The release may come at a point no move event reported, so the band is brought there
        // before it ends.
        TrackRubberBand(ToLayout(event->position().toPoint()));
        EndRubberBand(true);
        return;
    }
    if (m_marginClick) {
        m_marginClick = false;
        MarginSelect();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CMusicView::MarginSelect()
{
    CompleteBackgroundBuild();
    // Everything right of and below the remembered click: from there to the end of the music.
    const auto redraw = [this](const CMusicSymbol& symbol) { RepaintLayout(MusicSelection::RedrawBox(symbol)); };
    MusicSelection::ClearAll(ScreenTunes(), redraw);
    const CSize extent = m_document.GetExtent();
    // Adding the whole extent to the click always reaches past the end. A click at (10, 300) in
    // music of 800 by 2000 gives a rectangle ending at (810, 2300).
    const CRect rect{m_marginPoint.x, m_marginPoint.y, m_marginPoint.x + extent.cx, m_marginPoint.y + extent.cy};
    MusicSelection::HighlightHits(ScreenTunes(), rect, redraw);
    PreparePerformance();
    viewport()->update();
}

// The box is one larger than the band each way, because a rectangle drawn with a one-pixel pen
// covers its width plus one. Each strip is three pixels thick: the line and one pixel on either
// side. A band from 10 to 60 across has its right line at 60 and repaints 59 to 61.
void CMusicView::RepaintBandOutline(const CRect& band)
{
    const CRect b = band.Normalized();
    const CPoint s = ScrollPosition();
    const QRect outline = QRect(b.left - s.x, b.top - s.y, b.Width() + 1, b.Height() + 1);
    // Only the four edges change.
    QRegion region;
    region += QRect(outline.left() - 1, outline.top() - 1, outline.width() + 2, 3);
    region += QRect(outline.left() - 1, outline.bottom() - 1, outline.width() + 2, 3);
    region += QRect(outline.left() - 1, outline.top() - 1, 3, outline.height() + 2);
    region += QRect(outline.right() - 1, outline.top() - 1, 3, outline.height() + 2);
    viewport()->update(region);
}

void CMusicView::StartRubberBand(CPoint start)
{
    CompleteBackgroundBuild();
    MusicSelection::ClearAll(ScreenTunes(),
                             [this](const CMusicSymbol& symbol) { RepaintLayout(MusicSelection::RedrawBox(symbol)); });
    // Both ends start at the press, so the band is empty until the first move.
    m_bandStart = start;
    m_bandEnd = start;
    m_banding = true;
    RepaintBandOutline(RubberBand());
    // The timer keeps the music scrolling while the cursor rests outside the view and sends no
    // move events.
    m_selectionTimer.start();
    viewport()->setCursor(Qt::CrossCursor);
}

void CMusicView::TrackRubberBand(CPoint end)
{
    CompleteBackgroundBuild();
    // The old band has to be taken before m_bandEnd changes, or its outline would stay on the
    // screen and the symbols it gave up could not be found.
    const CRect old = RubberBand();
    RepaintBandOutline(old);
    m_bandEnd = end;
    const CRect band = RubberBand();
    // The search covers both bands. When the right edge draws back from 200 to 150, symbols
    // between the two lie only in the old band and must lose their mark.
    MusicSelection::Update(ScreenTunes(), UnionOf(old, band), band,
                           [this](const CMusicSymbol& symbol) { RepaintLayout(MusicSelection::RedrawBox(symbol)); });
    RepaintBandOutline(band);
}

// Does nothing without a band, so it may be called more than once. The two ends keep their values,
// which is how the outline can still be located after the flag is cleared.
void CMusicView::EndRubberBand(bool erase)
{
    if (!m_banding) {
        return;
    }
    m_banding = false;
    m_selectionTimer.stop();
    viewport()->unsetCursor();
    if (erase) {
        RepaintBandOutline(RubberBand());
    }
    PreparePerformance();
    viewport()->update();
}

// Scrolls by half the distance the cursor is outside the view, so further out is faster: 40 pixels
// past the right edge moves the music 20 per tick. Inside the view both distances are zero and
// only the band is tracked.
void CMusicView::OnSelectionTimer()
{
    if (!m_banding) {
        return;
    }
    const QPoint global = QCursor::pos();
    const QPoint p = viewport()->mapFromGlobal(global);
    const int width = viewport()->width();
    const int height = viewport()->height();
    int dx = 0;
    if (p.x() > width) {
        dx = p.x() - width;
    } else if (p.x() < 0) {
        dx = p.x();
        const QScreen* screen = QGuiApplication::screenAt(global);
        // At the screen's left edge the cursor cannot go further out: keep scrolling at a fixed pace.
        if (p.x() >= -3 && screen && global.x() <= screen->geometry().left()) {
            // Halved below, this gives 7 pixels a tick. The real distance would crawl or stand
            // still there, since -3 / 2 is -1 and -1 / 2 is 0.
            dx = -14;
        }
    }
    int dy = 0;
    if (p.y() > height) {
        dy = p.y() - height;
    } else if (p.y() < 0) {
        dy = p.y();
    }
    const CPoint s = ScrollPosition();
    // Only one direction scrolls per tick, the one with the greater distance; a tie goes to the
    // vertical. Without a horizontal bar the vertical one still gets its turn.
    if (std::abs(dx) > std::abs(dy) && HasHorizontalBar()) {
        horizontalScrollBar()->setValue(std::clamp(s.x + dx / 2, 0, horizontalScrollBar()->maximum()));
    } else if (dy != 0 && HasVerticalBar()) {
        verticalScrollBar()->setValue(std::clamp(s.y + dy / 2, 0, verticalScrollBar()->maximum()));
    }
    // The layout point is worked out after the scrolling, so the band grows under a cursor that
    // has not moved.
    TrackRubberBand(ToLayout(p));
}

void CMusicView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const CPoint s = ScrollPosition();
    const CPoint limit = ScrollLimits();
    const bool vertical = HasVerticalBar();
    const bool horizontal = HasHorizontalBar();
    // The plain arrow keys take their step from the first tune, so without one they do nothing.
    // Ctrl with left or right uses half the view's width and needs no tune.
    const CTune* first = ScreenTunes().empty() ? nullptr : ScreenTunes().front().get();
    const int clientWidth = viewport()->width();
    const int clientHeight = viewport()->height();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (event->key()) {
        case Qt::Key_PageUp:
            if (vertical) {
                // Stops at the top: at 300 with a view 500 high, the new position is 0, not -200.
                v->setValue(std::max(0, s.y - clientHeight));
            }
            break;
        case Qt::Key_PageDown:
            if (vertical) {
                v->setValue(std::min(limit.y, s.y + clientHeight));
            }
            break;
        case Qt::Key_Home:
            if (horizontal) {
                h->setValue(0);
            }
            if (ctrl && vertical) {
                v->setValue(0);
            }
            break;
        case Qt::Key_End:
            if (horizontal) {
                h->setValue(limit.x);
            }
            if (ctrl && vertical) {
                v->setValue(limit.y);
            }
            break;
        case Qt::Key_Left:
            if (horizontal && (ctrl || first)) {
                const int step = ctrl ? clientWidth / 2 : first->GetWidestBar();
                h->setValue(std::max(0, s.x - step));
            }
            break;
        case Qt::Key_Right:
            if (horizontal && (ctrl || first)) {
                const int step = ctrl ? clientWidth / 2 : first->GetWidestBar();
                h->setValue(std::min(limit.x, s.x + step));
            }
            break;
        case Qt::Key_Up:
            if (vertical && first) {
                v->setValue(std::max(0, s.y - first->GetTallestStaff()));
            }
            break;
        case Qt::Key_Down:
            if (vertical && first) {
                v->setValue(std::min(limit.y, s.y + first->GetTallestStaff()));
            }
            break;
        // Other keys go to the base class and return before the accept below. The scrolling keys
        // are accepted even when there is no bar to move.
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}
