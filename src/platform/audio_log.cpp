/*
 * Keeps the messages of the sound libraries in one list guarded by a mutex, so that an error text
 * can quote the first one of a given source. The two Route functions install callbacks that pass
 * the libraries' messages to NoteAudioError. To get the message of one particular attempt, call
 * ClearAudioErrors before it and FirstAudioError after it.
 */
#include "platform/audio_log.h"

#include "platform/sound_libraries.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct CLogEntry {
    AudioLogSource source;
    std::string text;
};

// The limit is shared by all sources. When it is reached new messages are dropped, not old ones,
// since the first message is the one asked for.
constexpr std::size_t MAX_KEPT = 32;

std::mutex g_logMutex;
std::vector<CLogEntry> g_entries;
const CAlsaApi* g_alsa = nullptr;

void AlsaErrorHandler(const char* file, int line, const char* function, int err, const char* format, ...)
{
    // Longer messages are cut to 511 characters by vsnprintf, which always terminates the text.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = text;
    // An err of 0 carries no error code, so no description is added.
    if (err != 0) {
        message += ": ";
        message += g_alsa->snd_strerror(err);
    }
    NoteAudioError(AudioLogSource::Alsa, message);
    if (AudioDebugEnabled()) {
        std::fprintf(stderr, "ALSA lib %s:%d:(%s) %s\n", file, line, function, message.c_str());
    }
}

void SynthLog(int level, const char* message, void*)
{
    // FluidSynth's levels rise as severity falls, so this keeps panics, errors and warnings and
    // leaves out information and debug output.
    if (level <= FLUID_WARN && message != nullptr) {
        NoteAudioError(AudioLogSource::Synth, message);
    }
    // A panic is the library giving up on the process: never hide that.
    if (AudioDebugEnabled() || level == FLUID_PANIC) {
        std::fprintf(stderr, "synth: %s\n", message ? message : "");
    }
}

}  // namespace

bool AudioDebugEnabled()
{
    // The environment is read once, at the first call; changing the variable later has no effect.
    static const bool enabled = [] {
        const char* value = std::getenv("TLV_MIDI_DEBUG");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

void AudioDebug(const std::string& line)
{
    if (AudioDebugEnabled()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Called once by the library loader, as soon as each library is open.
void RouteAlsaDiagnostics(const CAlsaApi& alsa)
{
    // Set before the handler is installed, because the handler calls through this pointer. Only
    // the address is kept, so the table must outlive the handler.
    g_alsa = &alsa;
    alsa.snd_lib_error_set_handler(&AlsaErrorHandler);
}

void RouteFluidDiagnostics(const CFluidApi& fluid)
{
    // FluidSynth holds a separate log function for each level, so all five are set.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid.fluid_set_log_function(level, &SynthLog, nullptr);
    }
}

void ClearAudioErrors()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_entries.clear();
}

void NoteAudioError(AudioLogSource source, const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_entries.size() < MAX_KEPT) {
        g_entries.push_back(CLogEntry{source, text});
    }
}

std::string FirstAudioError(AudioLogSource source)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    for (const CLogEntry& entry : g_entries) {
        if (entry.source == source) {
            // The copy is made while the lock is held, so the caller's string is unaffected by a
            // later clear.
            return entry.text;
        }
    }
    return std::string();
}
