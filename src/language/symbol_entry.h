#pragma once

#include <string>

#include "language/categories.h"

// One symbol of the dictionary: what its name looks like on paper and how it sounds.
struct CSymbolEntry {
    std::string name;
    int glyphCode = 0;  // the key number it was read under, 32 .. 171
    int category = CAT_END_SECTION;
    int pitch = PITCH_LG;
    int tail = TAIL_A;
    int value = 0;
    std::string playKind;
    std::string playData;
};
