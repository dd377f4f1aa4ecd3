#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/paths.h"
#include "support/run_command.h"

namespace {

// The picture commands, run as a user runs them, on the files the build ships beside the program.
class ImageCommandTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = FreshTestDir("image-cli-test"); }

    // What the program says, on either stream.
    CCommandResult Cli(const std::string& arguments) const
    {
        const CCliResult run = RunTolvaneCli(m_dir, std::string(), arguments);
        return CCommandResult{run.status, run.Both()};
    }
    std::string File(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

TEST_F(ImageCommandTest, WritesEveryFormatAndRefusesWhatItCannotMake)
{
    if (ReadFileBytes(BinaryPath("bin/TLV1.ttf")).empty()) {
        GTEST_SKIP() << "the music fonts have not been built";
    }
    const std::string score = SourcePath("examples/the_heather_road.tvs");
    for (const char* name : {"a.pcx", "a.bmp", "a.png", "a.svg", "a.pdf"}) {
        const CCommandResult result = Cli("image '" + score + "' '" + File(name) + "' --zoom 150");
        EXPECT_EQ(result.status, 0) << name << ": " << result.out;
        EXPECT_GT(ReadFileBytes(File(name)).size(), 1000u) << name;
    }
    EXPECT_EQ(ReadFileBytes(File("a.pcx")).substr(0, 4), std::string("\x0a\x05\x01\x01", 4));
    EXPECT_EQ(ReadFileBytes(File("a.bmp")).substr(0, 2), "BM");
    if (HaveTool("qpdf") && HaveTool("pdftotext")) {
        EXPECT_EQ(RunCommand("qpdf --check '" + File("a.pdf") + "'").status, 0);
        EXPECT_NE(RunCommand("pdftotext '" + File("a.pdf") + "' -").out.find("The Heather Road"), std::string::npos);
    }

    EXPECT_EQ(Cli("image '" + score + "'").status, 2);
    EXPECT_EQ(Cli("image '" + score + "' '" + File("b.png") + "' --zoom 0").status, 2);

    // More rows than the PCX header can count: refused, and no file is left behind.
    std::string tall = "& LA_4 !t\r\n";
    std::string staves;
    for (int i = 0; i < 700; ++i) {
        staves += tall;
    }
    const std::string tallScore = File("tall.tvs");
    std::ofstream(tallScore, std::ios::binary) << staves;
    const CCommandResult refused = Cli("image '" + tallScore + "' '" + File("tall.pcx") + "'");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("cannot be made"), std::string::npos) << refused.out;
    EXPECT_TRUE(ReadFileBytes(File("tall.pcx")).empty());
    // A colour picture of more pixels than its raster may take (10,700 staves) is refused before any
    // raster is made.
    for (int i = 0; i < 10000; ++i) {
        staves += tall;
    }
    std::ofstream(tallScore, std::ios::binary | std::ios::trunc) << staves;
    const CCommandResult tallPng = Cli("image '" + tallScore + "' '" + File("tall.png") + "'");
    EXPECT_EQ(tallPng.status, 1) << tallPng.out;
    EXPECT_NE(tallPng.out.find("cannot be made"), std::string::npos) << tallPng.out;
    EXPECT_TRUE(ReadFileBytes(File("tall.png")).empty());
}

TEST_F(ImageCommandTest, SpecimenHasAPagePerFontAndOneForTheNumberedGlyphs)
{
    if (ReadFileBytes(BinaryPath("bin/TLV1.ttf")).empty() || !HaveTool("pdfinfo")) {
        GTEST_SKIP() << "the music fonts or poppler's tools are missing";
    }
    const std::string pdf = File("specimen.pdf");
    const CCommandResult made = Cli("specimen '" + pdf + "'");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").out.find("Pages:           9\n"), std::string::npos);
    const std::string png = File("specimen.png");
    ASSERT_EQ(Cli("specimen '" + png + "'").status, 0);
    // Pillow's header line for the picture, when Pillow is there.
    const CCommandResult probe = RunCommand("/usr/bin/python3 '" + SourcePath("tests/unit/render_qt/probe_colours.py") +
                                            "' '" + png + "' 0 0 1 1");
    if (probe.status == 0) {
        // Black and white with smoothed edges: written as 8-bit grey.
        EXPECT_EQ(probe.out.rfind("PNG L 1600 ", 0), 0u) << probe.out;
    }
    EXPECT_EQ(Cli("specimen '" + File("specimen.gif") + "'").status, 2);
}

}  // namespace

