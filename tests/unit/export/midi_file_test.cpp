/*
 * Checks the MIDI export by building performances, from score text or from single hand-made
 * events, turning them into file bytes and reading those bytes back with a parser written here.
 * Most tests compare the parsed events as hex text with absolute ticks, where one tick stands for
 * about a millisecond. The small score is also held against a golden file and, where the tools are
 * installed, against a Python reader and a synthesiser. Tests that write files share a fixture
 * which gives each of them a temporary folder of its own.
 */
#include "export/midi_file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unit/playback/playback_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the text and the type letter vary; the text goes between the quotes unescaped, so it must
// not hold a quote itself.
std::string TextItemLine(const std::string& text, char type)
{
    return "\"" + text + "\",(" + type + ",L,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
}

// One event of a track as read back: absolute tick and the bytes after the delta time.
struct CReadEvent {
    std::uint64_t tick = 0;
    Bytes bytes;
};

// ok turns true only when the whole input was consumed; until then problem tells what failed.
// tracks is the count claimed by the header, while track holds the tracks parsed so far, so the
// two agree only after a full read.
struct CReadFile {
    bool ok = false;
    std::string problem;
    int format = 0;
    int tracks = 0;
    int division = 0;
    std::vector<std::vector<CReadEvent>> track;
};

// A reader of its own, strict where the writer must be: lengths add up, every event has its status
// byte, data bytes stay below 0x80, each track ends with its end-of-track event.
CReadFile ReadMidi(const Bytes& b)
{
    CReadFile file;
    std::size_t pos = 0;
    auto need = [&](std::size_t n) { return pos + n <= b.size(); };
    // Reads n bytes, highest first, and moves pos past them. It does not check the bounds itself,
    // so each use follows a need() that covers its bytes: the 14 asked for at the start cover the
    // whole file header.
    auto be = [&](int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v = (v << 8) | b[pos++];
        }
        return v;
    };
    // Reads a variable-length number, seven bits to a byte with the top bit set on all but the
    // last: 81 48 gives 1 * 128 + 72 = 200. More than four bytes is refused, which limits a value
    // to 0x0FFFFFFF.
    auto vlq = [&](std::uint64_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!need(1)) {
                return false;
            }
            const std::uint8_t c = b[pos++];
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80)) {
                return true;
            }
        }
        return false;
    };
    // Returns a copy of what was read so far, with ok still false and the byte position in the
    // message.
    auto fail = [&](const std::string& why) {
        file.problem = why + " at " + std::to_string(pos);
        return file;
    };
    if (!need(14) || std::string(b.begin(), b.begin() + 4) != "MThd") {
        return fail("no header");
    }
    pos = 4;
    if (be(4) != 6) {
        return fail("header length");
    }
    file.format = static_cast<int>(be(2));
    file.tracks = static_cast<int>(be(2));
    file.division = static_cast<int>(be(2));
    for (int t = 0; t < file.tracks; ++t) {
        if (!need(8) ||
            std::string(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4) != "MTrk") {
            return fail("no track");
        }
        pos += 4;
        const std::size_t length = be(4);
        const std::size_t end = pos + length;
        if (end > b.size()) {
            return fail("track length");
        }
        std::vector<CReadEvent> events;
        std::uint64_t tick = 0;
        bool ended = false;
        while (pos < end) {
            std::uint64_t delta = 0;
            // Once the end-of-track event has been seen, anything further inside the track's
            // length is an error.
            if (ended || !vlq(delta) || !need(1)) {
                return fail("event");
            }
            tick += delta;
            CReadEvent event;
            event.tick = tick;
            const std::uint8_t status = b[pos];
            // MIDI lets an event omit a status byte equal to the one before it; this reader
            // refuses that, so the event bytes compared in the tests are always complete.
            if (status < 0x80) {
                return fail("running status");
            }
            std::size_t size = 0;
            if (status == 0xFF) {
                // The length of a meta event follows the FF and the type byte. vlq moves pos to
                // the first content byte, so the size is those leading bytes plus the content: FF
                // 51 03 with three bytes makes 6. Then pos goes back to the status byte, where the
                // common code below expects it.
                std::size_t at = pos + 2;
                std::uint64_t length = 0;
                pos = at;
                if (!vlq(length)) {
                    return fail("meta length");
                }
                size = pos - (at - 2) + length;
                pos = at - 2;
                ended = b[pos + 1] == 0x2F;
            } else {
                // Program change (Cn) and channel pressure (Dn) carry one data byte, the other
                // channel messages two.
                size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
                // The bound on b.size() only keeps the loop inside the buffer; an event that runs
                // past its track is caught by the size check below.
                for (std::size_t i = 1; i < size && pos + i < b.size(); ++i) {
                    if (b[pos + i] >= 0x80) {
                        return fail("data byte");
                    }
                }
            }
            if (pos + size > end) {
                return fail("event size");
            }
            event.bytes.assign(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos + size));
            pos += size;
            events.push_back(event);
        }
        if (!ended || pos != end) {
            return fail("end of track");
        }
        file.track.push_back(events);
    }
    // Bytes after the last announced track make the file invalid, although every track was read
    // without error.
    file.ok = pos == b.size();
    if (!file.ok) {
        file.problem = "trailing bytes";
    }
    return file;
}

