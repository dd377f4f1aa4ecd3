#pragma once

#include <string>
#include <vector>

// tolvane-cli comes in two builds from the same sources: the lean one, which the user runs, and the
// full one with the drawing libraries beside it. The lean one runs the commands that only read,
// build and sound a score itself, so that they start without loading the drawing libraries, and
// hands every other command to the full one.

// Whether this build runs the command of these arguments (as given after the program name).
bool RunsHere(const std::vector<std::string>& args);
// Replaces this process by the full build beside it with the same arguments; returns only on
// failure, with the exit status to give.
int RunInFullProgram(char** argv);
