#pragma once

#include <string>

#include "platform/drawing_context.h"

// Faces every test machine has: DejaVu Sans, and Liberation Serif standing for Times New Roman.
inline const char* const kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kSans = "DejaVu Sans";
inline const char* const kTimes = "Times New Roman";

inline CFontDesc Desc(const std::string& face, int height, int width = 0, int weight = FW_NORMAL)
{
    CFontDesc desc;
    desc.faceName = face;
    desc.height = height;
    desc.width = width;
    desc.weight = weight;
    return desc;
}
