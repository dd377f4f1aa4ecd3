#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/tune_settings.h"
#include "platform/synth.h"
#include "platform/tone_generator.h"
#include "playback/midi_message_list.h"

class CPerformance;

// The three volumes of the player bar's sliders, 0 .. 127.
struct CPlayerVolumes {
    int chanter = INITIAL_CHANTER_VOLUME;
    int tenor = INITIAL_TENOR_VOLUME;
    int bass = INITIAL_BASS_VOLUME;
};

// The chanter's first message follows the end of the drone introduction by this much.
inline constexpr std::uint32_t FIRST_TIMER_DELAY = 20;
// Stop silences every chanter note below this one.
inline constexpr int STOP_NOTE_OFF_COUNT = 126;
inline constexpr int INTRODUCTION_MESSAGE_COUNT = 8;
inline constexpr int STOP_MESSAGE_COUNT = STOP_NOTE_OFF_COUNT + 2;

// What Play sends before the chanter starts: the instruments, the three volumes, both drones on.
std::array<std::uint32_t, INTRODUCTION_MESSAGE_COUNT> IntroductionMessages(const CInstrumentMappings& instruments,
                                                                           const CPlayerVolumes& volumes);
// What Stop sends on MIDI: every chanter note off, then both drones off.
std::array<std::uint32_t, STOP_MESSAGE_COUNT> StopMessages(const CInstrumentMappings& instruments);
// Milliseconds from the drones' start to the chanter's first message; a negative introduction
// (a hand-edited settings line) counts as none.
std::uint32_t ChanterStartDelay(const CInstrumentMappings& instruments);

// Everything one play on MIDI sends, from Play to the Stop at the end of the list, at the times the
// timer sends it.
std::vector<CTimedShortMsg> MidiPlaySchedule(const CMidiMessageList& messages, const CInstrumentMappings& instruments,
                                             const CPlayerVolumes& volumes);
// The tones of one play on the speaker, one after another, each lasting as long as the timer waits.
std::vector<CToneSpan> SpeakerPlaySchedule(const CPerformance& performance, std::uint32_t timerPeriod);
// How long the speaker holds an event's tone: the timer cannot wait less than its period.
std::uint32_t SpeakerWait(std::uint32_t duration, std::uint32_t timerPeriod);
// The frequency the speaker is given for an event's pitch value.
std::uint32_t SpeakerFrequency(int pitch);
