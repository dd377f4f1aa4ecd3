#pragma once

#include <string>
#include <vector>

// devices: the output devices as the player bar lists them, numbered from 1, the one chosen at
// start marked.
int RunDevices(const std::vector<std::string>& args);
// play SCORE [--device N]: plays in real time and prints each element as it sounds; Ctrl-C stops.
int RunPlay(const std::vector<std::string>& args);
// wav SCORE OUT.wav [--speaker]: one play rendered faster than real time into a WAV file.
int RunWav(const std::vector<std::string>& args);
