/*
 * Checks how the settings lines kept inside a score's text are read into CTuneSettings and written
 * back through a CPlainEditBuffer. Reading can also edit: a missing or unusable line, the tempo
 * line apart, is put into the text with its default values, so the tests compare the parsed fields
 * as well as the text and its modified flag. The constants spell out the default lines, Lines()
 * adds the line ends an inserted line brings along, and the three helpers ending in Values flatten
 * a settings struct into one comparable vector. A field changed in memory reaches the text through
 * a later WriteLine.
 */
#include "model/tune_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/edit_buffer.h"

namespace {

// These expected lines are written out as literals and not built from the DEFAULT_ arrays, so a
// changed default or a changed line layout fails the text comparisons until it is changed here
// too.
const std::string kMidi =
    "MIDINoteMappings,(54,56,58,59,61,63,64,66,68,56,58,60,61,63,65,66,68,70,55,57,59,60,62,64,65,67,69)";
const std::string kFrequency =
    "FrequencyMappings,(370,415,466,494,554,622,659,740,831,415,466,523,554,622,699,740,831,932,392,440,494,523,587,"
    "659,699,784,880)";
const std::string kInstruments = "InstrumentMappings,(71,71,45,33,1000,60,70)";
const std::string kGracenotes = "GracenoteDurations,(20,40,30,50,100,200,800,1200,250,250,250,500,200)";
const std::string kFontSizes = "FontSizes,(90,100,100,80,250)";
const std::string kFormat = "TuneFormat,(1,0,M,L,500,500,500,500,P,0,0)";

// Each entry gets a line end on both sides, so A and B come out with an empty line between them.
// That matches what separate insertions leave in a score, and the exact text comparisons depend on
// it.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += "\r\n" + line + "\r\n";
    }
    return text;
}

// The order is that of the values in the TuneFormat line, so an expected vector can be read
// against the text. Character fields widen to int: 'M' compares by its character code and an empty
// character value shows as 0.
std::vector<int> FormatValues(const CTuneSettings& settings)
{
    const CTuneFormat& f = settings.Format();
    return {f.spreadHorizontally, f.spreadVertically, f.scaleMode,   f.justify,   f.leftMargin, f.topMargin,
            f.rightMargin,        f.bottomMargin,     f.orientation, f.alignBars, f.reserved};
}

std::vector<int> FontSizeValues(const CTuneSettings& settings)
{
    const CFontSizes& s = settings.FontSizes();
    return {s.symbolScaleX, s.symbolScaleY, s.viewZoom, s.spacingPercentage, s.staffHeight};
}

// Follows the order of the written line: in (71,71,45,33,1000,60,70) the 45 is the tenor drone
// note, the 33 the bass drone note and the 1000 the drone introduction.
std::vector<int> InstrumentValues(const CTuneSettings& settings)
{
    const CInstrumentMappings& i = settings.Instruments();
    return {i.droneInstrument,   i.chanterInstrument, i.tenorDroneNote,  i.bassDroneNote,
            i.droneIntroduction, i.smoothingFactorA,  i.smoothingFactorB};
}

// An empty text has no line to anchor on, yet the result must still come out in this one order.
// The tempo is the exception: it takes its default of 90 and is flagged as defaulted, but no
// TuneTempo line appears in the expected text.
TEST(TuneSettings, EmptyScoreGainsEveryLineWithDefaultsInFixedOrder)
{
    CPlainEditBuffer buffer;
    CTuneSettings settings;
    settings.ReadAllAtOpen(buffer);

    EXPECT_EQ(buffer.Text(), Lines({kMidi, kFrequency, kInstruments, kGracenotes, kFontSizes, kFormat}));
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(settings.GetTuneTempo(), 90);
    EXPECT_TRUE(settings.IsTempoDefaulted());
    EXPECT_EQ(FormatValues(settings), (std::vector<int>{1, 0, 'M', 'L', 500, 500, 500, 500, 'P', 0, 0}));
    EXPECT_EQ(FontSizeValues(settings), (std::vector<int>{90, 100, 100, 80, 250}));
    EXPECT_EQ(InstrumentValues(settings), (std::vector<int>{71, 71, 45, 33, 1000, 60, 70}));
    EXPECT_EQ(settings.MidiNoteMappings(), DEFAULT_MIDI_NOTE_MAPPINGS);
    EXPECT_EQ(settings.FrequencyMappings(), DEFAULT_FREQUENCY_MAPPINGS);
    EXPECT_EQ(settings.GracenoteDurations(), DEFAULT_GRACENOTE_DURATIONS);

    // Once every line is there, reading again changes nothing.
    CPlainEditBuffer again(buffer.Text());
    CTuneSettings reread;
    reread.ReadAllAtOpen(again);
    EXPECT_EQ(again.Text(), buffer.Text());
    EXPECT_FALSE(again.IsModified());
}

