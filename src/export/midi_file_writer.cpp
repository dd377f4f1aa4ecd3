/*
 * Turns a performance into the bytes of a two-track MIDI file and passes them to a sink or to a
 * file on disk. MidiFileBytes builds the whole file in memory, so a sink gets it in one write and
 * the track lengths can be filled in afterwards. The first event sets the division, the opening
 * tempo and the time signature; WriteNoteEvents then walks the events in order, carrying the time
 * not yet written from one to the next. The drone track spans the introduction and the total
 * duration.
 */
#include "export/midi_file_writer.h"

#include <algorithm>
#include <string_view>

#include "export/export_file.h"
#include "language/categories.h"
#include "model/music_symbol.h"
#include "model/tune.h"
#include "model/tune_settings.h"
#include "platform/messages.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"

namespace {

// The largest number a delta time of four bytes can hold (about 74 hours of milliseconds).
constexpr std::uint64_t MAX_DELTA = 0x0FFFFFFF;
// The header's tempo sets the quarter note's length; the division follows from it so that a tick stays one
// millisecond. Outside this range the division would not be a positive count below 32768, or the tempo
// would not fit its three bytes; timing is the same at any tempo, only the notated beat differs.
constexpr int MIN_FILE_TEMPO = 5;
// At 5 with the factor 4/3 the quarter lasts 16000000 microseconds, under the three-byte limit of
// 16777215; at 30000 with 1/2 the division is exactly 1.
constexpr int MAX_FILE_TEMPO = 30000;
constexpr std::uint64_t MAX_TEMPO_VALUE = 0xFFFFFF;

constexpr std::string_view CREATED_BY = "Created by Tolvane.";
constexpr std::string_view COMPOSED_BY = "Composed By: ";

// The quarter note is a / b beats.
struct CBeatFactors {
    std::uint32_t a = 1;
    std::uint32_t b = 1;
};

// A quarter is 0.25 of a whole note, so a beat of 0.375 makes it 0.25 / 0.375 = 2/3 of a beat. The
// comparisons can be exact because these three lengths have exact binary values.
CBeatFactors BeatFactorsOf(double beatLength)
{
    if (beatLength == 0.375) {
        return {2, 3};
    }
    if (beatLength == 0.1875) {
        return {4, 3};
    }
    if (beatLength == 0.5) {
        return {1, 2};
    }
    return {1, 1};
}

// What the file takes an event on most scores (a slide, the new note and the old one's end); more
// only grows the buffer once.
constexpr std::size_t BYTES_PER_EVENT = 16;
// The header, the texts and the drone track around the events.
constexpr std::size_t BYTES_AROUND_EVENTS = 512;

class CMidiBytes {
public:
    explicit CMidiBytes(std::size_t expected) { m_bytes.reserve(expected); }

    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