// Writes sixteen bytes to a line, with a newline instead of a space after the last byte, so a
// golden file built from it ends in a newline.
std::string Hex(const Bytes& bytes)
{
    std::string out;
    char cell[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof(cell), "%02X", bytes[i]);
        out += cell;
        out += (i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ";
    }
    return out;
}

// Drops the final newline, which leaves one line for up to sixteen bytes, enough for the single
// events compared here. Empty input gives an empty string.
std::string HexOf(const Bytes& bytes) { return Hex(bytes).substr(0, bytes.empty() ? 0 : Hex(bytes).size() - 1); }

// Sets the three texts and leaves instruments, volumes and the drones' introduction at the
// defaults of CMidiFileSettings.
CMidiFileSettings DefaultSettings()
{
    CMidiFileSettings settings;
    settings.title = "Small Tune";
    settings.composer = "A Piper";
    settings.footer = "Trad";
    return settings;
}

// The defaults describe a 2/4 bar at 90 beats a minute. beatLength is a fraction of a whole note,
// so 0.25 is a quarter, and beatUnit is the power of two a MIDI time signature stores: 2 for
// quarters, 3 for eighths.
CSoundEvent Event(int pitch, std::uint32_t duration, int tempo = 90, double beatLength = 0.25, int beats = 2,
                  int unit = 2)
{
    CSoundEvent event;
    event.pitch = pitch;
    event.duration = duration;
    event.tempo = tempo;
    event.beatLength = beatLength;
    event.beatsPerBar = beats;
    event.beatUnit = unit;
    return event;
}

// Catches standard output only, unless the command redirects the rest itself. status receives the
// raw value of pclose, fit for a comparison with 0 but not an exit code. It stays untouched when
// the pipe cannot be opened, which is why HaveMido presets it to -1.
std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe)) {
        out += buffer;
    }
    const int rc = pclose(pipe);
    if (status) {
        *status = rc;
    }
    return out;
}

// Asks the same interpreter that later runs the reading script, as another Python on the search
// path might have different modules.
bool HaveMido()
{
    int status = -1;
    RunCommand("/usr/bin/python3 -c 'import mido' 2>/dev/null", &status);
    return status == 0;
}

class MidiFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test processes running at the same time
        // out of each other's folders.
        m_dir =
            std::filesystem::temp_directory_path() / ("tlv_midi_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that never reached TearDown
        // is cleared first.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

// The small score of the golden file: a doubling, a tie, a rest and a change to 6/8.
const std::vector<std::string> kSmallHeader = {TextItemLine("Small Tune", 'T'), TextItemLine("A Piper", 'M'),
                                               TextItemLine("Trad", 'F'), "TuneTempo,90"};
const std::vector<std::string> kSmallStaves = {"& 2_4 LA_4 dbe E_4 ^t E_4 ! 6_8 REST_8 C_8 D_8 !I"};

// The score is built in place, so the caller can ask it for the performance and its total duration
// afterwards. The build is checked with EXPECT_TRUE because a fatal assertion needs a function
// that returns void.
Bytes SmallScoreBytes(CPlaybackScore& score)
{
    EXPECT_TRUE(score.Build());
    const CMidiFileSettings settings =
        MidiFileSettingsOf(score.Settings().Instruments(), score.Tunes(), INITIAL_CHANTER_VOLUME, INITIAL_TENOR_VOLUME,
                           INITIAL_BASS_VOLUME);
    return MidiFileBytes(score.Performance(), settings);
}

TEST_F(MidiFileTest, SmallScoreBytesMatchTheGolden)
{
    CPlaybackScore score(ScoreText(kSmallHeader, kSmallStaves));
    const Bytes bytes = SmallScoreBytes(score);
    const std::string golden =
        "# A 2/4 tune with a doubling, a tie, a rest and a change to 6/8, as a MIDI file.\n" + Hex(bytes);
    EXPECT_EQ(CompareWithGolden("playback/small_score_mid.hex", golden), "");

    // The checks on the parsed file do not depend on the golden text, so a golden file rewritten
    // with wrong bytes still fails here.
    const CReadFile file = ReadMidi(bytes);
    ASSERT_TRUE(file.ok) << file.problem;
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.tracks, 2);
    // At 90 beats a minute a quarter lasts 60000 / 90 = 666 ms, and as many ticks are given to it.
    // The tempo event holds the same length in microseconds: 0A 2C 2A is 666666.
    EXPECT_EQ(file.division, 666);
    const std::vector<CReadEvent>& chanter = file.track[0];
    ASSERT_GE(chanter.size(), 7u);
    EXPECT_EQ(HexOf(chanter[0].bytes), "FF 58 04 02 02 18 08");
    EXPECT_EQ(HexOf(chanter[1].bytes), "FF 51 03 0A 2C 2A");
    EXPECT_EQ(HexOf(chanter[2].bytes), "C0 47");
    // The three bytes skipped are FF, the text type and a length that fits in one byte.
    EXPECT_EQ(std::string(chanter[3].bytes.begin() + 3, chanter[3].bytes.end()), "Small Tune");
    EXPECT_EQ(std::string(chanter[4].bytes.begin() + 3, chanter[4].bytes.end()), "Created by Tolvane.");
    EXPECT_EQ(std::string(chanter[5].bytes.begin() + 3, chanter[5].bytes.end()), "Composed By: A Piper.Trad");
    // The chanter enters after the drones' introduction.
    EXPECT_EQ(HexOf(chanter[6].bytes), "90 39 7F");
    EXPECT_EQ(chanter[6].tick, 1000u);
    const std::vector<CReadEvent>& drones = file.track[1];
    ASSERT_EQ(drones.size(), 7u);
    EXPECT_EQ(HexOf(drones[0].bytes), "FF 51 03 0A 2C 2A");
    EXPECT_EQ(HexOf(drones[1].bytes), "C1 47");
    EXPECT_EQ(HexOf(drones[2].bytes), "91 2D 4D");
    EXPECT_EQ(HexOf(drones[3].bytes), "91 21 26");
    EXPECT_EQ(HexOf(drones[4].bytes), "81 2D 4D");
    // The drones sound from tick 0 through the introduction and the whole tune, so they stop 1000
    // ticks after its total duration.
    EXPECT_EQ(drones[4].tick, 1000 + score.Performance().TotalDuration());
    EXPECT_EQ(HexOf(drones[5].bytes), "81 21 26");
    EXPECT_EQ(HexOf(drones[6].bytes), "FF 2F 00");
}

