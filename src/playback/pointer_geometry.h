#pragma once

#include "platform/geometry.h"

class CMusicSymbol;

// The moving pointer's circle over the staff of the sounding symbol, centred on its anchor: the
// bounding box in logical units, scrolling not applied. The radius scales with the staff size like
// every other distance of the layout, so the circle fits the room the staff keeps above its bars.
CRect PointerRect(const CMusicSymbol& symbol, int pointerSize);
int PointerRadius(int staffSize, int pointerSize);

// What the view keeps in sight while playing: the symbol's width, from the top of its staff down to
// the bottom of its cell.
CRect FollowRect(const CMusicSymbol& symbol);

// The scroll position that brings target (logical units) into the visible part of the view with
// the least movement: the left or top edge when it lies before the visible area, else the right or
// bottom edge when it lies beyond. The position stays within 0 .. scrollMax; an axis without a
// scroll bar does not move.
CPoint FollowScrollPosition(const CRect& target, CPoint scroll, CSize client, CSize scrollMax, bool horizontalBar,
                            bool verticalBar);
