/*
 * Turns a one- or two-character note key into a slot of an array of four groups of nine letters,
 * and reads or sets the value there. FromMappings regroups a mappings line, whose order differs
 * from the map's. Lookup reaches all groups through IndexOf, SetLetter just the first.
 */
#include "playback/pitch_map.h"

namespace {

constexpr char LETTERS[CPitchMap::LETTER_COUNT] = {'g', 'a', 'b', 'c', 'd', 'e', 'f', 'G', 'A'};
constexpr char PREFIXES[] = {'$', '#', '^'};

int LetterIndex(char letter)
{
    for (int i = 0; i < CPitchMap::LETTER_COUNT; ++i) {
        if (LETTERS[i] == letter) {
            return i;
        }
    }
    return -1;
}

// Groups of the map: plain, flat, sharp, natural sign.
enum { PLAIN = 0, FLAT = 1, SHARP = 2, NATURAL_SIGN = 3 };
// Groups of a mappings line.
enum { LINE_FLAT = 0, LINE_SHARP = 1, LINE_NATURAL = 2 };

}  // namespace

CPitchMap CPitchMap::FromMappings(const std::array<int, PITCH_MAPPING_COUNT>& mappings)
{
    CPitchMap map;
    for (int i = 0; i < LETTER_COUNT; ++i) {
        // The natural goes in twice, so "^c" starts out equal to "c"; a later SetLetter changes
        // the plain entry alone.
        const int natural = mappings[LINE_NATURAL * LETTER_COUNT + i];
        map.m_values[PLAIN * LETTER_COUNT + i] = natural;
        map.m_values[FLAT * LETTER_COUNT + i] = mappings[LINE_FLAT * LETTER_COUNT + i];
        map.m_values[SHARP * LETTER_COUNT + i] = mappings[LINE_SHARP * LETTER_COUNT + i];
        map.m_values[NATURAL_SIGN * LETTER_COUNT + i] = natural;
    }
    return map;
}

int CPitchMap::IndexOf(std::string_view key)
{
    if (key.size() == 1) {
        return LetterIndex(key[0]);
    }
    if (key.size() != 2) {
        return -1;
    }
    const int letter = LetterIndex(key[1]);
    if (letter < 0) {
        return -1;
    }
    // PREFIXES follows the order of groups 1 to 3, so the group is the prefix's index plus one:
    // "#c" is group 2, letter 3, slot 21.
    for (int group = 0; group < 3; ++group) {
        if (key[0] == PREFIXES[group]) {
            return (group + 1) * LETTER_COUNT + letter;
        }
    }
    return -1;
}

bool CPitchMap::Lookup(std::string_view key, int& value) const
{
    const int index = IndexOf(key);
    if (index < 0) {
        return false;
    }
    value = m_values[static_cast<std::size_t>(index)];
    return true;
}

bool CPitchMap::SetLetter(char letter, int value)
{
    const int index = LetterIndex(letter);
    if (index < 0) {
        return false;
    }
    m_values[static_cast<std::size_t>(index)] = value;
    return true;
}
