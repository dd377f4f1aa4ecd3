/*
 * Lets the user edit the playback settings of a tune and try out the speaker and the MIDI device.
 * The dialog works on its own copy, m_values: ShowValues puts it into the fields and ReadFields
 * checks the fields and takes them back, all or nothing. Frequencies and the gracenote durations
 * after the first have no field here; they live only in m_values and change through the
 * sub-dialogs or, for frequencies, a loaded note set. Each running test has a flag, and both ways
 * of closing the dialog, as well as its destruction, stop what is still sounding.
 */
#include "app/play_music_setup_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/category_duration_dlg.h"
#include "app/frequency_mapping_dlg.h"
#include "app/instrument_field.h"
#include "app/int_field.h"
#include "app/note_rows.h"
#include "app/player_port.h"
#include "platform/messages.h"

namespace {

inline constexpr const char* MIDI_TEST_OPEN_FAILED_TEXT =
    "The MIDI device could not be opened!\nSelect another from the toolbar MIDI device combo box and try again.";

// MIDI data bytes carry seven bits, so notes end at 127.
constexpr int MIDI_HIGHEST = 127;
// The notes the MIDI test silences when it ends.
constexpr int MIDI_TEST_LAST_NOTE_OFF = 125;

// Packs a MIDI message with the status in the lowest byte and the data bytes above it: 0x90, 57,
// 127 gives 0x7F3990. Messages with one data byte, such as a program change, leave the second at
// 0.
std::uint32_t ShortMessage(int status, int first, int second = 0)
{
    return static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(first & 0xFF) << 8) |
           (static_cast<std::uint32_t>(second & 0xFF) << 16);
}

// The range is for the spin control; ReadFields gives its own limits when it reads the field, and
// they can be wider. Tempo spins from 20 to 200 but is read from 0 to 500.
CIntField* SpinField(QWidget* parent, int low, int high)
{
    auto* field = new CIntField(parent);
    field->SetSpinRange(low, high);
    field->setMinimumWidth(80);
    return field;
}

CIntField* PlainField(QWidget* parent)
{
    auto* field = new CIntField(parent);
    field->setMinimumWidth(56);
    return field;
}

// A field with its unit after it, for a form row.
QWidget* WithUnit(QWidget* field, const char* unit)
{
    // The box takes the field's place under the old parent, and adding the field to the row makes
    // it a child of the box. The field must therefore have its parent before this call.
    auto* box = new QWidget(field->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(new QLabel(QString::fromLatin1(unit), box));
    return box;
}

}  // namespace

