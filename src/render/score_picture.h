#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "render/symbol_drawing.h"

class CDrawingContext;
class COutlineFonts;
class CTune;

// Pictures (of the score and of the font specimen) are measured and drawn in screen pixels.
inline constexpr int kPicturePixelsPerInch = 96;
// PNG, SVG and PDF pictures keep a white margin of a quarter inch (at 96 pixels an inch) on every
// side, so that nothing drawn touches the edge; PCX and BMP are the extent exactly.
inline constexpr int kPictureMarginPixels = 24;

// A screen layout to be pictured: tunes laid out with fonts of the surface that measured them, the
// document's extent, and how to draw.
struct CScorePicture {
    const std::vector<std::unique_ptr<CTune>>* tunes = nullptr;
    CSize extent;
    CDrawStyle style;
};

// The score's own title (the first title text, read as Latin-1) in UTF-8, else the file's name
// without its folder and ending.
std::string PictureTitle(const CScorePicture& picture, const std::string& path);

// The SVG drawing of the layout inside the margin, measured on measure with its fonts.
std::string RenderSvgPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                             const std::string& title);
