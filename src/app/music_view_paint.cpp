// Painting the music view: the engraving, the player's pointer and the rubber band (the caret's mark
// is drawn with the text links).
#include "app/music_view.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include "language/symbol_dictionary.h"
#include "model/section.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/score_drawing.h"

namespace {

QRect ToQRect(const CRect& rect)
{
    const CRect r = rect.Normalized();
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Whether any of the tune can fall in the area: its sections are drawn only where visible, but its texts
// always are, and a large score has hundreds of tunes out of sight. A text's ink may pass its box by a
// little (an italic's slant), so the box counts with room around it.
bool TuneMayShow(const CTune& tune, const CRect& area)
{
    const CRect span = tune.GetRect();
    if (span.top < area.bottom && area.top < span.bottom) {
        return true;
    }
    for (const auto& section : tune.GetSections()) {
        if (section->GetRect().Normalized().Intersects(area)) {
            return true;
        }
    }
    for (const auto& item : tune.GetTextItems()) {
        const CRect box = item->GetRect().Normalized();
        const int room = std::max(1, box.Height());
        const CRect wide{box.left - room, box.top - room, box.right + room, box.bottom + room};
        if (wide.Intersects(area)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CMusicView::ShowPointer(const CRect& box, COLORREF colour)
{
    if (m_pointerBox) {
        RepaintLayout(*m_pointerBox);
    }
    m_pointerBox = box.Normalized();
    m_pointerColour = colour;
    RepaintLayout(*m_pointerBox);
}

void CMusicView::HidePointer()
{
    if (m_pointerBox) {
        RepaintLayout(*m_pointerBox);
        m_pointerBox.reset();
    }
}

void CMusicView::RepaintLayout(const CRect& box)
{
    const CPoint s = ScrollPosition();
    viewport()->update(ToQRect(box).translated(-s.x, -s.y).adjusted(-1, -1, 1, 1));
}

void CMusicView::paintEvent(QPaintEvent* event)
{
    QElapsedTimer clock;
    clock.start();
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    const CPoint s = ScrollPosition();
    painter.translate(-s.x, -s.y);
    const QRect layoutArea = area.translated(s.x, s.y);
    painter.setClipRect(layoutArea);
    m_lastPaintArea = CRect{layoutArea.left(), layoutArea.top(), layoutArea.right() + 1, layoutArea.bottom() + 1};
    if (m_core) {
        CQtSurface surface(painter, ScreenOptions());
        CDrawStyle style;
        style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
        for (const auto& tune : m_core->ScreenTunes()) {
            if (TuneMayShow(*tune, m_lastPaintArea)) {
                DrawTune(surface, *tune, style);
            }
        }
        PaintCaretMark(painter);
    }
    painter.setClipping(false);
    if (m_pointerBox) {
        const COLORREF c = m_pointerColour;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(ToQRect(*m_pointerBox));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (m_banding) {
        // Inverted outline: visible on any colour, and gone when drawn again over the same place.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        const CRect band = RubberBand().Normalized();
        painter.drawRect(QRect(band.left, band.top, std::max(0, band.Width()), std::max(0, band.Height())));
    }
    painter.end();
    m_lastPaintMicroseconds = clock.nsecsElapsed() / 1000;
    emit painted();
}
