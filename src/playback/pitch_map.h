#pragma once

#include <array>
#include <string_view>

#include "model/tune_settings.h"

// From the note letters of play data to pitch values: g a b c d e f G A for the natural notes, the same
// with $ for flats, # for sharps and ^ for a natural sign (which sounds as the plain letter).
class CPitchMap {
public:
    static constexpr int LETTER_COUNT = 9;
    static constexpr int KEY_COUNT = 4 * LETTER_COUNT;

    CPitchMap() = default;
    // From the 27 values of a mappings line: nine flats, nine sharps, nine naturals, low G .. high A.
    static CPitchMap FromMappings(const std::array<int, PITCH_MAPPING_COUNT>& mappings);

    // False when the map holds no such key.
    bool Lookup(std::string_view key, int& value) const;
    // The plain letter's entry; false when the letter is not a note letter.
    bool SetLetter(char letter, int value);

private:
    static int IndexOf(std::string_view key);

    std::array<int, KEY_COUNT> m_values{};
};
