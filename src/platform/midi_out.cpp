/*
 * Lists MIDI output ports, opens them or the built-in synthesizer as devices, and sends them short
 * messages by handle. RefreshPorts fills m_portNames through a module loaded at run time; ids
 * index that list, and the id just past its end is the synthesizer. Open stores a CDevice in a
 * slot of m_open, and ShortMsg and Close check its handle under m_openMutex before using it.
 * Failures come back as codes; SetDetail keeps the system's words for GetErrorText to append.
 */
#include "platform/midi_out.h"

#include "platform/audio_log.h"
#include "platform/synth.h"

#include "platform/midi_port_module.h"
#include "platform/sound_libraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

// One opened output, closed by destroying it. ShortMsg calls Send with m_openMutex held and passes
// both forms of the message: a port takes the bytes, the synthesizer the packed value.
class CMidiOut::CDevice {
public:
    virtual ~CDevice() = default;
    virtual bool IsBuiltin() const = 0;
    // The message as bytes (size 1 to 3) and packed.
    virtual std::uint32_t Send(const unsigned char* bytes, std::size_t size, std::uint32_t message,
                               std::string& detail) = 0;
};

namespace {

constexpr const char* CLIENT_NAME = "Tolvane";
constexpr const char* PORT_NAME = "Tolvane Output";

// Bytes of a short message by its status byte; 0 for what is no short message (running status,
// system exclusive, undefined codes).
std::size_t ShortMessageSize(unsigned status)
{
    if (status < 0x80) {
        return 0;
    }
    if (status < 0xF0) {
        // The low four bits of a channel message are the channel, so 0xC5 counts as 0xC0 and gets
        // 2 bytes, while 0x93 counts as 0x90 and gets 3.
        const unsigned kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        case 0xF6:
        case 0xF8:
        case 0xF9:
        case 0xFA:
        case 0xFB:
        case 0xFC:
        case 0xFD:
        case 0xFE:
        case 0xFF:
            return 1;
        default:
            return 0;
    }
}

// The port module sits beside the program, or in the library folder of an installed one.
const CMidiPortModule* PortModule(std::string& error)
{
    // The search runs once per process, and a failed one isn't repeated. failure stands first
    // because the initializer of module writes to it.
    static std::string failure;
    static const CMidiPortModule* module = []() -> const CMidiPortModule* {
        char exe[4096];
        // readlink adds no terminating zero, so the text is taken by length. A program at
        // /opt/t/app gives the folder /opt/t; without any slash rfind returns npos, and min turns
        // that into erasing nothing.
        const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string folder = ".";
        if (length > 0) {
            folder.assign(exe, static_cast<std::size_t>(length));
            folder.erase(std::min(folder.size(), folder.rfind('/')));
        }
        // The ALSA library's handler must be in place before the port library uses it.
        std::string ignored;
        AlsaLibrary(ignored);
        for (const std::string& path :
             {folder + "/" + MIDI_PORT_MODULE_FILE, folder + "/../lib/tolvane/" + MIDI_PORT_MODULE_FILE}) {
            // RTLD_NOW resolves functions here, so a missing library or symbol shows as a failed
            // load rather than in the middle of a later call.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* reason = dlerror();
                if (failure.empty()) {
                    failure = reason != nullptr ? reason : path;
                }
                continue;
            }
            const auto entry = reinterpret_cast<MidiPortModuleEntryFn>(dlsym(handle, MIDI_PORT_MODULE_ENTRY));
            if (entry == nullptr) {
                failure = path + " lacks " + MIDI_PORT_MODULE_ENTRY;
                continue;
            }
            // The handle isn't closed, as the returned module's code must stay loaded for the rest
            // of the process.
            return entry(&MidiDebugOutput);
        }
        return nullptr;
    }();
    if (module == nullptr) {
        error = failure;
    }
    return module;
}

// Whether the ALSA sequencer can be reached at all. The MIDI port library prints to standard
// error before it throws when it cannot, so it is asked only once this has said yes.
bool SequencerAvailable()
{
    std::string error;
    const CAlsaApi* alsa = AlsaLibrary(error);
    if (alsa == nullptr) {
        NoteAudioError(AudioLogSource::Alsa, error);
        return false;
    }
    snd_seq_t* sequencer = nullptr;
    if (alsa->snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        return false;
    }
    alsa->snd_seq_close(sequencer);
    return true;
}

// Appends the first recorded ALSA error, if there is one. Open clears the record before it tries a
// port, so the reason belongs to that attempt.
std::string WithAlsaReason(const std::string& text)
{
    const std::string alsa = FirstAudioError(AudioLogSource::Alsa);
    return alsa.empty() ? text : text + " (" + alsa + ")";
}

class CPortDevice : public CMidiOut::CDevice {
public:
    explicit CPortDevice(std::unique_ptr<CMidiPortConnection> connection) : m_connection(std::move(connection)) {}

