/*
 * Runs the built command-line program as a child process and checks what a user would see: its
 * exit status, its two output streams and the files it writes. The fixture gives each test an
 * empty directory of its own, and Run builds a shell command, sends both streams to files there
 * and reads them back once the child has ended. The tests cover the printed performance, the bytes
 * of the MIDI file, the libraries that get loaded, the refusals, and a longer example played with
 * the shipped settings.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/paths.h"

namespace {

struct CRun {
    // Stays -1 when the child did not exit normally, a value no real exit status (0 to 255) can
    // equal.
    int status = -1;
    std::string out;
    std::string err;
};

class PerformanceCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so tests run at the same time do not
        // overwrite each other's out and err files.
        m_dir = BinaryPath(std::string("playback-cli-test/") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files of an earlier run must go first: RefusalsAndUsage checks that a refused command
        // leaves no file behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }

    // The arguments go into the shell command as they are, so callers put single quotes around
    // paths themselves; the program and ini paths are quoted here.
    CRun Run(const std::string& arguments, const std::string& ini = TestDataPath("playback/playback_test.ini")) const
    {
        const std::string out = std::filesystem::path(m_dir) / "out";
        const std::string err = std::filesystem::path(m_dir) / "err";
        std::string command = "'";
        command.append(BinaryPath("bin/tolvane-cli")).append("' --ini '").append(ini).append("' ").append(arguments);
        command.append(" >'").append(out).append("' 2>'").append(err).append("'");
        const int raw = std::system(command.c_str());
        CRun run;
        // std::system returns a wait status, not the exit code: on Linux a raw 256 decodes to 1.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFileBytes(out);
        run.err = ReadFileBytes(err);
        return run;
    }

    std::string m_dir;
};

TEST_F(PerformanceCli, PerformancePrintsOneEventALine)
{
    const CRun run = Run("performance '" + TestDataPath("playback/cli_tune.tvs") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("could not be found"), std::string::npos) << run.err;
    // The golden file opens with a remark the program does not print, so it is put before the
    // output; an empty result means they match.
    EXPECT_EQ(CompareWithGolden("playback/cli_tune_performance.jsonl",
                                "# A reel with a repeat, first and second endings, a doubling and a rest.\n" + run.out),
              "");

    const CRun speaker = Run("performance '" + TestDataPath("playback/cli_tune.tvs") + "' --speaker");
    ASSERT_EQ(speaker.status, 0) << speaker.err;
    // Compares the first line alone. At tempo 98 a quarter note lasts 60000 / 98 = 612 ms, the
    // fraction dropped.
    EXPECT_EQ(speaker.out.substr(0, speaker.out.find('\n')),
              "{\"pitch\":440,\"duration\":612,\"name\":\"LA_4\",\"beatsPerBar\":2,\"beatUnit\":2,"
              "\"beatLength\":0.25,\"tempo\":98,\"flags\":0}");
    EXPECT_NE(speaker.out.find("{\"pitch\":30000,\"duration\":612,\"name\":\"REST_4\""), std::string::npos);
}

TEST_F(PerformanceCli, MidiWritesTheFile)
{
    const std::string path = m_dir + "/tune.mid";
    const CRun run = Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "' '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFileBytes(path);
    // The 14-byte header chunk and the 8 bytes that open a track make 22, so a longer file holds
    // track data and bytes 12 and 13 can be read.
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
    // The child inherits the environment, and the loader's report goes to its standard error,
    // which Run captures.
    setenv("LD_DEBUG", "files", 1);
    const CRun run = Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "' '" + path + "'");
    unsetenv("LD_DEBUG");
    ASSERT_EQ(run.status, 0) << run.err;
    // Without this check a missing report would let the loop below pass, since no name can be
    // found in empty text.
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
    EXPECT_NE(empty.err.find("The tune is empty."), std::string::npos) << empty.err;
    EXPECT_FALSE(std::filesystem::exists(path));

    const CRun unwritable =
        Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "' '" + m_dir + "/no/such/folder/x.mid'");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("Error in saving the midi file!"), std::string::npos) << unwritable.err;

    // Status 2 marks a command line that is itself malformed (no output path, no tune, an unknown
    // option); a well-formed command that fails gives 1.
    EXPECT_EQ(Run("midi '" + TestDataPath("playback/cli_tune.tvs") + "'").status, 2);
    EXPECT_EQ(Run("performance").status, 2);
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
    // The ++pos steps past the newline just found; without it find would return the same place for
    // ever.
    for (std::size_t pos = 0; (pos = run.out.find('\n', pos)) != std::string::npos; ++pos) {
        ++events;
    }
    // The closing brace is part of the search text, so a value such as 40 is not counted as 4.
    for (std::size_t pos = 0; (pos = run.out.find("\"flags\":4}", pos)) != std::string::npos; ++pos) {
        ++secondEnding;
    }
    // Four repeated parts of four bars: well over a hundred notes and gracenotes, all at the tune's 80.
    EXPECT_GT(events, 200u);
    // A prefix search: it rules out 9 and 90 to 99 at once, among them the 98 of a reel.
    EXPECT_EQ(run.out.find("\"tempo\":9"), std::string::npos);
    EXPECT_NE(run.out.find("\"tempo\":80"), std::string::npos);
    EXPECT_GT(secondEnding, 0u);

    const std::string path = m_dir + "/heather.mid";
    const CRun midi = Run("midi '" + tune + "' '" + path + "'", ini);
    ASSERT_EQ(midi.status, 0) << midi.err;
    const std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    // 60000 / 80 = 750, stored as 2 and 238. The casts matter here: as a signed char 238 would
    // read as -18.
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]) * 256 + static_cast<unsigned char>(bytes[13]), 750);
}

}  // namespace
