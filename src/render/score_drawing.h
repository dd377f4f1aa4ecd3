#pragma once

#include <memory>
#include <vector>

#include "render/symbol_drawing.h"

class CBar;
class CDrawingContext;
class CSection;
class CStaff;
class CTune;

// Every drawing path (screen, print, picture export) draws a tune list in this order: each tune's
// sections, each section's staves (staff lines, then bars, then their symbols), then the tune's text
// items. On the screen only what meets the surface's visible area is drawn; on a printer everything
// of the page.
void DrawScore(CDrawingContext& dc, const std::vector<std::unique_ptr<CTune>>& tunes, const CDrawStyle& style);
void DrawTune(CDrawingContext& dc, CTune& tune, const CDrawStyle& style);
void DrawSection(CDrawingContext& dc, const CSection& section, const CDrawStyle& style);
void DrawStaff(CDrawingContext& dc, const CStaff& staff, const CDrawStyle& style);
void DrawBar(CDrawingContext& dc, const CBar& bar, const CDrawStyle& style);