// A null player is allowed: the test buttons are then disabled and the rest of the dialog works as
// usual. The controls are all created before ShowValues runs at the end, since it writes to them
// without checking.
CPlayMusicSetupDlg::CPlayMusicSetupDlg(const CPlayMusicSetupValues& values, CPlayerPort* player, CProfile& profile,
                                       QWidget* parent)
    : QDialog(parent), m_values(values), m_player(player), m_profile(profile)
{
    setObjectName(QStringLiteral("PlayMusicSetupDlg"));
    setWindowTitle(QStringLiteral("Play Music Setup"));

    // Timing.
    auto* timing = new QGroupBox(QStringLiteral("Timing"), this);
    auto* timingForm = new QFormLayout(timing);
    m_tempo = SpinField(timing, 20, 200);
    m_gracenote = SpinField(timing, 0, 1000);
    m_smoothingA = SpinField(timing, 0, 100);
    m_smoothingB = SpinField(timing, 0, 100);
    m_droneIntroduction = PlainField(timing);
    timingForm->addRow(QStringLiteral("Tempo"), WithUnit(m_tempo, "beats/min"));
    timingForm->addRow(QStringLiteral("Gracenote Duration"), WithUnit(m_gracenote, "ms"));
    timingForm->addRow(QStringLiteral("Smoothing Factor A"), WithUnit(m_smoothingA, "%"));
    timingForm->addRow(QStringLiteral("Smoothing Factor B"), WithUnit(m_smoothingB, "%"));
    timingForm->addRow(QStringLiteral("Drone Introduction"), WithUnit(m_droneIntroduction, "ms"));
    m_pointer = new QCheckBox(QStringLiteral("Moving Music Pointer"), timing);
    timingForm->addRow(m_pointer);

    // MIDI note mappings and the sets.
    auto* notes = new QGroupBox(QStringLiteral("MIDI Note Mappings"), this);
    auto* grid = new QGridLayout(notes);
    const char* columns[3] = {"Flat", "Natural", "Sharp"};
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(QString::fromLatin1(columns[column]), notes);
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, column + 1);
    }
    for (int note = 0; note < 9; ++note) {
        grid->addWidget(new QLabel(QString::fromLatin1(NOTE_ROW_LABELS[note]), notes), note + 1, 0);
        for (int column = 0; column < 3; ++column) {
            CIntField* field = PlainField(notes);
            // The array follows the order of midiNoteMappings, not that of the screen, so both can
            // be walked with one index. Low A natural (note 1, column 1) is stored at 2 * 9 + 1 =
            // 19 but shown in grid row 2, column 2; its sharp is stored at 10.
            m_midiFields[MappingIndex(note, column)] = field;
            grid->addWidget(field, note + 1, column + 1);
        }
    }
    auto* sets = new QGridLayout;
    m_setBFlat = new QPushButton(QStringLiteral("Set"), notes);
    m_setANatural = new QPushButton(QStringLiteral("Set"), notes);
    m_setUser = new QPushButton(QStringLiteral("Set"), notes);
    m_storeUser = new QPushButton(QStringLiteral("User Defined"), notes);
    m_storeUser->setToolTip(QStringLiteral("Keep these note mappings and drone notes as the user-defined set"));
    sets->addWidget(new QLabel(QStringLiteral("Low A at B flat"), notes), 0, 0);
    sets->addWidget(m_setBFlat, 0, 1);
    sets->addWidget(new QLabel(QStringLiteral("Low A at A natural"), notes), 1, 0);
    sets->addWidget(m_setANatural, 1, 1);
    sets->addWidget(new QLabel(QStringLiteral("User Defined"), notes), 2, 0);
    sets->addWidget(m_setUser, 2, 1);
    sets->addWidget(m_storeUser, 3, 0, 1, 2);
    // Row 0 holds the headings and rows 1 to 9 the notes, so the sets start at row 10, across the
    // label column and the three value columns.
    grid->addLayout(sets, 10, 0, 1, 4);

    // Instruments and drones.
    auto* instruments = new QGroupBox(QStringLiteral("Instruments"), this);
    auto* instrumentForm = new QFormLayout(instruments);
    m_chanter = new CInstrumentField(instruments);
    m_drone = new CInstrumentField(instruments);
    m_tenorDrone = PlainField(instruments);
    m_bassDrone = PlainField(instruments);
    instrumentForm->addRow(QStringLiteral("Chanter Instrument"), m_chanter);
    instrumentForm->addRow(QStringLiteral("Drone Instrument"), m_drone);
    instrumentForm->addRow(QStringLiteral("Tenor Drone Note"), m_tenorDrone);
    instrumentForm->addRow(QStringLiteral("Bass Drone Note"), m_bassDrone);

    // The tests.
    auto* tests = new QGroupBox(QStringLiteral("Test"), this);
    auto* testGrid = new QGridLayout(tests);
    m_speakerFrequency = PlainField(tests);
    m_speakerFrequency->SetText(QStringLiteral("440"));
    m_midiNote = PlainField(tests);
    m_midiNote->SetText(QStringLiteral("57"));
    m_speakerTest = new QPushButton(QStringLiteral("Test"), tests);
    m_midiTest = new QPushButton(QStringLiteral("Test"), tests);
    for (QPushButton* button : {m_speakerTest, m_midiTest}) {
        // A checkable button toggles before its clicked handler runs, so a handler that fails to
        // start a test has to reset the button itself.
        button->setCheckable(true);
        button->setEnabled(m_player != nullptr);
        // Without this, a focused test button would become the dialog's default and Enter would
        // start a test instead of pressing OK.
        button->setAutoDefault(false);
    }
    testGrid->addWidget(new QLabel(QStringLiteral("PC Speaker"), tests), 0, 0);
    testGrid->addWidget(m_speakerFrequency, 0, 1);
    testGrid->addWidget(new QLabel(QStringLiteral("Hz"), tests), 0, 2);
    testGrid->addWidget(m_speakerTest, 0, 3);
    testGrid->addWidget(new QLabel(QStringLiteral("MIDI"), tests), 1, 0);
    testGrid->addWidget(m_midiNote, 1, 1);
    testGrid->addWidget(new QLabel(QStringLiteral("note"), tests), 1, 2);
    testGrid->addWidget(m_midiTest, 1, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(instruments);
    right->addWidget(tests);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(timing);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(notes);
    top->addLayout(right);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Buttons with the action role emit neither accepted nor rejected, so the dialog stays open
    // behind the sub-dialogs.
    m_frequencyButton = buttons->addButton(QStringLiteral("Frequency Mapping's"), QDialogButtonBox::ActionRole);
    m_durationButton = buttons->addButton(QStringLiteral("Gracenote Duration"), QDialogButtonBox::ActionRole);
    for (QPushButton* button :
         {m_setBFlat, m_setANatural, m_setUser, m_storeUser, m_frequencyButton, m_durationButton}) {
        button->setAutoDefault(false);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CPlayMusicSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPlayMusicSetupDlg::reject);
    connect(m_setBFlat, &QPushButton::clicked, this, [this] { LoadSet(LowAAtBFlatSet()); });
    connect(m_setANatural, &QPushButton::clicked, this, [this] { LoadSet(LowAAtANaturalSet()); });
    // The profile is read at each click, so a set stored a moment ago with the User Defined button
    // is the one loaded.
    connect(m_setUser, &QPushButton::clicked, this, [this] { LoadSet(ReadUserDefinedSet(m_profile)); });
    connect(m_storeUser, &QPushButton::clicked, this, &CPlayMusicSetupDlg::StoreUserDefined);
    connect(m_frequencyButton, &QPushButton::clicked, this, &CPlayMusicSetupDlg::EditFrequencies);
    connect(m_durationButton, &QPushButton::clicked, this, &CPlayMusicSetupDlg::EditDurations);
    connect(m_speakerTest, &QPushButton::clicked, this, &CPlayMusicSetupDlg::ToggleSpeakerTest);
    connect(m_midiTest, &QPushButton::clicked, this, &CPlayMusicSetupDlg::ToggleMidiTest);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    ShowValues();
}

