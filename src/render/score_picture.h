#pragma once

#include <cstdint>
#include <functional>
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

// Rows of the raster that a two-colour picture is drawn through at a time.
inline constexpr int kPictureBandRows = 2048;
// A full-colour raster of more pixels than this is refused: it would need over 100 MB before it is
// encoded, and common readers refuse such pictures anyway.
inline constexpr long long kMaxColourPicturePixels = 32LL * 1024 * 1024;

// How far up and down a tune's drawing may reach: its own rectangle and those of its text items (a
// fixed text may stand anywhere), with a staff height to spare for ink that leaves its cell.
struct CTuneReach {
    CTune* tune = nullptr;
    long long top = 0;
    long long bottom = 0;
};
std::vector<CTuneReach> TuneReaches(const std::vector<std::unique_ptr<CTune>>& tunes);

// The score's own title (the first title text, read as Latin-1) in UTF-8, else the file's name
// without its folder and ending.
std::string PictureTitle(const CScorePicture& picture, const std::string& path);

// The one-page PDF of the layout inside the margin, as the screen draws it, with the title.
std::string RenderPdfPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                             const std::string& title);

// The layout in its own colours on white, smoothed, inside the margin, as a PNG file in the smallest
// exact form; empty when the picture is larger than a colour raster may be.
std::string RenderPngPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts);

// The layout drawn sharp on white, the extent exactly, a band of rows at a time: row(y, pixels) gets
// each row's RGB pixels in order. False when no raster could be had.
bool DrawSharpPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                      const std::function<void(int y, const std::uint8_t* pixels)>& row);

// The SVG drawing of the layout inside the margin, measured on measure with its fonts.
std::string RenderSvgPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                             const std::string& title);
