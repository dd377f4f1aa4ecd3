#pragma once

#include <cstddef>

// The nine chanter notes as the dialogs label their rows, low G to high A.
inline constexpr const char* NOTE_ROW_LABELS[9] = {"Low G", "Low A", "B", "C", "D", "E", "F", "High G", "High A"};

// Where a note's value lies in a mappings line of nine flats, nine sharps and nine naturals;
// column 0 is flat, 1 natural, 2 sharp, as the dialogs show them.
constexpr std::size_t MappingIndex(int note, int column)
{
    constexpr int GROUP_OF_COLUMN[3] = {0, 2, 1};
    return static_cast<std::size_t>(GROUP_OF_COLUMN[column] * 9 + note);
}
