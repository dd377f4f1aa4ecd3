// From arbitrary score text to sound: the layout, the performance (repeats, endings, signs, tuplets,
// movements), the MIDI message list and the MIDI file, which a reader of its own must accept. The
// first byte chooses the output (bit 0: the speaker) and a selection (bits 1-3: every n-th symbol
// highlighted); the rest is the score text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/midi_file_writer.h"
#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "render/fake_music_metrics.h"
#include "render/music_view_core.h"

namespace {

// Drops the messages raised while a dictionary is loaded or a score is opened and played, because
// arbitrary text is expected to draw complaints and only a failed Check should count.
class CDiscardingSink : public CMessageSink {
public:
    void Show(const CMessage&) override {}
};

// Every play kind and every category the builder treats differently, with play data that exercise the
// duration codes and letters it must skip.
std::string FuzzDictionaryIni()
{
    // Pairs the pitch name used in a symbol's attributes with the letter used in its play data.
    // Case tells the octaves apart: LG plays as g and HG as G, LA as a and HA as A.
    static const char* const pitches[][2] = {{"LG", "g"}, {"LA", "a"}, {"B", "b"},  {"C", "c"}, {"D", "d"},
                                             {"E", "e"},  {"F", "f"},  {"HG", "G"}, {"HA", "A"}};
    std::string ini = "[FontMap1]\r\n";
    int code = 32;
    // Each call uses up one code, since the counter is captured by reference. The first entry
    // becomes "32=LG_4 (CAT_MELODY_NO_TAIL,LG,N,4) melody g4"; the nine pitches take 32 to 67, and
    // REST_4 starts the remaining symbols at 68.
    auto add = [&ini, &code](const std::string& value) { ini += std::to_string(code++) + "=" + value + "\r\n"; };
    for (const auto& pitch : pitches) {
        const std::string p = pitch[0];
        const std::string l = pitch[1];
        add(p + "_4 (CAT_MELODY_NO_TAIL," + p + ",N,4) melody " + l + "4");
        add(p + "_16 (CAT_MELODY_NO_TAIL," + p + ",N,16) melody " + l + "16");
        add(p + "r_8 (CAT_MELODY_RIGHT_TAIL," + p + ",R,8) melody " + l + "8");
        add(p + "l_8 (CAT_MELODY_LEFT_TAIL," + p + ",L,8) melody " + l + "8");
    }
    // Some entries are malformed on purpose: bad has an unknown letter with duration 0, odd has a
    // # with no note after it, empty has no notes at all, and grp mixes digits and punctuation
    // into its notes.
    const char* const others[] = {
        "REST_4 (CAT_REST,B,A,4) melody b4",
        "bad (CAT_MELODY_NO_TAIL,LA,N,4) melody x0",
        "& (CAT_G_CLEF,LG,A,0) no_sound",
        "! (CAT_BAR,LG,A,0) no_sound",
        "!t (CAT_BAR,LG,A,0) no_sound",
        "!I (CAT_END_SECTION,LG,A,0) no_sound",
        "''!I (CAT_END_SECTION,LG,A,0) no_sound",
        "I! (CAT_START_SECTION,LG,A,0) no_sound",
        "I!'' (CAT_START_SECTION,LG,A,0) no_sound",
        "2_4 (CAT_TIME_SIGNATURE,LG,A,0) no_sound",
        "6_8 (CAT_TIME_SIGNATURE,LG,A,0) no_sound",
        "C_ (CAT_TIME_SIGNATURE,LG,A,0) no_sound",
        "9_16 (CAT_TIME_SIGNATURE,LG,A,0) no_sound",
        "sharpc (CAT_NOTE_CHANGE,C,A,0) no_sound #c",
        "flatb (CAT_NOTE_CHANGE,B,A,0) no_sound $b",
        "odd (CAT_NOTE_CHANGE,B,A,0) no_sound #",
        "'1 (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'2 (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'22 (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'224 (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'28 (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'si (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'do (CAT_START_TIMELINE,LG,A,0) no_sound",
        "'bis (CAT_START_TIMELINE,LG,A,0) no_sound",
        "_' (CAT_END_TIMELINE,LG,A,0) no_sound",
        "_'bis (CAT_END_TIMELINE_BIS,LG,A,0) no_sound",
        "segno (CAT_SIGN,LG,A,0) no_sound",
        "fine (CAT_SIGN_REPEAT,LG,A,0) no_sound",
        "coda (CAT_SIGN_REPEAT,LG,A,0) no_sound",
        "codasection (CAT_SIGN_REPEAT,LG,A,0) no_sound",
        "dalsegno (CAT_SIGN_REPEAT,LG,A,0) no_sound",
        "dacapoalfine (CAT_SIGN_REPEAT,LG,A,0) no_sound",
        "dacapoalcoda (CAT_SIGN_REPEAT,LG,A,0) no_sound",
        "dbe (CAT_EMBELISHMENTS,E,A,0) embellishment Gef",
        "grp (CAT_EMBELISHMENTS,LG,A,0) embellishment q*d1g~e0x12",
        "gg (CAT_GRACENOTES,HG,A,0) embellishment G",
        "empty (CAT_EMBELISHMENTS,HG,A,0) embellishment",
        "over (CAT_PIOB_OVERNEXT,E,A,0) embellishment Ge3",
        "echo (CAT_PIOB_UNDERPREV,E,A,0) embellishment Ge3",
        "taor (CAT_PIOB_UNDERNEXT,LA,A,0) embellishment gdge",
        "mach (CAT_PIOB_UNDERNEXT_CAMACH,B,A,0) embellishment gbge",
        "'e (CAT_DOTS,E,A,0) dot",
        "''e (CAT_DOTS,E,A,0) doubledot",
        "ferm (CAT_FERMATA,LG,A,0) fermata",
        "^t (CAT_TIES,LG,A,0) no_sound",
        "^ts (CAT_TIES_START,LG,A,0) no_sound",
        "^te (CAT_TIES_END,LG,A,0) no_sound",
        "^3s (CAT_RUNS_OF_3_START,LG,A,0) no_sound",
        "^3e (CAT_RUNS_OF_3_END,LG,A,0) run_of_3",
        "^3 (CAT_RUNS_OF_3,LG,A,0) run_of_3",
        "^2 (CAT_DOTS,LG,A,0) duplet",
        "^7 (CAT_DOTS,LG,A,0) septuplet",
        "^46 (CAT_DOTS,LG,A,0) quadsex",
    };
    for (const char* value : others) {
        add(value);
    }
    // The other maps get one symbol each. The map number is part of the name, so no two maps
    // define the same one.
    for (int map = 2; map <= 8; ++map) {
        ini += "[FontMap" + std::to_string(map) + "]\r\n40=unused" + std::to_string(map) + " (CAT_REST,LG,A,1)\r\n";
    }
    return ini;
}

// Loads the dictionary on the first call and hands out the same object afterwards, so later runs
// do not pay for parsing it. Runs share it, hence the const reference.
const CSymbolDictionary& Dictionary()
{
    static const CSymbolDictionary dictionary = [] {
        CDiscardingSink sink;
        // Declared after the sink, so the scope ends before the sink it points to is destroyed.
        CScopedMessageSink scope(&sink);
        CSymbolDictionary loaded;
        loaded.LoadFromText(FuzzDictionaryIni());
        return loaded;
    }();
    return dictionary;
}

// Aborts instead of using assert, so the checks also hold in builds that define NDEBUG, and the
// fuzzer records the input as a crash.
void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// A Standard MIDI File reader of its own: two track chunks of format 1, every event with its status byte,
// data bytes below 0x80, delta times of at most four bytes, lengths that add up, end of track last.
void CheckMidiFile(const std::vector<std::uint8_t>& b)
{
    std::size_t pos = 0;
    // Reads n bytes, most significant first, and moves the shared position on. At most four bytes
    // fit the result; 00 06 gives 6.
    const auto take = [&](std::size_t n) {
        Check(pos + n <= b.size());
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = (v << 8) | b[pos++];
        }
        return v;
    };
    // Reads a variable-length quantity: seven bits per byte, with the high bit set on all but the
    // last. 81 48 gives 1 * 128 + 72 = 200. The limit is the end of the track, not of the file, so
    // a number may not run over into the next chunk. A fourth byte that still asks for another one
    // aborts.
    const auto quantity = [&](std::size_t end) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            Check(pos < end);
            const std::uint8_t c = b[pos++];
            v = (v << 7) | (c & 0x7Fu);
            if (!(c & 0x80)) {
                return v;
            }
        }
        std::abort();
    };
    Check(take(4) == 0x4D546864u);
    Check(take(4) == 6);
    Check(take(2) == 1);
    Check(take(2) == 2);
    const std::uint32_t division = take(2);
    // The high bit must be clear: the division then counts ticks per quarter note, whereas a set
    // bit would mean SMPTE time.
    Check(division > 0 && division < 0x8000);
    for (int track = 0; track < 2; ++track) {
        Check(take(4) == 0x4D54726Bu);
        const std::uint32_t length = take(4);
        const std::size_t end = pos + length;
        // Must come before the loop, whose reads are checked against end only.
        Check(end <= b.size());
        bool ended = false;
        while (pos < end) {
            // Nothing may follow the end-of-track event. This also keeps a later meta event from
            // resetting the flag.
            Check(!ended);
            // Only the form of the delta time matters here; its value is dropped.
            quantity(end);
            Check(pos < end);
            const std::uint8_t status = b[pos++];
            // A data byte here would mean running status, which this reader does not accept.
            Check(status >= 0x80);
            if (status == 0xFF) {
                Check(pos < end);
                const std::uint8_t type = b[pos++];
                const std::uint32_t size = quantity(end);
                Check(pos + size <= end);
                // A tempo event carries three bytes and a time signature four.
                if (type == 0x51) {
                    Check(size == 3);
                } else if (type == 0x58) {
                    Check(size == 4);
                }
                ended = type == 0x2F;
                pos += size;
            } else {
                // Rules out system messages, leaving the channel messages 0x80 to 0xEF. Of these,
                // program change (Cn) and channel pressure (Dn) have one data byte and the others
                // two.
                Check(status < 0xF0);
                const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                Check(pos + data <= end);
                for (std::size_t i = 0; i < data; ++i) {
                    Check(b[pos++] < 0x80);
                }
            }
        }
        // An empty track fails too, as it has no end-of-track event.
        Check(ended && pos == end);
    }
    Check(pos == b.size());
}

}  // namespace

