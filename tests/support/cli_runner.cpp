/*
 * Runs a program through the shell with both output streams redirected to files in a scratch
 * folder, then reads those files back together with the exit status.
 */
#include "support/cli_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/paths.h"

CCliResult RunProgram(const std::string& program, const std::string& scratchDir, const std::string& ini,
                      const std::string& arguments, const std::string& prefix)
{
    // The folder must already exist, because the redirection creates files but not folders. A
    // second run in the same folder overwrites both files.
    const std::string out = scratchDir + "/stdout";
    const std::string err = scratchDir + "/stderr";
    // Standard input is closed so that nothing the program does can wait for a terminal.
    const std::string command = prefix + " '" + program + "' " + (ini.empty() ? std::string() : "--ini '" + ini + "' ") +
                                arguments + " </dev/null >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    CCliResult result;
    // std::system returns a wait status, so an exit with 3 has to be unpacked before it reads as
    // 3.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileBytes(out);
    result.err = ReadFileBytes(err);
    return result;
}

CCliResult RunTolvaneCli(const std::string& scratchDir, const std::string& ini, const std::string& arguments,
                         const std::string& prefix)
{
    return RunProgram(BinaryPath("bin/tolvane-cli"), scratchDir, ini, arguments, prefix);
}

std::string FreshTestDir(const std::string& group)
{
    const std::string dir = BinaryPath(group + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing the folder first keeps output of an earlier run from being taken for this one's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