TEST_F(MidiFileTest, TimingFromTheFirstEvent)
{
    struct Case {
        CSoundEvent first;
        int division;
        std::string tempo;
        std::string timeSignature;
    };
    // The quarter's length follows from the tempo and the beat length. For 6/8 at 60, a beat of
    // 0.375 lasts 1000 ms, so a quarter lasts 1000 * 0.25 / 0.375 = 666 ms. The third time
    // signature value counts 24 clocks to a quarter, hence 36 (0x24) for that beat. At tempo 1 a
    // quarter would need 60000000 microseconds, more than the three tempo bytes hold; 12000 ticks
    // with 12000000 microseconds still make a tick one millisecond.
    const Case cases[] = {
        {Event(57, 666, 90, 0.25, 2, 2), 666, "FF 51 03 0A 2C 2A", "FF 58 04 02 02 18 08"},
        {Event(57, 333, 60, 0.375, 6, 3), 666, "FF 51 03 0A 2C 2A", "FF 58 04 06 03 24 08"},
        {Event(57, 333, 60, 0.5, 3, 1), 500, "FF 51 03 07 A1 20", "FF 58 04 03 01 30 08"},
        {Event(57, 333, 60, 0.1875, 6, 4), 1333, "FF 51 03 14 58 55", "FF 58 04 06 04 12 08"},
        // Tempos a file cannot hold: the header keeps one tick to the millisecond all the same.
        {Event(57, 333, 1), 12000, "FF 51 03 B7 1B 00", "FF 58 04 02 02 18 08"},
        {Event(57, 333, 100000), 2, "FF 51 03 00 07 D0", "FF 58 04 02 02 18 08"},
    };
    for (const Case& c : cases) {
        CPerformance performance;
        performance.Append(c.first);
        const CReadFile file = ReadMidi(MidiFileBytes(performance, DefaultSettings()));
        ASSERT_TRUE(file.ok) << file.problem;
        EXPECT_EQ(file.division, c.division) << c.first.tempo;
        EXPECT_EQ(HexOf(file.track[0][0].bytes), c.timeSignature);
        EXPECT_EQ(HexOf(file.track[0][1].bytes), c.tempo);
    }
}

TEST_F(MidiFileTest, NoteRules)
{
    CPlaybackScore score(ScoreText({"InstrumentMappings,(71,71,45,33,2000,60,70)"},
                                   {"& 2_4 LA_4 ^t LA_4 LA_4 B_4 REST_4 ! 6_8 C_8 !I"}));
    ASSERT_TRUE(score.Build());
    // A chanter volume of 100 differs from the 127 seen in the other tests, so the velocity 64 in
    // hex shows that the given setting was used.
    CMidiFileSettings settings = MidiFileSettingsOf(score.Settings().Instruments(), score.Tunes(), 100, 77, 38);
    const CReadFile file = ReadMidi(MidiFileBytes(score.Performance(), settings));
    ASSERT_TRUE(file.ok) << file.problem;
    std::vector<std::string> notes;
    // The first six events of the chanter's track are the time signature, the tempo, the program
    // change and three texts; the notes follow them.
    for (std::size_t i = 6; i < file.track[0].size(); ++i) {
        notes.push_back(std::to_string(file.track[0][i].tick) + " " + HexOf(file.track[0][i].bytes));
    }
    // Quarters in 2/4 are 666 ticks apart. In 6/8 the beat of 666 ticks is a dotted quarter, so
    // the closing eighth lasts a third of it, 222 ticks, from 5330 to 5552. B0 54 is the
    // portamento control, whose value names the note to glide from; it is written at the old
    // note's start, and the new note carries the time in between.
    const std::vector<std::string> expected = {
        "2000 90 39 64",  // first note after a 2000 ms introduction
        "2666 C0 47",     // the tied note: no new strike, the program change carries the time
        "3332 80 39 64",
        "3332 90 39 64",  // a repeated note is stopped and struck again
        "3332 B0 54 39",
        "3998 90 3B 64",
        "3998 80 39 64",  // legato: portamento, new note, old note off
        "4664 80 3B 64",
        "4664 90 3B 00",              // a rest is a note without velocity
        "5330 FF 58 04 06 03 24 08",  // 6/8 from the first note in it
        "5330 B0 54 3B",
        "5330 90 3C 64",
        "5330 80 3B 64",
        "5552 80 3C 64",  // the closing note off
        "5552 FF 2F 00",
    };
    EXPECT_EQ(notes, expected);
    // Index 4 is the first drone note off, after the tempo, the program change and two note ons.
    EXPECT_EQ(file.track[1][4].tick, 2000 + score.Performance().TotalDuration());
}

