#pragma once

#include <string>
#include <vector>

// tolvane-cli print SCORE OUT.pdf: the music, or with --script the score text, printed into a PDF file.
int RunPrint(const std::vector<std::string>& args);