// With a header present the layout differs from the empty score's: five lines stand below the
// header in the usual order, while the format line ends up in front of it.
TEST(TuneSettings, MissingLinesGoBelowTheHeaderAndTheirAnchors)
{
    // The mappings follow the header; the format line, anchored on the font sizes line that is not
    // there yet, goes to the very start.
    CPlainEditBuffer buffer("Tolvane:1.0\r\n\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n");
    CTuneSettings settings;
    settings.ReadAllAtOpen(buffer);
    EXPECT_EQ(buffer.Text(), Lines({kFormat}) + "Tolvane:1.0\r\n" +
                                 Lines({kMidi, kFrequency, kInstruments, kGracenotes, kFontSizes}) +
                                 "\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n");

    // An anchor on the last line, without a line end, is followed at the end of the text.
    CPlainEditBuffer bare("Tolvane:1.0");
    // Reading a single setting inserts its line too. The inserted text starts with its own line
    // end, which is what separates it from a header that has none.
    settings.ReadLine(bare, TuneSetting::MIDINoteMappings);
    EXPECT_EQ(bare.Text(), "Tolvane:1.0" + Lines({kMidi}));
}

// The line is given without line ends, as the loop adds them. The expected vector must list the
// whole struct in the order of its helper, including fields the line leaves out: 11 values for the
// format, 5 for font sizes, 7 for instruments.
struct ReadCase {
    const char* name;
    std::string line;
    TuneSetting setting;
    std::vector<int> expected;
};

