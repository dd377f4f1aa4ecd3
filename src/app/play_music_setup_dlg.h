#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "model/tune_settings.h"
#include "playback/play_options.h"

class CInstrumentField;
class CIntField;
class CPlayerPort;
class CProfile;
class QCheckBox;
class QPushButton;

// The values of a score that the play music setup edits: a working copy taken from the music view
// and given back on OK.
struct CPlayMusicSetupValues {
    int tuneTempo = DEFAULT_TUNE_TEMPO;
    std::array<int, GRACENOTE_DURATION_COUNT> gracenoteDurations = DEFAULT_GRACENOTE_DURATIONS;
    std::array<int, PITCH_MAPPING_COUNT> midiNoteMappings = DEFAULT_MIDI_NOTE_MAPPINGS;
    std::array<int, PITCH_MAPPING_COUNT> frequencyMappings = DEFAULT_FREQUENCY_MAPPINGS;
    CInstrumentMappings instruments;
    bool movingPointer = true;
};

// The Play Music Setup dialog: tempo, gracenote and smoothing timing, the MIDI note mappings with the
// two built-in sets and the user's own, the instruments and drones, the moving pointer, and a test
// tone on the speaker and on the MIDI device.
class CPlayMusicSetupDlg : public QDialog {
    Q_OBJECT

public:
    // player sounds the tests (none: the test buttons are disabled); profile holds the user-defined set.
    CPlayMusicSetupDlg(const CPlayMusicSetupValues& values, CPlayerPort* player, CProfile& profile,
                       QWidget* parent = nullptr);
    ~CPlayMusicSetupDlg() override;

    const CPlayMusicSetupValues& Values() const { return m_values; }

    // The controls, for the tests of the dialog.
    CIntField* TempoField() const { return m_tempo; }
    CIntField* GracenoteField() const { return m_gracenote; }
    CIntField* SmoothingAField() const { return m_smoothingA; }
    CIntField* SmoothingBField() const { return m_smoothingB; }
    CIntField* DroneIntroductionField() const { return m_droneIntroduction; }
    // note 0 low G .. 8 high A; column 0 flat, 1 natural, 2 sharp.
    CIntField* MidiField(int note, int column) const;
    CInstrumentField* ChanterField() const { return m_chanter; }
    CInstrumentField* DroneField() const { return m_drone; }
    CIntField* TenorDroneField() const { return m_tenorDrone; }
    CIntField* BassDroneField() const { return m_bassDrone; }
    QCheckBox* PointerBox() const { return m_pointer; }
    CIntField* SpeakerTestField() const { return m_speakerFrequency; }
    CIntField* MidiTestField() const { return m_midiNote; }
    QPushButton* SetBFlatButton() const { return m_setBFlat; }
    QPushButton* SetANaturalButton() const { return m_setANatural; }
    QPushButton* SetUserButton() const { return m_setUser; }
    QPushButton* StoreUserButton() const { return m_storeUser; }
    QPushButton* FrequencyButton() const { return m_frequencyButton; }
    QPushButton* DurationButton() const { return m_durationButton; }
    QPushButton* SpeakerTestButton() const { return m_speakerTest; }
    QPushButton* MidiTestButton() const { return m_midiTest; }
    bool IsSpeakerTestOn() const { return m_speakerTestOn; }
    bool IsMidiTestOn() const { return m_midiTestOn; }

    void LoadSet(const CNoteMappingSet& set);
    // Reads every field into the working copy; false (with the field selected) when one is refused.
    bool ReadFields();

    void accept() override;
    void done(int result) override;

private:
    void ShowValues();
    void StoreUserDefined();
    void EditFrequencies();
    void EditDurations();
    void ToggleSpeakerTest();
    void ToggleMidiTest();
    void StopTests();
    void SetTestButton(QPushButton* button, bool on);

    CPlayMusicSetupValues m_values;
    CPlayerPort* m_player;
    CProfile& m_profile;
    bool m_speakerTestOn = false;
    bool m_midiTestOn = false;
    std::uint8_t m_savedSpeakerPort = 0;

    CIntField* m_tempo = nullptr;
    CIntField* m_gracenote = nullptr;
    CIntField* m_smoothingA = nullptr;
    CIntField* m_smoothingB = nullptr;
    CIntField* m_droneIntroduction = nullptr;
    std::array<CIntField*, PITCH_MAPPING_COUNT> m_midiFields{};
    CInstrumentField* m_chanter = nullptr;
    CInstrumentField* m_drone = nullptr;
    CIntField* m_tenorDrone = nullptr;
    CIntField* m_bassDrone = nullptr;
    QCheckBox* m_pointer = nullptr;
    CIntField* m_speakerFrequency = nullptr;
    CIntField* m_midiNote = nullptr;
    QPushButton* m_setBFlat = nullptr;
    QPushButton* m_setANatural = nullptr;
    QPushButton* m_setUser = nullptr;
    QPushButton* m_storeUser = nullptr;
    QPushButton* m_frequencyButton = nullptr;
    QPushButton* m_durationButton = nullptr;
    QPushButton* m_speakerTest = nullptr;
    QPushButton* m_midiTest = nullptr;
};