// Covers a dialog destroyed without passing through done. After done this does nothing, because
// the flags are already cleared.
CPlayMusicSetupDlg::~CPlayMusicSetupDlg() { StopTests(); }

CIntField* CPlayMusicSetupDlg::MidiField(int note, int column) const
{
    return m_midiFields[MappingIndex(note, column)];
}

void CPlayMusicSetupDlg::ShowValues()
{
    const CInstrumentMappings& in = m_values.instruments;
    m_tempo->SetValue(m_values.tuneTempo);
    // The field shows only entry 0 of the durations; EditDurations handles the whole list.
    m_gracenote->SetValue(m_values.gracenoteDurations[0]);
    m_smoothingA->SetValue(in.smoothingFactorA);
    m_smoothingB->SetValue(in.smoothingFactorB);
    m_droneIntroduction->SetValue(in.droneIntroduction);
    m_pointer->setChecked(m_values.movingPointer);
    for (std::size_t i = 0; i < m_midiFields.size(); ++i) {
        m_midiFields[i]->SetValue(m_values.midiNoteMappings[i]);
    }
    m_chanter->SetValue(in.chanterInstrument);
    m_drone->SetValue(in.droneInstrument);
    m_tenorDrone->SetValue(in.tenorDroneNote);
    m_bassDrone->SetValue(in.bassDroneNote);
}

