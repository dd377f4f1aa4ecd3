/*
 * Runs a shell command and collects both its streams through one pipe, which is read to the end
 * before pclose so that a long output cannot block the command.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

CCommandResult RunCommand(const std::string& command)
{
    CCommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HaveTool(const std::string& name) { return RunCommand("command -v " + name).status == 0; }
