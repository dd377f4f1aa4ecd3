#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/midi_out.h"
#include "playback/player_output.h"

class CToneGenerator;

inline constexpr const char* MIDI_OUTPUT_ERROR_CAPTION = "MIDI Output Error";
inline constexpr const char* MIDI_SEND_CAPTION = "MidiSendShortMsg";
inline constexpr const char* MIDI_NOT_OPEN_TEXT = "Must open MIDI output device first";
inline constexpr const char* SPEAKER_NO_AUDIO_TEXT = "The PC speaker found no audio output";
// The room the error text of a MIDI failure is given.
inline constexpr std::size_t MIDI_ERROR_TEXT_SIZE = 128;

// The player's output on the system: the MIDI output devices and the speaker's tone generator.
// Every failure on the view's thread is shown to the user with the device's own error text.
class CLivePlayerOutput : public CPlayerOutput {
public:
    CLivePlayerOutput(CMidiOut& midi, CToneGenerator& speaker);
    ~CLivePlayerOutput() override;

    std::uint32_t GetNumDevs() override;
    std::uint32_t GetDevCaps(std::uint32_t deviceId, std::string& name, std::uint32_t& support) override;
    std::uint32_t OpenMidi(std::uint32_t deviceId) override;
    std::uint32_t CloseMidi() override;
    bool IsMidiOpen() const override;
    std::uint32_t SendMidi(std::uint32_t message) override;
    void SendMidiFromTimer(std::uint32_t message) override;
    std::uint8_t StartTone(std::uint32_t frequency) override;
    void StopTone(std::uint8_t savedPortValue) override;

    // Shows the text of a MIDI output error under its caption.
    void ShowError(std::uint32_t code) const;

private:
    CMidiOut& m_midi;
    CToneGenerator& m_speaker;
    std::atomic<MidiOutHandle> m_handle{MIDIOUT_NO_HANDLE};
};
