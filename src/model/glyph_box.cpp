/*
 * Measures single characters by selecting the font, asking the drawing context and putting the
 * earlier font back.
 */
#include "model/glyph_box.h"

CGlyphBox MeasureGlyphBox(CDrawingContext& dc, FontHandle font, unsigned char code)
{
    const FontHandle previous = dc.SelectFont(font);
    const CTextMetrics tm = dc.GetTextMetrics();
    CGlyphMetrics gm;
    CGlyphBox box;
    if (dc.GetGlyphMetrics(code, gm)) {
        box.inkWidth = gm.blackBoxX;
        box.inkHeight = gm.blackBoxY;
        box.inkLeft = gm.originX;
        // Turns a height above the baseline into a distance below the cell's top: ascent 30 and
        // originY 22 give 8.
        box.inkTop = tm.ascent - gm.originY;
    }
    if (box.inkHeight < 1) {
        box.inkHeight = 1;
    }
    dc.SelectFont(previous);
    return box;
}

CSize MeasureGlyphCell(CDrawingContext& dc, FontHandle font, unsigned char code)
{
    const FontHandle previous = dc.SelectFont(font);
    const char text[1] = {static_cast<char>(code)};
    const CSize size = dc.GetTextExtent(std::string_view(text, 1));
    dc.SelectFont(previous);
    return size;
}