// Reads into a copy and commits it only when every field was accepted, so a false result leaves
// m_values as it was. Starting from m_values keeps the frequencies and the other gracenote
// durations, which have no field here.
bool CPlayMusicSetupDlg::ReadFields()
{
    CPlayMusicSetupValues read = m_values;
    CInstrumentMappings& in = read.instruments;
    // The checks stop at the first field that fails, so their order decides which one is refused
    // first.
    if (!m_gracenote->Read(0, 1000, read.gracenoteDurations[0]) || !m_smoothingA->Read(0, 100, in.smoothingFactorA) ||
        !m_smoothingB->Read(0, 100, in.smoothingFactorB) || !m_droneIntroduction->Read(0, 3000, in.droneIntroduction) ||
        !m_tempo->Read(0, 500, read.tuneTempo)) {
        return false;
    }
    read.movingPointer = m_pointer->isChecked();
    // Flats, then naturals, then sharps, each from low G to high A.
    for (int column = 0; column < 3; ++column) {
        for (int note = 0; note < 9; ++note) {
            const std::size_t index = MappingIndex(note, column);
            if (!m_midiFields[index]->Read(0, MIDI_HIGHEST, read.midiNoteMappings[index])) {
                return false;
            }
        }
    }
    // The two test values are read only to check them and are then dropped. An unreadable test
    // field therefore also holds back OK, storing a set and starting the MIDI test.
    int speakerFrequency = 0;
    int midiNote = 0;
    if (!m_chanter->Read(in.chanterInstrument) || !m_drone->Read(in.droneInstrument) ||
        !m_bassDrone->Read(0, MIDI_HIGHEST, in.bassDroneNote) ||
        !m_tenorDrone->Read(0, MIDI_HIGHEST, in.tenorDroneNote) || !m_speakerFrequency->ReadAny(speakerFrequency) ||
        !m_midiNote->ReadAny(midiNote)) {
        return false;
    }
    m_values = read;
    return true;
}

void CPlayMusicSetupDlg::LoadSet(const CNoteMappingSet& set)
{
    // Only the mappings and the drone notes; tempo, instruments and timing stay as they are shown.
    for (std::size_t i = 0; i < m_midiFields.size(); ++i) {
        m_values.midiNoteMappings[i] = set.midi[i];
        m_midiFields[i]->SetValue(set.midi[i]);
    }
    // The frequencies have no field here, so this is the only trace of them until EditFrequencies
    // opens with them.
    m_values.frequencyMappings = set.frequency;
    m_values.instruments.tenorDroneNote = set.tenorDroneNote;
    m_values.instruments.bassDroneNote = set.bassDroneNote;
    m_tenorDrone->SetValue(set.tenorDroneNote);
    m_bassDrone->SetValue(set.bassDroneNote);
}

// Reads the whole dialog first, so the stored set holds what is typed now; a refused field
// anywhere, even the tempo, means nothing is stored. The instruments and the timing are not part
// of the set.
void CPlayMusicSetupDlg::StoreUserDefined()
{
    if (!ReadFields()) {
        return;
    }
    CNoteMappingSet set;
    set.midi = m_values.midiNoteMappings;
    set.frequency = m_values.frequencyMappings;
    set.tenorDroneNote = m_values.instruments.tenorDroneNote;
    set.bassDroneNote = m_values.instruments.bassDroneNote;
    if (!WriteUserDefinedSet(m_profile, set)) {
        ShowMessage("The user-defined set could not be written to the settings file.", APP_CAPTION,
                    MessageIcon::Warning);
    }
}

void CPlayMusicSetupDlg::EditFrequencies()
{
    CFrequencyMappingDlg dialog(m_values.frequencyMappings, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_values.frequencyMappings = dialog.Frequencies();
    }
}

