// tolvane-cli check: problems in the compiler's format, and the exit status a script can test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/paths.h"

namespace {

struct CCheckRun {
    int exitCode = -1;
    std::string out;
};

// Runs the command through the shell on a score written to a fixed file. Standard error is
// discarded, so out holds what went to stdout. The next call overwrites both files.
CCheckRun RunCheck(const std::string& score, const std::string& options = "")
{
    const std::string dir = BinaryPath("cli-test/check");
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/tune.tvs";
    // The temporary stream closes at the end of this statement, so the score is flushed before the
    // command opens it.
    std::ofstream(path, std::ios::binary) << score;
    const std::string out = dir + "/stdout";
    const std::string command =
        "'" + BinaryPath("bin/tolvane-cli") + "' check '" + path + "' " + options + " >'" + out + "' 2>/dev/null";
    // system returns a wait status, from which the exit code has to be unpacked.
    const int status = std::system(command.c_str());
    CCheckRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileBytes(out);
    return run;
}

TEST(CheckCommand, PrintsFileLineColumnAndExitsByTheWorstProblem)
{
    const std::string path = BinaryPath("cli-test/check/tune.tvs");
    const CCheckRun bad = RunCheck("Tolvane:1.0\r\n\r\n& sharpf sharpc 2_4 LA_4 B_4 ! LAA_4 C_4 D_4 !t\r\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, path + ":3:32: error: unknown symbol LAA_4\n");

    // A warning alone passes, unless warnings count as errors.
    const std::string longBar = "& sharpf sharpc 2_4 LA_4 B_4 C_4 ! D_4 E_4 !t";
    const CCheckRun warned = RunCheck(longBar);
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_EQ(warned.out, path + ":1:21: warning: bar is too long: it holds 3/4 where 2_4 asks for 2/4\n");
    EXPECT_EQ(RunCheck(longBar, "--warnings-as-errors").exitCode, 1);

    const std::string example = ReadFileBytes(SourcePath("examples/the_heather_road.tvs"));
    const CCheckRun clean = RunCheck(example);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out, "");
    // The same score gave 0 above, so the 2 comes from the option and not from the score.
    EXPECT_EQ(RunCheck(example, "--verbose").exitCode, 2);
}

}  // namespace
