/*
 * Keeps a staff's own coordinates in step with its bars, either by moving everything down together
 * or by rebuilding size and staff lines from the bars. The lines are read from symbol positions,
 * so the symbols must be placed before a recompute.
 */
#include "model/staff.h"

#include <algorithm>

#include "language/categories.h"
#include "model/model_walk.h"

void CStaff::Shift(int d)
{
    m_y += d;
    for (int& line : m_staffLines) {
        line += d;
    }
    m_firstBarBox.top += d;
    m_firstBarBox.bottom += d;
    m_lastBarBox.top += d;
    m_lastBarBox.bottom += d;
    for (const auto& bar : m_bars) {
        bar->ShiftDown(d);
    }
}

void CStaff::RecomputeSize()
{
    m_width = 0;
    int tallest = 0;
    for (const auto& bar : m_bars) {
        m_width += bar->GetWidth();
        tallest = std::max(tallest, bar->GetHeight());
    }
    // A staff without bars keeps its earlier height, though its width becomes 0.
    if (!m_bars.empty()) {
        m_height = m_roomAbove + tallest;
    }
    RecomputeLines();
}

void CStaff::RecomputeLines()
{
    const CMusicSymbol* first = nullptr;
    const CMusicSymbol* last = nullptr;
    ForEachSymbol(*this, [&](const CMusicSymbol& s) {
        const int c = s.GetCategory();
        if (!first && (c == CAT_START_SECTION || c == CAT_BAR)) {
            first = &s;
        }
        if (c == CAT_END_SECTION || c == CAT_BAR) {
            last = &s;
        }
    });
    int top = m_y + m_roomAbove + m_staffGlyphBox.inkTop;
    // Five lines enclose four spaces: an ink height of 40 gives lines at top, top + 10 and so on
    // to top + 40.
    int space = m_staffGlyphBox.inkHeight / 4;
    if (first) {
        // The opening bar line spans the staff from its top line to its bottom line.
        top = first->GetY() + first->GetInkTop();
        space = first->GetInkHeight() / 4;
        m_firstBarBox = first->GetInkBox();
    }
    if (last) {
        m_lastBarBox = last->GetInkBox();
    }
    for (int i = 0; i < 5; ++i) {
        m_staffLines[i] = top + i * space;
    }
}

void CStaff::RaiseBottomOverhang(int overhang) { m_bottomOverhang = std::max(m_bottomOverhang, overhang); }
