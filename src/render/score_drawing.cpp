/*
 * Passes one context and one style down from tune to symbol, each level looping over its children
 * and calling the next. Rectangle tests are made at two levels, section and bar, and only when not
 * printing. Printing selects by page instead, and does so at the staff, so a section whose staves
 * lie on different pages is printed in parts.
 */
#include "render/score_drawing.h"

#include "model/bar.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/drawing_context.h"
#include "render/connecting_marks.h"

void DrawScore(CDrawingContext& dc, const std::vector<std::unique_ptr<CTune>>& tunes, const CDrawStyle& style)
{
    for (const auto& tune : tunes) {
        DrawTune(dc, *tune, style);
    }
}

void DrawTune(CDrawingContext& dc, CTune& tune, const CDrawStyle& style)
{
    const bool printing = dc.IsPrinting();
    for (const auto& section : tune.GetSections()) {
        if (printing || dc.RectVisible(section->GetRect())) {
            DrawSection(dc, *section, style);
        }
    }
    tune.DrawTextItems(dc, style.page);
}

void DrawSection(CDrawingContext& dc, const CSection& section, const CDrawStyle& style)
{
    for (const auto& staff : section.GetStaves()) {
        DrawStaff(dc, *staff, style);
    }
}

void DrawStaff(CDrawingContext& dc, const CStaff& staff, const CDrawStyle& style)
{
    const bool printing = dc.IsPrinting();
    // On the screen the style's page is not compared here, so a staff is drawn whatever its page.
    if (printing && style.page != staff.GetPage()) {
        return;
    }
    DrawStaffLines(dc, staff);
    for (const auto& bar : staff.GetBars()) {
        if (printing || dc.RectVisible(bar->GetRect())) {
            DrawBar(dc, *bar, style);
        }
    }
}

void DrawBar(CDrawingContext& dc, const CBar& bar, const CDrawStyle& style)
{
    for (const auto& symbol : bar.GetSymbols()) {
        DrawSymbol(dc, *symbol, style);
    }
}
