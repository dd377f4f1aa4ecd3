#pragma once

#include <memory>

class CDrawingContext;

// The surface the command line lays scores out on; nullptr, the user told why, when the music fonts
// cannot be loaded.
std::unique_ptr<CDrawingContext> CreateLayoutSurface();
// True when the music fonts of the program's data folder are loaded; else says which folder lacks them.
// Needs a drawing surface to exist.
bool RequireMusicFonts();
