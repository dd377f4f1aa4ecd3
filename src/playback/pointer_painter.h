#pragma once

#include "platform/geometry.h"

// What the view does for the moving pointer, called on the view's thread. Rectangles are in the
// view's logical units, scrolling not applied: the painter subtracts the scroll position it paints
// at, and erases with the one it remembered when it painted.
class CPointerPainter {
public:
    virtual ~CPointerPainter() = default;
    // Scroll by the least amount that brings the rectangle into view.
    virtual void FollowTo(const CRect& rect) = 0;
    // A filled white circle over the old pointer.
    virtual void ErasePointer(const CRect& rect) = 0;
    // A filled circle in the pointer colour, without outline.
    virtual void DrawPointer(const CRect& rect) = 0;
};