// Lays out the text as an existing score, highlights some symbols, builds the performance for the
// chosen output and checks its size and messages, then writes and reads back the MIDI file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 0xFFFFF) {
        return 0;
    }
    CDiscardingSink sink;
    CScopedMessageSink scope(&sink);
    const bool speaker = (data[0] & 1) != 0;
    // The three bits give 0 to 7. Zero selects nothing, and n highlights every (n + 1)-th symbol,
    // so the whole score is never picked by a step of one. A first byte of 0x05 means the speaker
    // with symbols 3, 6, 9 and so on.
    const int selectEvery = (data[0] >> 1) & 7;
    CFakeSurface surface;
    InstallDefaultMusicMetrics(surface);
    CPlainEditBuffer scriptView(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    CMusicViewCore view(scriptView, surface, Dictionary());
    view.FirstUpdate(false);

    std::size_t symbols = 0;
    ForEachSymbol(view.ScreenTunes(), [&](CMusicSymbol& symbol) {
        // Counted even when nothing is selected, because the size bound below depends on it.
        ++symbols;
        if (selectEvery != 0 && symbols % static_cast<std::size_t>(selectEvery + 1) == 0) {
            symbol.SetHighlighted(true);
        }
    });

    CPlaybackValues values;
    values.outputIsSpeaker = speaker;
    CBuildContext context;
    context.settings = &view.Settings();
    context.scriptView = &scriptView;
    // The context keeps a pointer, so a later change to values reaches the next build without
    // setting it again.
    context.values = &values;
    CPerformance performance;
    CMidiMessageList messages;
    Check(PreparePerformance(view.ScreenTunes(), context, performance, messages));
    // A symbol sounds at most five events, in at most sixteen passes (two repeats, each with a doubled
    // 'bis part, a dal segno repeat, a da capo), and once more for each part its ending is lent to.
    Check(performance.GetSize() <= 256 * symbols + 64);
    if (!speaker) {
        for (const CMidiMessage& message : messages.Messages()) {
            // A short message is packed with its status in the low byte, two data bytes above it
            // and a zero top byte. 0x00403C90 passes: status 0x90, data 0x3C and 0x40.
            Check((message.message & 0x80) != 0 && (message.message & 0x8000) == 0 &&
                  (message.message & 0x800000) == 0 && (message.message >> 24) == 0);
            // A wait shorter than the timer period could not be timed, so it has to be zero or at
            // least one period.
            Check(message.wait == 0 || message.wait >= values.timerPeriod);
        }
    }
    // The file is always written from a MIDI build, as the export does.
    if (speaker) {
        values.outputIsSpeaker = false;
        // Passes the performance and message list of the speaker build in again, so rebuilding
        // into used objects is exercised as well.
        Check(PreparePerformance(view.ScreenTunes(), context, performance, messages));
    }
    const CMidiFileSettings settings =
        MidiFileSettingsOf(view.Settings().Instruments(), view.ScreenTunes(), INITIAL_CHANTER_VOLUME,
                           INITIAL_TENOR_VOLUME, INITIAL_BASS_VOLUME);
    CheckMidiFile(MidiFileBytes(performance, settings));
    return 0;
}