namespace {

// The layouts and drawings the command line makes straight from the faces are the ones the desktop's
// fonts make: the same model, the same normalized text and the same SVG, byte for byte.
TEST_F(ImageCommandTest, FaceLayoutsAreTheDesktopFontsLayouts)
{
    if (ReadFileBytes(BinaryPath("bin/TLV1.ttf")).empty()) {
        GTEST_SKIP() << "the music fonts have not been built";
    }
    const std::string full = BinaryPath("bin/tolvane-cli-full");
    const std::string lean = BinaryPath("bin/tolvane-cli");
    std::vector<std::string> scores;
    for (const char* folder : {"examples", "tests/data/engraving"}) {
        for (const auto& entry : std::filesystem::directory_iterator(SourcePath(folder))) {
            if (entry.path().extension() == ".tvs") {
                scores.push_back(entry.path().string());
            }
        }
    }
    ASSERT_GE(scores.size(), 10u);
    // Texts in every face a score may name, at sizes and weights far from the usual: faces made
    // bolder or slanted, a missing face, a face only in other case, the largest and smallest sizes.
    const std::string odd = File("odd fonts.tvs");
    std::ofstream(odd, std::ios::binary)
        << "Tolvane:1.0\r\n\r\n"
           "\"Heavy\",(T,C,0,0,TLV1,36,900,1,1,0,0,0,0)\r\n"
           "\"Caf\xe9 sl\xe1inte\",(Y,L,0,0,times new roman,11,600,1,0,0,0,0,0)\r\n"
           "\"Wide\",(M,R,0,0,Arial,24,700,1,1,0,0,0,0)\r\n"
           "\"Fixed\",(X,L,500,40,Courier New,99999,5000,0,1,0,0,0,0)\r\n"
           "\"Tiny\",(F,R,0,0,Liberation Serif,1,100,0,0,0,0,0,0)\r\n"
           "\"None\",(F,L,0,0,No Such Face,14,400,0,0,0,0,0,0)\r\n"
           "& sharpf sharpc 2_4 I!'' gg LAr_8 'la Bl_16 dbc Cr_8 'c El_16 ! grp LA_4 thrd D_4 !t\r\n";
    scores.push_back(odd);
    for (const std::string& score : scores) {
        for (const char* command : {"model '%s' --zoom 150", "normalize '%s'", "check '%s'", "image '%s' '%o'"}) {
            std::string arguments = command;
            arguments.replace(arguments.find("%s"), 2, score);
            const std::size_t out = arguments.find("%o");
            if (out != std::string::npos) {
                arguments.replace(out, 2, File("lean.svg"));
            }
            const CCliResult fromFaces = RunProgram(lean, m_dir, ShippedSettingsPath(), arguments);
            if (out != std::string::npos) {
                arguments.replace(arguments.find(File("lean.svg")), File("lean.svg").size(), File("full.svg"));
            }
            const CCliResult fromDesktop = RunProgram(full, m_dir, ShippedSettingsPath(), arguments);
            EXPECT_EQ(fromFaces.status, fromDesktop.status) << arguments;
            EXPECT_EQ(fromFaces.err, fromDesktop.err) << arguments;
            EXPECT_TRUE(fromFaces.out == fromDesktop.out) << arguments;
            if (out != std::string::npos) {
                const std::string svg = ReadFileBytes(File("lean.svg"));
                EXPECT_GT(svg.size(), 1000u) << score;
                EXPECT_TRUE(svg == ReadFileBytes(File("full.svg"))) << score;
            }
        }
    }
}

}  // namespace
