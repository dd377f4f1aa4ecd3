#include "platform/ft/ft_surface.h"

#include <limits>

#include "platform/ft/ft_font.h"
#include "platform/ft/ft_font_table.h"

namespace {
constexpr int kPixelsPerInch = 96;
constexpr CSize kPrintableSize{794, 1123};
}  // namespace

CFtFont* CFtSurface::Selected() const { return m_selected == 0 ? nullptr : m_fonts.Find(m_selected); }

FontHandle CFtSurface::CreateFont(const CFontDesc& desc) { return m_fonts.Create(desc); }

void CFtSurface::DeleteFont(FontHandle font)
{
    // A font other uses keep stays selected: it still measures.
    if (m_fonts.Delete(font) && m_selected == font) {
        m_selected = 0;
    }
}

FontHandle CFtSurface::SelectFont(FontHandle font)
{
    const FontHandle previous = m_selected;
    m_selected = font;
    return previous;
}

CTextMetrics CFtSurface::GetTextMetrics()
{
    const CFtFont* font = Selected();
    return font ? font->TextMetrics() : CTextMetrics{};
}

int CFtSurface::GetCharWidth(unsigned char code)
{
    CFtFont* font = Selected();
    return font ? font->CharWidth(code) : 0;
}

bool CFtSurface::GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics)
{
    CFtFont* font = Selected();
    if (!font) {
        metrics = CGlyphMetrics{};
        return false;
    }
    return font->GlyphMetrics(code, metrics);
}

CSize CFtSurface::GetTextExtent(std::string_view text)
{
    CFtFont* font = Selected();
    return font ? TextExtentOf(*font, text) : CSize{};
}

COLORREF CFtSurface::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

int CFtSurface::GetDeviceCaps(DeviceCap cap) const
{
    switch (cap) {
        case DeviceCap::LogPixelsX:
        case DeviceCap::LogPixelsY:
            return kPixelsPerInch;
        case DeviceCap::PhysicalOffsetX:
        case DeviceCap::PhysicalOffsetY:
            return 0;
        case DeviceCap::HorzRes:
            return kPrintableSize.cx;
        case DeviceCap::VertRes:
            return kPrintableSize.cy;
    }
    return 0;
}
