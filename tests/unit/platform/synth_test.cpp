#include "platform/synth.h"

#include "audio_file_probe.h"
#include "support/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Channel 0: the bagpipe, a C held for one second.
const std::vector<CTimedShortMsg> HELD_C = {
    {0, 0x006DC0},     // program change 109
    {0, 0x7F4890},     // note on 72, velocity 127
    {1000, 0x004880},  // note off 72
};

TEST(SynthTest, RendersAHeldBagpipeNoteIntoAWavFile)
{
    const std::string path = TempAudioPath("held_c.wav");
    std::string error;
    ASSERT_TRUE(CSynth::RenderToWav(DEFAULT_SOUNDFONT_PATH, HELD_C, 500, path, error)) << error;

    EXPECT_EQ(SoxInfo(path, "-r"), "44100");
    EXPECT_EQ(SoxInfo(path, "-c"), "2");
    EXPECT_EQ(SoxInfo(path, "-b"), "16");
    EXPECT_EQ(SoxInfo(path, "-s"), "66150");  // 1.5 s of samples

    const double early = SoxStat(path, "RMS     amplitude", "trim 0.1 0.25");
    const double late = SoxStat(path, "RMS     amplitude", "trim 0.7 0.25");
    const double after = SoxStat(path, "RMS     amplitude", "trim 1.3 0.2");
    EXPECT_GT(SoxStat(path, "Maximum amplitude", "trim 0 1"), 0.05);
    EXPECT_GT(early, 0.01);
    // A pipe does not fade while it is blown; it stops when the note ends.
    EXPECT_GT(late, 0.5 * early);
    EXPECT_LT(after, 0.2 * late);
    std::remove(path.c_str());
}

TEST(SynthTest, TwoRendersOfTheSameMessagesAreByteIdentical)
{
    const std::string first = TempAudioPath("render_a.wav");
    const std::string second = TempAudioPath("render_b.wav");
    std::vector<CTimedShortMsg> tune = HELD_C;
    tune.push_back({200, 0x7F4C90});  // an E over the C
    tune.push_back({600, 0x004C80});
    tune.push_back({0, 0x405BB0});  // reverb depth, given out of time order
    std::string error;
    ASSERT_TRUE(CSynth::RenderToWav(DEFAULT_SOUNDFONT_PATH, tune, 300, first, error)) << error;
    ASSERT_TRUE(CSynth::RenderToWav(DEFAULT_SOUNDFONT_PATH, tune, 300, second, error)) << error;
    const std::string a = ReadFileBytes(first);
    const std::string b = ReadFileBytes(second);
    EXPECT_EQ(a.size(), 44u + 4u * 57330u);  // 1.3 s
    EXPECT_TRUE(a == b);
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(SynthTest, AMissingSoundFontIsAnErrorAndWritesNoFile)
{
    const std::string path = TempAudioPath("no_font.wav");
    std::remove(path.c_str());
    std::string error;
    EXPECT_FALSE(CSynth::RenderToWav("/nonexistent/tolvane-test.sf2", HELD_C, 0, path, error));
    EXPECT_NE(error.find("tolvane-test.sf2"), std::string::npos) << error;
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST(SynthTest, OnlyChannelMessagesAreTaken)
{
    CSynth synth;
    std::string error;
    ASSERT_TRUE(synth.Create(error)) << error;
    EXPECT_TRUE(synth.ShortMsg(0x7F4590));
    EXPECT_TRUE(synth.ShortMsg(0x004580));
    EXPECT_TRUE(synth.ShortMsg(0x004580));  // a note off for a note not sounding is still delivered
    EXPECT_FALSE(synth.ShortMsg(0x0000F8));
    EXPECT_FALSE(synth.ShortMsg(0x000045));
}

}  // namespace