void CPlayMusicSetupDlg::EditDurations()
{
    // The "none" entry is this dialog's Gracenote Duration field: take what it shows now.
    int none = 0;
    if (!m_gracenote->Read(0, 1000, none)) {
        return;
    }
    // Stored before the sub-dialog opens, so that its list starts with the number shown here. The
    // entry stays if the sub-dialog is cancelled, which agrees with the field.
    m_values.gracenoteDurations[0] = none;
    CCategoryDurationDlg dialog(m_values.gracenoteDurations, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_values.gracenoteDurations = dialog.Durations();
        // The field must follow the new entry 0, or the next ReadFields would put the old number
        // back over it.
        m_gracenote->SetValue(m_values.gracenoteDurations[0]);
    }
}

void CPlayMusicSetupDlg::SetTestButton(QPushButton* button, bool on)
{
    button->setChecked(on);
    button->setText(on ? QStringLiteral("Stop") : QStringLiteral("Test"));
}

// The flag decides between start and stop, not the button, which has already toggled by now. It is
// set only after a start with a non-null player, so the stop branch can use m_player without a
// check. The same m_savedSpeakerPort goes to the start and the stop call and must not be changed
// in between.
void CPlayMusicSetupDlg::ToggleSpeakerTest()
{
    if (m_speakerTestOn) {
        m_player->StopTestTone(m_savedSpeakerPort);
        m_speakerTestOn = false;
        SetTestButton(m_speakerTest, false);
        return;
    }
    int frequency = 0;
    // The order matters: the null test guards the call on the player, and the frequency must be
    // read before the tone can start.
    if (!m_player || !m_speakerFrequency->ReadAny(frequency) ||
        !m_player->StartTestTone(static_cast<std::uint32_t>(frequency), m_savedSpeakerPort)) {
        SetTestButton(m_speakerTest, false);
        return;
    }
    m_speakerTestOn = true;
    SetTestButton(m_speakerTest, true);
}

void CPlayMusicSetupDlg::ToggleMidiTest()
{
    if (m_midiTestOn) {
        // The note that was started is not remembered, and its field may have been edited since,
        // so a note-off goes out for each note of the range. This has to happen while the device
        // is still open.
        for (int note = 0; note <= MIDI_TEST_LAST_NOTE_OFF; ++note) {
            m_player->SendTestMidi(ShortMessage(0x80, note));
        }
        m_player->CloseTestMidi();
        m_midiTestOn = false;
        SetTestButton(m_midiTest, false);
        return;
    }
    int note = 0;
    if (!m_player || !m_midiNote->ReadAny(note)) {
        SetTestButton(m_midiTest, false);
        return;
    }
    if (!m_player->OpenTestMidi()) {
        QApplication::beep();
        ShowMessage(MIDI_TEST_OPEN_FAILED_TEXT, "", MessageIcon::Warning);
        SetTestButton(m_midiTest, false);
        return;
    }
    // Brings the chanter instrument shown now into m_values for the test. The device is already
    // open here, so a refused field has to close it again.
    if (!ReadFields()) {
        m_player->CloseTestMidi();
        SetTestButton(m_midiTest, false);
        return;
    }
    m_midiTestOn = true;
    SetTestButton(m_midiTest, true);
    // The program change goes first, so that the note sounds with the chosen instrument. Both
    // messages use the first MIDI channel, as do the note-offs that end the test.
    m_player->SendTestMidi(ShortMessage(0xC0, m_values.instruments.chanterInstrument));
    m_player->SendTestMidi(ShortMessage(0x90, note, 127));
}

// Toggles a test only when its flag is set, so this can stop a test but never start one, and
// calling it twice does no harm.
void CPlayMusicSetupDlg::StopTests()
{
    if (m_speakerTestOn) {
        ToggleSpeakerTest();
    }
    if (m_midiTestOn) {
        ToggleMidiTest();
    }
}

// A refused field keeps the dialog open. Otherwise m_values holds the accepted settings, and
// QDialog::accept goes on to done, which stops the tests.
void CPlayMusicSetupDlg::accept()
{
    if (!ReadFields()) {
        return;
    }
    QDialog::accept();
}

// Accepting and rejecting both come through here, so the sound ends before the dialog closes
// either way.
void CPlayMusicSetupDlg::done(int result)
{
    StopTests();
    QDialog::done(result);
}
