#include "playback/performance_builder.h"

#include <algorithm>

#include "model/music_symbol.h"
#include "model/tune.h"
#include "model/tune_settings.h"
#include "model/tune_tempo.h"
#include "playback/midi_message_list.h"
#include "playback/performance_build.h"

namespace {

std::uint32_t TimerPeriodOf(const CTimeCaps& caps)
{
    std::uint32_t period = std::max(caps.periodMin, MIN_TIMER_PERIOD);
    if (period > caps.periodMax) {
        period = caps.periodMax;
    }
    return period;
}

CBuildSettings BuildSettingsOf(const CTuneSettings& settings, int fermataPercentage, bool speaker)
{
    CBuildSettings build;
    build.speaker = speaker;
    build.smoothingA = settings.Instruments().smoothingFactorA;
    build.smoothingB = settings.Instruments().smoothingFactorB;
    build.fermataPercentage = fermataPercentage;
    for (std::size_t i = 0; i < build.gracenoteDurations.size(); ++i) {
        // A duration below 0 read from a hand-edited line would wrap to weeks; it is taken as 0.
        build.gracenoteDurations[i] = static_cast<std::uint32_t>(std::max(0, settings.GracenoteDurations()[i]));
    }
    return build;
}

bool IsSelected(const CSoundEvent& event) { return event.symbol && event.symbol->IsHighlighted(); }

// Plays only what is selected in the music view: from the first selected event up to the first later
// event of a symbol that is not selected. Events without a symbol go with the stretch they stand in.
void RestrictToSelection(CPerformance& performance)
{
    std::vector<CSoundEvent>& events = performance.Events();
    const auto first = std::find_if(events.begin(), events.end(), IsSelected);
    if (first == events.end()) {
        return;
    }
    const auto end = std::find_if(first + 1, events.end(), [](const CSoundEvent& event) {
        return event.symbol && !event.symbol->IsHighlighted();
    });
    events.erase(end, events.end());
    events.erase(events.begin(), first);
}

std::size_t EventCount(const std::vector<CSectionPerformance>& sections)
{
    std::size_t count = 0;
    for (const CSectionPerformance& section : sections) {
        for (const CPass& pass : section.passes) {
            for (const CBarEvents& bar : pass.bars) {
                count += bar.Size();
            }
        }
    }
    return count;
}

// Makes room for the tune just built and, when that needs more, for the tunes still to come at the
// events per tune so far: a book of many tunes then moves its events once or twice, instead of at each
// doubling, and does not touch memory twice over.
void ReserveForRest(CPerformance& performance, std::size_t tuneEvents, std::size_t tunesBuilt, std::size_t tunes)
{
    std::vector<CSoundEvent>& events = performance.Events();
    const std::size_t needed = events.size() + tuneEvents;
    if (needed <= events.capacity()) {
        return;
    }
    events.reserve(std::max(needed, needed / tunesBuilt * tunes));
}

}  // namespace

bool BuildPerformance(const CTuneList& tunes, const CPitchMap& pitchMap, bool speaker, const CBuildContext& context,
                      CPerformance& performance)
{
    if (context.playing || !context.settings || !context.values) {
        return false;
    }
    CTuneSettings& settings = *context.settings;
    CPlaybackValues& values = *context.values;
    values.playPosition = 0;
    values.timerPeriod = TimerPeriodOf(context.timeCaps);
    performance.Clear();
    if (tunes.empty()) {
        return true;
    }

    int tuneTempo = settings.GetTuneTempo();
    int rememberedTempo = tuneTempo;
    const CBuildSettings buildSettings = BuildSettingsOf(settings, context.fermataPercentage, speaker);
    CTuneBuilder builder(pitchMap, buildSettings, values, tuneTempo);
    std::size_t tunesBuilt = 0;
    for (const auto& tune : tunes) {
        tuneTempo = TuneTempoOf(tune->GetTempo(), tune->GetTextOfType('Y'));
        if (tune->GetVariationValue() != 0) {
            values.variationTempo = tune->GetVariationValue();
        }
        if (settings.IsTempoDefaulted()) {
            // The score gains the tempo line once, with the tempo its first tune is played at.
            settings.ClearTempoDefaulted();
            settings.SetTuneTempo(tuneTempo);
            if (context.scriptView) {
                settings.WriteLine(*context.scriptView, TuneSetting::TuneTempo);
            }
            rememberedTempo = tuneTempo;
        }
        std::vector<CSectionPerformance> sections = builder.BuildTune(*tune);
        ++tunesBuilt;
        ReserveForRest(performance, EventCount(sections), tunesBuilt, tunes.size());
        for (CSectionPerformance& section : sections) {
            for (CPass& pass : section.passes) {
                for (CBarEvents& bar : pass.bars) {
                    for (CSoundEvent& event : bar.EditEvents()) {
                        performance.Append(std::move(event));
                    }
                }
            }
        }
    }
    RestrictToSelection(performance);
    settings.SetTuneTempo(rememberedTempo);
    return true;
}

CPitchMap SpeakerPitchMap(const CTuneSettings& settings)
{
    return CPitchMap::FromMappings(settings.FrequencyMappings());
}

CPitchMap MidiPitchMap(const CTuneSettings& settings) { return CPitchMap::FromMappings(settings.MidiNoteMappings()); }

bool PrepareForSpeaker(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance)
{
    if (!context.settings) {
        return false;
    }
    return BuildPerformance(tunes, SpeakerPitchMap(*context.settings), true, context, performance);
}

bool PrepareForMidi(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance,
                    CMidiMessageList& messages)
{
    if (!PrepareMidiEvents(tunes, context, performance)) {
        return false;
    }
    messages.Build(performance, context.settings->Instruments(), context.values->timerPeriod);
    return true;
}

bool PrepareMidiEvents(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance)
{
    return context.settings && BuildPerformance(tunes, MidiPitchMap(*context.settings), false, context, performance);
}

bool PreparePerformance(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance,
                        CMidiMessageList& messages)
{
    if (context.values && context.values->outputIsSpeaker) {
        return PrepareForSpeaker(tunes, context, performance);
    }
    return PrepareForMidi(tunes, context, performance, messages);
}

bool PrepareSoundEvents(const CTuneList& tunes, const CBuildContext& context, CPerformance& performance)
{
    if (context.values && context.values->outputIsSpeaker) {
        return PrepareForSpeaker(tunes, context, performance);
    }
    return PrepareMidiEvents(tunes, context, performance);
}
