#pragma once

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <string>

// The sound libraries, opened at run time by the code that sounds: a command that only reads,
// lays out or writes files never pays for loading them (the synthesizer alone pulls in sound
// servers, codecs and more). Only the declarations of their headers are used here.

#define TLV_FLUID_FUNCTIONS(X)       \
    X(new_fluid_settings)            \
    X(delete_fluid_settings)         \
    X(fluid_settings_setnum)         \
    X(fluid_settings_setstr)         \
    X(fluid_settings_copystr)        \
    X(fluid_settings_foreach_option) \
    X(new_fluid_synth)               \
    X(delete_fluid_synth)            \
    X(fluid_synth_sfload)            \
    X(fluid_synth_sfunload)          \
    X(fluid_synth_noteon)            \
    X(fluid_synth_noteoff)           \
    X(fluid_synth_key_pressure)      \
    X(fluid_synth_cc)                \
    X(fluid_synth_program_change)    \
    X(fluid_synth_channel_pressure)  \
    X(fluid_synth_pitch_bend)        \
    X(fluid_synth_all_sounds_off)    \
    X(fluid_synth_process)           \
    X(fluid_synth_write_float)       \
    X(new_fluid_audio_driver2)       \
    X(delete_fluid_audio_driver)     \
    X(fluid_set_log_function)

#define TLV_ALSA_FUNCTIONS(X)    \
    X(snd_lib_error_set_handler) \
    X(snd_strerror)              \
    X(snd_seq_open)              \
    X(snd_seq_close)

#define TLV_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;

struct CFluidApi {
    TLV_FLUID_FUNCTIONS(TLV_DECLARE_FUNCTION)
};

struct CAlsaApi {
    TLV_ALSA_FUNCTIONS(TLV_DECLARE_FUNCTION)
};

#undef TLV_DECLARE_FUNCTION

// The synthesizer library, its diagnostics routed to the audio log; null with the reason when it
// cannot be opened. Opened once per process.
const CFluidApi* FluidLibrary(std::string& error);
// The ALSA library, likewise.
const CAlsaApi* AlsaLibrary(std::string& error);

// Whether a library was opened by this process: for tests and diagnostics.
bool FluidLibraryLoaded();