    bool IsBuiltin() const override { return false; }

    std::uint32_t Send(const unsigned char* bytes, std::size_t size, std::uint32_t, std::string& detail) override
    {
        return m_connection->Send(bytes, size, detail) ? MIDIOUT_NOERROR : MIDIOUT_ERR_PORT;
    }

private:
    std::unique_ptr<CMidiPortConnection> m_connection;
};

// Stands for the shared synthesizer while it is open. Open acquires the audio before it makes this
// object, and the destructor releases it, so an Open that fails earlier releases nothing.
class CBuiltinDevice : public CMidiOut::CDevice {
public:
    ~CBuiltinDevice() override
    {
        CSynth& synth = CSynth::Shared();
        // Voices left in the synthesizer would sound again the next time the output opens.
        synth.AllSoundsOff();
        synth.ReleaseAudio();
    }

    bool IsBuiltin() const override { return true; }

    std::uint32_t Send(const unsigned char*, std::size_t, std::uint32_t message, std::string&) override
    {
        // System messages mean nothing to the synthesizer; they are taken and dropped.
        if ((message & 0xFF) < 0xF0) {
            CSynth::Shared().ShortMsg(message);
        }
        return MIDIOUT_NOERROR;
    }
};

// Texts of the codes from MIDIOUT_ERR_PORT on have no full stop, because GetErrorText ends them
// with either a stop or a colon and the detail. nullptr marks an unknown code.
const char* BaseText(std::uint32_t code)
{
    switch (code) {
        case MIDIOUT_NOERROR:
            return "The MIDI operation succeeded.";
        case MIDIOUT_ERR_UNSPECIFIED:
            return "The MIDI operation failed.";
        case MIDIOUT_ERR_BADDEVICEID:
            return "There is no MIDI output device with this number.";
        case MIDIOUT_ERR_ALLOCATED:
            return "The MIDI output device is already in use.";
        case MIDIOUT_ERR_INVALHANDLE:
            return "The MIDI output device is not open.";
        case MIDIOUT_ERR_NOMEM:
            return "There is not enough memory for the MIDI output device.";
        case MIDIOUT_ERR_BADERRNUM:
            return "The MIDI error code is unknown.";
        case MIDIOUT_ERR_INVALPARAM:
            return "The MIDI message is not a valid short message.";
        case MIDIOUT_ERR_PORT:
            return "The MIDI port could not be used";
        case MIDIOUT_ERR_PORTGONE:
            return "The MIDI port is no longer available";
        case MIDIOUT_ERR_SOUNDFONT:
            return "The built-in synthesizer could not load its sound font";
        case MIDIOUT_ERR_NOAUDIO:
            return "The built-in synthesizer found no audio output";
        case MIDIOUT_ERR_SYNTH:
            return "The built-in synthesizer could not be started";
        default:
            return nullptr;
    }
}

}  // namespace

void MidiDebugOutput(const std::string& line)
{
    if (AudioDebugEnabled()) {
        std::fputs(line.c_str(), stderr);
    }
}

CMidiOut::CMidiOut() : m_soundFontPath(DEFAULT_SOUNDFONT_PATH) {}

CMidiOut::~CMidiOut()
{
    for (COpenDevice& open : m_open) {
        open.device.reset();
    }
}

CMidiOut& CMidiOut::Instance()
{
    // The built-in synthesizer's audio output must outlive the devices that use it.
    CSynth::Shared();
    static CMidiOut midiOut;
    return midiOut;
}

void CMidiOut::SetSoundFontPath(const std::string& path) { m_soundFontPath = path; }

void CMidiOut::SetDetail(std::uint32_t code, const std::string& detail)
{
    // Codes 64 to 68 map to entries 0 to 4, so MIDIOUT_ERR_SOUNDFONT, 66, lands in entry 2. Others
    // carry no detail.
    if (code < FIRST_DETAILED || code >= FIRST_DETAILED + DETAILED_CODES) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_detailMutex);
    m_details[code - FIRST_DETAILED] = detail;
}

// Replaces the port list, leaving it empty on failure. The lister is kept in m_probe between
// calls; when listing fails it is dropped, and the next refresh starts again from the sequencer
// check.
void CMidiOut::RefreshPorts()
{
    m_portNames.clear();
    // Set before the attempt, so an empty list after a failure counts as listed, and GetDevCaps
    // and Open don't try again by themselves.
    m_listed = true;
    if (m_probe == nullptr) {
        ClearAudioErrors();
        if (!SequencerAvailable()) {
            MidiDebugOutput("MIDI ports: no sequencer: " + FirstAudioError(AudioLogSource::Alsa) + "\n");
            return;
        }
        std::string error;
        const CMidiPortModule* module = PortModule(error);
        if (module != nullptr) {
            m_probe = module->CreateLister(CLIENT_NAME, error);
        }
        if (m_probe == nullptr) {
            MidiDebugOutput("MIDI ports: " + error + "\n");
            return;
        }
    }
    std::string error;
    if (!m_probe->ListPorts(m_portNames, error)) {
        MidiDebugOutput("MIDI ports: " + error + "\n");
        m_portNames.clear();
        m_probe.reset();
    }
}

