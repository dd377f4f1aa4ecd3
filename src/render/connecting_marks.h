#pragma once

#include "platform/geometry.h"

class CDrawingContext;
class CMusicSymbol;
class CStaff;

// The two kinds of time line: endings ('1, '2 ...) and the 'bis line, which has its own metrics.
enum class ETimeLine { Ordinary = 0, Bis = 1 };

// The marks whose size depends on the layout, drawn as filled rectangles and outlines from the
// positions the layout computed and from metrics measured on glyphs of the music fonts. Each is drawn
// in the colour of the symbol that draws it; staff lines are always black.

void DrawStaffLines(CDrawingContext& dc, const CStaff& staff);
// Bar lines of categories 12, 13 and 16, chosen by the symbol's name; other names draw nothing.
void DrawBarLine(CDrawingContext& dc, const CMusicSymbol& symbol, COLORREF colour);
// The stubs of a note whose tail is joined: one per level its value reaches.
void DrawFlags(CDrawingContext& dc, const CMusicSymbol& note, COLORREF colour);
// The beam from a note back to its linked note, at every level the two share.
void DrawBeam(CDrawingContext& dc, const CMusicSymbol& note, COLORREF colour);
// Ties and run-of-three brackets (with the numeral of a run); recomputes the outline into the
// symbol's mark points.
void DrawTieOrRunBracket(CDrawingContext& dc, CMusicSymbol& symbol, COLORREF colour);
// The stretch of a time line over one symbol, with the start hook when the line begins just before it.
void DrawTimeLineSegment(CDrawingContext& dc, const CMusicSymbol& symbol, ETimeLine line, COLORREF colour);
// The last stretch of a time line and its closing hook.
void DrawTimeLineEnd(CDrawingContext& dc, const CMusicSymbol& symbol, ETimeLine line, COLORREF colour);
