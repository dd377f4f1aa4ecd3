#pragma once

#include "platform/geometry.h"

class CDrawingContext;
class CMusicSymbol;

// How a drawing pass paints: the colour of highlighted symbols, and the page being printed (1 on
// the screen, where it matters only to text items).
struct CDrawStyle {
    COLORREF hiliteColour = RGB(255, 0, 0);
    int page = 1;
};

// Draws one placed symbol: its glyph and the connecting marks it is responsible for, in black or, when
// the symbol is highlighted, in the highlight colour. Ties and runs rewrite their mark points.
void DrawSymbol(CDrawingContext& dc, CMusicSymbol& symbol, const CDrawStyle& style);
