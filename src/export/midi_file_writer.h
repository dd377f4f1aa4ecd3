#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/byte_sink.h"

class CPerformance;
class CTune;
struct CInstrumentMappings;

inline constexpr const char* MIDI_FILE_EXTENSION = "mid";
inline constexpr const char* MIDI_FILE_FILTER = "Midi Files (*.mid)|*.mid|All Files (*.*)|*.*||";
inline constexpr const char* MIDI_EMPTY_TUNE_TEXT = "The tune is empty.\nNothing will be saved to disk!.";
inline constexpr const char* MIDI_SAVE_ERROR_TEXT = "Error in saving the midi file!";
inline constexpr const char* MIDI_SAVE_ERROR_CAPTION = "Midi File Save";

// What a MIDI file carries besides the sound events: the instruments and drones, the three volumes of
// the player bar and the first tune's texts.
struct CMidiFileSettings {
    int chanterInstrument = 71;
    int droneInstrument = 71;
    int tenorDroneNote = 45;
    int bassDroneNote = 33;
    int droneIntroduction = 1000;
    int chanterVolume = 127;
    int tenorVolume = 77;
    int bassVolume = 38;
    std::string title;
    std::string composer;
    std::string footer;
};

CMidiFileSettings MidiFileSettingsOf(const CInstrumentMappings& instruments,
                                     const std::vector<std::unique_ptr<CTune>>& tunes, int chanterVolume,
                                     int tenorVolume, int bassVolume);

// The whole file: format 1, the chanter with the timing and texts in the first track, the drones in the
// second. One tick is one millisecond, so the event durations are the delta times.
std::vector<std::uint8_t> MidiFileBytes(const CPerformance& performance, const CMidiFileSettings& settings);
// False when not every byte was taken.
bool WriteMidiFile(CByteSink& sink, const CPerformance& performance, const CMidiFileSettings& settings);
// Replaces the file at path only when the whole file was written; on failure any earlier file stays.
bool WriteMidiFile(const std::string& path, const CPerformance& performance, const CMidiFileSettings& settings);

// Save As Midi: an empty performance is refused before anything is asked (true when refused, with the
// message shown).
bool RefuseEmptyMidiExport(const CPerformance& performance);
// Writes the file; a failure is shown to the user.
bool ExportMidiFile(const std::string& path, const CPerformance& performance, const CMidiFileSettings& settings);
// The name the save dialog proposes for a score: its path up to its first dot, then "mid".
std::string ProposedMidiFileName(const std::string& documentPath);
