/*
 * Checks the commands that list the playback devices, render a score to a WAV file and play it in
 * real time. The tests write short scores into the fixture's directory, run the program on them
 * and compare its status, its printed lines or the length and loudness of the sound. The play
 * tests first ask the program for the speaker's number, since that depends on the devices the
 * machine has.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/paths.h"
#include "unit/platform/audio_file_probe.h"

namespace {

using CRun = CCliResult;

// Splits at newlines and drops them: "a\nb\n" gives "a" and "b", with no empty line at the end.
// Blank lines in between are kept, a last line without a newline still counts, and empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class PlayCli : public ::testing::Test {
protected:
    void SetUp() override { m_dir = FreshTestDir("play-cli-test"); }

    // prefix goes in front of the program, for a command that sends it a signal.
    CRun Run(const std::string& arguments, const std::string& prefix = std::string()) const
    {
        return RunTolvaneCli(m_dir, TestDataPath("playback/playback_test.ini"), arguments, prefix);
    }

    // Returns the path already in single quotes, ready to be pasted into a command line.
    std::string Score(const std::string& name, const std::string& header, const std::string& staff) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << "Tolvane:1.0\r\n\r\n" << header << "\r\n\r\n" << staff << "\r\n";
        return "'" + path + "'";
    }

    // The number the devices command gives the speaker.
    std::string SpeakerNumber() const
    {
        const CRun devices = Run("devices");
        const std::vector<std::string> lines = Lines(devices.out);
        // Relies on the speaker being listed last, and takes the text before the first blank: "3
        // PC Speaker" gives "3".
        return lines.empty() ? std::string() : lines.back().substr(0, lines.back().find(' '));
    }

    std::string m_dir;
};

TEST_F(PlayCli, DevicesEndWithTheSpeakerAndMarkOneChoice)
{
    const CRun run = Run("devices");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    // The speaker is the selected device just when there is no other.
    EXPECT_EQ(lines.back(), std::to_string(lines.size()) + " PC Speaker" + (lines.size() == 1 ? " (selected)" : ""));
    int selected = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Searching backwards from position 0 tests the start of the line. The blank after the
        // number keeps 1 from matching 10.
        EXPECT_EQ(lines[i].rfind(std::to_string(i + 1) + " ", 0), 0u) << lines[i];
        selected += lines[i].find(" (selected)") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(Run("devices extra").status, 2);
}

TEST_F(PlayCli, WavRendersThePlayOnTheSynthesizerOrTheSpeaker)
{
    // 2_4 at 90: quarter notes of 666 ms, a half note of 1333 ms.
    const std::string score =
        Score("tune.tvs", "InstrumentMappings,(71,71,45,33,500,60,70)", "& 2_4 LA_4 B_4 ! C_2 !I");
    const std::string midi = m_dir + "/midi.wav";
    CRun run = Run("wav " + score + " '" + midi + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // Introduction, first timer, the notes, the release.
    EXPECT_NEAR(std::stod(SoxInfo(midi, "-D")), (500 + 20 + 666 + 666 + 1333 + 500) / 1000.0, 0.001);
    // The length alone would also fit a silent file, so the loudness is checked too.
    EXPECT_GT(SoxStat(midi, "RMS     amplitude"), 0.003);

    const std::string speaker = m_dir + "/speaker.wav";
    run = Run("wav " + score + " '" + speaker + "' --speaker");
    ASSERT_EQ(run.status, 0) << run.err;
    // The speaker has neither introduction nor release, which leaves 2.665 seconds against the
    // synthesizer's 3.685.
    EXPECT_NEAR(std::stod(SoxInfo(speaker, "-D")), (666 + 666 + 1333) / 1000.0, 0.001);
    EXPECT_GT(SoxStat(speaker, "RMS     amplitude"), 0.1);

    struct CBad {
        std::string arguments;
        int status;
        std::string says;
    };
    const CBad bad[] = {
        {"wav " + score, 2, "a score file and the WAV file to write are needed"},
        {"wav " + score + " x.wav --loud", 2, "unknown option --loud"},
        {"wav " + Score("empty.tvs", "", "& 2_4 !I") + " '" + m_dir + "/empty.wav'", 1, "no music in"},
        {"wav '" + m_dir + "/missing.tvs' '" + m_dir + "/x.wav'", 1,
         "cannot open \"" + m_dir + "/missing.tvs\": No such file or directory"},
        {"wav " + score + " '" + m_dir + "/no/such/folder/x.wav'", 1,
         "tolvane-cli: cannot write \"" + m_dir + "/no/such/folder/x.wav\": No such file or directory\n"},
    };
    for (const CBad& c : bad) {
        run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << "\n" << run.err;
    }
    // The score without notes was refused in the loop above, and must not leave a file.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/empty.wav"));
}

TEST_F(PlayCli, PlayPrintsEachElementAsItSoundsAndEnds)
{
    // The speaker plays silently where there is no sound card, with the normal timing.
    const std::string score = Score("fast.tvs", "TuneTempo,300", "& 2_4 LA_4 gg B_4 REST_4 !I");
    const CRun run = Run("play " + score + " --device " + SpeakerNumber());
    ASSERT_EQ(run.status, 0) << run.err;
    // The index counts the sounding elements from 0. The gracenote and the rest each get a line,
    // while the time signature and the bar line get none and use up no number.
    EXPECT_EQ(run.out, "index 0 symbol LA_4\nindex 1 symbol gg\nindex 2 symbol B_4\nindex 3 symbol REST_4\nend\n");

    // Devices are numbered from 1, so 0 is as wrong as a number past the end of the list or a
    // missing one.
    EXPECT_EQ(Run("play " + score + " --device 0").status, 2);
    EXPECT_EQ(Run("play " + score + " --device 99").status, 2);
    EXPECT_EQ(Run("play " + score + " --device").status, 2);
    EXPECT_EQ(Run("play").status, 2);
}

TEST_F(PlayCli, CtrlCStopsThePlay)
{
    // About twenty seconds of music, stopped as soon as the first note sounds.
    const std::string score = Score("long.tvs", "", "& 2_4 LA_1 ! B_1 ! C_1 ! D_1 ! E_1 ! F_1 ! HG_1 ! HA_1 !I");
    // The script stands in front of the program's command line, so it can start the program and
    // interrupt it. Eight whole notes at 90 last about 8 * 2.67 = 21 seconds, which leaves ample
    // time for that.
    const CRun run = Run("play " + score + " --device " + SpeakerNumber(),
                         "bash '" + SourcePath("tests/scripts/interrupt_when_started.sh") + "'");
    // An interrupted play counts as a success, not as a failure.
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // A second note would add a third line, so the stop must take effect while the first one
    // sounds.
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "index 0 symbol LA_1");
    EXPECT_EQ(lines[1], "stopped");
}

}  // namespace
