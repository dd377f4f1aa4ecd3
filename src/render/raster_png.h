#pragma once

#include <string>

class CRasterSurface;

// The raster as a PNG file in the smallest exact form its pixels allow: 8-bit grey when every pixel
// is a grey, a palette when there are no more than 256 colours (the colours in the order they first
// appear, row by row), else RGB; level is zlib's, 1 to 9. Empty for an empty raster.
std::string EncodeRasterPng(const CRasterSurface& raster, int level);
