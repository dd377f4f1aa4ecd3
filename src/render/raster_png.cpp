#include "render/raster_png.h"

#include "render/raster_surface.h"

std::string EncodeRasterPng(const CRasterSurface& raster, int level)
{
    if (raster.IsEmpty()) {
        return std::string();
    }
    return EncodeSmallestPng(raster.Width(), raster.Height(), level, [&raster](int x, int y) {
        const std::uint8_t* pixel = raster.Row(y) + static_cast<std::size_t>(x) * 3;
        return (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
    });
}
