#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mm_timer.h"
#include "playback/performance.h"
#include "playback/pitch_map.h"

class CEditBuffer;
class CMidiMessageList;
class CTune;
class CTuneSettings;

// The multimedia timer is never asked for a finer resolution than this.
inline constexpr std::uint32_t MIN_TIMER_PERIOD = 5;
inline constexpr int DEFAULT_FERMATA_PERCENTAGE = 75;
// A tempo of 0 or below (a tempo token without a number, a hand-edited line) cannot time a note; such
// notes are timed at the tempo a tune without any tempo gets.
inline constexpr int FALLBACK_TEMPO = 90;
// The shortest a note may be squeezed to by the gracenotes around it.
inline constexpr std::uint32_t SQUEEZED_NOTE_DURATION = 20;

// Values the builds share with the player and the MIDI file export. They live as long as the music
// view: the beat and the variation tempo carry over from one tune and one build to the next.
struct CPlaybackValues {
    int variationTempo = 0;
    double beatLength = 0.25;
    int beatsPerBar = 0;
    int beatUnit = 0;
    bool outputIsSpeaker = false;
    // Index of the next element to sound; every build starts over.
    std::size_t playPosition = 0;
    std::uint32_t timerPeriod = MIN_TIMER_PERIOD;
};

struct CBuildContext {
    // Tune tempo, the tempo-defaulted flag, mappings, smoothing factors and gracenote durations.
    CTuneSettings* settings = nullptr;
    // Where the TuneTempo line of a defaulted tempo is written; may be null.
    CEditBuffer* scriptView = nullptr;
    CPlaybackValues* values = nullptr;
    int fermataPercentage = DEFAULT_FERMATA_PERCENTAGE;
    // What the platform's timer offers; the build picks the period the player requests.
    CTimeCaps timeCaps{MMTIMER_PERIOD_MIN, MMTIMER_PERIOD_MAX};
    // Nothing is rebuilt while the player reads the lists.
    bool playing = false;
};

using CTuneList = std::vector<std::unique_ptr<CTune>>;

// Replaces the performance with the sound events of every tune. A speaker build gives rests a pitch
// no one hears. False (and nothing changed) while playing or without settings and values.
bool BuildPerformance(const CTuneList& tunes, const CPitchMap& pitchMap, bool speaker, const CBuildContext& context,
                      CPerformance& performance);

CPitchMap SpeakerPitchMap(const CTuneSettings& settings);
CPitchMap MidiPitchMap(const CTuneSettings& settings);

// Frequencies for the speaker, then the build.
bool PrepareForSpeaker(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance);
// MIDI note numbers, the build, then the message list the player walks.
bool PrepareForMidi(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance,
                    CMidiMessageList& messages);
// MIDI note numbers and the build, without the message list: a file takes its times from the events.
bool PrepareMidiEvents(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance);
// By the output in the context's values.
bool PreparePerformance(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance,
                        CMidiMessageList& messages);
// By the output in the context's values, the sound events alone: for what is written rather than played.
bool PrepareSoundEvents(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance);
