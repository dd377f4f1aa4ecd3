// The print command, run as a user runs it, its PDFs read by qpdf and poppler.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/cli_runner.h"
#include "support/paths.h"
#include "support/run_command.h"
#include "unit/export/picture_test_support.h"

namespace {

class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_streams = FreshTestDir("print-cli-test");
        if (ReadFileBytes(BinaryPath("bin/TLV1.ttf")).empty()) {
            GTEST_SKIP() << "the music fonts have not been built";
        }
        for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext"}) {
            if (!HaveTool(tool)) {
                GTEST_SKIP() << tool << " is missing (scripts/setup installs it)";
            }
        }
    }

    // What the program says, on either stream; its streams are caught apart from m_dir, whose
    // files the tests count.
    CCommandResult Cli(const std::string& ini, const std::string& arguments) const
    {
        const CCliResult run = RunTolvaneCli(m_streams, ini, arguments);
        return CCommandResult{run.status, run.Both()};
    }
    CCommandResult Print(const std::string& arguments) const { return Cli(std::string(), "print " + arguments); }
    static std::string Quote(const std::string& path) { return "'" + path + "'"; }
    // tool names the reader with its options; a pdftotext reading goes to standard output.
    static CCommandResult Read(const std::string& tool, const std::string& pdf)
    {
        const bool toText = tool.rfind("pdftotext", 0) == 0;
        return RunCommand(tool + " " + Quote(pdf) + (toText ? " -" : ""));
    }

    std::string m_score = SourcePath("examples/the_heather_road.tvs");
    CTempDir m_dir{"print_cli"};
    std::string m_streams;
};

// The march on one page and a book of the march 40 times over several, the music fonts embedded as
// subsets, the paper as asked.
TEST_F(PrintCommandTest, MusicPrintEmbedsTheMusicFonts)
{
    const std::string pdf = m_dir.File("march.pdf");
    const CCommandResult printed = Print(Quote(m_score) + " " + Quote(pdf) + " --paper A4");
    ASSERT_EQ(printed.status, 0) << printed.out;
    EXPECT_EQ(printed.out, "1 page\n");
    EXPECT_EQ(Read("qpdf --check", pdf).status, 0);
    const std::string info = Read("pdfinfo", pdf).out;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
    // Turned, the page is wider and the staves higher: the march takes more pages.
    const std::string turned = m_dir.File("turned.pdf");
    const CCommandResult landscape = Print(Quote(m_score) + " " + Quote(turned) + " --paper A4 --landscape");
    ASSERT_EQ(landscape.status, 0) << landscape.out;
    EXPECT_NE(Read("pdfinfo", turned).out.find("842 x 595 pts (A4)"), std::string::npos);
    EXPECT_NE(Read("pdfinfo", turned).out.find("Pages:           " + std::to_string(std::stoi(landscape.out))),
              std::string::npos);
    // Every music font the page uses is embedded, and only the glyphs it uses.
    const std::string fonts = Read("pdffonts", pdf).out;
    int musicFonts = 0;
    std::size_t at = 0;
    while ((at = fonts.find("\nTLV", at)) != std::string::npos) {
        const std::string line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;
        ++musicFonts;
        ++at;
    }
    EXPECT_GE(musicFonts, 2) << fonts;
    const std::string objects = RunCommand("qpdf --qdf --object-streams=disable " + Quote(pdf) + " -").out;
    // A subset's font name carries a tag of six capitals; the letters change from run to run.
    EXPECT_TRUE(std::regex_search(objects, std::regex("/[A-Z]{6}\\+TLV[1-8]"))) << "no music font subset";
    // The titles are text a reader can find.
    EXPECT_NE(Read("pdftotext", pdf).out.find("The Heather Road"), std::string::npos);

    std::string book = ReadFileBytes(m_score);
    const std::string tune = book.substr(book.find("\"The Heather Road\""));
    for (int n = 2; n <= 40; ++n) {
        book += "Tolvane:1.0\r\n" + tune;
    }
    const std::string bookScore = m_dir.File("book.tvs");
    std::ofstream(bookScore, std::ios::binary) << book;
    const std::string bookPdf = m_dir.File("book.pdf");
    const CCommandResult bookPrinted = Print(Quote(bookScore) + " " + Quote(bookPdf) + " --paper Letter");
    ASSERT_EQ(bookPrinted.status, 0) << bookPrinted.out;
    const int pages = std::stoi(bookPrinted.out);
    EXPECT_GT(pages, 5);
    const std::string bookInfo = Read("pdfinfo", bookPdf).out;
    EXPECT_NE(bookInfo.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos) << bookInfo;
    EXPECT_NE(bookInfo.find("612 x 792 pts (letter)"), std::string::npos) << bookInfo;
    EXPECT_EQ(Read("qpdf --check", bookPdf).status, 0);
}

