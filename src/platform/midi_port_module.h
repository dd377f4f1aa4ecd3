#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The system's MIDI output ports, served by a small library of ours loaded at run time, so that
// only the code that lists or opens ports loads the MIDI port library and what it needs.

enum class MidiPortStatus { Ok, Gone, Failed, NoMemory };

// One open output port.
class CMidiPortConnection {
public:
    virtual ~CMidiPortConnection() = default;
    // False with the library's words in detail.
    virtual bool Send(const unsigned char* bytes, std::size_t size, std::string& detail) = 0;
};

// A client of the sequencer that lists its output ports.
class CMidiPortLister {
public:
    virtual ~CMidiPortLister() = default;
    // The names of the output ports now; false with the reason when they cannot be listed.
    virtual bool ListPorts(std::vector<std::string>& names, std::string& error) = 0;
};

class CMidiPortModule {
public:
    virtual ~CMidiPortModule() = default;
    virtual std::unique_ptr<CMidiPortLister> CreateLister(const std::string& clientName, std::string& error) const = 0;
    // Connects a port of our own, named localName, to the output port named portName. Gone when
    // there is no such port now, Failed with the library's words in detail.
    virtual MidiPortStatus Open(const std::string& clientName, const std::string& portName,
                                const std::string& localName, std::unique_ptr<CMidiPortConnection>& connection,
                                std::string& detail) const = 0;
};

using MidiPortDebugFn = void (*)(const std::string& line);

// The module's one entry point.
inline constexpr const char* MIDI_PORT_MODULE_FILE = "libtlv_midi_port.so";
inline constexpr const char* MIDI_PORT_MODULE_ENTRY = "TlvMidiPortModule";
using MidiPortModuleEntryFn = const CMidiPortModule* (*)(MidiPortDebugFn debug);
