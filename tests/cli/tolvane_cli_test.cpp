#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/cli_runner.h"
#include "support/paths.h"
#include "unit/render/view_test_dictionary.h"

namespace {

using CliResult = CCliResult;

class TolvaneCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = FreshTestDir("cli-test");
        m_ini = Write("TLV32.INI", ViewTestDictionaryIni());
    }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    CliResult Run(const std::string& arguments) const { return RunTolvaneCli(m_dir, m_ini, arguments); }

    std::string m_dir;
    std::string m_ini;
};

TEST_F(TolvaneCliTest, NormalizePrintsTheTextByteForByte)
{
    const CliResult created = Run("normalize --new");
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.out, ReadFileBytes(GoldenPath("normalize/new.tvs")));
    EXPECT_EQ(created.err.find("converted"), std::string::npos) << created.err;

    const CliResult opened = Run("normalize '" + TestDataPath("normalize/old_reel.tvs") + "'");
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, ReadFileBytes(GoldenPath("normalize/old_reel.tvs")));
    EXPECT_NE(opened.err.find("TLV32: old_reel.tvs will be converted to the new file format.\n"), std::string::npos)
        << opened.err;
}

TEST_F(TolvaneCliTest, LargestScoreLoadsAndOneByteMoreIsRefused)
{
    const std::string largest(0xFFFFF, ' ');
    const CliResult fits = Run("normalize '" + Write("largest.tvs", largest) + "'");
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_GT(fits.out.size(), largest.size());

    const CliResult refused = Run("normalize '" + Write("too_large.tvs", largest + " ") + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("The file is too large to open."), std::string::npos) << refused.err;
}

TEST_F(TolvaneCliTest, ModelReportsUnknownSymbolsAndBadArguments)
{
    const std::string score = Write("unknown.tvs", "Tolvane:1.0\r\n\"Hill\"\r\n& LA_4 XQZ !I\r\n");
    const CliResult model = Run("model '" + score + "' --zoom 150");
    EXPECT_EQ(model.status, 0) << model.err;
    EXPECT_EQ(model.out.rfind("{\"tunes\":[", 0), 0u) << model.out.substr(0, 80);
    // Told once, though the score is laid out at open and again at the asked zoom.
    const std::string unknown = "Symbol Error: Symbol XQZ could not be found in map!";
    const std::size_t first = model.err.find(unknown);
    EXPECT_NE(first, std::string::npos) << model.err;
    EXPECT_EQ(model.err.find(unknown, first + 1), std::string::npos) << model.err;

    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"", 2, "usage: tolvane-cli"},
        {"frobnicate", 2, "unknown command"},
        {"model", 2, "one score file is needed"},
        {"model x.tvs --zoom 0", 2, "--zoom"},
        {"model x.tvs --zoom 1e2", 2, "--zoom"},
        {"normalize --new x.tvs", 2, "a new score takes no file"},
        {"normalize /nonexistent/score.tvs", 1, "Failed to open document."},
        {"normalize /", 1, "Failed to open document."},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.exitCode) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
    }
}

}  // namespace
