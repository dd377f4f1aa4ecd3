#pragma once

#include <string>

// What the sound libraries (the ALSA library, the MIDI port library, the synthesizer) say about
// their failures. Their messages are kept so that our error texts can quote them, and are echoed
// to standard error only when the environment variable TLV_MIDI_DEBUG is set (to anything but "0").

enum class AudioLogSource { Alsa, Synth, MidiPort };

// The libraries' own diagnostics come here instead of standard error from the moment each library
// is opened (see sound_libraries.h).

bool AudioDebugEnabled();
// One debugging line to standard error when debugging is on; no-op otherwise.
void AudioDebug(const std::string& line);

// Messages kept since the last clear (a few dozen at most; later ones are dropped).
void ClearAudioErrors();
void NoteAudioError(AudioLogSource source, const std::string& text);
// The first message of that source since the last clear, or an empty string.
std::string FirstAudioError(AudioLogSource source);
