/*
 * Works out where the moving pointer is drawn and how far the view scrolls to follow a symbol.
 * Both rectangles take their top from the symbol's staff, or from the symbol itself when it has
 * none, and scrolling treats each axis on its own.
 */
#include "playback/pointer_geometry.h"

#include <algorithm>

#include "model/music_symbol.h"
#include "model/staff.h"

namespace {

constexpr int UNIT_STAFF_SIZE = 130;

int StaffTopOf(const CMusicSymbol& symbol)
{
    return symbol.GetStaff() != nullptr ? symbol.GetStaff()->GetY() : symbol.GetY();
}

// The move along one axis that brings [low, high) into [first, first + length).
int LeastMove(int low, int high, int first, int length)
{
    if (low < first) {
        return low - first;
    }
    if (high > first + length) {
        return high - (first + length);
    }
    return 0;
}

}  // namespace

// The halving drops its remainder first: size 7 counts as 3, giving radius 3 on a staff of 130 and
// 6 on one of 260.
int PointerRadius(int staffSize, int pointerSize) { return staffSize * (pointerSize / 2) / UNIT_STAFF_SIZE; }

CRect PointerRect(const CMusicSymbol& symbol, int pointerSize)
{
    const int r = PointerRadius(symbol.GetSize(), pointerSize);
    const int top = StaffTopOf(symbol);
    return CRect{symbol.GetAnchorX() - r + 1, top + 1, symbol.GetAnchorX() + r - 1, top + 2 * r - 1};
}

CRect FollowRect(const CMusicSymbol& symbol)
{
    const CRect rect{symbol.GetX(), StaffTopOf(symbol), symbol.GetX() + symbol.GetWidth(),
                     symbol.GetY() + symbol.GetHeight()};
    return rect.Normalized();
}

CPoint FollowScrollPosition(const CRect& target, CPoint scroll, CSize client, CSize scrollMax, bool horizontalBar,
                            bool verticalBar)
{
    CPoint position = scroll;
    if (horizontalBar) {
        const int dx = LeastMove(target.left, target.right, scroll.x, client.cx);
        // With scroll 0, a view 100 wide and a target from 120 to 150, the move is 50. The inner
        // max keeps the upper bound from falling below 0, as std::clamp requires.
        position.x = std::clamp(scroll.x + dx, 0, std::max(0, scrollMax.cx));
    }
    if (verticalBar) {
        const int dy = LeastMove(target.top, target.bottom, scroll.y, client.cy);
        position.y = std::clamp(scroll.y + dy, 0, std::max(0, scrollMax.cy));
    }
    return position;
}
