/*
 * Orders rectangle corners and tests overlap on the ordered copies; rectangles that merely touch
 * at an edge don't intersect.
 */
#include "platform/geometry.h"

#include <algorithm>

CRect CRect::Normalized() const
{
    return CRect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

bool CRect::Intersects(const CRect& other) const
{
    const CRect a = Normalized();
    const CRect b = other.Normalized();
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
