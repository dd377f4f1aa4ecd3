#pragma once

#include <memory>

class CDrawingContext;

// A surface that measures with Qt fonts for laying a score out without a window, carrying the
// application object it needs for as long as it lives. Its fonts can draw on any Qt surface made
// meanwhile (pictures of the layout). Null when no application object can be had, or, with
// requireMusicFonts, when the music fonts are not shipped beside the program.
std::unique_ptr<CDrawingContext> CreateQtLayoutSurface(bool requireMusicFonts);
