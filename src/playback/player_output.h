#pragma once

#include <cstdint>
#include <string>

// Result of the MIDI device operations for a bad device type, a device that is not open, or a
// send that is refused.
inline constexpr std::uint32_t MIDI_DEVICE_ERROR = 0xFF00;

// Where the player's sound goes: the MIDI output device and the speaker. Every call but
// SendMidiFromTimer, StartTone and StopTone belongs to the view's thread; those three are also made
// from the timer thread and must not allocate or block for long.
class CPlayerOutput {
public:
    virtual ~CPlayerOutput() = default;

    // The number of MIDI output devices.
    virtual std::uint32_t GetNumDevs() = 0;
    // The device's name and support flags; a failure has been shown to the user and is returned.
    virtual std::uint32_t GetDevCaps(std::uint32_t deviceId, std::string& name, std::uint32_t& support) = 0;

    // Opens the device unless one is open already (then 0). A failure has been shown and is returned.
    virtual std::uint32_t OpenMidi(std::uint32_t deviceId) = 0;
    // Closes the open device (0 when none is open). A failure has been shown and is returned.
    virtual std::uint32_t CloseMidi() = 0;
    virtual bool IsMidiOpen() const = 0;
    // Sends on the open device; a failure (also: no device open) has been shown and is returned.
    virtual std::uint32_t SendMidi(std::uint32_t message) = 0;
    // Sends on the open device from the timer thread; failures are not reported.
    virtual void SendMidiFromTimer(std::uint32_t message) = 0;

    // Sounds the frequency on the speaker; returns the speaker port value to restore.
    virtual std::uint8_t StartTone(std::uint32_t frequency) = 0;
    virtual void StopTone(std::uint8_t savedPortValue) = 0;
};
