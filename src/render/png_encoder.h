#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How the samples of a PNG picture are stored: 8-bit grey, 8-bit palette indexes, or 8-bit RGB.
enum class EPngColour { Grey, Palette, Rgb };

struct CPngFormat {
    int width = 0;
    int height = 0;
    EPngColour colour = EPngColour::Grey;
    // 0xRRGGBB for each palette index; only for Palette.
    std::vector<std::uint32_t> palette;
    // zlib's level, 1 (fastest) to 9 (smallest).
    int level = 1;
};

// Fills one row with its samples in PNG order: one byte a pixel for grey and palette, three (red,
// green, blue) for RGB.
using PngRowSource = std::function<void(int y, std::uint8_t* row)>;

// The whole PNG file of the picture. Each row is filtered as its bytes suggest (none, the pixel to the
// left, the row above), which turns the long runs of white and the staff lines of a page of music into
// runs of zeros. Empty when the format is not one a PNG can hold.
std::string EncodePng(const CPngFormat& format, const PngRowSource& rows);
