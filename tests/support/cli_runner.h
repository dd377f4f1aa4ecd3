#pragma once

#include <string>

// What one run of the command-line program did: its exit status (-1 when it did not exit) and
// what it wrote to standard output and standard error.
struct CCliResult {
    int status = -1;
    std::string out;
    std::string err;

    // The two streams one after the other, as a terminal shows a command's output and then its
    // messages.
    std::string Both() const { return out + err; }
};

// Runs the built tolvane-cli with the settings file ini and the arguments, which the caller quotes
// for the shell. The two output streams are caught in files of scratchDir, so they stay apart.
// prefix goes in front of the program, for a command that sends it a signal.
CCliResult RunTolvaneCli(const std::string& scratchDir, const std::string& ini, const std::string& arguments,
                         const std::string& prefix = std::string());

// The same for any program; no --ini when ini is empty.
CCliResult RunProgram(const std::string& program, const std::string& scratchDir, const std::string& ini,
                      const std::string& arguments, const std::string& prefix = std::string());

// An empty folder under the build for the running test: group/<test name>.
std::string FreshTestDir(const std::string& group);
