/*
 * Notes the ink box of drawing calls on their way to another surface. A call is measured in the
 * caller's coordinates, shifted by the current offset, stored as a mark and, if drawing is passed
 * on, repeated on the inner surface with the same shift. Marks pile up in call order until
 * cleared, and a later change of offset leaves the stored ones where they are.
 */
#include "render/ink_recorder.h"

#include <algorithm>

CRect CInkRecorder::Bounds() const
{
    if (m_marks.empty()) {
        return CRect{};
    }
    // Starting from the first box rather than an empty one keeps the point (0, 0) out of the
    // union.
    CRect all = m_marks.front().box;
    for (const CInkMark& mark : m_marks) {
        all.left = std::min(all.left, mark.box.left);
        all.top = std::min(all.top, mark.box.top);
        all.right = std::max(all.right, mark.box.right);
        all.bottom = std::max(all.bottom, mark.box.bottom);
    }
    return all;
}

CRect CInkRecorder::Moved(const CRect& rect) const
{
    return CRect{rect.left + m_dx, rect.top + m_dy, rect.right + m_dx, rect.bottom + m_dy};
}

FontHandle CInkRecorder::SelectFont(FontHandle font)
{
    // Kept to label later text marks; it stays 0 until a font is selected through the recorder.
    m_font = font;
    return Inner().SelectFont(font);
}

void CInkRecorder::TextOut(int x, int y, std::string_view text)
{
    CInkMark mark;
    mark.font = m_font;
    mark.text = std::string(text);
    CGlyphMetrics gm;
    // Longer text, and a single character without metrics, falls back to the text extent.
    if (text.size() == 1 && Inner().GetGlyphMetrics(static_cast<unsigned char>(text[0]), gm)) {
        // The black box of the glyph as drawn with its cell's top-left corner at (x, y).
        const int ascent = Inner().GetTextMetrics().ascent;
        mark.kind = CInkMark::EKind::Glyph;
        mark.code = static_cast<unsigned char>(text[0]);
        const int left = x + gm.originX;
        // With y 100, ascent 104 and an origin of 64, the ink starts at row 140.
        const int top = y + ascent - gm.originY;
        mark.box = Moved(CRect{left, top, left + gm.blackBoxX, top + gm.blackBoxY});
    } else {
        const CSize extent = Inner().GetTextExtent(text);
        mark.kind = CInkMark::EKind::Text;
        mark.box = Moved(CRect{x, y, x + extent.cx, y + extent.cy});
    }
    m_marks.push_back(std::move(mark));
    if (m_passDrawing) {
        Inner().TextOut(x + m_dx, y + m_dy, text);
    }
}

void CInkRecorder::FillRect(const CRect& rect, COLORREF colour)
{
    // An empty rectangle shows no ink and would only stretch Bounds, so it leaves no mark, though
    // the call is still passed on.
    if (rect.right > rect.left && rect.bottom > rect.top) {
        CInkMark mark;
        mark.kind = CInkMark::EKind::Rect;
        mark.box = Moved(rect);
        m_marks.push_back(std::move(mark));
    }
    if (m_passDrawing) {
        Inner().FillRect(Moved(rect), colour);
    }
}

void CInkRecorder::Polygon(const std::vector<CPoint>& points, COLORREF colour)
{
    if (!points.empty()) {
        CRect box{points.front().x, points.front().y, points.front().x, points.front().y};
        for (const CPoint& p : points) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            // A point covers a whole pixel, hence the 1: points with x from 2 to 5 give a box from
            // 2 to 6.
            box.right = std::max(box.right, p.x + 1);
            box.bottom = std::max(box.bottom, p.y + 1);
        }
        CInkMark mark;
        mark.kind = CInkMark::EKind::Polygon;
        mark.box = Moved(box);
        m_marks.push_back(std::move(mark));
    }
    if (m_passDrawing) {
        std::vector<CPoint> moved = points;
        for (CPoint& p : moved) {
            p.x += m_dx;
            p.y += m_dy;
        }
        Inner().Polygon(moved, colour);
    }
}

void CInkRecorder::FrameRect(const CRect& rect, COLORREF pen, COLORREF fill)
{
    CInkMark mark;
    mark.kind = CInkMark::EKind::Rect;
    mark.box = Moved(rect);
    m_marks.push_back(std::move(mark));
    if (m_passDrawing) {
        Inner().FrameRect(Moved(rect), pen, fill);
    }
}