    void Byte(int value) { m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF)); }
    void Text(std::string_view text)
    {
        for (const char c : text) {
            m_bytes.push_back(static_cast<std::uint8_t>(c));
        }
    }
    void BigEndian(std::uint64_t value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
            Byte(static_cast<int>((value >> shift) & 0xFF));
        }
    }
    // Seven bits to a byte, highest group first, the top bit set on all but the last: 1000 splits
    // into 7 and 0x68 and is written 0x87 0x68. The cap keeps the value within 28 bits, so groups
    // cannot overrun; the do loop writes one byte even for 0.
    void VariableLength(std::uint64_t value)
    {
        value = std::min(value, MAX_DELTA);
        std::uint8_t groups[4];
        int count = 0;
        do {
            groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        while (count > 1) {
            Byte(groups[--count] | 0x80);
        }
        Byte(groups[0]);
    }
    // Every event carries its status byte: no running status.
    void Channel(std::uint64_t delta, int status, int channel, int data1, int data2 = 0)
    {
        VariableLength(delta);
        Byte((status & 0xF0) | (channel & 0x0F));
        Byte(MidiDataByte(data1));
        // Program change and channel pressure (0xD0) carry one data byte; a second would be read
        // as the next delta time.
        if (status != MIDI_PROGRAM_CHANGE && status != 0xD0) {
            Byte(MidiDataByte(data2));
        }
    }
    void Meta(int type, std::string_view data)
    {
        VariableLength(0);
        Byte(0xFF);
        Byte(type);
        VariableLength(data.size());
        Text(data);
    }
    void Tempo(std::uint64_t microseconds)
    {
        VariableLength(0);
        Byte(0xFF);
        Byte(0x51);
        Byte(3);
        BigEndian(std::min(microseconds, MAX_TEMPO_VALUE), 3);
    }
    void TimeSignature(const CSoundEvent& event, std::uint64_t delta = 0)
    {
        const CBeatFactors factors = BeatFactorsOf(event.beatLength);
        VariableLength(delta);
        Byte(0xFF);
        Byte(0x58);
        Byte(4);
        Byte(event.beatsPerBar);
        Byte(event.beatUnit);
        // MIDI clocks per metronome click, at 24 to the quarter: a dotted quarter beat gives 24 *
        // 3 / 2 = 36, a half note 48. The 8 after it is the number of 32nd notes in a quarter.
        Byte(static_cast<int>(24 * factors.b / factors.a));
        Byte(8);
    }
    void EndOfTrack()
    {
        VariableLength(0);
        Byte(0xFF);
        Byte(0x2F);
        Byte(0);
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

bool IsTieEnd(const CSoundEvent& event) { return event.symbol && event.symbol->IsTieEnd(); }

bool IsRest(const CSoundEvent& event) { return event.symbol && event.symbol->GetCategory() == CAT_REST; }

// pending is time that has passed but is not yet written; exactly one message must spend it, or
// all later notes shift. With an introduction of 1000, pitch 60 for 200 and then 62 for 100 give
// these deltas: on 60 at 1000, portamento at 0, on 62 at 200, off 60 at 0, off 62 at 100.
void WriteNoteEvents(CMidiBytes& out, const CPerformance& performance, const CMidiFileSettings& settings)
{
    if (performance.IsEmpty()) {
        return;
    }
    const int volume = settings.chanterVolume;
    int previous = 0;
    std::uint64_t pending = static_cast<std::uint64_t>(std::max(0, settings.droneIntroduction));
    // MidiFileBytes has already written the first event's time signature, so only a change from it
    // is written here.
    int lastBeats = performance[0].beatsPerBar;
    int lastUnit = performance[0].beatUnit;
    for (std::size_t i = 0; i < performance.GetSize(); ++i) {
        const CSoundEvent& event = performance[i];
        if (event.beatsPerBar != lastBeats || event.beatUnit != lastUnit) {
            // The new time takes effect where this event starts, not where the one before it did.
            out.TimeSignature(event, pending);
            pending = 0;
            lastBeats = event.beatsPerBar;
            lastUnit = event.beatUnit;
        }
        const bool samePitch = event.pitch == previous;
        const bool newPitch = i > 0 && !samePitch;
        // A tie goes on sounding only where there is a note of its pitch to continue; a tie end on a new
        // pitch is struck like any note, so that its time is not lost.
        const bool holdsTie = IsTieEnd(event) && (samePitch || i == 0);
        if (newPitch) {
            out.Channel(0, MIDI_CONTROL_CHANGE, CHANTER_CHANNEL, MIDI_CONTROL_PORTAMENTO, previous);
        } else if (samePitch && !holdsTie) {
            // A repeated pitch is released before it is struck again. The release spends the
            // pending time, so the note-on below follows at 0.
            out.Channel(pending, MIDI_NOTE_OFF, CHANTER_CHANNEL, previous, volume);
        }
        if (holdsTie) {
            // The program is the one set at the start of the track; the message carries the
            // pending time while the note sounds on.
            out.Channel(pending, MIDI_PROGRAM_CHANGE, CHANTER_CHANNEL, settings.chanterInstrument);
        } else {
            // A rest goes out as a note-on of velocity 0, which MIDI takes as a note-off, so it is
            // silent yet keeps its place in the timing and in previous.
            out.Channel(samePitch ? 0 : pending, MIDI_NOTE_ON, CHANTER_CHANNEL, event.pitch,
                        IsRest(event) ? 0 : volume);
        }
        if (newPitch) {
            // The old note ends after the new one has started, at the same tick, so there is no
            // gap between them.
            out.Channel(0, MIDI_NOTE_OFF, CHANTER_CHANNEL, previous, volume);
        }
        pending = event.duration;
        previous = event.pitch & 0xFF;
    }
    // The last event has no successor to end it, so its duration is spent here.
    out.Channel(pending, MIDI_NOTE_OFF, CHANTER_CHANNEL, previous, volume);
}

// Track chunk around events written by fill; the length is known only once they are.
template <class Fill>
void Track(CMidiBytes& out, Fill fill)
{
    out.Text("MTrk");
    // Kept as an index, not a pointer, because the buffer may move as fill makes it grow.
    const std::size_t lengthAt = out.Bytes().size();
    out.BigEndian(0, 4);
    fill();
    const std::uint64_t length = out.Bytes().size() - lengthAt - 4;
    for (int i = 0; i < 4; ++i) {
        out.Bytes()[lengthAt + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((length >> (24 - 8 * i)) & 0xFF);
    }
}

}  // namespace

CMidiFileSettings MidiFileSettingsOf(const CInstrumentMappings& instruments,
                                     const std::vector<std::unique_ptr<CTune>>& tunes, int chanterVolume,
                                     int tenorVolume, int bassVolume)
{
    CMidiFileSettings settings;
    settings.chanterInstrument = instruments.chanterInstrument;
    settings.droneInstrument = instruments.droneInstrument;
    settings.tenorDroneNote = instruments.tenorDroneNote;
    settings.bassDroneNote = instruments.bassDroneNote;
    settings.droneIntroduction = instruments.droneIntroduction;
    settings.chanterVolume = chanterVolume;
    settings.tenorVolume = tenorVolume;
    settings.bassVolume = bassVolume;
    if (!tunes.empty()) {
        settings.title = tunes.front()->GetTextOfType('T');
        settings.composer = tunes.front()->GetTextOfType('M');
        settings.footer = tunes.front()->GetTextOfType('F');
    }
    return settings;
}

std::vector<std::uint8_t> MidiFileBytes(const CPerformance& performance, const CMidiFileSettings& settings)
{
    // Serves as the first event when there is none, so an empty performance still gets a header
    // and both tracks.
    CSoundEvent first;
    first.tempo = 90;
    if (!performance.IsEmpty()) {
        first = performance[0];
    }
    const CBeatFactors factors = BeatFactorsOf(first.beatLength);
    const std::uint64_t tempo = static_cast<std::uint64_t>(std::clamp(first.tempo, MIN_FILE_TEMPO, MAX_FILE_TEMPO));

    CMidiBytes out(BYTES_PER_EVENT * performance.GetSize() + BYTES_AROUND_EVENTS + settings.title.size() +
                   settings.composer.size() + settings.footer.size());
    out.Text("MThd");
    out.BigEndian(6, 4);
    out.BigEndian(1, 2);
    out.BigEndian(2, 2);
    // Ticks per quarter note. At 80 beats of 0.375 a minute this is 60000 * 2 / (80 * 3) = 500,
    // and the tempo below is 500000 microseconds, so a tick is 1000 microseconds.
    out.BigEndian(60000u * factors.a / (tempo * factors.b), 2);

    Track(out, [&] {
        out.TimeSignature(first);
        out.Tempo(60000000u * factors.a / (tempo * factors.b));
        out.Channel(0, MIDI_PROGRAM_CHANGE, CHANTER_CHANNEL, settings.chanterInstrument);
        out.Meta(0x03, settings.title);
        out.Meta(0x01, CREATED_BY);
        out.Meta(0x02, std::string(COMPOSED_BY) + settings.composer + "." + settings.footer);
        WriteNoteEvents(out, performance, settings);
        out.EndOfTrack();
    });

    Track(out, [&] {
        const double beatLength = first.beatLength > 0.0 ? first.beatLength : 0.25;
        const double microseconds = 60000000.0 / static_cast<double>(tempo) * (0.25 / beatLength);
        // Compared as a double first, since converting one too large for the integer type is
        // undefined.
        out.Tempo(microseconds >= static_cast<double>(MAX_TEMPO_VALUE) ? MAX_TEMPO_VALUE
                                                                       : static_cast<std::uint64_t>(microseconds));
        out.Channel(0, MIDI_PROGRAM_CHANGE, BASS_DRONE_CHANNEL, settings.droneInstrument);
        // Both drones share one channel in the file; their volumes become velocities.
        out.Channel(0, MIDI_NOTE_ON, BASS_DRONE_CHANNEL, settings.tenorDroneNote, settings.tenorVolume);
        out.Channel(0, MIDI_NOTE_ON, BASS_DRONE_CHANNEL, settings.bassDroneNote, settings.bassVolume);
        // The drones start at 0 and sound through the introduction, while the chanter still waits.
        // With an introduction of 1000 and a total duration of 300 they end at 1300.
        const std::uint64_t droneEnd =
            static_cast<std::uint64_t>(std::max(0, settings.droneIntroduction)) + performance.TotalDuration();
        out.Channel(droneEnd, MIDI_NOTE_OFF, BASS_DRONE_CHANNEL, settings.tenorDroneNote, settings.tenorVolume);
        out.Channel(0, MIDI_NOTE_OFF, BASS_DRONE_CHANNEL, settings.bassDroneNote, settings.bassVolume);
        out.EndOfTrack();
    });
    // Bytes returns a reference, so without the move the whole buffer would be copied; out is not
    // used again.
    return std::move(out.Bytes());
}

bool WriteMidiFile(CByteSink& sink, const CPerformance& performance, const CMidiFileSettings& settings)
{
    const std::vector<std::uint8_t> bytes = MidiFileBytes(performance, settings);
    return sink.Write(bytes.data(), bytes.size());
}

bool WriteMidiFile(const std::string& path, const CPerformance& performance, const CMidiFileSettings& settings)
{
    CExportFile file;
    if (!file.Create(path)) {
        return false;
    }
    if (!WriteMidiFile(file, performance, settings)) {
        file.Discard();
        return false;
    }
    return file.Close();
}

// To be asked before exporting: ExportMidiFile does not test for this itself and would write a
// file with drones and texts but no notes.
bool RefuseEmptyMidiExport(const CPerformance& performance)
{
    if (!performance.IsEmpty()) {
        return false;
    }
    ShowMessage(MIDI_EMPTY_TUNE_TEXT);
    return true;
}

bool ExportMidiFile(const std::string& path, const CPerformance& performance, const CMidiFileSettings& settings)
{
    if (WriteMidiFile(path, performance, settings)) {
        return true;
    }
    ShowMessage(MIDI_SAVE_ERROR_TEXT, MIDI_SAVE_ERROR_CAPTION);
    return false;
}

std::string ProposedMidiFileName(const std::string& documentPath)
{
    // The + 1 keeps the dot, since the extension constant has none: set.old.abc becomes set.mid.
    const std::size_t dot = documentPath.find('.');
    return dot == std::string::npos ? std::string(MIDI_FILE_EXTENSION)
                                    : documentPath.substr(0, dot + 1) + MIDI_FILE_EXTENSION;
}
