#pragma once

#include <memory>

class CDrawingContext;
class COutlineFonts;

// The surface the command line lays scores out on; nullptr, the user told why, when the music fonts
// cannot be loaded.
std::unique_ptr<CDrawingContext> CreateLayoutSurface();
// True when the music fonts of the program's data folder are loaded; else says which folder lacks them.
bool RequireMusicFonts();

// A layout surface whose fonts the picture writers can draw.
class CLayoutFonts {
public:
    virtual ~CLayoutFonts() = default;
    virtual const COutlineFonts& Fonts() const = 0;
};
// The fonts of a surface made by CreateLayoutSurface, where they can be drawn; else null.
const COutlineFonts* LayoutFontsOf(CDrawingContext& surface);