// The extra one is the synthesizer: two ports give 3, with ids 0 and 1 for the ports and 2 for the
// synthesizer.
std::uint32_t CMidiOut::GetNumDevs()
{
    RefreshPorts();
    return static_cast<std::uint32_t>(m_portNames.size()) + 1;
}

std::uint32_t CMidiOut::GetDevCaps(std::uint32_t deviceId, CMidiOutCaps& caps)
{
    if (!m_listed) {
        RefreshPorts();
    }
    if (deviceId < m_portNames.size()) {
        caps.productName = m_portNames[deviceId];
        caps.technology = MIDIOUT_TECH_PORT;
        caps.support = 0;
        return MIDIOUT_NOERROR;
    }
    if (deviceId == m_portNames.size()) {
        caps.productName = BUILTIN_SYNTH_NAME;
        caps.technology = MIDIOUT_TECH_SYNTH;
        // It answers the volume controller on every channel.
        caps.support = MIDICAPS_VOLUME;
        return MIDIOUT_NOERROR;
    }
    return MIDIOUT_ERR_BADDEVICEID;
}

// Finds a free slot under the lock, opens the device without it, then locks again to store it, so
// ShortMsg on another thread isn't held up while a port or the synthesizer starts.
std::uint32_t CMidiOut::Open(std::uint32_t deviceId, MidiOutHandle& handle)
{
    handle = MIDIOUT_NO_HANDLE;
    if (!m_listed) {
        RefreshPorts();
    }
    if (deviceId > m_portNames.size()) {
        return MIDIOUT_ERR_BADDEVICEID;
    }
    int free = -1;
    {
        std::lock_guard<std::mutex> lock(m_openMutex);
        // The scan goes on after a free slot is found, since a synthesizer in a later slot must
        // still refuse a second one.
        for (int i = 0; i < OPEN_DEVICES; ++i) {
            if (m_open[i].device == nullptr) {
                if (free < 0) {
                    free = i;
                }
            } else if (deviceId == m_portNames.size() && m_open[i].device->IsBuiltin()) {
                return MIDIOUT_ERR_ALLOCATED;
            }
        }
    }
    if (free < 0) {
        return MIDIOUT_ERR_NOMEM;
    }

    std::unique_ptr<CDevice> device;
    if (deviceId == m_portNames.size()) {
        CSynth& synth = CSynth::Shared();
        std::string error;
        if (!synth.Create(error)) {
            SetDetail(MIDIOUT_ERR_SYNTH, error);
            return MIDIOUT_ERR_SYNTH;
        }
        if (!synth.LoadSoundFont(m_soundFontPath, error)) {
            SetDetail(MIDIOUT_ERR_SOUNDFONT, error);
            return MIDIOUT_ERR_SOUNDFONT;
        }
        if (!synth.AcquireAudio(error)) {
            SetDetail(MIDIOUT_ERR_NOAUDIO, error);
            return MIDIOUT_ERR_NOAUDIO;
        }
        device = std::make_unique<CBuiltinDevice>();
    } else {
        // The port is opened by name rather than by id, since the system's numbering may have
        // changed since the list was taken.
        const std::string& name = m_portNames[deviceId];
        ClearAudioErrors();
        std::string detail;
        const CMidiPortModule* module = PortModule(detail);
        std::unique_ptr<CMidiPortConnection> connection;
        const MidiPortStatus status =
            module == nullptr ? MidiPortStatus::Failed : module->Open(CLIENT_NAME, name, PORT_NAME, connection, detail);
        switch (status) {
            case MidiPortStatus::Ok:
                break;
            case MidiPortStatus::Gone:
                SetDetail(MIDIOUT_ERR_PORTGONE, name);
                return MIDIOUT_ERR_PORTGONE;
            case MidiPortStatus::NoMemory:
                return MIDIOUT_ERR_NOMEM;
            case MidiPortStatus::Failed:
                SetDetail(MIDIOUT_ERR_PORT, WithAlsaReason(detail));
                return MIDIOUT_ERR_PORT;
        }
        device = std::make_unique<CPortDevice>(std::move(connection));
    }

    std::lock_guard<std::mutex> lock(m_openMutex);
    // The lock was let go after the slot was chosen, so it is checked again. If no slot is left,
    // device goes out of scope and closes what was just opened.
    if (m_open[free].device != nullptr) {
        free = -1;
        for (int i = 0; i < OPEN_DEVICES && free < 0; ++i) {
            free = m_open[i].device == nullptr ? i : -1;
        }
        if (free < 0) {
            return MIDIOUT_ERR_NOMEM;
        }
    }
    // The generation in the upper bits makes the handle of a closed device stale for good.
    m_generation = (m_generation + 1) & 0xFFFFFF;
    if (m_generation == 0) {
        m_generation = 1;
    }
    // The low byte is the slot plus one. The first open, in slot 0, has generation 1 and gives
    // 0x101; closing and reopening it gives 0x201, and 0x101 no longer matches.
    m_open[free].handle = (m_generation << 8) | static_cast<std::uint32_t>(free + 1);
    m_open[free].device = std::move(device);
    handle = m_open[free].handle;
    return MIDIOUT_NOERROR;
}

