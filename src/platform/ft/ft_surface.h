#pragma once

#include "platform/drawing_context.h"

class CFtFontTable;

// A surface that measures with fonts read straight from the faces and draws nothing itself: the
// layout's surface for the pictures that are written without a display system. It reports the
// screen's resolution and an A4 page, as a surface without a device does.
class CFtSurface : public CDrawingContext {
public:
    explicit CFtSurface(CFtFontTable& fonts) : m_fonts(fonts) {}

    CFtFontTable& Fonts() const { return m_fonts; }

    FontHandle CreateFont(const CFontDesc& desc) override;
    void DeleteFont(FontHandle font) override;
    FontHandle SelectFont(FontHandle font) override;
    CTextMetrics GetTextMetrics() override;
    int GetCharWidth(unsigned char code) override;
    bool GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics) override;
    CSize GetTextExtent(std::string_view text) override;
    void TextOut(int, int, std::string_view) override {}
    COLORREF SetTextColor(COLORREF colour) override;
    void FillRect(const CRect&, COLORREF) override {}
    void Polygon(const std::vector<CPoint>&, COLORREF) override {}
    void FrameRect(const CRect&, COLORREF, COLORREF) override {}
    bool IsPrinting() const override { return false; }
    int GetDeviceCaps(DeviceCap cap) const override;
    bool RectVisible(const CRect&) const override { return true; }

private:
    class CFtFont* Selected() const;

    CFtFontTable& m_fonts;
    FontHandle m_selected = 0;
    COLORREF m_textColour = 0;
};
