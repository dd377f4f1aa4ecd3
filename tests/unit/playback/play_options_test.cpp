/*
 * Checks how the play options and the note mapping sets travel between a settings profile and
 * memory. The option tests parse a small profile text, read it into a CPlayOptions and compare the
 * getters, then write the dialog's keys back and look at the text that results. The mapping tests
 * compare the built-in sets with fixed values and send a changed set through the profile and back.
 */
#include "playback/play_options.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"

namespace {

TEST(PlayOptions, DefaultsWhenKeysAreAbsentOrEmpty)
{
    // The first text has no sections, the second has the keys with nothing after the equals sign;
    // both must end in the same defaults.
    for (const char* ini : {"",
                            "[PlayOptions]\r\nBeatsPerMinute=\r\nBouncingBall=\r\nBouncingBallColour=\r\n"
                            "BouncingBallSize=\r\nFermataDuration=\r\n[Symbols]\r\nVerticalSpacingBetweenTunes=\r\n"}) {
        CPlayOptions options;
        options.Read(CProfile::FromText(ini));
        EXPECT_EQ(options.GetBeatsPerMinute(), 90);
        EXPECT_TRUE(options.GetBouncingBall());
        EXPECT_EQ(options.GetBouncingBallColour(), RGB(0, 0, 0));
        EXPECT_EQ(options.GetBouncingBallSize(), 7);
        EXPECT_EQ(options.GetFermataDuration(), 75);
        EXPECT_EQ(options.GetVerticalSpacingBetweenTunes(), 250);
    }
}

TEST(PlayOptions, ReadsEveryKey)
{
    CPlayOptions options;
    // The fermata value carries a trailing word, and 50 is expected: the number at its start is
    // what counts.
    options.Read(
        CProfile::FromText("[PlayOptions]\r\nBeatsPerMinute=120\r\nBouncingBall=0\r\n"
                           "BouncingBallColour=RGB(0,0,255)\r\nBouncingBallSize=11\r\n"
                           "FermataDuration=50 percent\r\n[Symbols]\r\nVerticalSpacingBetweenTunes=400\r\n"));
    EXPECT_EQ(options.GetBeatsPerMinute(), 120);
    EXPECT_FALSE(options.GetBouncingBall());
    EXPECT_EQ(options.GetBouncingBallColour(), RGB(0, 0, 255));
    EXPECT_EQ(options.GetBouncingBallSize(), 11);
    EXPECT_EQ(options.GetFermataDuration(), 50);
    EXPECT_EQ(options.GetVerticalSpacingBetweenTunes(), 400);
}

TEST(PlayOptions, ColourScansLikeTheFormat)
{
    // The cases show a scan that stops at the first mismatch. 300 keeps its low byte, 300 - 256 =
    // 44; a missing third number leaves 0; lower-case rgb fails at the first letter and gives
    // black; spaces before a number are skipped.
    const std::pair<const char*, COLORREF> cases[] = {
        {"RGB(10,20,30)", RGB(10, 20, 30)}, {"RGB(300,0,0)", RGB(44, 0, 0)}, {"RGB(10,20)", RGB(10, 20, 0)},
        {"rgb(1,2,3)", RGB(0, 0, 0)},       {"blue", RGB(0, 0, 0)},          {"RGB( 5, 6, 7)", RGB(5, 6, 7)},
    };
    for (const auto& [text, colour] : cases) {
        // A fresh object for each case, so a colour read earlier cannot pass for the result of a
        // failed scan.
        CPlayOptions options;
        options.Read(CProfile::FromText(std::string("[PlayOptions]\r\nBouncingBallColour=") + text + "\r\n"));
        EXPECT_EQ(options.GetBouncingBallColour(), colour) << text;
    }
}

TEST(PlayOptions, DialogKeysAreWrittenOnlyWhenChanged)
{
    CProfile profile = CProfile::FromText("[PlayOptions]\r\nBeatsPerMinute=90\r\n; kept\r\n");
    CPlayOptions options;
    options.Read(profile);
    ASSERT_TRUE(options.WriteDialogKeys(profile));
    // The key was absent from the text, so the first write adds it with the default.
    EXPECT_EQ(profile.GetProfileString("PlayOptions", "BouncingBall"), "1");
    const std::string once = profile.Text();
    ASSERT_TRUE(options.WriteDialogKeys(profile));
    EXPECT_EQ(profile.Text(), once);
    options.SetBouncingBall(false);
    options.SetBeatsPerMinute(100);
    ASSERT_TRUE(options.WriteDialogKeys(profile));
    EXPECT_EQ(profile.GetProfileInt("PlayOptions", "BeatsPerMinute", 0), 100);
    // The fallback passed here is 1, so reading 0 proves the key was stored; the line above does
    // the same with a fallback of 0.
    EXPECT_EQ(profile.GetProfileInt("PlayOptions", "BouncingBall", 1), 0);
    EXPECT_NE(profile.Text().find("; kept"), std::string::npos);
}

TEST(NoteMappingSets, BuiltInSets)
{
    const CNoteMappingSet natural = LowAAtANaturalSet();
    // The arrays hold three groups of nine: flat from 0, sharp from 9, natural from 18. Within a
    // group 0 is low G, 1 low A and 8 high A, so natural low A is 18 + 1 = 19.
    EXPECT_EQ(natural.midi[18 + 1], 57);  // natural low A
    EXPECT_EQ(natural.midi[0], 54);       // flat low G
    EXPECT_EQ(natural.midi[9 + 8], 70);   // sharp high A
    EXPECT_EQ(natural.frequency[18 + 1], 440);
    EXPECT_EQ(natural.tenorDroneNote, 45);
    EXPECT_EQ(natural.bassDroneNote, 33);
    // The natural set is what a new score starts with.
    EXPECT_EQ(natural.midi, DEFAULT_MIDI_NOTE_MAPPINGS);
    EXPECT_EQ(natural.frequency, DEFAULT_FREQUENCY_MAPPINGS);

    // The notes and drones checked here lie a semitone above the natural set: low A goes from 57
    // to 58, the tenor drone from 45 to 46.
    const CNoteMappingSet bflat = LowAAtBFlatSet();
    EXPECT_EQ(bflat.midi[18 + 1], 58);
    EXPECT_EQ(bflat.frequency[18 + 8], 932);
    EXPECT_EQ(bflat.frequency[9 + 8], 988);
    EXPECT_EQ(bflat.tenorDroneNote, 46);
    EXPECT_EQ(bflat.bassDroneNote, 34);
}

TEST(NoteMappingSets, UserDefinedSetDefaultsAndRoundTrip)
{
    CProfile profile = CProfile::FromText("");
    // An empty profile yields the set's own defaults, in which flat and sharp low G (66 and 68)
    // lie a semitone either side of the natural 67.
    const CNoteMappingSet defaults = ReadUserDefinedSet(profile);
    EXPECT_EQ(defaults.frequency[18 + 0], 388);
    EXPECT_EQ(defaults.midi[18 + 0], 67);
    EXPECT_EQ(defaults.midi[0], 66);
    EXPECT_EQ(defaults.midi[9], 68);
    EXPECT_EQ(defaults.frequency[9 + 8], 932);
    EXPECT_EQ(defaults.tenorDroneNote, 57);
    EXPECT_EQ(defaults.bassDroneNote, 45);

    CNoteMappingSet set = LowAAtBFlatSet();
    // Index 4 is D in the flat group, counting low G, low A, B, C, D. The odd value makes the set
    // differ from the built-in one, so reading back a default would show.
    set.frequency[4] = 555;
    ASSERT_TRUE(WriteUserDefinedSet(profile, set));
    EXPECT_EQ(profile.GetProfileInt("User Defined PlayOptions", "FlatDFrequency", 0), 555);
    EXPECT_EQ(profile.GetProfileInt("User Defined PlayOptions", "SharpHighAMIDI", 0), 71);
    const CNoteMappingSet back = ReadUserDefinedSet(profile);
    EXPECT_EQ(back.midi, set.midi);
    EXPECT_EQ(back.frequency, set.frequency);
    EXPECT_EQ(back.tenorDroneNote, 46);
    EXPECT_EQ(back.bassDroneNote, 34);
}

}  // namespace
