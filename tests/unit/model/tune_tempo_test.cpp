/*
 * Checks the tempo derived from a tune's type: letter case is ignored, but extra blanks or words
 * make the type unknown and give 90.
 */
#include "model/tune_tempo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TuneTempo, TypeTempoNeedsTheExactWord)
{
    struct Case {
        const char* type;
        int tempo;
    };
    const std::vector<Case> cases = {
        {"March", 84},
        {"STRATHSPEY", 130},
        {"reel", 98},
        {"Jig", 132},
        {"Retreat March", 94},
        {"Hornpipe", 94},
        {"Air", 46},
        {"slow air", 46},
        {"Gaelic Air", 46},
        {"Slow March", 46},
        {"Reel ", 90},
        {"Slow  Air", 90},
        {"", 90},
        {"Competition March", 90},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TempoOfTuneType(c.type), c.tempo) << c.type;
    }
    // A tempo of 0 means none is set, so the type decides; 72 takes precedence over the type.
    EXPECT_EQ(TuneTempoOf(0, "Jig"), 132);
    EXPECT_EQ(TuneTempoOf(72, "Jig"), 72);
}

}  // namespace