// A short line is not simply filled from the left. The four instrument values (1,2,3,4) put the 4
// into droneIntroduction and give bassDroneNote its default 33. The format values (0,1) leave
// spreadVertically at 0, while alignBars and reserved become 1. With nine format values the final
// L is not taken as the orientation, which comes out as P.
TEST(TuneSettings, ReadsValuesUpToTheirTerminators)
{
    // In (x, -7,+3,12abc,) the x and the empty last value give 0, the blank before -7 is skipped
    // and 12abc stops at 12. In the last case the values run on to the closing parenthesis of the
    // title line: after 70 come the pieces "Title", (T and L, which each read as 0, so four values
    // are found and the fifth stays at 250.
    const std::vector<ReadCase> cases = {
        {"nine format values",
         "TuneFormat,(1,0,F,C,500,500,500,500,L)",
         TuneSetting::TuneFormat,
         {1, 0, 'F', 'C', 500, 500, 500, 500, 'P', 1, 0}},
        {"two format values",
         "TuneFormat,(0,1)",
         TuneSetting::TuneFormat,
         {0, 0, 'F', 'L', 500, 500, 500, 500, 'P', 1, 1}},
        {"empty character value",
         "TuneFormat,(0,1,,R,1,2,3,4,L,0,7)",
         TuneSetting::TuneFormat,
         {0, 1, 0, 'R', 1, 2, 3, 4, 'L', 0, 7}},
        {"three font sizes of an older score",
         "FontSizes,(80,120,150)",
         TuneSetting::FontSizes,
         {80, 120, 150, 80, 250}},
        {"numbers read as leading integers", "FontSizes,(x, -7,+3,12abc,)", TuneSetting::FontSizes, {0, -7, 3, 12, 0}},
        {"searched without the final s", "FontSize,(50,60,70,80,90)", TuneSetting::FontSizes, {50, 60, 70, 80, 90}},
        {"opening parenthesis is not looked at",
         "FontSizes,x91,92,93,94,95)",
         TuneSetting::FontSizes,
         {91, 92, 93, 94, 95}},
        {"four instrument values",
         "InstrumentMappings,(1,2,3,4)",
         TuneSetting::InstrumentMappings,
         {1, 2, 3, 33, 4, 60, 70}},
        {"close parenthesis found on a later line",
         "FontSizes,(70,\r\n\"Title\",(T,L)",
         TuneSetting::FontSizes,
         {70, 0, 0, 0, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlainEditBuffer buffer("\r\n" + c.line + "\r\n");
        CTuneSettings settings;
        settings.ReadLine(buffer, c.setting);
        // Any setting other than TuneFormat and FontSizes is compared as instrument values, so a
        // case for a further setting needs its own branch here.
        const std::vector<int> actual = c.setting == TuneSetting::TuneFormat  ? FormatValues(settings)
                                        : c.setting == TuneSetting::FontSizes ? FontSizeValues(settings)
                                                                              : InstrumentValues(settings);
        EXPECT_EQ(actual, c.expected);
        // A line that is read is never rewritten by reading.
        EXPECT_EQ(buffer.Text(), "\r\n" + c.line + "\r\n");
        EXPECT_FALSE(buffer.IsModified());
    }
}

// Reading fills the two missing values in memory and leaves the short line alone; the write then
// puts out all five, giving (90,100,150,80,250). The format line behind it must survive unchanged.
TEST(TuneSettings, ShortLineBecomesCompleteWhenNextWritten)
{
    CPlainEditBuffer buffer("Tolvane:1.0\r\n\r\nFontSizes,(90,100,100)\r\n\r\nTuneFormat,(1,0,M,L,1,2,3,4,P,0,0)\r\n");
    CTuneSettings settings;
    settings.ReadLine(buffer, TuneSetting::FontSizes);
    settings.FontSizes().viewZoom = 150;
    settings.WriteLine(buffer, TuneSetting::FontSizes);
    EXPECT_EQ(buffer.Text(),
              "Tolvane:1.0\r\n\r\nFontSizes,(90,100,150,80,250)\r\n\r\nTuneFormat,(1,0,M,L,1,2,3,4,P,0,0)\r\n");
    // The write replaces from the line end before the keyword and scrolls there.
    EXPECT_EQ(buffer.ScrolledTo(), std::string("Tolvane:1.0\r\n").size());
    EXPECT_TRUE(buffer.IsModified());
}

// The keyword is searched as plain text, so a match inside a quoted title counts. After it the
// values are (T, L, 0, 0, Times New Roman, 16, 700 and so on: the numeric fields take 0 from T, L
// and the font name, the character fields take the character '0', and the two values beyond the
// eleventh are ignored.
TEST(TuneSettings, FirstOccurrenceGovernsReadingAndWriting)
{
    // A title holding the keyword hides the real line.
    CPlainEditBuffer hidden(
        "\"About TuneFormat\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n\r\n"
        "TuneFormat,(0,1,F,C,1,2,3,4,L,1,5)\r\n");
    CTuneSettings settings;
    settings.ReadLine(hidden, TuneSetting::TuneFormat);
    EXPECT_EQ(FormatValues(settings), (std::vector<int>{0, 0, '0', '0', 0, 16, 700, 0, '0', 18, 0}));

    // Two tunes, two font sizes lines: only the first is read and only the first is rewritten.
    const std::string second = "Tolvane:1.0\r\n\r\nFontSizes,(10,20,30,40,50)\r\n";
    CPlainEditBuffer buffer("Tolvane:1.0\r\n\r\nFontSizes,(60,70,80,90,100)\r\n" + second);
    settings.ReadLine(buffer, TuneSetting::FontSizes);
    EXPECT_EQ(FontSizeValues(settings), (std::vector<int>{60, 70, 80, 90, 100}));
    settings.FontSizes().viewZoom = 75;
    settings.WriteLine(buffer, TuneSetting::FontSizes);
    EXPECT_EQ(buffer.Text(), "Tolvane:1.0\r\n\r\nFontSizes,(60,70,75,90,100)\r\n" + second);
}

// The replacement covers the line ends on both sides of the unusable line, so abc and xyz keep
// exactly one line end each towards the new line.
TEST(TuneSettings, LineWithoutCommaOrParenthesisIsReplacedByDefaults)
{
    CPlainEditBuffer buffer("abc\r\nGracenoteDurations (1 2 3\r\nxyz");
    CTuneSettings settings;
    // Differs from the default, so the check below shows that the values in memory are reset along
    // with the text.
    settings.GracenoteDurations()[0] = 7;
    settings.ReadLine(buffer, TuneSetting::GracenoteDurations);
    EXPECT_EQ(settings.GracenoteDurations(), DEFAULT_GRACENOTE_DURATIONS);
    EXPECT_EQ(buffer.Text(), "abc" + Lines({kGracenotes}) + "xyz");

    // At the very start there is no line end to take in front of the keyword.
    CPlainEditBuffer start("InstrumentMappings");
    settings.ReadLine(start, TuneSetting::InstrumentMappings);
    EXPECT_EQ(start.Text(), Lines({kInstruments}));
}

// The comma decides whether a tempo counts as present. "TuneTempo,fast" has one and gives 0
// without the defaulted flag, whereas "TuneTempo 120" has none and falls back to 90. A number too
// large for an int is held at INT_MAX.
TEST(TuneSettings, TempoIsReadAtOpenOnlyAndNeverWrittenByReading)
{
    struct TempoCase {
        std::string text;
        int tempo;
        bool defaulted;
    };
    const std::vector<TempoCase> cases = {
        {"TuneTempo,120\r\n", 120, false}, {"TuneTempo, -5x\r\n", -5, false},
        {"TuneTempo,fast\r\n", 0, false},  {"TuneTempo 120\r\n", 90, true},
        {"no tempo here, none", 90, true}, {"TuneTempo,99999999999\r\n", INT_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CPlainEditBuffer buffer(c.text);
        CTuneSettings settings;
        settings.ReadLine(buffer, TuneSetting::TuneTempo);
        EXPECT_EQ(settings.GetTuneTempo(), c.tempo);
        EXPECT_EQ(settings.IsTempoDefaulted(), c.defaulted);
        EXPECT_EQ(buffer.Text(), c.text);
        EXPECT_FALSE(buffer.IsModified());
    }

    // A tempo typed by hand waits for the next opening.
    CPlainEditBuffer buffer(Lines({"TuneTempo,100"}));
    CTuneSettings settings;
    settings.ReadAllAtOpen(buffer);
    std::string edited = buffer.Text();
    edited.replace(edited.find("100"), 3, "120");
    ReplaceRange(buffer, 0, buffer.Text().size(), edited);
    settings.ReadAllAtRefresh(buffer);
    EXPECT_EQ(settings.GetTuneTempo(), 100);
}

// The format line is the preferred anchor; without one the tempo goes directly below the header.
TEST(TuneSettings, TempoLineGoesBelowTheFormatLine)
{
    CPlainEditBuffer buffer("Tolvane:1.0\r\n" + Lines({kFormat}) + "\r\n\"Title\"\r\n");
    CTuneSettings settings;
    settings.SetTuneTempo(84);
    settings.WriteLine(buffer, TuneSetting::TuneTempo);
    EXPECT_EQ(buffer.Text(), "Tolvane:1.0\r\n" + Lines({kFormat, "TuneTempo,84"}) + "\r\n\"Title\"\r\n");

    CPlainEditBuffer headerOnly("Tolvane:1.0\r\n& gg");
    settings.WriteLine(headerOnly, TuneSetting::TuneTempo);
    EXPECT_EQ(headerOnly.Text(), "Tolvane:1.0\r\n" + Lines({"TuneTempo,84"}) + "& gg");
}

TEST(TuneSettings, RefreshBringsBackADeletedLine)
{
    CPlainEditBuffer buffer;
    CTuneSettings settings;
    settings.ReadAllAtOpen(buffer);
    std::string text = buffer.Text();
    // Both line ends go with the line, so putting it back must restore the earlier text byte for
    // byte.
    const std::string deleted = "\r\n" + kGracenotes + "\r\n";
    text.erase(text.find(deleted), deleted.size());
    CPlainEditBuffer edited(text);
    // Shows that the restored line carries the defaults and not the value held in memory, which is
    // overwritten as well.
    settings.GracenoteDurations()[3] = 1;

    settings.ReadAllAtRefresh(edited);
    EXPECT_EQ(edited.Text(), buffer.Text());
    EXPECT_TRUE(edited.IsModified());
    EXPECT_EQ(settings.GracenoteDurations(), DEFAULT_GRACENOTE_DURATIONS);
}

// A character value of 0 must be written as nothing between its commas; putting out the character
// itself would place a NUL byte in the score.
TEST(TuneSettings, EmptyCharacterValueRoundTrips)
{
    CPlainEditBuffer buffer(Lines({"TuneFormat,(1,0,,L,500,500,500,500,P,0,0)"}));
    CTuneSettings settings;
    settings.ReadLine(buffer, TuneSetting::TuneFormat);
    EXPECT_EQ(settings.Format().scaleMode, 0);
    settings.WriteLine(buffer, TuneSetting::TuneFormat);
    EXPECT_EQ(buffer.Text(), Lines({"TuneFormat,(1,0,,L,500,500,500,500,P,0,0)"}));
}

}  // namespace
