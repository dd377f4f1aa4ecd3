#pragma once

// The pieces of one build, shared by the files that make it up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/time_line_flags.h"
#include "model/tune_settings.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "playback/pitch_map.h"

class CBar;
class CMusicSymbol;
class CSection;
class CStaff;
class CTune;

// Whether a symbol with these time-line flags is heard in this pass of this part.
bool ShouldSound(std::uint16_t flags, int pass, int part, bool secondEndingPresent, bool segnoMode, int dalSegnoPass);
// The entry of the gracenote duration table that a duration code selects.
int GracenoteDurationIndex(std::string_view code);
// The parts that a time line for another part's ending names, in order.
std::vector<int> TargetParts(std::uint16_t flags);

// The events made for one bar, with the bar's own pitch map (changed by its accidentals). Keeps the
// durations of gracenote groups at hand, so that notes and tuplets after a long group do not add the
// group up again each time.
class CBarEvents {
public:
    CBarEvents(const CPitchMap& map, bool codaSection) : m_map(map), m_codaSection(codaSection) {}

    const std::vector<CSoundEvent>& Events() const { return m_events; }
    bool IsEmpty() const { return m_events.empty(); }
    std::size_t Size() const { return m_events.size(); }
    const CSoundEvent& Back() const { return m_events.back(); }
    const CPitchMap& Map() const { return m_map; }
    CPitchMap& Map() { return m_map; }
    bool IsCodaSection() const { return m_codaSection; }

    void Reserve(std::size_t count) { m_events.reserve(count); }
    void Append(CSoundEvent event);
    void Insert(std::size_t index, CSoundEvent event);
    void SetDuration(std::size_t index, std::uint64_t duration);
    // The duration of the event at index and of the events directly before it with the same name.
    std::uint64_t GroupDuration(std::size_t index) const;
    // For edits of the whole list; the group durations are worked out again afterwards.
    std::vector<CSoundEvent>& EditEvents();

    // The last event in playing order, counting events set aside by an ending for another part; null when
    // there is none. With the duration of its group, for the note that follows in the next bar.
    const CSoundEvent* FinalEvent() const;
    std::uint64_t FinalGroupDuration() const;

    // An ending for another part arrives: when the events hold first-ending events, those go, the events
    // from the first of them on are set aside, and the new ending is sounded before them; otherwise the
    // new ending replaces everything. Events set aside stay out of the list (and out of the sounding)
    // until PutBackSetAside, so that many endings arriving at one bar never move the same events twice.
    template <class Sound>
    void ReplaceEnding(Sound sound);
    void PutBackSetAside();

private:
    void Invalidate(std::size_t from);
    void SetAside(std::vector<CSoundEvent> events);

    std::vector<CSoundEvent> m_events;
    CPitchMap m_map;
    bool m_codaSection = false;
    mutable std::vector<std::uint64_t> m_groupDurations;
    // Set-aside events, last first; none of them is a first-ending event.
    std::vector<CSoundEvent> m_setAsideReversed;
    // How many set-aside events from the last one back share its name, and their durations.
    std::size_t m_setAsideRunLength = 0;
    std::uint64_t m_setAsideRunDuration = 0;
    // The events before this index are known to hold no first-ending event.
    std::size_t m_checkedLength = 0;
};

template <class Sound>
void CBarEvents::ReplaceEnding(Sound sound)
{
    std::size_t first = m_checkedLength;
    while (first < m_events.size() && !(m_events[first].timeLineFlags & TL_FIRST)) {
        ++first;
    }
    if (first < m_events.size()) {
        std::vector<CSoundEvent> lifted;
        for (std::size_t i = first; i < m_events.size(); ++i) {
            if (!(m_events[i].timeLineFlags & TL_FIRST)) {
                lifted.push_back(std::move(m_events[i]));
            }
        }
        m_events.resize(first);
        Invalidate(first);
        SetAside(std::move(lifted));
    } else {
        m_events.clear();
        m_groupDurations.clear();
        m_setAsideReversed.clear();
        m_setAsideRunLength = 0;
        m_setAsideRunDuration = 0;
        first = 0;
    }
    sound(*this);
    // Sounding may put an event in front of the last one it found.
    m_checkedLength = first > 0 ? first - 1 : 0;
}

struct CPass {
    std::vector<CBarEvents> bars;
};

struct CSectionPerformance {
    std::vector<CPass> passes;
};

// Settings and options a build reads but never changes.
struct CBuildSettings {
    bool speaker = false;
    int smoothingA = 60;
    int smoothingB = 70;
    int fermataPercentage = DEFAULT_FERMATA_PERCENTAGE;
    std::array<std::uint32_t, GRACENOTE_DURATION_COUNT> gracenoteDurations{};
};

// Builds the section performances of one tune after another; the tempo and beat it changes carry over.
class CTuneBuilder {
public:
    CTuneBuilder(const CPitchMap& pitchMap, const CBuildSettings& settings, CPlaybackValues& values, int& tuneTempo)
        : m_pitchMap(pitchMap), m_settings(settings), m_values(values), m_tuneTempo(tuneTempo)
    {
    }

    std::vector<CSectionPerformance> BuildTune(const CTune& tune);

    // Used by the tests of single bars.
    void ApplyTimeSignature(const std::string& name);
    void ApplyTempoToken(const std::string& name);
    void Sound(CMusicSymbol& symbol, CBarEvents& bar, const CBarEvents* previous, int dalSegnoPass);

private:
    struct CWalk;

    CSectionPerformance BuildSection(const CSection& section, int part, bool segnoMode, int dalSegnoPass,
                                     bool& daCapoStop);
    CBarEvents BuildBarEvents(const CBar& bar, const CPitchMap& keyMap, CWalk& walk, const CBarEvents* previous);
    CPitchMap KeyMapOf(const CStaff& staff) const;
    void ApplyAccidental(const CMusicSymbol& symbol, CPitchMap& barMap) const;

    void SoundMelody(CMusicSymbol& symbol, CBarEvents& bar, const CBarEvents* previous, int dalSegnoPass);
    void SoundEmbellishment(CMusicSymbol& symbol, CBarEvents& bar, int dalSegnoPass);
    void ApplyTuplet(const std::string& kind, CBarEvents& bar);
    CSoundEvent MakeEvent(int pitch, std::uint64_t duration, CMusicSymbol* symbol, int tempo) const;
    int TempoFor(int dalSegnoPass) const;

    void TransferEndings(const CTune& tune, std::vector<CSectionPerformance>& performances);
    static void DropFirstEndings(std::vector<CSectionPerformance>& performances);
    void DaCapo(std::vector<CSectionPerformance>& performances);

    const CPitchMap& m_pitchMap;
    const CBuildSettings& m_settings;
    CPlaybackValues& m_values;
    int& m_tuneTempo;
};

// The longest duration an event can carry.
std::uint32_t SaturateDuration(std::int64_t duration);
