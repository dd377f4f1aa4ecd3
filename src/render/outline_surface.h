#pragma once

#include "platform/outline_font.h"
#include "render/forwarding_surface.h"

// The base of the picture writers: a surface that measures with another one and draws with the
// outlines of that surface's fonts, everything offset by an origin (a margin). It keeps the selected
// font and the text colour for the drawing, and passes both on to the measuring surface.
class COutlineSurface : public CForwardingSurface {
public:
    COutlineSurface(CDrawingContext& measure, const COutlineFonts& fonts, CPoint origin)
        : CForwardingSurface(measure), m_measure(measure), m_fonts(fonts), m_origin(origin)
    {
    }

    FontHandle SelectFont(FontHandle font) override
    {
        m_selected = font;
        return m_measure.SelectFont(font);
    }
    COLORREF SetTextColor(COLORREF colour) override
    {
        m_textColour = colour;
        return m_measure.SetTextColor(colour);
    }

protected:
    // The selected font's outlines; null when no font is selected or the handle names none.
    COutlineFont* SelectedFont() const { return m_fonts.FindOutlineFont(m_selected); }
    CPoint Origin() const { return m_origin; }
    COLORREF TextColour() const { return m_textColour; }

private:
    CDrawingContext& m_measure;
    const COutlineFonts& m_fonts;
    CPoint m_origin;
    FontHandle m_selected = 0;
    COLORREF m_textColour = 0;
};
