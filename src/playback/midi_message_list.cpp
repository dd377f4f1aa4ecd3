/*
 * Flattens a performance into the list of messages the player sends one after another. Build
 * starts with the chanter's instrument, adds one to three messages for each event, and ends with
 * note-offs for the chanter and both drones. Within an event only the last message carries the
 * wait and the others carry 0, so they go out together and the timing stays that of the
 * performance.
 */
#include "playback/midi_message_list.h"

#include <algorithm>

#include "language/categories.h"
#include "model/music_symbol.h"
#include "playback/performance.h"

namespace {
// An ordinary score fits without growing.
constexpr std::size_t INITIAL_MESSAGE_ROOM = 6900;
}  // namespace

int MidiDataByte(int value) { return std::clamp(value, 0, 127); }

std::uint32_t PackShortMessage(int status, int channel, int data1, int data2)
{
    // Note on (0x90) on channel 0 with pitch 60 and velocity 127 packs to 0x7F3C90.
    const std::uint32_t statusByte = static_cast<std::uint32_t>((status & 0xF0) | (channel & 0x0F));
    return statusByte | (static_cast<std::uint32_t>(MidiDataByte(data1)) << 8) |
           (static_cast<std::uint32_t>(MidiDataByte(data2)) << 16);
}

CMidiMessageList::CMidiMessageList() { m_messages.reserve(INITIAL_MESSAGE_ROOM); }

void CMidiMessageList::Append(std::uint32_t message, std::uint32_t wait, CMusicSymbol* symbol)
{
    m_messages.push_back(CMidiMessage{message, wait, symbol});
}

void CMidiMessageList::Build(const CPerformance& performance, const CInstrumentMappings& instruments,
                             std::uint32_t timerPeriod)
{
    m_messages.clear();
    // At most three messages an event (portamento, note on, note off) and four around them: a long score
    // is not moved at each doubling.
    m_messages.reserve(3 * performance.GetSize() + 4);
    int previous = 0;
    Append(PackShortMessage(MIDI_PROGRAM_CHANGE, CHANTER_CHANNEL, instruments.chanterInstrument), 0, nullptr);
    for (std::size_t i = 0; i < performance.GetSize(); ++i) {
        const CSoundEvent& event = performance[i];
        CMusicSymbol* symbol = event.symbol;
        // An event of 3 ms with a timer period of 10 waits 10.
        const std::uint32_t wait = std::max(event.duration, timerPeriod);
        const bool tieEnd = symbol && symbol->IsTieEnd();
        // The first event has no note to slide from, so it never counts as a new pitch. Pitches
        // 60, 62, 62 without ties give: on 60; portamento from 60, on 62, off 60; off 62, on 62.
        const bool newPitch = i > 0 && event.pitch != previous;
        if (newPitch) {
            Append(PackShortMessage(MIDI_CONTROL_CHANGE, CHANTER_CHANNEL, MIDI_CONTROL_PORTAMENTO, previous), 0,
                   nullptr);
        } else if (event.pitch == previous && !tieEnd) {
            // The same pitch again must be stopped first, to be heard as a second note.
            Append(PackShortMessage(MIDI_NOTE_OFF, CHANTER_CHANNEL, previous, 0), 0, symbol);
        }
        // In MIDI a note on with velocity 0 acts as a note off, so a rest takes the same path as a
        // note yet stays silent.
        const int velocity = symbol && symbol->GetCategory() == CAT_REST ? 0 : MIDI_FULL_VELOCITY;
        if (newPitch) {
            // The new note starts before the old one stops, so the chanter never falls silent.
            Append(PackShortMessage(MIDI_NOTE_ON, CHANTER_CHANNEL, event.pitch, velocity), 0, nullptr);
            Append(PackShortMessage(MIDI_NOTE_OFF, CHANTER_CHANNEL, previous, MIDI_FULL_VELOCITY), wait, symbol);
        } else if (tieEnd) {
            // A tied note goes on sounding; the message only carries the wait.
            Append(PackShortMessage(MIDI_PROGRAM_CHANGE, CHANTER_CHANNEL, instruments.chanterInstrument), wait, symbol);
        } else {
            Append(PackShortMessage(MIDI_NOTE_ON, CHANTER_CHANNEL, event.pitch, velocity), wait, symbol);
        }
        previous = event.pitch & 0xFF;
    }
    if (!performance.IsEmpty()) {
        Append(PackShortMessage(MIDI_NOTE_OFF, CHANTER_CHANNEL, previous, 0), 0, nullptr);
    }
    // These follow even when the performance is empty, so a built list holds at least three
    // messages.
    Append(PackShortMessage(MIDI_NOTE_OFF, BASS_DRONE_CHANNEL, instruments.bassDroneNote, 0), 0, nullptr);
    Append(PackShortMessage(MIDI_NOTE_OFF, TENOR_DRONE_CHANNEL, instruments.tenorDroneNote, 0), 0, nullptr);
}
