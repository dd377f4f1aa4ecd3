#pragma once

#include "platform/drawing_context.h"
#include "platform/geometry.h"

// Where a glyph's ink lies inside its character cell: the black box size and its offset from the
// cell's top-left corner, in device units.
struct CGlyphBox {
    int inkWidth = 0;
    int inkHeight = 0;
    int inkLeft = 0;
    int inkTop = 0;
};

// Black box of one character of a font under the identity transform. The height is at least 1,
// so a glyph always spans a line. Restores the previously selected font.
CGlyphBox MeasureGlyphBox(CDrawingContext& dc, FontHandle font, unsigned char code);

// The extent of the single character in its font (its cell). Restores the previously selected font.
CSize MeasureGlyphCell(CDrawingContext& dc, FontHandle font, unsigned char code);