TEST_F(MidiFileTest, ATieOnANewPitchKeepsItsTime)
{
    CPlaybackScore score(ScoreText({}, {"& 2_4 LA_4 ^t B_4 !I"}));
    ASSERT_TRUE(score.Build());
    // Without this check the test would prove nothing if the score did not mark the second note as
    // the end of a tie.
    ASSERT_TRUE(score.Performance()[1].symbol && score.Performance()[1].symbol->IsTieEnd());
    CMidiFileSettings settings = DefaultSettings();
    settings.droneIntroduction = 0;
    const CReadFile file = ReadMidi(MidiFileBytes(score.Performance(), settings));
    ASSERT_TRUE(file.ok) << file.problem;
    std::vector<std::string> notes;
    for (std::size_t i = 6; i < file.track[0].size(); ++i) {
        notes.push_back(std::to_string(file.track[0][i].tick) + " " + HexOf(file.track[0][i].bytes));
    }
    // A tie only suppresses the new strike when the pitch stays the same. Here it changes from 39
    // to 3B, so the second note is struck at 666 like any legato note and ends at 1332.
    EXPECT_EQ(notes, (std::vector<std::string>{"0 90 39 7F", "0 B0 54 39", "666 90 3B 7F", "666 80 39 7F",
                                               "1332 80 3B 7F", "1332 FF 2F 00"}));
}

TEST_F(MidiFileTest, DeltaTimesAndTexts)
{
    CPerformance performance;
    // The values lie on both sides of each step in the length of a delta time: 127 is the largest
    // in one byte, 16383 in two and 0x0FFFFFFF in four. The last one is beyond what four bytes can
    // hold.
    const std::uint32_t durations[] = {0, 127, 128, 16383, 16384, 0x0FFFFFFF, 0xFFFFFFFF};
    int pitch = 50;
    for (std::uint32_t duration : durations) {
        // A new pitch each time gives every event its own note on, so the start ticks below show
        // each delta.
        performance.Append(Event(pitch++, duration));
    }
    CMidiFileSettings settings = DefaultSettings();
    settings.droneIntroduction = 0;
    settings.footer.clear();
    settings.title = std::string(200, 'x');
    const Bytes bytes = MidiFileBytes(performance, settings);
    const CReadFile file = ReadMidi(bytes);
    ASSERT_TRUE(file.ok) << file.problem;
    // A title longer than 127 bytes takes a two-byte length.
    EXPECT_EQ(HexOf(Bytes(file.track[0][3].bytes.begin(), file.track[0][3].bytes.begin() + 4)), "FF 03 81 48");
    EXPECT_EQ(std::string(file.track[0][5].bytes.begin() + 3, file.track[0][5].bytes.end()), "Composed By: A Piper.");
    std::vector<std::uint64_t> noteOns;
    for (const CReadEvent& event : file.track[0]) {
        if ((event.bytes[0] & 0xF0) == 0x90) {
            noteOns.push_back(event.tick);
        }
    }
    // Each start is the sum of the durations before it: 127 + 128 = 255, then 255 + 16383 = 16638,
    // and 16638 + 16384 = 33022.
    const std::vector<std::uint64_t> expected = {0, 0, 127, 255, 16638, 33022, 33022 + 0x0FFFFFFF};
    EXPECT_EQ(noteOns, expected);
    // The longest duration stops at the largest delta a file can hold, and so do the drones.
    EXPECT_EQ(file.track[0].back().tick, 33022u + 2 * 0x0FFFFFFFu);
    EXPECT_EQ(file.track[1][4].tick, 0x0FFFFFFFu);
}

// Values outside 0 to 127 are expected at the nearer end of the range, and a negative introduction
// counts as none. The second pitch, -4, is covered by ReadMidi, which fails on a data byte of 0x80
// or more.
TEST_F(MidiFileTest, OutOfRangeNotesStayDataBytes)
{
    CPerformance performance;
    performance.Append(Event(300, 100));
    performance.Append(Event(-4, 100));
    CMidiFileSettings settings = DefaultSettings();
    settings.chanterInstrument = 200;
    settings.chanterVolume = 500;
    settings.tenorDroneNote = -1;
    settings.droneIntroduction = -50;
    const CReadFile file = ReadMidi(MidiFileBytes(performance, settings));
    ASSERT_TRUE(file.ok) << file.problem;
    EXPECT_EQ(HexOf(file.track[0][2].bytes), "C0 7F");
    EXPECT_EQ(HexOf(file.track[0][6].bytes), "90 7F 7F");
    EXPECT_EQ(file.track[0][6].tick, 0u);
    EXPECT_EQ(HexOf(file.track[1][2].bytes), "91 00 4D");
}

