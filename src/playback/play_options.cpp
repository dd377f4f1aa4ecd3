/*
 * Moves playback options and the user-defined note mappings between a CProfile and memory, and
 * supplies the two built-in mapping sets. The tables here hold the values note by note, while a
 * CNoteMappingSet is ordered by group: flats at i, sharps at 9 + i, naturals at 18 + i.
 * SetFromRows and both user-defined functions do that regrouping and must agree on it. Reads fall
 * back key by key to a default, and writes go through WriteIntIfChanged.
 */
#include "playback/play_options.h"

#include <cctype>
#include <climits>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace {

// sscanf-like: as many of the three numbers as match are taken, the others stay 0.
COLORREF ScanColour(std::string_view text)
{
    constexpr std::string_view PREFIX = "RGB(";
    int parts[3] = {0, 0, 0};
    // Without this exact prefix the colour is black; "RGB(255, 10" gives 255, 10, 0.
    if (text.substr(0, PREFIX.size()) == PREFIX) {
        std::size_t pos = PREFIX.size();
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                // The comma must follow the digits directly, as spaces are skipped just before a
                // number: "RGB(1 ,2" stops after the 1.
                if (pos >= text.size() || text[pos] != ',') {
                    break;
                }
                ++pos;
            }
            // The cast matters because isspace and isdigit are undefined for negative char values
            // other than EOF.
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
                ++pos;
            }
            const std::size_t start = pos;
            if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
                ++pos;
            }
            // A sign without a digit ends the scan too, leaving this part and the later ones 0.
            if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) {
                break;
            }
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                ++pos;
            }
            parts[i] = ReadLeadingInt(text.substr(start, pos - start));
        }
    }
    return RGB(parts[0], parts[1], parts[2]);
}

int ReadTextInt(const CProfile& profile, const char* section, const char* key, int defaultValue)
{
    const std::string text = profile.GetProfileString(section, key);
    // The default stands in for empty text only; any other text goes to ReadLeadingInt, number or
    // not.
    return text.empty() ? defaultValue : ReadLeadingInt(text);
}

bool WriteIntIfChanged(CProfile& profile, const char* section, const char* key, int value)
{
    const std::string text = std::to_string(value);
    // Texts are compared, not numbers, so a stored "090" is rewritten as "90". An unchanged value
    // counts as success.
    if (profile.GetProfileString(section, key) == text) {
        return true;
    }
    return profile.WriteProfileString(section, key, text);
}

// The three values per note of a set table: flat, natural, sharp.
struct CNoteRow {
    int flat;
    int natural;
    int sharp;
};

CNoteMappingSet SetFromRows(const CNoteRow (&midi)[9], const CNoteRow (&hz)[9], int tenor, int bass)
{
    CNoteMappingSet set;
    for (int i = 0; i < 9; ++i) {
        // The row for B in LowAAtBFlatSet, {59, 60, 61}, puts its flat 59 in slot 2, its sharp 61
        // in slot 11 and its natural 60 in slot 20.
        set.midi[i] = midi[i].flat;
        set.midi[9 + i] = midi[i].sharp;
        set.midi[18 + i] = midi[i].natural;
        set.frequency[i] = hz[i].flat;
        set.frequency[9 + i] = hz[i].sharp;
        set.frequency[18 + i] = hz[i].natural;
    }
    set.tenorDroneNote = tenor;
    set.bassDroneNote = bass;
    return set;
}

constexpr const char* NOTE_KEY_NAMES[9] = {"LowG", "LowA", "B", "C", "D", "E", "F", "HighG", "HighA"};

// Defaults of the user-defined set, per note: natural, flat, sharp frequency; natural, flat, sharp MIDI.
struct CUserDefault {
    int hz;
    int flatHz;
    int sharpHz;
    int midi;
    int flatMidi;
    int sharpMidi;
};
// The natural comes first here, unlike in CNoteRow. The MIDI notes, and the two drones below, lie
// twelve above those of LowAAtANaturalSet.
constexpr CUserDefault USER_DEFAULTS[9] = {
    {388, 370, 415, 67, 66, 68}, {440, 415, 466, 69, 68, 70}, {494, 466, 523, 71, 70, 72},
    {523, 494, 554, 72, 71, 73}, {587, 554, 622, 74, 73, 75}, {659, 622, 699, 76, 75, 77},
    {699, 659, 740, 77, 76, 78}, {784, 740, 831, 79, 78, 80}, {880, 831, 932, 81, 80, 82},
};
constexpr int USER_DEFAULT_TENOR = 57;
constexpr int USER_DEFAULT_BASS = 45;

struct CUserKeys {
    std::string hz, flatHz, sharpHz, midi, flatMidi, sharpMidi;
};

CUserKeys UserKeysOf(int note)
{
    const std::string name = NOTE_KEY_NAMES[note];
    // Filled by position, so this order must stay that of the fields of CUserKeys. Note 2 gives
    // "BFrequency", "FlatBFrequency" and so on to "SharpBMIDI"; note must be 0 to 8.
    return {name + "Frequency", "Flat" + name + "Frequency", "Sharp" + name + "Frequency",
            name + "MIDI",      "Flat" + name + "MIDI",      "Sharp" + name + "MIDI"};
}

}  // namespace

