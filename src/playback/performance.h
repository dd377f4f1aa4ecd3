#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMusicSymbol;

// The pitch value of a rest when the output is the speaker: far above hearing, so the tone is silent.
inline constexpr int SPEAKER_REST_PITCH = 30000;

// One tone (or silence) of the performance.
struct CSoundEvent {
    // MIDI note number or frequency in hertz, by the pitch map the build was given.
    int pitch = 0;
    // From the start of this event to the start of the next, in milliseconds.
    std::uint32_t duration = 0;
    // The producing symbol's name; "tg" or "gg" for the gracenote put in front of an under-previous movement.
    std::string name;
    int beatsPerBar = 0;
    // 1 half, 2 quarter, 3 dotted quarter, 4 dotted eighth; 0 before the first time signature.
    int beatUnit = 0;
    double beatLength = 0.25;
    int tempo = 0;
    std::uint16_t timeLineFlags = 0;
    // Not owned; empty for the inserted gracenote of an under-previous movement.
    CMusicSymbol* symbol = nullptr;
};

// The sound events of the whole score in playing order; an event's index is its position.
class CPerformance {
public:
    CPerformance();

    bool IsEmpty() const { return m_events.empty(); }
    std::size_t GetSize() const { return m_events.size(); }
    const CSoundEvent& operator[](std::size_t index) const { return m_events[index]; }
    CSoundEvent& operator[](std::size_t index) { return m_events[index]; }
    const std::vector<CSoundEvent>& Events() const { return m_events; }
    std::vector<CSoundEvent>& Events() { return m_events; }

    void Clear() { m_events.clear(); }
    void Append(CSoundEvent event) { m_events.push_back(std::move(event)); }
    // Milliseconds from the first event's start to the end of the last.
    std::uint64_t TotalDuration() const;

private:
    std::vector<CSoundEvent> m_events;
};