TEST_F(MidiFileTest, WritesAtomicallyAndReportsFailures)
{
    CPerformance performance;
    performance.Append(Event(57, 666));
    const CMidiFileSettings settings = DefaultSettings();
    CCapturingMessageSink messages;
    // Declared after messages, so it is destroyed before the sink it points to.
    CScopedMessageSink scope(&messages);

    const std::string path = PathOf("tune.mid");
    {
        // The inner block closes the stream, so the old contents are on disk before the export has
        // to replace them.
        std::ofstream old(path, std::ios::binary);
        old << "old contents";
    }
    ASSERT_TRUE(ExportMidiFile(path, performance, settings));
    EXPECT_EQ(ReadFileBytes(path),
              std::string(reinterpret_cast<const char*>(MidiFileBytes(performance, settings).data()),
                          MidiFileBytes(performance, settings).size()));
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_FALSE(ExportMidiFile(PathOf("missing/tune.mid"), performance, settings));
    // A folder in the way of the file: the write fails and the folder is left alone.
    std::filesystem::create_directories(PathOf("folder.mid/inside"));
    EXPECT_FALSE(ExportMidiFile(PathOf("folder.mid"), performance, settings));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder.mid/inside")));
    // Two failed exports, two messages; the successful one before them added none.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "Error in saving the midi file!");
    EXPECT_EQ(messages.Messages()[0].caption, "Midi File Save");
    // Neither the export that succeeded nor those that failed may leave a file with .~ in its name
    // behind.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
    }

    // Refuses every write, so the failure has to come back through WriteMidiFile's result without
    // a real disk error.
    struct CFullDisk : CByteSink {
        bool Write(const std::uint8_t*, std::size_t) override { return false; }
    } full;
    EXPECT_FALSE(WriteMidiFile(full, performance, settings));
}

TEST_F(MidiFileTest, EmptyTuneIsRefused)
{
    CCapturingMessageSink messages;
    CScopedMessageSink scope(&messages);
    CPerformance performance;
    EXPECT_TRUE(RefuseEmptyMidiExport(performance));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "The tune is empty.\nNothing will be saved to disk!.");
    performance.Append(Event(57, 1));
    // With one event the export is no longer refused, and the message count stays at one because
    // nothing is reported.
    EXPECT_FALSE(RefuseEmptyMidiExport(performance));
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST(MidiFileName, ProposedFromTheDocumentPath)
{
    // The expected names keep what stands before the first dot, so a.b.tvs gives a.mid, and a name
    // without a dot comes out as mid alone.
    EXPECT_EQ(ProposedMidiFileName("/music/reel.tvs"), "/music/reel.mid");
    EXPECT_EQ(ProposedMidiFileName("reel"), "mid");
    EXPECT_EQ(ProposedMidiFileName("a.b.tvs"), "a.mid");
}

