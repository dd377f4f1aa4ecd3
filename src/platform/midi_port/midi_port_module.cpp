// The MIDI output ports through the MIDI port library; built as the module the program loads when
// it first lists or opens a port.
#include "platform/midi_port_module.h"

#include <RtMidi.h>

#include <exception>
#include <new>

namespace {

constexpr const char* PORT_ERROR_PREFIX = "MIDI port: ";

MidiPortDebugFn g_debug = nullptr;

// Warnings are logged by OnError but don't make a call fail.
bool IsFailure(RtMidiError::Type type) { return type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING; }

// The library calls this instead of throwing once it is installed.
struct CErrors {
    bool failed = false;
    std::string text;
};

// Logs each report but keeps the text of the first failure only, until a caller clears failed.
// user must point at a CErrors that is still alive.
void OnError(RtMidiError::Type type, const std::string& text, void* user)
{
    if (g_debug != nullptr) {
        g_debug(PORT_ERROR_PREFIX + text + "\n");
    }
    CErrors* errors = static_cast<CErrors*>(user);
    if (IsFailure(type) && !errors->failed) {
        errors->failed = true;
        errors->text = text;
    }
}

// Owns the library's output and the CErrors its callback writes to. The errors sit behind a
// pointer so their address stays the same when ownership passes here from Open.
class CConnection : public CMidiPortConnection {
public:
    CConnection(std::unique_ptr<RtMidiOut> out, std::unique_ptr<CErrors> errors)
        : m_out(std::move(out)), m_errors(std::move(errors))
    {
    }
    ~CConnection() override
    {
        // An exception leaving a destructor would end the program, so it stops here.
        try {
            m_out->closePort();
        } catch (const std::exception&) {
            // A port that cannot be closed is gone with its client below.
        }
    }

    bool Send(const unsigned char* bytes, std::size_t size, std::string& detail) override
    {
        // Cleared for each message, since one earlier failure would otherwise make later sends
        // fail too. Errors arrive through the callback or as an exception, so both are checked.
        m_errors->failed = false;
        try {
            m_out->sendMessage(bytes, size);
        } catch (const std::exception& e) {
            detail = e.what();
            return false;
        }
        if (m_errors->failed) {
            detail = m_errors->text;
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<RtMidiOut> m_out;
    std::unique_ptr<CErrors> m_errors;
};

class CLister : public CMidiPortLister {
public:
    explicit CLister(std::unique_ptr<RtMidiOut> probe) : m_probe(std::move(probe)) {}

    bool ListPorts(std::vector<std::string>& names, std::string& error) override
    {
        names.clear();
        try {
            CErrors errors;
            m_probe->setErrorCallback(&OnError, &errors);
            const unsigned count = m_probe->getPortCount();
            for (unsigned i = 0; i < count; ++i) {
                std::string name = m_probe->getPortName(i);
                // Unnamed ports are left out, so a position in names may differ from the library's
                // port number; Open finds the number by name.
                if (!name.empty()) {
                    names.push_back(std::move(name));
                }
            }
            m_probe->setErrorCallback(nullptr, nullptr);
        } catch (const std::exception& e) {
            error = e.what();
            names.clear();
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<RtMidiOut> m_probe;
};

class CModule : public CMidiPortModule {
public:
    std::unique_ptr<CMidiPortLister> CreateLister(const std::string& clientName, std::string& error) const override
    {
        // An exception from the library becomes a null result with its text, so the caller needs
        // no RtMidi types.
        try {
            return std::make_unique<CLister>(std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientName));
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
    }

    MidiPortStatus Open(const std::string& clientName, const std::string& portName, const std::string& localName,
                        std::unique_ptr<CMidiPortConnection>& connection, std::string& detail) const override
    {
        try {
            auto errors = std::make_unique<CErrors>();
            auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientName);
            out->setErrorCallback(&OnError, errors.get());
            const unsigned count = out->getPortCount();
            // count stands for not found, as valid numbers end at count - 1. With three ports and
            // a match at 1 the loop stops with index 1; of equal names the lowest number is taken.
            unsigned index = count;
            for (unsigned i = 0; i < count && index == count; ++i) {
                if (out->getPortName(i) == portName) {
                    index = i;
                }
            }
            if (index == count) {
                return MidiPortStatus::Gone;
            }
            // Forgets failures from listing the ports, so the test below concerns openPort alone.
            errors->failed = false;
            out->openPort(index, localName);
            if (errors->failed || !out->isPortOpen()) {
                detail = errors->failed ? errors->text : portName;
                return MidiPortStatus::Failed;
            }
            connection = std::make_unique<CConnection>(std::move(out), std::move(errors));
            return MidiPortStatus::Ok;
        } catch (const std::bad_alloc&) {
            // Caught ahead of std::exception, its base class, which would otherwise take this case
            // too.
            return MidiPortStatus::NoMemory;
        } catch (const std::exception& e) {
            detail = e.what();
            return MidiPortStatus::Failed;
        }
    }
};

}  // namespace

// C linkage keeps the name unmangled for dlsym. The module is a static object that the caller must
// not delete, and a later call only replaces the debug callback.
extern "C" __attribute__((visibility("default"))) const CMidiPortModule* TlvMidiPortModule(MidiPortDebugFn debug)
{
    static const CModule module;
    g_debug = debug;
    return &module;
}
