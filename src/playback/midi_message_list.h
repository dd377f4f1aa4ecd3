#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/tune_settings.h"

class CMusicSymbol;
class CPerformance;

inline constexpr int MIDI_NOTE_OFF = 0x80;
inline constexpr int MIDI_NOTE_ON = 0x90;
inline constexpr int MIDI_CONTROL_CHANGE = 0xB0;
inline constexpr int MIDI_PROGRAM_CHANGE = 0xC0;

inline constexpr int CHANTER_CHANNEL = 0;
inline constexpr int BASS_DRONE_CHANNEL = 1;
inline constexpr int TENOR_DRONE_CHANNEL = 2;

inline constexpr int MIDI_CONTROL_VOLUME = 7;
// Portamento control: tells the synthesiser which note the next one slides from, for a legato chanter.
inline constexpr int MIDI_CONTROL_PORTAMENTO = 84;
inline constexpr int MIDI_FULL_VELOCITY = 127;

// Where the player bar's volume sliders start.
inline constexpr int INITIAL_CHANTER_VOLUME = 127;
inline constexpr int INITIAL_TENOR_VOLUME = 77;
inline constexpr int INITIAL_BASS_VOLUME = 38;

// A data byte of a channel message. Values from hand-edited mappings can lie outside 0 .. 127; they are
// held at the nearest end rather than spilling into the next byte of the message.
int MidiDataByte(int value);
// Status and channel in the low byte, the first data byte in the second, the second in the third.
std::uint32_t PackShortMessage(int status, int channel, int data1, int data2 = 0);

// One message the player sends, and how long it waits before sending the next.
struct CMidiMessage {
    std::uint32_t message = 0;
    std::uint32_t wait = 0;
    // The symbol whose note this message starts or continues, for the moving pointer; may be empty.
    CMusicSymbol* symbol = nullptr;
};

// The performance turned into MIDI short messages with their waits, so that playing needs no arithmetic.
class CMidiMessageList {
public:
    CMidiMessageList();

    // Rebuilt after every MIDI build of the performance. No note waits less than the timer period.
    void Build(const CPerformance& performance, const CInstrumentMappings& instruments, std::uint32_t timerPeriod);

    bool IsEmpty() const { return m_messages.empty(); }
    std::size_t GetSize() const { return m_messages.size(); }
    const CMidiMessage& operator[](std::size_t index) const { return m_messages[index]; }
    const std::vector<CMidiMessage>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    void Append(std::uint32_t message, std::uint32_t wait, CMusicSymbol* symbol);

    std::vector<CMidiMessage> m_messages;
};
