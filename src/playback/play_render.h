#pragma once

#include <cstdint>
#include <string>

#include "model/tune_settings.h"
#include "playback/play_schedule.h"

class CMidiMessageList;
class CPerformance;

// The synthesizer's voices fade out after their note off; this much is kept after the last message.
inline constexpr std::uint32_t WAV_RELEASE_TAIL_MS = 500;

// One play rendered faster than real time, as the user would hear it: on MIDI through the built-in
// synthesizer with the drones and their introduction, on the speaker through the tone generator.
// False with the reason in error.
bool RenderMidiPlayToWav(const CMidiMessageList& messages, const CInstrumentMappings& instruments,
                         const CPlayerVolumes& volumes, const std::string& soundFontPath, const std::string& path,
                         std::string& error);
bool RenderSpeakerPlayToWav(const CPerformance& performance, std::uint32_t timerPeriod, const std::string& path,
                            std::string& error);
