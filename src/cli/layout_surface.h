#pragma once

#include <memory>

class CDrawingContext;

// The surface the command line lays scores out on.
std::unique_ptr<CDrawingContext> CreateLayoutSurface();
