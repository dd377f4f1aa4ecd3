/*
 * Runs the command-line program's performance and midi commands as a user would, and checks the
 * exit status, the text on each stream and the bytes of the files written. The fixture gives the
 * tests a directory and a way to run a command under a chosen settings file. Where a run should
 * succeed, its status is asserted before its output is read, so a failure shows the program's own
 * error text first. The test tune is compared event by event, while the example scores are checked
 * by counts, tempo and repetition.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cli_runner.h"
#include "support/paths.h"

namespace {

using CRun = CCliResult;

class PerformanceCli : public ::testing::Test {
protected:
    void SetUp() override { m_dir = FreshTestDir("playback-cli-test"); }

    // The default settings file keeps results independent of the shipped dictionary; tests about
    // that dictionary pass its path instead.
    CRun Run(const std::string& arguments, const std::string& ini = TestDataPath("playback/playback_test.ini")) const
    {
        return RunTolvaneCli(m_dir, ini, arguments);
    }

    std::string m_dir;
};

TEST_F(PerformanceCli, PerformancePrintsOneEventALine)
{
    const CRun run = Run("performance '" + TestDataPath("playback/cli_tune.tvs") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("could not be found"), std::string::npos) << run.err;
    // The describing line is part of the text compared, so it must stay in step with the golden
    // file. An empty result means the two agree.
    EXPECT_EQ(CompareWithGolden("playback/cli_tune_performance.jsonl",
                                "# A reel with a repeat, first and second endings, a doubling and a rest.\n" + run.out),
              "");

    const CRun speaker = Run("performance '" + TestDataPath("playback/cli_tune.tvs") + "' --speaker");
    ASSERT_EQ(speaker.status, 0) << speaker.err;
    // Just the first event is compared here. Its duration is 60000 / 98 = 612.24, cut to 612.
    EXPECT_EQ(speaker.out.substr(0, speaker.out.find('\n')),
              "{\"pitch\":440,\"duration\":612,\"name\":\"LA_4\",\"beatsPerBar\":2,\"beatUnit\":2,"
              "\"beatLength\":0.25,\"tempo\":98,\"flags\":0}");
    // A rest is an event of its own with a pitch of 30000, and lasts as long as a sounded quarter
    // note.
    EXPECT_NE(speaker.out.find("{\"pitch\":30000,\"duration\":612,\"name\":\"REST_4\""), std::string::npos);
}

TEST_F(PerformanceCli, MidiWritesTheFile)
{
    const std::string path = m_dir + "/tune.mid";
    const CRun run = Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "' '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFileBytes(path);
    // A MIDI file opens with a 14-byte header chunk and an 8-byte track header, so more than 22
    // bytes means the track holds something. It also keeps the reads of bytes 12 and 13 in range.
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), "MThd");
    // A reel is played at 98: 60000 / 98 ticks to the quarter note.
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]) * 256 + static_cast<unsigned char>(bytes[13]), 612);
    EXPECT_NE(bytes.find("Cli Tune"), std::string::npos);
    EXPECT_NE(bytes.find("Composed By: A Piper."), std::string::npos);
}

// Writing a MIDI file loads no sound library and no drawing library: the dynamic loader's own
// report of the files it opens names none of them.
TEST_F(PerformanceCli, MidiLoadsNeitherSoundNorDrawingLibraries)
{
    const std::string path = m_dir + "/tune.mid";
    // The child process inherits this variable, and its loader then reports on the error stream.
    // It must be unset again after the run, or the commands of later tests would inherit it too.
    setenv("LD_DEBUG", "files", 1);
    const CRun run = Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "' '" + path + "'");
    unsetenv("LD_DEBUG");
    ASSERT_EQ(run.status, 0) << run.err;
    // Proves that the report was made: without it, the searches below would find nothing and pass
    // for the wrong reason.
    ASSERT_NE(run.err.find("file=libc.so.6"), std::string::npos) << "no loader report";
    for (const char* library : {"libfluidsynth", "librtmidi", "libasound", "libtlv_midi_port", "libQt6"}) {
        EXPECT_EQ(run.err.find(library), std::string::npos) << library;
    }
}

TEST_F(PerformanceCli, RefusalsAndUsage)
{
    const std::string path = m_dir + "/empty.mid";
    const CRun empty = Run("midi '" + TestDataPath("playback/empty_tune.tvs") + "' '" + path + "'");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("no music in \"" + TestDataPath("playback/empty_tune.tvs") + "\""), std::string::npos)
        << empty.err;
    // The refusal must come without leaving an output file behind.
    EXPECT_FALSE(std::filesystem::exists(path));

    const CRun unwritable =
        Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "' '" + m_dir + "/no/such/folder/x.mid'");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err,
              "tolvane-cli: cannot write \"" + m_dir + "/no/such/folder/x.mid\": No such file or directory\n");

    // Status 2 marks a command line that is wrong in itself, status 1 a well-formed one that fails
    // on its files.
    EXPECT_EQ(Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "'").status, 2);
    EXPECT_EQ(Run("performance").status, 2);
    // The unknown option decides the status: a missing score alone would give 1, as in the next
    // check.
    EXPECT_EQ(Run("performance --loud x.tvs").status, 2);
    EXPECT_EQ(Run("performance '" + m_dir + "/missing.tvs'").status, 1);
}

// The example tune with the dictionary the program ships.
TEST_F(PerformanceCli, ExampleTunePlaysWithTheShippedDictionary)
{
    const std::string ini = BinaryPath("bin/TLV32.INI");
    if (!std::filesystem::exists(ini)) {
        GTEST_SKIP() << "the shipped settings file has not been built";
    }
    const std::string tune = SourcePath("examples/the_heather_road.tvs");
    const CRun run = Run("performance '" + tune + "'", ini);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("could not be found"), std::string::npos) << run.err;
    std::size_t events = 0;
    std::size_t secondEnding = 0;
    for (std::size_t pos = 0; (pos = run.out.find('\n', pos)) != std::string::npos; ++pos) {
        ++events;
    }
    // The closing brace ties the match to a flags value of exactly 4 at the end of an event;
    // without it 40 would match as well.
    for (std::size_t pos = 0; (pos = run.out.find("\"flags\":4}", pos)) != std::string::npos; ++pos) {
        ++secondEnding;
    }
    // Four repeated parts of four bars: well over a hundred notes and gracenotes, all at the tune's 80.
    EXPECT_GT(events, 200u);
    // Matches any tempo that begins with 9, such as the 98 of the reel above.
    EXPECT_EQ(run.out.find("\"tempo\":9"), std::string::npos);
    EXPECT_NE(run.out.find("\"tempo\":80"), std::string::npos);
    EXPECT_GT(secondEnding, 0u);

    const std::string path = m_dir + "/heather.mid";
    const CRun midi = Run("midi '" + tune + "' '" + path + "'", ini);
    ASSERT_EQ(midi.status, 0) << midi.err;
    const std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    // 60000 / 80 = 750, stored as the bytes 2 and 238. The casts matter here: as a signed char 238
    // would read as -18 and the sum would be 494.
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]) * 256 + static_cast<unsigned char>(bytes[13]), 750);
}

// A book of one tune written out many times plays as that tune as many times over: no event is lost,
// repeated or moved where the events of the book outgrow the room made for an ordinary score.
TEST_F(PerformanceCli, BookOfOneTunePlaysItOverAndOver)
{
    const std::string ini = BinaryPath("bin/TLV32.INI");
    const std::string single = SourcePath("examples/the_heather_road.tvs");
    const std::string score = ReadFileBytes(single);
    const std::size_t title = score.find("\"The Heather Road\"");
    ASSERT_NE(title, std::string::npos);
    constexpr int TUNES = 12;
    std::string book = score;
    // Starts at 1 because the book already holds the score once. Each added copy begins at the
    // title and gets a version line of its own.
    for (int i = 1; i < TUNES; ++i) {
        book += "\r\n\r\nTolvane:1.0\r\n\r\n" + score.substr(title);
    }
    const std::string path = m_dir + "/book.tvs";
    // The temporary stream is closed at the end of this statement, so the book is complete on disk
    // before the program reads it.
    std::ofstream(path, std::ios::binary) << book;

    const CRun one = Run("performance '" + single + "'", ini);
    const CRun all = Run("performance '" + path + "'", ini);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(all.status, 0) << all.err;
    std::string expected;
    for (int i = 0; i < TUNES; ++i) {
        expected += one.out;
    }
    // Thousands of events: past what a score of ordinary length is given before it grows.
    EXPECT_GT(std::count(all.out.begin(), all.out.end(), '\n'), 5000);
    // Comparing the whole text checks the order as well as the number of events.
    EXPECT_EQ(all.out, expected);
}

}  // namespace

// The piobaireachd example with the shipped dictionary: no symbol is missing and every movement
// sounds each of its gracenotes, once for every time it is written.
TEST_F(PerformanceCli, PiobaireachdExampleSoundsEveryGracenoteOfItsMovements)
{
    const std::string score = SourcePath("examples/piobaireachd_lament_for_the_grey_shore.tvs");
    const CRun run = Run("performance '" + score + "'", BinaryPath("bin/TLV32.INI"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("could not be found"), std::string::npos) << run.err;
    const std::string text = ReadFileBytes(score);
    const auto count = [](const std::string& haystack, const std::string& needle) {
        int n = 0;
        // Moves on by one character, not by the needle's length, so that neighbours sharing a
        // blank both count: " taor taor " holds " taor " twice.
        for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
            ++n;
        }
        return n;
    };
    struct CCase {
        const char* name;
        int gracenotes;
    };
    const CCase cases[] = {{"cadged", 3}, {"fcadged", 3}, {"ocadged", 3},  {"cadge", 2}, {"echola", 2},
                           {"darodo", 5}, {"taor", 4},    {"taorfosc", 3}, {"crun", 7},  {"crunmachb", 7}};
    for (const CCase& c : cases) {
        // The blanks on both sides keep "cadged" from being counted inside "fcadged" or "ocadged".
        const int written = count(text, std::string(" ") + c.name + " ");
        // With no occurrence the comparison below would be 0 against 0 and prove nothing.
        ASSERT_GT(written, 0) << c.name;
        // Each gracenote is an event bearing its movement's name, so a taor written twice must
        // give 2 * 4 = 8 events.
        EXPECT_EQ(count(run.out, std::string("\"name\":\"") + c.name + "\""), written * c.gracenotes) << c.name;
    }
}
