#pragma once

#include <functional>
#include <vector>

#include "platform/drawing_context.h"

// A glyph's outline in pixels at its font's size: the character origin on the baseline at (0, 0), y
// growing downwards, before the font's horizontal factor. Every contour starts with a move and is
// closed where the next move (or the end) comes; a cubic step takes three points, the two control
// points and the end.
struct CGlyphOutline {
    enum class EStep : unsigned char { Move, Line, Cubic };
    struct CPointF {
        double x = 0;
        double y = 0;
    };
    std::vector<EStep> steps;
    std::vector<CPointF> points;

    bool Empty() const { return steps.empty(); }
};

// The face's lines for underlined and struck-out text, in pixels at the font's size.
struct CFontLines {
    // The exact ascent (the rounded one is in the text metrics).
    double ascent = 0;
    double thickness = 1;
    // Below the baseline, positive downwards.
    double underlinePosition = 0;
};

// A font as the picture writers draw it: its measures and its glyphs' outlines. Characters advance by
// their rounded widths, as they were measured, so every glyph stands on a whole pixel.
class COutlineFont {
public:
    virtual ~COutlineFont() = default;

    virtual const CFontDesc& Desc() const = 0;
    virtual const CTextMetrics& TextMetrics() const = 0;
    // Horizontal factor applied to the outlines and the advances.
    virtual double ScaleX() const = 0;
    // Advance of the character, rounded to whole units (after the factor).
    virtual int CharWidth(unsigned char code) = 0;
    // The glyph drawn for the code; 0 (the face's missing-glyph shape) when it has none.
    virtual unsigned int GlyphIndex(unsigned char code) = 0;
    // Empty for a glyph without ink (a space).
    virtual const CGlyphOutline& Outline(unsigned int index) = 0;
    virtual CFontLines Lines() const = 0;
};

// Finds the font behind a handle of the surface the layout measured with.
class COutlineFonts {
public:
    virtual ~COutlineFonts() = default;
    // Null for 0 and for a handle that names no font.
    virtual COutlineFont* FindOutlineFont(FontHandle font) const = 0;
};

// The metrics of a glyph whose outline reaches from (left, top) to (right, bottom), y down, before
// the horizontal factor: the exact extent rounded outwards to whole units, so the ink never leaves it.
CGlyphMetrics InkMetrics(double left, double top, double right, double bottom, double scaleX, int advance);
// A blank glyph (a space) still reports a box of one unit at its origin.
CGlyphMetrics BlankGlyphMetrics(int advance);

// The width of a text drawn in the font, summed wide so that a long text in a huge font does not wrap
// round (held at the largest int), and the font's cell height.
CSize TextExtentOf(COutlineFont& font, std::string_view text);

// Feeds the outline, condensed or widened by scaleX and moved by (dx, dy), to a path that takes
// MoveTo(x, y), LineTo(x, y) and CurveTo(x1, y1, x2, y2, x, y); a step short of its points ends it.
template <class TPath>
void TraceOutline(const CGlyphOutline& outline, double scaleX, double dx, double dy, TPath& path)
{
    std::size_t p = 0;
    for (const CGlyphOutline::EStep step : outline.steps) {
        const std::size_t needs = step == CGlyphOutline::EStep::Cubic ? 3 : 1;
        if (p + needs > outline.points.size()) {
            break;
        }
        const CGlyphOutline::CPointF* at = outline.points.data() + p;
        switch (step) {
            case CGlyphOutline::EStep::Move:
                path.MoveTo(at[0].x * scaleX + dx, at[0].y + dy);
                break;
            case CGlyphOutline::EStep::Line:
                path.LineTo(at[0].x * scaleX + dx, at[0].y + dy);
                break;
            case CGlyphOutline::EStep::Cubic:
                path.CurveTo(at[0].x * scaleX + dx, at[0].y + dy, at[1].x * scaleX + dx, at[1].y + dy,
                             at[2].x * scaleX + dx, at[2].y + dy);
                break;
        }
        p += needs;
    }
}

// The lines a run of text in the font carries, from the face: under the glyphs for an underlined
// request, through them at a third of the ascent for a struck-out one. line(top, thickness) gets each,
// y down, for a run on the baseline.
void ForEachTextLine(COutlineFont& font, double baseline,
                     const std::function<void(double top, double thickness)>& line);
