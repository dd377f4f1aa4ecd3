#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPlayerOutput;

inline constexpr const char* PC_SPEAKER_ENTRY = "PC Speaker";

// The player bar's device list: one entry per MIDI output device, by name, then the speaker.
struct COutputDeviceList {
    std::vector<std::string> entries;
    std::uint32_t midiDeviceCount = 0;
    // The last device that can change its volume, else the first entry.
    int initialSelection = 0;
};

COutputDeviceList ListOutputDevices(CPlayerOutput& output);
