#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/outline_font.h"
#include "render/outline_surface.h"

// A surface that measures with another one and writes what is drawn as an SVG drawing: each glyph's
// outline, at the size it is drawn, once among the definitions and referred to wherever it stands,
// rectangles and figures as they are, in as few characters as the numbers allow. What it draws is
// what the screen surface paints (smoothed figures with round corners; mitred ones when roundJoins is
// false, as on paper and on sharp pictures).
class CSvgSurface : public COutlineSurface {
public:
    // Everything drawn lands offset by origin (a margin). The fonts are those of the measuring surface.
    CSvgSurface(CDrawingContext& measure, const COutlineFonts& fonts, bool roundJoins, CPoint origin);

    void TextOut(int x, int y, std::string_view text) override;
    void FillRect(const CRect& rect, COLORREF colour) override;
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override;
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override;

    // The whole document: a drawing of width by height pixels at the resolution, with the title
    // (UTF-8).
    std::string Document(int width, int height, int pixelsPerInch, std::string_view title) const;

private:
    // Starts an element of the colour: drawings of one colour share one group.
    void UseColour(COLORREF colour);
    void Rect(int left, int top, int width, int height);
    // The definition's number of the glyph of the selected font, made on first use; -1 for a glyph
    // without ink.
    int GlyphDefinition(COutlineFont& font, unsigned int index);

    bool m_roundJoins = true;
    bool m_inGroup = false;
    COLORREF m_groupColour = 0;
    std::string m_defs;
    std::string m_body;
    // A glyph is known by its font's request and its index in the face.
    std::map<std::pair<CFontDesc, unsigned int>, int> m_glyphs;
    std::map<std::string, int> m_outlines;
    int m_definitions = 0;
};
