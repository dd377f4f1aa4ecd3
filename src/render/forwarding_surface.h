#pragma once

#include "platform/drawing_context.h"

// A surface that passes every call on to another one; the base for surfaces that add something of
// their own around it (what it needs to live, a few calls changed on the way).
class CForwardingSurface : public CDrawingContext {
public:
    explicit CForwardingSurface(CDrawingContext& inner) : m_inner(inner) {}

    FontHandle CreateFont(const CFontDesc& desc) override { return m_inner.CreateFont(desc); }
    void DeleteFont(FontHandle font) override { m_inner.DeleteFont(font); }
    FontHandle SelectFont(FontHandle font) override { return m_inner.SelectFont(font); }
    CTextMetrics GetTextMetrics() override { return m_inner.GetTextMetrics(); }
    int GetCharWidth(unsigned char code) override { return m_inner.GetCharWidth(code); }
    bool GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics) override
    {
        return m_inner.GetGlyphMetrics(code, metrics);
    }
    CSize GetTextExtent(std::string_view text) override { return m_inner.GetTextExtent(text); }
    void TextOut(int x, int y, std::string_view text) override { m_inner.TextOut(x, y, text); }
    COLORREF SetTextColor(COLORREF colour) override { return m_inner.SetTextColor(colour); }
    void FillRect(const CRect& rect, COLORREF colour) override { m_inner.FillRect(rect, colour); }
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override { m_inner.Polygon(points, colour); }
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override { m_inner.FrameRect(rect, pen, fill); }
    bool IsPrinting() const override { return m_inner.IsPrinting(); }
    int GetDeviceCaps(DeviceCap cap) const override { return m_inner.GetDeviceCaps(cap); }
    bool RectVisible(const CRect& rect) const override { return m_inner.RectVisible(rect); }

protected:
    CDrawingContext& Inner() const { return m_inner; }

private:
    CDrawingContext& m_inner;
};
