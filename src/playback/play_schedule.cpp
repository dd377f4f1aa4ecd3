/*
 * Computes what a play sends and when, without touching a device or timer. A MIDI schedule is the
 * introduction at time 0, the chanter's messages from ChanterStartDelay on, each after the waits
 * of those before it, and the stop messages at the final time. A speaker schedule is a row of
 * adjoining tones. The live player uses the same helpers for its messages, delays and frequencies,
 * so a change here alters both.
 */
#include "playback/play_schedule.h"

#include <algorithm>
#include <limits>

#include "playback/performance.h"

namespace {

std::uint32_t AddSaturated(std::uint32_t time, std::uint32_t wait)
{
    // Added in 64 bits and capped, as a wrapped time would put later messages before earlier ones:
    // 4294967290 + 10 gives 4294967295, not 4.
    const std::uint64_t sum = static_cast<std::uint64_t>(time) + wait;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::array<std::uint32_t, INTRODUCTION_MESSAGE_COUNT> IntroductionMessages(const CInstrumentMappings& instruments,
                                                                           const CPlayerVolumes& volumes)
{
    // Instruments and volumes go ahead of the two note ons, so the drones don't start with the
    // wrong sound or loudness. An entry removed without lowering INTRODUCTION_MESSAGE_COUNT would
    // leave a zero message at the end.
    return {
        PackShortMessage(MIDI_PROGRAM_CHANGE, CHANTER_CHANNEL, instruments.chanterInstrument),
        PackShortMessage(MIDI_PROGRAM_CHANGE, TENOR_DRONE_CHANNEL, instruments.droneInstrument),
        PackShortMessage(MIDI_PROGRAM_CHANGE, BASS_DRONE_CHANNEL, instruments.droneInstrument),
        PackShortMessage(MIDI_CONTROL_CHANGE, CHANTER_CHANNEL, MIDI_CONTROL_VOLUME, volumes.chanter),
        PackShortMessage(MIDI_CONTROL_CHANGE, BASS_DRONE_CHANNEL, MIDI_CONTROL_VOLUME, volumes.bass),
        PackShortMessage(MIDI_CONTROL_CHANGE, TENOR_DRONE_CHANNEL, MIDI_CONTROL_VOLUME, volumes.tenor),
        PackShortMessage(MIDI_NOTE_ON, BASS_DRONE_CHANNEL, instruments.bassDroneNote, MIDI_FULL_VELOCITY),
        PackShortMessage(MIDI_NOTE_ON, TENOR_DRONE_CHANNEL, instruments.tenorDroneNote, MIDI_FULL_VELOCITY),
    };
}

std::array<std::uint32_t, STOP_MESSAGE_COUNT> StopMessages(const CInstrumentMappings& instruments)
{
    std::array<std::uint32_t, STOP_MESSAGE_COUNT> messages{};
    // Slots 0 to 125 hold the note offs, slot and note number being equal; the drones take 126 and
    // 127.
    for (int note = 0; note < STOP_NOTE_OFF_COUNT; ++note) {
        messages[static_cast<std::size_t>(note)] = PackShortMessage(MIDI_NOTE_OFF, CHANTER_CHANNEL, note, 0);
    }
    messages[STOP_NOTE_OFF_COUNT] = PackShortMessage(MIDI_NOTE_OFF, BASS_DRONE_CHANNEL, instruments.bassDroneNote, 0);
    messages[STOP_NOTE_OFF_COUNT + 1] =
        PackShortMessage(MIDI_NOTE_OFF, TENOR_DRONE_CHANNEL, instruments.tenorDroneNote, 0);
    return messages;
}

std::uint32_t ChanterStartDelay(const CInstrumentMappings& instruments)
{
    // Negative values are cut off before the cast, which would turn -1 into a delay of 4294967295.
    // An introduction of 1000 gives 1020.
    return AddSaturated(static_cast<std::uint32_t>(std::max(0, instruments.droneIntroduction)), FIRST_TIMER_DELAY);
}

std::vector<CTimedShortMsg> MidiPlaySchedule(const CMidiMessageList& messages, const CInstrumentMappings& instruments,
                                             const CPlayerVolumes& volumes)
{
    std::vector<CTimedShortMsg> schedule;
    schedule.reserve(INTRODUCTION_MESSAGE_COUNT + messages.GetSize() + STOP_MESSAGE_COUNT);
    for (const std::uint32_t message : IntroductionMessages(instruments, volumes)) {
        schedule.push_back(CTimedShortMsg{0, message});
    }
    std::uint32_t time = ChanterStartDelay(instruments);
    for (const CMidiMessage& message : messages.Messages()) {
        // A message's wait is the gap after it. With a start delay of 20 and waits of 0, 200 and
        // 0, the messages fall at 20, 20 and 220, and the stop messages at 220.
        schedule.push_back(CTimedShortMsg{time, message.message});
        time = AddSaturated(time, message.wait);
    }
    // The end of the list stops the play, which silences everything once more.
    for (const std::uint32_t message : StopMessages(instruments)) {
        schedule.push_back(CTimedShortMsg{time, message});
    }
    return schedule;
}

std::uint32_t SpeakerWait(std::uint32_t duration, std::uint32_t timerPeriod) { return std::max(duration, timerPeriod); }

// A negative pitch becomes 0 instead of a huge unsigned frequency.
std::uint32_t SpeakerFrequency(int pitch) { return static_cast<std::uint32_t>(std::max(0, pitch)); }

std::vector<CToneSpan> SpeakerPlaySchedule(const CPerformance& performance, std::uint32_t timerPeriod)
{
    std::vector<CToneSpan> tones;
    tones.reserve(performance.GetSize());
    std::uint32_t time = 0;
    for (const CSoundEvent& event : performance.Events()) {
        // The start times add up these lengthened waits, not the durations, so the tones never
        // overlap: durations of 3 with a period of 10 start at 0, 10, 20.
        const std::uint32_t wait = SpeakerWait(event.duration, timerPeriod);
        tones.push_back(CToneSpan{time, wait, SpeakerFrequency(event.pitch)});
        time = AddSaturated(time, wait);
    }
    return tones;
}
