#pragma once

#include <string>
#include <vector>

#include "render/forwarding_surface.h"

// One drawing call as ink on the surface: a filled rectangle, a polygon's bounding box, or the
// black box of the glyph or text written.
struct CInkMark {
    enum class EKind { Rect, Polygon, Glyph, Text };
    EKind kind = EKind::Rect;
    CRect box;
    FontHandle font = 0;
    unsigned char code = 0;  // the glyph of a one-character text
    std::string text;
};

// Measures what is drawn: passes every call on (drawing too, unless told to swallow it, for
// measuring a layout before it is drawn anywhere) and keeps the ink box of each drawing call,
// moved by an offset that is also applied to what it passes on.
class CInkRecorder : public CForwardingSurface {
public:
    explicit CInkRecorder(CDrawingContext& inner, bool passDrawing = true)
        : CForwardingSurface(inner), m_passDrawing(passDrawing)
    {
    }

    void SetOffset(int dx, int dy)
    {
        m_dx = dx;
        m_dy = dy;
    }
    const std::vector<CInkMark>& Marks() const { return m_marks; }
    void Clear() { m_marks.clear(); }
    // The union of every mark's box; an empty rectangle when nothing was drawn.
    CRect Bounds() const;

    FontHandle SelectFont(FontHandle font) override;
    void TextOut(int x, int y, std::string_view text) override;
    void FillRect(const CRect& rect, COLORREF colour) override;
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override;
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override;
    bool RectVisible(const CRect&) const override { return true; }

private:
    CRect Moved(const CRect& rect) const;

    bool m_passDrawing;
    int m_dx = 0;
    int m_dy = 0;
    FontHandle m_font = 0;
    std::vector<CInkMark> m_marks;
};
