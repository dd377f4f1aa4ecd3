#include "render/score_picture.h"

#include <algorithm>

#include "model/text_item.h"
#include "model/tune.h"
#include "render/pdf_surface.h"
#include "render/raster_png.h"
#include "render/raster_surface.h"
#include "render/score_drawing.h"
#include "render/svg_surface.h"

namespace {

std::string Utf8FromLatin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::vector<CTuneReach> TuneReaches(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    std::vector<CTuneReach> reaches;
    reaches.reserve(tunes.size());
    for (const auto& tune : tunes) {
        CTuneReach reach{tune.get(), tune->GetY(), static_cast<long long>(tune->GetY()) + tune->GetHeight()};
        for (const auto& item : tune->GetTextItems()) {
            reach.top = std::min<long long>(reach.top, item->GetTop());
            reach.bottom = std::max<long long>(reach.bottom, item->GetBottom());
        }
        const long long spare = std::max(tune->GetTallestStaff(), 1);
        reach.top -= spare;
        reach.bottom += spare;
        reaches.push_back(reach);
    }
    return reaches;
}

std::string PictureTitle(const CScorePicture& picture, const std::string& path)
{
    for (const auto& tune : *picture.tunes) {
        for (const auto& item : tune->GetTextItems()) {
            if (item->GetType() == 'T' && !item->GetText().empty()) {
                return Utf8FromLatin1(item->GetText());
            }
        }
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.rfind('.'));
}

std::string RenderSvgPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                             const std::string& title)
{
    CSvgSurface surface(measure, fonts, true, CPoint{kPictureMarginPixels, kPictureMarginPixels});
    DrawScore(surface, *picture.tunes, picture.style);
    return surface.Document(picture.extent.cx + 2 * kPictureMarginPixels, picture.extent.cy + 2 * kPictureMarginPixels,
                            kPicturePixelsPerInch, title);
}

std::string RenderPdfPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                             const std::string& title)
{
    CPdfSurface surface(measure, fonts, true, CPoint{kPictureMarginPixels, kPictureMarginPixels});
    DrawScore(surface, *picture.tunes, picture.style);
    return surface.Document(picture.extent.cx + 2 * kPictureMarginPixels, picture.extent.cy + 2 * kPictureMarginPixels,
                            kPicturePixelsPerInch, title);
}

std::string RenderPngPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts)
{
    const long long width = picture.extent.cx + 2LL * kPictureMarginPixels;
    const long long height = picture.extent.cy + 2LL * kPictureMarginPixels;
    if (picture.extent.cx <= 0 || picture.extent.cy <= 0 || width * height > kMaxColourPicturePixels) {
        return std::string();
    }
    CRasterSurface raster(measure, fonts, static_cast<int>(width), static_cast<int>(height),
                          CPoint{kPictureMarginPixels, kPictureMarginPixels}, true);
    if (raster.IsEmpty()) {
        return std::string();
    }
    DrawScore(raster, *picture.tunes, picture.style);
    return EncodeRasterPng(raster, kPicturePngLevel);
}

bool DrawSharpPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                      const std::function<void(int y, const std::uint8_t* pixels)>& row)
{
    if (picture.extent.cx <= 0 || picture.extent.cy <= 0) {
        return false;
    }
    const int bandHeight = std::min(picture.extent.cy, kPictureBandRows);
    CRasterSurface band(measure, fonts, picture.extent.cx, bandHeight, CPoint{0, 0}, false);
    if (band.IsEmpty()) {
        return false;
    }
    const std::vector<CTuneReach> reaches = TuneReaches(*picture.tunes);
    for (int top = 0; top < picture.extent.cy; top += bandHeight) {
        const int bottom = top + bandHeight;
        band.StartBand(top);
        // Only the tunes that reach into the band, in their order: the others draw nothing here.
        for (const CTuneReach& reach : reaches) {
            if (reach.top < bottom && top < reach.bottom) {
                DrawTune(band, *reach.tune, picture.style);
            }
        }
        const int rows = std::min(bandHeight, picture.extent.cy - top);
        for (int y = 0; y < rows; ++y) {
            row(top + y, band.Row(y));
        }
    }
    return true;
}
