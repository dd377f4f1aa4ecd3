/*
 * Shares extra width among the symbols of one bar and lays them out from left to right. Place
 * takes the number of places from SpacingUnits, widens the symbols that CountsAsUnit accepts, and
 * then measures the bar again from its symbols. Callers must therefore read the width after Place
 * to know where the next bar begins.
 */
#include "model/bar.h"

#include <algorithm>

#include "language/categories.h"
#include "model/text_item.h"

namespace {

bool IsGraceGroup(int c)
{
    return c == CAT_EMBELISHMENTS || c == CAT_GRACENOTES || c == CAT_STRIKES || c == CAT_CADENCE;
}

}  // namespace

// Looks back past beat separators to the nearest other symbol and refuses the place when that is a
// gracenote group. In the order gracenote, separator, note, the gracenote counts and the note does
// not, so together they give one unit.
bool CBar::CountsAsUnit(std::size_t index, bool withRests) const
{
    const int c = m_symbols[index]->GetCategory();
    const bool unit = c == CAT_MELODY_NO_TAIL || c == CAT_MELODY_RIGHT_TAIL || c == CAT_MELODY_LEFT_TAIL ||
                      IsGraceGroup(c) || (withRests && c == CAT_REST);
    if (!unit) {
        return false;
    }
    // A note and the gracenotes in front of it stretch as one place.
    for (std::size_t j = index; j-- > 0;) {
        const int before = m_symbols[j]->GetCategory();
        if (before == CAT_BEAT_SEPARATOR) {
            continue;
        }
        return !IsGraceGroup(before);
    }
    return true;
}

int CBar::SpacingUnits(bool withRests) const
{
    int units = 0;
    for (std::size_t i = 0; i < m_symbols.size(); ++i) {
        if (CountsAsUnit(i, withRests)) {
            ++units;
        }
    }
    return units;
}

void CBar::Place(int x, int y, int extraWidth)
{
    const int n = SpacingUnits(true);
    const int share = n > 0 ? extraWidth / n : 0;
    // An extra width of 11 over 3 places gives 3 to each and leaves 2, which go to a closing
    // symbol below. Without places the whole extra is left over, so the division by zero is
    // avoided and the width is still handed out.
    const int rest = n > 0 ? extraWidth % n : extraWidth;
    if (y != m_y) {
        ShiftDown(y - m_y);
    }
    m_x = x;
    m_y = y;
    int currentX = x;
    for (std::size_t i = 0; i < m_symbols.size(); ++i) {
        CMusicSymbol& s = *m_symbols[i];
        s.Move(currentX);
        if (CountsAsUnit(i, true)) {
            s.Widen(share);
        }
        const bool lastSymbol = i + 1 == m_symbols.size();
        if ((lastSymbol && s.GetCategory() != CAT_SIGN_REPEAT) || s.GetCategory() == CAT_END_SECTION) {
            s.Widen(rest);
        }
        // A tie ends on this symbol: it follows where the symbol went.
        if (CMusicSymbol* before = s.GetPreviousSymbol(); before && before->GetCategory() == CAT_TIES) {
            before->Move(before->GetX());
        }
        currentX += s.GetWidth();
    }
    m_width = 0;
    m_height = 0;
    for (const auto& s : m_symbols) {
        m_width += s->GetWidth();
        m_height = std::max(m_height, s->GetHeight());
    }
}

void CBar::ShiftDown(int d)
{
    m_y += d;
    for (const auto& s : m_symbols) {
        s->ShiftDown(d);
    }
}

int CBar::TallestInLineText(CDrawingContext& dc) const
{
    int tallest = 0;
    for (const auto& s : m_symbols) {
        if (const CTextItem* text = s->GetInLineText()) {
            tallest = std::max(tallest, text->Measure(dc, 0).cy);
        }
    }
    return tallest;
}
