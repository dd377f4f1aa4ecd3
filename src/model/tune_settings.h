#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CEditBuffer;

// The seven settings lines a score carries in its own text. Each keyword is looked up once in the
// whole text and its first occurrence governs every tune.
enum class TuneSetting {
    TuneTempo,
    TuneFormat,
    FontSizes,
    MIDINoteMappings,
    FrequencyMappings,
    InstrumentMappings,
    GracenoteDurations,
};

inline constexpr int TUNE_SETTING_COUNT = 7;
inline constexpr int PITCH_MAPPING_COUNT = 27;  // nine flat, nine sharp, nine natural values
inline constexpr int GRACENOTE_DURATION_COUNT = 13;
inline constexpr int DEFAULT_TUNE_TEMPO = 90;

// Print layout. Character values hold one character code.
struct CTuneFormat {
    int spreadHorizontally = 1;
    int spreadVertically = 0;
    int scaleMode = 'M';   // 'F' to fit the print area, 'M' multiple pages
    int justify = 'L';     // 'L', 'R' or 'C'
    int leftMargin = 500;  // thousandths of an inch
    int topMargin = 500;
    int rightMargin = 500;
    int bottomMargin = 500;
    int orientation = 'P';  // 'L' landscape, anything else portrait
    int alignBars = 0;
    int reserved = 0;  // carried along unchanged
};

struct CFontSizes {
    int symbolScaleX = 90;  // percent
    int symbolScaleY = 100;
    int viewZoom = 100;
    int spacingPercentage = 80;
    int staffHeight = 250;  // thousandths of an inch; 0 = fit the music to the page
};

struct CInstrumentMappings {
    int droneInstrument = 71;  // MIDI program
    int chanterInstrument = 71;
    int tenorDroneNote = 45;  // MIDI note
    int bassDroneNote = 33;
    int droneIntroduction = 1000;  // milliseconds
    int smoothingFactorA = 60;     // percent
    int smoothingFactorB = 70;
};

// Order of the pitch mappings: flat, sharp, natural groups, each low G .. high A.
inline constexpr std::array<int, PITCH_MAPPING_COUNT> DEFAULT_MIDI_NOTE_MAPPINGS = {
    54, 56, 58, 59, 61, 63, 64, 66, 68, 56, 58, 60, 61, 63, 65, 66, 68, 70, 55, 57, 59, 60, 62, 64, 65, 67, 69};
inline constexpr std::array<int, PITCH_MAPPING_COUNT> DEFAULT_FREQUENCY_MAPPINGS = {
    370, 415, 466, 494, 554, 622, 659, 740, 831, 415, 466, 523, 554, 622,
    699, 740, 831, 932, 392, 440, 494, 523, 587, 659, 699, 784, 880};
// One duration in milliseconds per gracenote duration code: none, *, 1 .. 9, 0, ~.
inline constexpr std::array<int, GRACENOTE_DURATION_COUNT> DEFAULT_GRACENOTE_DURATIONS = {
    20, 40, 30, 50, 100, 200, 800, 1200, 250, 250, 250, 500, 200};

// How one value of a settings line is written: a number or one character, and whether the line may
// end after it (the shorter lines of older scores).
struct CSettingValueShape {
    bool character = false;
    bool mayEndLine = false;
};

// The score-wide settings record, read from and written into the score text through the script
// view's edit buffer, so that every change it makes is an ordinary, saved edit.
class CTuneSettings {
public:
    // Parses the line into the record, or takes the line's defaults when it is missing and then
    // writes it at once. A missing TuneTempo line is not written: the tempo is flagged as defaulted.
    void ReadLine(CEditBuffer& buffer, TuneSetting setting);
    // Formats the line from the record and replaces the old line in place, or inserts it below its anchor.
    void WriteLine(CEditBuffer& buffer, TuneSetting setting) const;
    void ReadAllAtOpen(CEditBuffer& buffer);
    // The tempo is read only when the score is opened.
    void ReadAllAtRefresh(CEditBuffer& buffer);

    // The line as written, CR LF before and after.
    std::string FormatLine(TuneSetting setting) const;

    CTuneFormat& Format() { return m_format; }
    const CTuneFormat& Format() const { return m_format; }
    CFontSizes& FontSizes() { return m_fontSizes; }
    const CFontSizes& FontSizes() const { return m_fontSizes; }
    CInstrumentMappings& Instruments() { return m_instruments; }
    const CInstrumentMappings& Instruments() const { return m_instruments; }
    std::array<int, PITCH_MAPPING_COUNT>& MidiNoteMappings() { return m_midiNoteMappings; }
    const std::array<int, PITCH_MAPPING_COUNT>& MidiNoteMappings() const { return m_midiNoteMappings; }
    std::array<int, PITCH_MAPPING_COUNT>& FrequencyMappings() { return m_frequencyMappings; }
    const std::array<int, PITCH_MAPPING_COUNT>& FrequencyMappings() const { return m_frequencyMappings; }
    std::array<int, GRACENOTE_DURATION_COUNT>& GracenoteDurations() { return m_gracenoteDurations; }
    const std::array<int, GRACENOTE_DURATION_COUNT>& GracenoteDurations() const { return m_gracenoteDurations; }

    int GetTuneTempo() const { return m_tuneTempo; }
    void SetTuneTempo(int tempo) { m_tuneTempo = tempo; }
    // Set when the text held no usable TuneTempo line at open; the first performance build writes the
    // line with the tempo it used and clears the flag, so the line is written once per opening at most.
    bool IsTempoDefaulted() const { return m_tempoDefaulted; }
    void ClearTempoDefaulted() { m_tempoDefaulted = false; }

    static std::string_view Keyword(TuneSetting setting);
    // The values of a line in their order (TuneTempo: its one number).
    static std::vector<CSettingValueShape> ValueShapes(TuneSetting setting);

private:
    // Where each value of a line lives, how it is read and what it falls back to.
    template <class Self>
    static auto Specs(Self& self, TuneSetting setting);
    void ReadTempo(const std::string& text);
    // The same on the buffer's own text, which is not read again once a line is written into it.
    void ReadLineIn(CEditBuffer& buffer, const std::string& text, TuneSetting setting);
    void WriteLineIn(CEditBuffer& buffer, const std::string& text, TuneSetting setting) const;

    CTuneFormat m_format;
    CFontSizes m_fontSizes;
    CInstrumentMappings m_instruments;
    std::array<int, PITCH_MAPPING_COUNT> m_midiNoteMappings = DEFAULT_MIDI_NOTE_MAPPINGS;
    std::array<int, PITCH_MAPPING_COUNT> m_frequencyMappings = DEFAULT_FREQUENCY_MAPPINGS;
    std::array<int, GRACENOTE_DURATION_COUNT> m_gracenoteDurations = DEFAULT_GRACENOTE_DURATIONS;
    int m_tuneTempo = DEFAULT_TUNE_TEMPO;
    bool m_tempoDefaulted = false;
};

// A leading decimal integer: white space skipped, an optional sign, digits up to the first other
// character; 0 when there is no number, saturated at the limits of int.
int ReadLeadingInt(std::string_view text);
