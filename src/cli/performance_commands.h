#pragma once

#include <string>
#include <vector>

// performance SCORE [--speaker]: the sound events as JSON lines.
int RunPerformance(const std::vector<std::string>& args);
// midi SCORE OUT.mid: the score as a MIDI file.
int RunMidi(const std::vector<std::string>& args);
