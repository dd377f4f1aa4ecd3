#pragma once

#include <string>

// A shell command's exit status (-1 when it did not end normally) and what it wrote, both streams together.
struct CCommandResult {
    int status = -1;
    std::string out;
};

CCommandResult RunCommand(const std::string& command);
// Is a program of this name on the search path?
bool HaveTool(const std::string& name);
