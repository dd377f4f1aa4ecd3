#pragma once

#include <string>
#include <vector>

// Exit codes of the command line program.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// One command: its name, its arguments as the usage shows them, what it does, and what runs it with
// the arguments that follow its name.
struct CCliCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);
};

int RunNormalize(const std::vector<std::string>& args);
int RunModel(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);

// The commands in the order the usage lists them.
const std::vector<CCliCommand>& CliCommands();
// Prints the problem and how the named command is called; returns EXIT_USAGE.
int UsageError(const std::string& commandName, const std::string& problem);
// Writes bytes to standard output unchanged.
int WriteOutput(const std::string& bytes);
// Ends the process with code once a command's work is complete: the model of a large score is not
// taken apart piece by piece only for the system to free it whole. Under the address sanitizer it
// returns, so that leaks stay visible.
void EndRun(int code);
