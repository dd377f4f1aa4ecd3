#pragma once

#include <cstddef>
#include <sstream>
#include <string>

#include "support/paths.h"

// A grey picture, a byte a pixel, white 255, as pdftoppm writes it in its binary form.
struct CGreyPicture {
    int width = 0;
    int height = 0;
    std::string pixels;

    int At(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]); }
    // Dark enough to be taken for ink.
    bool Ink(int x, int y) const { return At(x, y) < 160; }
};

inline bool ReadPgm(const std::string& path, CGreyPicture& grey)
{
    const std::string bytes = ReadFileBytes(path);
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> grey.width >> grey.height >> maximum;
    in.get();
    if (magic != "P5" || maximum != 255 || grey.width <= 0 || grey.height <= 0) {
        return false;
    }
    grey.pixels = bytes.substr(static_cast<std::size_t>(in.tellg()));
    return grey.pixels.size() == static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height);
}
