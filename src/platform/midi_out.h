#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMidiPortLister;

// Result codes of the MIDI output services. 0 is success; the others name what went wrong, and
// those that depend on the system carry the system's own words in their error text.
inline constexpr std::uint32_t MIDIOUT_NOERROR = 0;
inline constexpr std::uint32_t MIDIOUT_ERR_UNSPECIFIED = 1;
inline constexpr std::uint32_t MIDIOUT_ERR_BADDEVICEID = 2;
inline constexpr std::uint32_t MIDIOUT_ERR_ALLOCATED = 4;
inline constexpr std::uint32_t MIDIOUT_ERR_INVALHANDLE = 5;
inline constexpr std::uint32_t MIDIOUT_ERR_NOMEM = 7;
inline constexpr std::uint32_t MIDIOUT_ERR_BADERRNUM = 9;
inline constexpr std::uint32_t MIDIOUT_ERR_INVALPARAM = 11;
inline constexpr std::uint32_t MIDIOUT_ERR_PORT = 64;       // the system's MIDI port failed
inline constexpr std::uint32_t MIDIOUT_ERR_PORTGONE = 65;   // the port was unplugged since it was listed
inline constexpr std::uint32_t MIDIOUT_ERR_SOUNDFONT = 66;  // the built-in synthesizer has no sounds
inline constexpr std::uint32_t MIDIOUT_ERR_NOAUDIO = 67;    // the built-in synthesizer has no audio output
inline constexpr std::uint32_t MIDIOUT_ERR_SYNTH = 68;      // the built-in synthesizer could not start

// Support flags of a device.
inline constexpr std::uint32_t MIDICAPS_VOLUME = 0x0001;

// Kinds of device.
inline constexpr std::uint16_t MIDIOUT_TECH_PORT = 1;
inline constexpr std::uint16_t MIDIOUT_TECH_SYNTH = 7;

inline constexpr const char* BUILTIN_SYNTH_NAME = "Built-in Synthesizer";

// An open device; 0 is none.
using MidiOutHandle = std::uint32_t;
inline constexpr MidiOutHandle MIDIOUT_NO_HANDLE = 0;

struct CMidiOutCaps {
    std::string productName;
    std::uint16_t technology = 0;
    std::uint32_t support = 0;
};

// The MIDI output devices: the system's MIDI output ports, followed by the built-in synthesizer.
//
// GetNumDevs takes a fresh list of the ports; the device ids of the other calls index that list,
// and a port that has gone since fails to open with its own error. Open, Close, GetDevCaps and
// GetNumDevs belong to one thread (the user interface's); ShortMsg may be called from any thread,
// also while another thread opens or closes a device, and allocates nothing. A machine without a
// MIDI sequencer simply has no ports; the built-in synthesizer still opens when there is a sound
// card and its sound font.
class CMidiOut {
public:
    CMidiOut();
    ~CMidiOut();
    CMidiOut(const CMidiOut&) = delete;
    CMidiOut& operator=(const CMidiOut&) = delete;

    static CMidiOut& Instance();

    std::uint32_t GetNumDevs();
    std::uint32_t GetDevCaps(std::uint32_t deviceId, CMidiOutCaps& caps);
    std::uint32_t Open(std::uint32_t deviceId, MidiOutHandle& handle);
    // The packed message: status in the low byte, then the first and the second data byte.
    std::uint32_t ShortMsg(MidiOutHandle handle, std::uint32_t message);
    std::uint32_t Close(MidiOutHandle handle);
    // The text of a result code, cut to fit size bytes with its terminating zero.
    // MIDIOUT_ERR_BADERRNUM for an unknown code, MIDIOUT_ERR_INVALPARAM without room for any text.
    std::uint32_t GetErrorText(std::uint32_t code, char* text, std::size_t size) const;
    std::string ErrorText(std::uint32_t code) const;

    // Where the built-in synthesizer takes its sounds from.
    void SetSoundFontPath(const std::string& path);

    class CDevice;

private:
    struct COpenDevice {
        MidiOutHandle handle = MIDIOUT_NO_HANDLE;
        std::unique_ptr<CDevice> device;
    };

    static constexpr int OPEN_DEVICES = 16;

    void RefreshPorts();
    void SetDetail(std::uint32_t code, const std::string& detail);

    std::vector<std::string> m_portNames;
    bool m_listed = false;
    std::unique_ptr<CMidiPortLister> m_probe;
    std::string m_soundFontPath;

    mutable std::mutex m_openMutex;  // the open devices, against ShortMsg on another thread
    COpenDevice m_open[OPEN_DEVICES];
    std::uint32_t m_generation = 0;

    // What the system said about the last failure of each kind that carries its words.
    static constexpr std::uint32_t FIRST_DETAILED = MIDIOUT_ERR_PORT;
    static constexpr int DETAILED_CODES = 5;
    mutable std::mutex m_detailMutex;
    std::string m_details[DETAILED_CODES];
};

// Debugging text of the MIDI layer, written as given: to standard error when TLV_MIDI_DEBUG is set,
// else nowhere.
void MidiDebugOutput(const std::string& line);