// An independent reader and a synthesiser take the file as a MIDI file.
TEST_F(MidiFileTest, ReadersAndSynthesiserAcceptTheFile)
{
    CPlaybackScore score(ScoreText(kSmallHeader, kSmallStaves));
    const Bytes bytes = SmallScoreBytes(score);
    const std::string path = PathOf("small.mid");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!HaveMido()) {
        // The skip leaves the test at once, so the synthesiser is not tried either.
        GTEST_SKIP() << "python3-mido is not installed";
    }
    int status = -1;
    const std::string read =
        RunCommand("/usr/bin/python3 '" + TestDataPath("playback/read_midi.py") + "' '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << read;
    // The expected listing is worked out from the performance by the rules of NoteRules, not from
    // the writer's bytes. It has to follow the order of events in the file, since the two texts
    // are compared as a whole.
    std::string expected = "type 1 tracks 2 ticks 666\ntime_signature 0 2 4 24 0\ntempo 0 666666\n";
    // Each note starts where the one before it began plus its duration; the legato overlap puts the new
    // note's start before the old note's end at the same tick.
    std::uint64_t tick = 1000;
    int previous = -1;
    for (const CSoundEvent& event : score.Performance().Events()) {
        const bool tie = event.symbol && event.symbol->IsTieEnd() && event.pitch == previous;
        if (!tie) {
            // A repeated pitch is stopped before it is struck again; in the other order the note
            // off would silence the new note.
            if (event.pitch == previous) {
                expected += "note_off 0 0 " + std::to_string(previous) + " 127 " + std::to_string(tick) + "\n";
            }
            const int velocity = event.symbol && event.symbol->GetCategory() == 30 ? 0 : 127;
            // The search in the text written so far lets the change to 6/8 appear once, at the
            // first event in it.
            if (event.beatUnit != 2 && expected.find("time_signature 0 6") == std::string::npos) {
                expected += "time_signature 0 6 8 36 " + std::to_string(tick) + "\n";
            }
            expected += "note_on 0 0 " + std::to_string(event.pitch) + " " + std::to_string(velocity) + " " +
                        std::to_string(tick) + "\n";
            if (previous >= 0 && event.pitch != previous) {
                expected += "note_off 0 0 " + std::to_string(previous) + " 127 " + std::to_string(tick) + "\n";
            }
        }
        // A tied event writes no line but still moves the time on, which is how it lengthens the
        // note before it.
        tick += event.duration;
        previous = event.pitch;
    }
    expected += "note_off 0 0 " + std::to_string(previous) + " 127 " + std::to_string(tick) + "\n";
    expected += "tempo 1 666666\nnote_on 1 1 45 77 0\nnote_on 1 1 33 38 0\nnote_off 1 1 45 77 " + std::to_string(tick) +
                "\nnote_off 1 1 33 38 " + std::to_string(tick) + "\n";
    // The last line is split off because its duration is a fraction and is compared with a
    // tolerance, while the rest must match exactly.
    const std::string seconds = read.substr(read.rfind("seconds"));
    EXPECT_EQ(read.substr(0, read.rfind("seconds")), expected);
    // 666666 microseconds per 666 ticks: each tick lasts just over a millisecond.
    EXPECT_NEAR(std::atof(seconds.substr(8).c_str()), static_cast<double>(tick) * 666666.0 / 666.0 / 1e6, 0.01);

    if (!std::filesystem::exists("/usr/bin/fluidsynth") ||
        !std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) {
        GTEST_SKIP() << "fluidsynth or its sound font is not installed";
    }
    const std::string wav = PathOf("small.wav");
    RunCommand(
        "/usr/bin/fluidsynth -ni -F '" + wav + "' /usr/share/sounds/sf2/TimGM6mb.sf2 '" + path + "' >/dev/null 2>&1",
        &status);
    ASSERT_EQ(status, 0);
    const std::string audio = ReadFileBytes(wav);
    // A plain WAV header takes 44 bytes, so more than 44100 bytes of sound must follow it.
    ASSERT_GT(audio.size(), 44u + 44100u);
    EXPECT_EQ(audio.substr(0, 4), "RIFF");
    EXPECT_EQ(audio.substr(8, 4), "WAVE");
    std::size_t loud = 0;
    for (std::size_t i = 44; i + 1 < audio.size(); i += 2) {
        // Samples are 16 bits, low byte first. The casts to unsigned char stop a negative char
        // from spreading its sign into the high byte, and the outer cast restores the sample's own
        // sign: FF FF becomes -1.
        const int sample = static_cast<std::int16_t>(static_cast<unsigned char>(audio[i]) |
                                                     (static_cast<unsigned char>(audio[i + 1]) << 8));
        loud += (sample > 1000 || sample < -1000) ? 1 : 0;
    }
    // A valid file could still be silent, so more than a thousand samples must rise clearly above
    // zero level.
    EXPECT_GT(loud, 1000u);
}

}  // namespace
