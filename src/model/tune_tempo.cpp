/*
 * Picks the tempo a tune is played at: its own if it gives one, otherwise the one its type text
 * finds in a small fixed table, with a fallback for other text.
 */
#include "model/tune_tempo.h"

#include <string>

namespace {

struct CTypeTempo {
    std::string_view type;
    int tempo;
};

constexpr CTypeTempo TYPE_TEMPOS[] = {
    {"march", 84},    {"strathspey", 130}, {"reel", 98},     {"jig", 132},       {"retreat march", 94},
    {"hornpipe", 94}, {"air", 46},         {"slow air", 46}, {"gaelic air", 46}, {"slow march", 46},
};

constexpr int OTHER_TUNE_TEMPO = 90;

}  // namespace

int TempoOfTuneType(std::string_view typeText)
{
    // The table is in lower case, so a copy is folded first, A to Z only. "Slow Air" finds 46,
    // while "reel " with a trailing space falls through to 90.
    std::string lower(typeText);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const CTypeTempo& entry : TYPE_TEMPOS) {
        if (lower == entry.type) {
            return entry.tempo;
        }
    }
    return OTHER_TUNE_TEMPO;
}

int TuneTempoOf(int ownTempo, std::string_view typeText)
{
    return ownTempo != 0 ? ownTempo : TempoOfTuneType(typeText);
}
