#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cli_runner.h"
#include "support/paths.h"
#include "unit/render/view_test_dictionary.h"

namespace {

using CliResult = CCliResult;

class TolvaneCliTest : public ::testing::Test {
protected:
    // The directory has to come first, because Write builds its path from m_dir.
    void SetUp() override
    {
        m_dir = FreshTestDir("cli-test");
        m_ini = Write("TLV32.INI", ViewTestDictionaryIni());
    }

    // Binary mode keeps CR LF and the exact byte count, which the golden texts and the size limit
    // depend on. The unnamed stream closes at the end of its statement, so the file is complete
    // before its path reaches a program.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The arguments travel as one string, so a path that may hold a space needs its own single
    // quotes inside it.
    CliResult Run(const std::string& arguments) const { return RunTolvaneCli(m_dir, m_ini, arguments); }

    // Runs a program, with the test's dictionary when withIni.
    CliResult RunProgram(const std::string& program, bool withIni, const std::string& arguments,
                         const std::string& prefix = std::string()) const
    {
        // The leading :: picks the free function. Without it the name would find this member,
        // which has no five-argument form.
        return ::RunProgram(program, m_dir, withIni ? m_ini : std::string(), arguments, prefix);
    }

    std::string m_dir;
    std::string m_ini;
};

TEST_F(TolvaneCliTest, NormalizePrintsTheTextByteForByte)
{
    const CliResult created = Run("normalize --new");
    EXPECT_EQ(created.status, 0) << created.err;
    // The new score's text, with its last line ended for the terminal.
    EXPECT_EQ(created.out, ReadFileBytes(GoldenPath("normalize/new.tvs")) + "\r\n");
    // A new score is already in the current format, so the conversion notice must not appear.
    EXPECT_EQ(created.err.find("converted"), std::string::npos) << created.err;

    const CliResult opened = Run("normalize '" + TestDataPath("normalize/old_reel.tvs") + "'");
    EXPECT_EQ(opened.status, 0) << opened.err;
    // Unlike the new score above, nothing is appended here: the output has to equal the golden
    // file as it stands.
    EXPECT_EQ(opened.out, ReadFileBytes(GoldenPath("normalize/old_reel.tvs")));
    // rfind with position 0 can match only at the very start, so comparing with 0 means "begins
    // with". Further messages may follow the notice.
    EXPECT_EQ(opened.err.rfind("tolvane-cli: old_reel.tvs will be converted to the new file format.\n", 0), 0u)
        << opened.err;
}

TEST_F(TolvaneCliTest, LargestScoreLoadsAndOneByteMoreIsRefused)
{
    // 0xFFFFF is 1048575, the greatest number of bytes accepted and the figure named in the
    // refusal below.
    const std::string largest(0xFFFFF, ' ');
    const CliResult fits = Run("normalize '" + Write("largest.tvs", largest) + "'");
    EXPECT_EQ(fits.status, 0) << fits.err;
    // Normalizing makes this text longer than its input, which shows that the size limit applies
    // to the file read and not to the text printed.
    EXPECT_GT(fits.out.size(), largest.size());

    // One more space makes 1048576 bytes, the smallest size that is refused.
    const CliResult refused = Run("normalize '" + Write("too_large.tvs", largest + " ") + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("too_large.tvs\": it is larger than 1048575 bytes"), std::string::npos) << refused.err;
}

TEST_F(TolvaneCliTest, ModelReportsUnknownSymbolsAndBadArguments)
{
    // XQZ is the symbol the dictionary lacks. It must not stop the command: the model is still
    // printed with status 0 and the symbol is reported on standard error.
    const std::string score = Write("unknown.tvs", "Tolvane:1.0\r\n\"Hill\"\r\n& LA_4 XQZ !I\r\n");
    const CliResult model = Run("model '" + score + "' --zoom 150");
    EXPECT_EQ(model.status, 0) << model.err;
    EXPECT_EQ(model.out.rfind("{\"tunes\":[", 0), 0u) << model.out.substr(0, 80);
    EXPECT_EQ(model.out.back(), '\n');
    // Told once, though the score is laid out at open and again at the asked zoom.
    const std::string unknown = "tolvane-cli: Symbol Error: Symbol XQZ could not be found in map!\n";
    const std::size_t first = model.err.find(unknown);
    EXPECT_NE(first, std::string::npos) << model.err;
    // The search resumes one byte after the first match, so a repeated message would be found. If
    // there was no first match, npos + 1 wraps to 0 and the whole text is searched again; the
    // check above has then already failed.
    EXPECT_EQ(model.err.find(unknown, first + 1), std::string::npos) << model.err;

    struct Case {
        std::string arguments;
        int exitCode;
        const char* message;
    };
    // Status 2 marks arguments refused as such, and x.tvs is never created here, so those rows
    // also show that arguments are checked before the score is opened. Status 1 marks a valid
    // command whose file fails. The row with dir.png/out shows that a folder's extension does not
    // count as the picture's format, and 1e2 is refused although it would equal 100.
    const Case cases[] = {
        {"", 2, "usage: tolvane-cli"},
        {"frobnicate", 2, "unknown command"},
        {"model", 2, "one score file is needed"},
        {"model x.tvs --zoom 0", 2, "--zoom"},
        {"model x.tvs --zoom 1e2", 2, "--zoom"},
        {"normalize --new x.tvs", 2, "a new score takes no file"},
        {"normalize /nonexistent/score.tvs", 1,
         "tolvane-cli: cannot open \"/nonexistent/score.tvs\": No such file or directory\n"},
        {"normalize /", 1, "tolvane-cli: cannot open \"/\": it is a directory\n"},
        {"model /dev/null", 1, "tolvane-cli: cannot open \"/dev/null\": it is a device\n"},
        {"image x.tvs out.jpg", 2, "the formats are .png, .svg, .pdf, .bmp and .pcx"},
        {"image x.tvs out", 2, "cannot write a picture named \"out\""},
        {"image x.tvs -", 2, "cannot write a picture named \"-\""},
        {"image x.tvs dir.png/out", 2, "cannot write a picture named \"dir.png/out\""},
        {"image " + SourcePath("examples/the_heather_road.tvs") + " /nonexistent/out.png", 1,
         "tolvane-cli: cannot create \"/nonexistent/out.png\": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.exitCode) << c.arguments;
        // The message may stand anywhere in standard error, so a row can name just the telling
        // part of it.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
    }
}

TEST_F(TolvaneCliTest, FifoIsNamedAndNotWaitedOn)
{
    const std::string fifo = m_dir + "/pipe.tvs";
    // Without the FIFO the program would report a missing file instead, so the test stops here.
    // Mode 0600 lets the owner read it, which rules out a permission error as the reason for the
    // refusal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer; none ever comes here.
    const CliResult result = Run("model '" + fifo + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tolvane-cli: cannot open \"" + fifo + "\": it is a FIFO\n");
}

TEST_F(TolvaneCliTest, HelpAndVersionOfBothPrograms)
{
    const std::string program = BinaryPath("bin/tolvane-cli");
    const CliResult help = RunProgram(program, false, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(RunProgram(program, false, "-h").out, help.out);
    // The arguments of every command start in one column.
    std::size_t column = std::string::npos;
    // The line break and two spaces in front tie the match to the start of a help line, so the
    // same word inside a sentence is not taken for the command.
    for (const char* line : {"\n  normalize ", "\n  devices ", "\n  wav "}) {
        const std::size_t at = help.out.find(line);
        ASSERT_NE(at, std::string::npos) << line << help.out;
        // The column is counted from the line break. In "\n  normalize    SCORE" the name ends at
        // offset 11 and SCORE begins at 16, so the arguments of wav must begin at 16 as well.
        const std::size_t start = help.out.find_first_not_of(' ', at + std::string(line).size()) - at;
        // For devices it is enough to be listed; its column is not compared.
        if (std::string(line) != "\n  devices ") {
            // The first command has no column to match yet, so it is compared with itself and sets
            // the column for the next.
            EXPECT_EQ(start, column == std::string::npos ? start : column) << line << help.out;
            column = start;
        }
    }
    EXPECT_NE(help.out.find("normalize    SCORE | --new"), std::string::npos) << help.out;
    const CliResult imageHelp = RunProgram(program, false, "image --help");
    EXPECT_EQ(imageHelp.status, 0);
    EXPECT_EQ(imageHelp.out.rfind("usage: tolvane-cli [--ini PATH] image SCORE OUT [--zoom N]\n", 0), 0u)
        << imageHelp.out;
    EXPECT_EQ(RunProgram(program, false, "--version").out, "tolvane-cli 1.0\n");

    const std::string desktop = BinaryPath("bin/tolvane");
    if (!std::filesystem::exists(desktop)) {
        // The skip leaves the test at this point, after the checks of tolvane-cli have run.
        GTEST_SKIP() << "the desktop program is not built";
    }
    // On a display platform without a display, opening a window fails at once instead of printing.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    const CliResult desktopHelp = RunProgram(desktop, false, "--help", noDisplay);
    EXPECT_EQ(desktopHelp.status, 0) << desktopHelp.err;
    EXPECT_EQ(desktopHelp.out.rfind("usage: tolvane [SCORE.tvs]\n", 0), 0u) << desktopHelp.out;
    EXPECT_EQ(RunProgram(desktop, false, "--version", noDisplay).out, "tolvane 1.0\n");
    // The counterpart of the two runs above: without an option the program needs a window and
    // fails, which proves that there really was no display.
    EXPECT_NE(RunProgram(desktop, false, "", noDisplay).status, 0);
}

TEST_F(TolvaneCliTest, SettingsFileThatCannotBeReadStopsBeforeAnyWork)
{
    const std::string picture = m_dir + "/out.png";
    const std::string score = Write("tune.tvs", "Tolvane:1.0\r\n& LA_4 !I\r\n");
    const std::string program = BinaryPath("bin/tolvane-cli");
    // Two ways to be unreadable: a path that does not exist, and a directory given in place of a
    // file.
    for (const std::string& ini : {m_dir + "/missing.ini", m_dir}) {
        const CliResult result =
            RunProgram(program, false, "--ini '" + ini + "' image '" + score + "' '" + picture + "'");
        EXPECT_EQ(result.status, 2) << ini;
        EXPECT_EQ(result.err.rfind("tolvane-cli: cannot open \"" + ini + "\": ", 0), 0u) << result.err;
        // A symbol message would mean that the score had been laid out before the settings were
        // refused.
        EXPECT_EQ(result.err.find("Symbol"), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(picture));
    }
}

// A copy of the program whose folder lacks a music font, or holds a settings file without dictionary:
// every command that lays out stops with the reason; one that does not still runs.
TEST_F(TolvaneCliTest, MissingFontOrDictionaryStopsEveryLayout)
{
    namespace fs = std::filesystem;
    const std::string folder = m_dir + "/program";
    fs::create_directories(folder);
    for (const char* file : {"tolvane-cli", "tolvane-cli-full", "TLV32.INI", "TLV1.ttf", "TLV2.ttf", "TLV4.ttf", "TLV5.ttf", "TLV6.ttf",
                             "TLV7.ttf", "TLV8.ttf"}) {
        fs::copy_file(BinaryPath(std::string("bin/") + file), folder + "/" + file);
    }
    const std::string program = folder + "/tolvane-cli";
    const std::string score = "'" + SourcePath("examples/the_heather_road.tvs") + "'";
    // The commands that sound lay the score out without glyph measurements, so only the dictionary
    // stops them.
    const std::string engraved[] = {"image " + score + " '" + m_dir + "/out.png'", "model " + score,
                                    "normalize " + score, "check " + score};
    const std::string midi = "midi " + score + " '" + m_dir + "/out.mid'";
    const std::string print = "print " + score + " '" + m_dir + "/out.pdf'";
    const std::string layouts[] = {engraved[0], engraved[1], engraved[2], midi, print};
    for (const std::string& arguments : engraved) {
        const CliResult result = RunProgram(program, false, arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_EQ(result.err, "tolvane-cli: cannot load the music fonts TLV1.ttf to TLV8.ttf from \"" + folder + "\"\n")
            << arguments;
    }
    EXPECT_FALSE(fs::exists(m_dir + "/out.png"));

    fs::copy_file(BinaryPath("bin/TLV3.ttf"), folder + "/TLV3.ttf");
    std::ofstream(folder + "/TLV32.INI", std::ios::binary | std::ios::trunc) << "[Other]\r\nKey=1\r\n";
    for (const std::string& arguments : layouts) {
        const CliResult result = RunProgram(program, false, arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.err, "tolvane-cli: cannot load the symbol dictionary from \"" + folder +
                                  "/TLV32.INI\": Could not load symbol mappings for FontMap1!\n")
            << arguments;
    }
    EXPECT_EQ(RunProgram(program, false, "devices").status, 0);
}

TEST_F(TolvaneCliTest, ScoreWithoutMusicIsRefusedAlikeAndNothingWritten)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // Empty; a title and no staff (an older score that would be converted); a staff with no note.
    const Case scores[] = {{"empty.tvs", ""}, {"title.tvs", "\"Only a title\"\r\n"}, {"bare.tvs", "& !I\r\n"}};
    for (const Case& score : scores) {
        const std::string path = Write(score.name, score.text);
        const std::string expected = "tolvane-cli: no music in \"" + path + "\"\n";
        for (const std::string& command : {std::string("midi"), std::string("wav"), std::string("image")}) {
            // The image command takes the format from the name, so its output must end in a known
            // extension.
            const std::string out = m_dir + "/out." + (command == "image" ? "png" : command == "midi" ? "mid" : "wav");
            const CliResult result = Run(command + " '" + path + "' '" + out + "'");
            // A staff without notes still makes a picture: blank staves are something to engrave.
            if (command == "image" && std::string(score.name) == "bare.tvs") {
                EXPECT_EQ(result.status, 0) << result.err;
                // The picture is removed so that it cannot be mistaken for the output of a refused
                // run on the same path.
                std::filesystem::remove(out);
                continue;
            }
            EXPECT_EQ(result.status, 1) << command << " " << score.name;
            EXPECT_EQ(result.err, expected) << command << " " << score.name;
            EXPECT_FALSE(std::filesystem::exists(out)) << command << " " << score.name;
        }
    }
}

// Every tune shipped in examples/, with the dictionary and fonts the program ships: laid out and played
// without a word on standard error.
TEST_F(TolvaneCliTest, EveryExampleLaysOutAndPlaysCleanly)
{
    const std::string program = BinaryPath("bin/tolvane-cli");
    std::size_t examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("examples"))) {
        if (entry.path().extension() != ".tvs") {
            continue;
        }
        ++examples;
        const std::string score = "'" + entry.path().string() + "'";
        const CliResult model = RunProgram(program, false, "model " + score);
        EXPECT_EQ(model.status, 0) << entry.path();
        EXPECT_EQ(model.err, "") << entry.path();
        EXPECT_NE(model.out.find("\"staves\""), std::string::npos) << entry.path();
        const CliResult performance = RunProgram(program, false, "performance " + score);
        EXPECT_EQ(performance.status, 0) << entry.path();
        EXPECT_EQ(performance.err, "") << entry.path();
        // An exit status of 0 alone would also pass for a nearly empty performance; at least 51
        // lines are required.
        EXPECT_GT(std::count(performance.out.begin(), performance.out.end(), '\n'), 50) << entry.path();
    }
    // With no example found the loop would check nothing and the test would pass.
    EXPECT_GT(examples, 0u);
}

}  // namespace