std::uint32_t CMidiOut::ShortMsg(MidiOutHandle handle, std::uint32_t message)
{
    // Undoes the packing in Open: 0x101 gives slot 0. A low byte of 0 gives -1, and one above 16
    // gives a slot past the array, so both are refused before m_open is read.
    const int slot = static_cast<int>(handle & 0xFF) - 1;
    if (handle == MIDIOUT_NO_HANDLE || slot < 0 || slot >= OPEN_DEVICES) {
        return MIDIOUT_ERR_INVALHANDLE;
    }
    const unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                    static_cast<unsigned char>((message >> 8) & 0xFF),
                                    static_cast<unsigned char>((message >> 16) & 0xFF)};
    const std::size_t size = ShortMessageSize(bytes[0]);
    // Only bytes that belong to the message are checked: 0x7F3C90 is 0x90, 0x3C, 0x7F and passes,
    // 0x803C90 fails by its third byte, and 0x8005C0 passes because 0xC0 has one data byte.
    if (size == 0 || (size > 1 && bytes[1] >= 0x80) || (size > 2 && bytes[2] >= 0x80)) {
        return MIDIOUT_ERR_INVALPARAM;
    }
    std::string detail;
    std::uint32_t result = MIDIOUT_NOERROR;
    {
        // Held during Send, so Close can't destroy the device while a message is on its way.
        std::lock_guard<std::mutex> lock(m_openMutex);
        COpenDevice& open = m_open[slot];
        if (open.device == nullptr || open.handle != handle) {
            return MIDIOUT_ERR_INVALHANDLE;
        }
        result = open.device->Send(bytes, size, message, detail);
    }
    if (result != MIDIOUT_NOERROR) {
        SetDetail(result, detail);
    }
    return result;
}

std::uint32_t CMidiOut::Close(MidiOutHandle handle)
{
    const int slot = static_cast<int>(handle & 0xFF) - 1;
    if (handle == MIDIOUT_NO_HANDLE || slot < 0 || slot >= OPEN_DEVICES) {
        return MIDIOUT_ERR_INVALHANDLE;
    }
    std::unique_ptr<CDevice> closing;
    {
        std::lock_guard<std::mutex> lock(m_openMutex);
        COpenDevice& open = m_open[slot];
        if (open.device == nullptr || open.handle != handle) {
            return MIDIOUT_ERR_INVALHANDLE;
        }
        // Taken out of the slot under the lock but destroyed after it, so that ShortMsg finds the
        // slot empty at once and doesn't wait for a port to close.
        closing = std::move(open.device);
        open.handle = MIDIOUT_NO_HANDLE;
    }
    closing.reset();
    return MIDIOUT_NOERROR;
}

std::uint32_t CMidiOut::GetErrorText(std::uint32_t code, char* text, std::size_t size) const
{
    if (text == nullptr || size == 0) {
        return MIDIOUT_ERR_INVALPARAM;
    }
    text[0] = '\0';
    const char* base = BaseText(code);
    if (base == nullptr) {
        return MIDIOUT_ERR_BADERRNUM;
    }
    std::string full = base;
    if (code >= FIRST_DETAILED && code < FIRST_DETAILED + DETAILED_CODES) {
        std::lock_guard<std::mutex> lock(m_detailMutex);
        const std::string& detail = m_details[code - FIRST_DETAILED];
        full += detail.empty() ? "." : ": " + detail;
    }
    // One byte is kept for the terminating zero: with size 5, at most four characters are copied.
    const std::size_t length = std::min(full.size(), size - 1);
    std::memcpy(text, full.data(), length);
    text[length] = '\0';
    return MIDIOUT_NOERROR;
}

std::string CMidiOut::ErrorText(std::uint32_t code) const
{
    char text[512];
    if (GetErrorText(code, text, sizeof text) != MIDIOUT_NOERROR) {
        GetErrorText(MIDIOUT_ERR_BADERRNUM, text, sizeof text);
    }
    return text;
}
