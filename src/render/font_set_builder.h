#pragma once

#include "model/font_set.h"
#include "platform/drawing_context.h"

// Builds the nine fonts for a music font height H and width reference Hx (0 keeps the natural
// width). H comes back lowered to the first height whose staff glyph is a multiple of 4 high.
// Fonts that cannot be made are reported and left empty; the set is completed with the rest.
bool CreateFontSet(CDrawingContext& dc, int& H, int Hx, CFontSet& set);
// Height of the black box of character 33 (the staff), at least 1. Restores the selected font.
int MeasureStaffGlyph(CDrawingContext& dc, FontHandle font);
void DestroyFontSet(CDrawingContext& dc, CFontSet& set);
// Height of the staff glyph of music font 1 made at height H; 0 when the font cannot be made.
int StaffGlyphHeightAt(CDrawingContext& dc, int H);