void CPlayOptions::Read(const CProfile& profile)
{
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement instead
    // of after the last read.
    const CProfile::CReadBatch batch(profile);
    m_beatsPerMinute = profile.GetProfileInt(PLAY_OPTIONS_SECTION, "BeatsPerMinute", 90);
    // Any value but 0 means on; WriteDialogKeys later stores 1 or 0, so a 2 in the file becomes 1.
    m_bouncingBall = profile.GetProfileInt(PLAY_OPTIONS_SECTION, "BouncingBall", 1) != 0;
    const std::string colour = profile.GetProfileString(PLAY_OPTIONS_SECTION, "BouncingBallColour");
    m_bouncingBallColour = colour.empty() ? RGB(0, 0, 0) : ScanColour(colour);
    m_bouncingBallSize = ReadTextInt(profile, PLAY_OPTIONS_SECTION, "BouncingBallSize", 7);
    m_verticalSpacingBetweenTunes = ReadTextInt(profile, "Symbols", "VerticalSpacingBetweenTunes", 250);
    m_fermataDuration = ReadTextInt(profile, PLAY_OPTIONS_SECTION, "FermataDuration", 75);
}

bool CPlayOptions::WriteDialogKeys(CProfile& profile) const
{
    // Both writes run before their results are combined, so a failed first one doesn't suppress
    // the second.
    const bool tempoWritten = WriteIntIfChanged(profile, PLAY_OPTIONS_SECTION, "BeatsPerMinute", m_beatsPerMinute);
    const bool ballWritten = WriteIntIfChanged(profile, PLAY_OPTIONS_SECTION, "BouncingBall", m_bouncingBall ? 1 : 0);
    return tempoWritten && ballWritten;
}

CNoteMappingSet LowAAtBFlatSet()
{
    // Each row is three neighbouring semitones. Low A is note 58 with the drones 12 and 24 below
    // it, while its 466 Hz is note 70 at A = 440: the frequencies lie an octave above the MIDI
    // notes.
    static constexpr CNoteRow MIDI[9] = {{55, 56, 57}, {57, 58, 59}, {59, 60, 61}, {60, 61, 62}, {62, 63, 64},
                                         {64, 65, 66}, {65, 66, 67}, {67, 68, 69}, {69, 70, 71}};
    static constexpr CNoteRow HZ[9] = {{392, 415, 440}, {440, 466, 494}, {494, 523, 554},
                                       {523, 554, 587}, {587, 622, 659}, {659, 699, 740},
                                       {699, 740, 784}, {784, 831, 880}, {880, 932, 988}};
    return SetFromRows(MIDI, HZ, 46, 34);
}

CNoteMappingSet LowAAtANaturalSet()
{
    // Each MIDI note, the drones included, is one semitone below its counterpart in
    // LowAAtBFlatSet; low A is 57 here and 440 Hz.
    static constexpr CNoteRow MIDI[9] = {{54, 55, 56}, {56, 57, 58}, {58, 59, 60}, {59, 60, 61}, {61, 62, 63},
                                         {63, 64, 65}, {64, 65, 66}, {66, 67, 68}, {68, 69, 70}};
    static constexpr CNoteRow HZ[9] = {{370, 392, 415}, {415, 440, 466}, {466, 494, 523},
                                       {494, 523, 554}, {554, 587, 622}, {622, 659, 699},
                                       {659, 699, 740}, {740, 784, 831}, {831, 880, 932}};
    return SetFromRows(MIDI, HZ, 45, 33);
}

CNoteMappingSet ReadUserDefinedSet(const CProfile& profile)
{
    CNoteMappingSet set;
    for (int i = 0; i < 9; ++i) {
        const CUserKeys keys = UserKeysOf(i);
        const CUserDefault& d = USER_DEFAULTS[i];
        // Every key has its own default, so a section that is only partly filled gives a mix of
        // stored and default values.
        set.frequency[18 + i] = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, keys.hz, d.hz);
        set.frequency[i] = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, keys.flatHz, d.flatHz);
        set.frequency[9 + i] = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, keys.sharpHz, d.sharpHz);
        set.midi[18 + i] = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, keys.midi, d.midi);
        set.midi[i] = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, keys.flatMidi, d.flatMidi);
        set.midi[9 + i] = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, keys.sharpMidi, d.sharpMidi);
    }
    set.tenorDroneNote = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, "TenorNat", USER_DEFAULT_TENOR);
    set.bassDroneNote = profile.GetProfileInt(USER_PLAY_OPTIONS_SECTION, "BassNat", USER_DEFAULT_BASS);
    return set;
}

bool WriteUserDefinedSet(CProfile& profile, const CNoteMappingSet& set)
{
    bool ok = true;
    for (int i = 0; i < 9; ++i) {
        const CUserKeys keys = UserKeysOf(i);
        // The write stands left of "&& ok" so that it runs even after an earlier failure; the
        // other way round, the first failure would skip all later keys.
        ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, keys.hz.c_str(), set.frequency[18 + i]) && ok;
        ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, keys.flatHz.c_str(), set.frequency[i]) && ok;
        ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, keys.sharpHz.c_str(), set.frequency[9 + i]) && ok;
        ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, keys.midi.c_str(), set.midi[18 + i]) && ok;
        ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, keys.flatMidi.c_str(), set.midi[i]) && ok;
        ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, keys.sharpMidi.c_str(), set.midi[9 + i]) && ok;
    }
    ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, "TenorNat", set.tenorDroneNote) && ok;
    ok = WriteIntIfChanged(profile, USER_PLAY_OPTIONS_SECTION, "BassNat", set.bassDroneNote) && ok;
    return ok;
}
