#pragma once

#include <array>

#include "model/tune_settings.h"
#include "platform/geometry.h"

class CProfile;

inline constexpr const char* PLAY_OPTIONS_SECTION = "PlayOptions";
inline constexpr const char* USER_PLAY_OPTIONS_SECTION = "User Defined PlayOptions";

// The program-wide playback options of the settings file, read when a music view is created.
class CPlayOptions {
public:
    // A key that is absent or empty keeps its default.
    void Read(const CProfile& profile);
    // What OK in the play music setup writes back; a key already holding its value is left alone.
    // False when the settings file could not be written.
    bool WriteDialogKeys(CProfile& profile) const;

    int GetBeatsPerMinute() const { return m_beatsPerMinute; }
    void SetBeatsPerMinute(int beatsPerMinute) { m_beatsPerMinute = beatsPerMinute; }
    bool GetBouncingBall() const { return m_bouncingBall; }
    void SetBouncingBall(bool on) { m_bouncingBall = on; }
    COLORREF GetBouncingBallColour() const { return m_bouncingBallColour; }
    int GetBouncingBallSize() const { return m_bouncingBallSize; }
    // Percent by which a fermata lengthens its note.
    int GetFermataDuration() const { return m_fermataDuration; }
    // Thousandths of an inch between printed tunes.
    int GetVerticalSpacingBetweenTunes() const { return m_verticalSpacingBetweenTunes; }

private:
    int m_beatsPerMinute = 90;
    bool m_bouncingBall = true;
    COLORREF m_bouncingBallColour = RGB(0, 0, 0);
    int m_bouncingBallSize = 7;
    int m_fermataDuration = 75;
    int m_verticalSpacingBetweenTunes = 250;
};

// The note mappings a set offers: MIDI notes and frequencies in the order of the mappings lines (nine
// flats, nine sharps, nine naturals, low G .. high A) and the two drone notes.
struct CNoteMappingSet {
    std::array<int, PITCH_MAPPING_COUNT> midi{};
    std::array<int, PITCH_MAPPING_COUNT> frequency{};
    int tenorDroneNote = 0;
    int bassDroneNote = 0;
};

// Chanters pitched with low A near B flat, as most modern pipes are.
CNoteMappingSet LowAAtBFlatSet();
// Chanters pitched with low A at concert A.
CNoteMappingSet LowAAtANaturalSet();
CNoteMappingSet ReadUserDefinedSet(const CProfile& profile);
// False when the settings file could not be written.
bool WriteUserDefinedSet(CProfile& profile, const CNoteMappingSet& set);