TEST_F(PrintCommandTest, ScriptPrintShowsTheExpandedHeaderAndFooter)
{
    const std::string pdf = m_dir.File("script.pdf");
    const CCommandResult printed = Print(
        "--script --paper letter --header 'Page &p of &f printed %Y' --footer "
        "'End of page &p' " +
        Quote(m_score) + " " + Quote(pdf));
    ASSERT_EQ(printed.status, 0) << printed.out;
    EXPECT_EQ(printed.out, "1 page\n");
    EXPECT_EQ(Read("qpdf --check", pdf).status, 0);
    const std::string info = Read("pdfinfo", pdf).out;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;

    const std::string text = Read("pdftotext -layout", pdf).out;
    const std::string year = RunCommand("date +%Y").out.substr(0, 4);
    EXPECT_NE(text.find("Page 1 of " + m_score + " printed " + year), std::string::npos) << text;
    EXPECT_NE(text.find("End of page 1"), std::string::npos) << text;
    // The body is the script, selectable as text.
    EXPECT_NE(text.find("\"The Heather Road\",(T,C,"), std::string::npos) << text;
    EXPECT_NE(text.find("& sharpf sharpc 2_4 I!''"), std::string::npos) << text;
    EXPECT_NE(Read("pdffonts", pdf).out.find("LiberationMono"), std::string::npos);

    // Made as any file the user makes, not as a private temporary.
    struct stat status {};
    ASSERT_EQ(stat(pdf.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IRGRP, 0u);
}

TEST_F(PrintCommandTest, BodyPrintsInThePrintFontElseTheDisplayFont)
{
    struct Case {
        const char* section;
        const char* face;
        const char* embedded;
    };
    const Case cases[] = {
        // The print font is in the printer's units; the display font is sized for the screen.
        {"[PrintFont]\nHeight=-120\nFaceName=Liberation Serif\n[Font]\nHeight=-16\nFaceName=Liberation Sans\n",
         "Liberation Serif", "LiberationSerif"},
        {"[Font]\nHeight=-16\nFaceName=Liberation Sans\n", "Liberation Sans", "LiberationSans"},
    };
    const std::string shipped = ReadFileBytes(BinaryPath("bin/TLV32.INI"));
    for (const Case& c : cases) {
        const std::string ini = m_dir.File("TLV32.INI");
        std::ofstream(ini, std::ios::binary) << shipped << "\n" << c.section;
        const std::string pdf = m_dir.File("fonts.pdf");
        const CCommandResult printed = Cli(ini, "print --script --header '&p' " + Quote(m_score) + " " + Quote(pdf));
        ASSERT_EQ(printed.status, 0) << printed.out;
        const std::string fonts = Read("pdffonts", pdf).out;
        EXPECT_NE(fonts.find(c.embedded), std::string::npos) << c.face << "\n" << fonts;
        // The header is in the printing context's own font.
        EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
    }
}

TEST_F(PrintCommandTest, LongScriptFlowsOverPagesOfTheChosenPaper)
{
    // Text after the last staff is no music, but it is script and prints.
    std::string text = "Tolvane:1.0\r\n& LA_4 B_4 C_4 D_4 ! E_4 F_4 HG_4 HA_4 !t\r\n";
    for (int i = 0; i < 400; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    const std::string score = m_dir.File("long.tvs");
    std::ofstream(score, std::ios::binary) << text;
    const std::string pdf = m_dir.File("long.pdf");
    const CCommandResult printed =
        Print("--script --landscape --dpi 300 --paper A5 --footer '&p' " + Quote(score) + " " + Quote(pdf));
    ASSERT_EQ(printed.status, 0) << printed.out;
    const int pages = std::stoi(printed.out);
    EXPECT_GT(pages, 5);
    const std::string info = Read("pdfinfo", pdf).out;
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 420 pts"), std::string::npos) << info;
    EXPECT_EQ(Read("qpdf --check", pdf).status, 0);
    // Every line is printed once, in order, and the last page carries its number.
    const std::string body = Read("pdftotext", pdf).out;
    std::size_t at = 0;
    for (int i = 0; i < 400; ++i) {
        at = body.find("line " + std::to_string(i) + "\n", at);
        ASSERT_NE(at, std::string::npos) << "line " << i;
    }
    EXPECT_NE(body.find("\n" + std::to_string(pages) + "\n"), std::string::npos);
}

TEST_F(PrintCommandTest, FailuresLeaveNoHalfWrittenFile)
{
    const std::string noTunes = m_dir.File("empty.tvs");
    std::ofstream(noTunes, std::ios::binary) << "Tolvane:1.0\r\n\"Only a title\"\r\n";
    const std::string pdf = m_dir.File("earlier.pdf");
    std::ofstream(pdf, std::ios::binary) << "an earlier file";

    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {Quote(noTunes) + " " + Quote(pdf), 1, "has no tunes to print"},
        {Quote(m_score) + " '/nonexistent/folder/out.pdf'", 1, "cannot write /nonexistent/folder/out.pdf"},
        {Quote(m_score) + " " + Quote(m_dir.File("x.pdf")) + " --dpi 5", 2, "--dpi takes a whole number"},
        {Quote(m_score) + " " + Quote(m_dir.File("x.pdf")) + " --dpi 100000", 2, "--dpi takes a whole number"},
        {Quote(m_score) + " " + Quote(m_dir.File("x.pdf")) + " --paper Napkin", 2, "unknown paper Napkin"},
        {Quote(m_score) + " " + Quote(m_dir.File("x.png")), 2, "written as .pdf"},
        {Quote(m_score) + " " + Quote(m_dir.File("x.pdf")) + " --header x", 2, "belong to --script"},
        {Quote(m_dir.File("missing.tvs")) + " " + Quote(m_dir.File("x.pdf")), 1,
         "missing.tvs\": No such file or directory"},
        {Quote(m_score), 2, "a score file and a PDF file are needed"},
    };
    for (const Case& c : cases) {
        const CCommandResult result = Print(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << c.arguments << ": " << result.out;
    }
    // A print that fails once the file is begun: a print font taller than the page.
    const std::string ini = m_dir.File("huge.ini");
    std::ofstream(ini, std::ios::binary) << ReadFileBytes(BinaryPath("bin/TLV32.INI"))
                                         << "\n[PrintFont]\nHeight=-20000\nFaceName=Liberation Serif\n";
    const CCommandResult huge = Cli(ini, "print --script " + Quote(m_score) + " " + Quote(pdf));
    EXPECT_EQ(huge.status, 1) << huge.out;
    EXPECT_NE(huge.out.find("no room for a line of the script"), std::string::npos) << huge.out;
    std::remove(ini.c_str());

    EXPECT_TRUE(ReadFileBytes(pdf) == "an earlier file");
    // Nothing but what the test wrote: no temporary is left over.
    std::vector<std::string> names = m_dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"earlier.pdf", "empty.tvs"}));
}

}  // namespace
