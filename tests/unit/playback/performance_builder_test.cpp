/*
 * Builds performances from small written scores and compares the resulting events with strings of
 * name, pitch and milliseconds, or of names alone. Two parameterised suites turn table rows into
 * score text, build it through CPlaybackScore and compare one string: the first covers timing and
 * pitch, the second the order in which repeats, endings and jumps are heard. Most of the single
 * tests look at what a build leaves behind, such as the tempo, the beat, the script text and the
 * play position, and several of them build the same score more than once for that reason. The last
 * two call the rule functions directly, without a score.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "playback/performance_build.h"
#include "support/case_name.h"
#include "unit/playback/playback_test_support.h"

namespace {

// Only the quoted name varies between calls, so a difference in tempo between two rows can come
// from nothing else on the line. The name is inserted as it is, so it must not contain a quotation
// mark.
std::string TypeLine(const std::string& type)
{
    return "\"" + type + "\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
}

// The first entry is the one a plain group such as dbe uses: with this line its three events last
// 40 ms each, without it 20 ms. Doubling the length makes the time taken from the next note large
// enough to reach the lower limit in the sixteenth-note row.
const std::string kFortyMsGracenotes = "GracenoteDurations,(40,40,30,50,100,200,800,1200,250,250,250,500,200)";

// The rows are filled by position, so the order of the fields is part of the table. A new field
// belongs at the end with a default, as speaker has, or the existing rows change meaning.
struct CTimingCase {
    const char* what;
    // Left empty, the tune plays at 90 and a plain gracenote lasts 20 ms. A tempo line here wins
    // over the tempo of the type: Reel with TuneTempo,100 expects 60000 / 100 = 600 ms for a
    // quarter in 2/4.
    std::vector<std::string> header;
    // One string per staff, and the split affects pitch: a sharp in the first bar holds for its
    // own staff only, so C_4 is 61 there and 60 on the next. When a repeat jumps back from the
    // second staff, the same first C_4 is expected at 60, because the key is not read again.
    std::vector<std::string> staves;
    std::string expected;  // name/pitch/duration of every event
    // False selects MIDI note numbers, true selects frequencies, so LA_4 is 57 in one and 440 in
    // the other. Rows that leave it out are MIDI rows.
    bool speaker = false;
};

// Shown as its description where the test is listed or fails.
void PrintTo(const CTimingCase& c, std::ostream* out) { *out << c.what; }

// Holds no state of its own. Each row builds a fresh score, which matters because a build can
// change the score it reads, for instance its tempo or the play data of a note.
class PerformanceTiming : public ::testing::TestWithParam<CTimingCase> {};

TEST_P(PerformanceTiming, EventsOfTheScore)
{
    const CTimingCase& c = GetParam();
    CPlaybackScore score(ScoreText(c.header, c.staves));
    // A failed build ends the row here, so the comparison below never runs on a performance that
    // was not made.
    ASSERT_TRUE(score.Build(c.speaker));
    // Durations are cut to whole milliseconds, and factors work on the cut value. A quarter at 90
    // is 60000 / 90 = 666.67, kept as 666; with a fermata it is 666 * 1.75 = 1165.5, kept as 1165,
    // where the uncut value would have given 1166.
    EXPECT_EQ(score.Summary(), c.expected) << c.what;
    // Odd input in a row must be passed over without telling the user. The text after the arrows
    // is evaluated only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(score.Shown().Messages().empty()) << score.Shown().Messages().front().text;
}

// The expected numbers show 60 percent of the gracenote time being taken from the following note.
// Three of 20 ms cost 36, so 666 becomes 630; a triplet of 222 each shares that cost, 12 apiece,
// and gives 210. An echo also charges the note before it: 20 for gg plus 20 and 100 for the echo
// make 140, of which 84 is taken, leaving 582. A lone gracenote costs nothing. At 250 a sixteenth
// has 60 ms and would lose 72, so it is held at 20.
INSTANTIATE_TEST_SUITE_P(
    Rules, PerformanceTiming,
    ::testing::Values(
        CTimingCase{"quarter in 2/4 at 90", {}, {"& 2_4 LA_4 !I"}, "LA_4/57/666"},
        CTimingCase{"eighth in 6/8 at 60", {"TuneTempo,60"}, {"& 6_8 LA_8 !I"}, "LA_8/57/333"},
        CTimingCase{"dot and double dot", {"TuneTempo,60"}, {"& 6_8 E_8 'e ! E_8 ''e !I"}, "E_8/64/499 E_8/64/582"},
        CTimingCase{"fermata adds 75 percent", {}, {"& 2_4 LA_4 ferm !I"}, "LA_4/57/1165"},
        CTimingCase{"dot with nothing before it", {}, {"& 2_4 'e ferm LA_4 !I"}, "LA_4/57/666"},
        CTimingCase{
            "half, whole and sixteenth", {}, {"& 2_4 LA_2 B_1 C_16 !I"}, "LA_2/57/1333 B_1/59/2666 C_16/60/166"},
        CTimingCase{"three 40 ms gracenotes take 72 ms from the note",
                    {kFortyMsGracenotes},
                    {"& 2_4 dbe E_4 !I"},
                    "dbe/67/40 dbe/64/40 dbe/65/40 E_4/64/594"},
        CTimingCase{"a note that would lose all its time lasts 20 ms",
                    {kFortyMsGracenotes, "TuneTempo,250"},
                    {"& 2_4 dbe E_16 !I"},
                    "dbe/67/40 dbe/64/40 dbe/65/40 E_16/64/20"},
        CTimingCase{"a group at the end of a bar takes from the next bar's first note",
                    {},
                    {"& 2_4 LA_4 dbe ! E_4 !I"},
                    "LA_4/57/666 dbe/67/20 dbe/64/20 dbe/65/20 E_4/64/630"},
        CTimingCase{"a single gracenote takes no time from the note", {}, {"& 2_4 gg E_4 !I"}, "gg/67/20 E_4/64/666"},
        CTimingCase{"duration codes pick table entries; unknown codes and letters",
                    {},
                    {"& 2_4 grp thrd oddcode badgr emptygr !I"},
                    "grp/55/40 grp/62/30 grp/55/20 thrd/55/20 thrd/67/200 thrd/62/500 oddcode/67/20 oddcode/64/20 "
                    "badgr/67/20 badgr/64/20"},
        CTimingCase{"run of three: scaled, with the gracenote time spread over it",
                    {},
                    {"& 2_4 ^3s Cr_8 Dr_8 El_8 ^3e ! dbe ^3s Cr_8 Dr_8 El_8 ^3e !I"},
                    "Cr_8/60/222 Dr_8/62/222 El_8/64/222 dbe/67/20 dbe/64/20 dbe/65/20 Cr_8/60/210 Dr_8/62/210 "
                    "El_8/64/210"},
        CTimingCase{"duplet, quadsex, and a tuplet over too few notes",
                    {},
                    {"& 2_4 LA_8 B_8 ^2 ! LA_8 B_8 C_8 D_8 ^46 ! LA_8 ^4 !I"},
                    "LA_8/57/499 B_8/59/499 LA_8/57/499 B_8/59/499 C_8/60/499 D_8/62/499 LA_8/57/333"},
        CTimingCase{"quadruplet, quintuplet, quinquad",
                    {},
                    {"& 2_4 C_8 C_8 C_8 C_8 ^4 ! D_8 D_8 D_8 D_8 D_8 ^5 ! E_8 E_8 E_8 E_8 E_8 ^54 !I"},
                    "C_8/60/249 C_8/60/249 C_8/60/249 C_8/60/249 D_8/62/199 D_8/62/199 D_8/62/199 D_8/62/199 "
                    "D_8/62/199 E_8/64/266 E_8/64/266 E_8/64/266 E_8/64/266 E_8/64/266"},
        CTimingCase{"sextuplet, septuplet, septsex",
                    {},
                    {"& 2_4 C_8 C_8 C_8 C_8 C_8 C_8 ^6 ! D_8 D_8 D_8 D_8 D_8 D_8 D_8 ^7 ! "
                     "E_8 E_8 E_8 E_8 E_8 E_8 E_8 ^76 !I"},
                    "C_8/60/222 C_8/60/222 C_8/60/222 C_8/60/222 C_8/60/222 C_8/60/222 D_8/62/190 D_8/62/190 "
                    "D_8/62/190 D_8/62/190 D_8/62/190 D_8/62/190 D_8/62/190 E_8/64/285 E_8/64/285 E_8/64/285 "
                    "E_8/64/285 E_8/64/285 E_8/64/285 E_8/64/285"},
        CTimingCase{"the type Strathspey in any case is played at 130",
                    {TypeLine("Strathspey")},
                    {"& 2_4 LA_4 !I"},
                    "LA_4/57/461"},
        CTimingCase{"a type that is not exactly a known one is played at 90",
                    {TypeLine("strathspey march")},
                    {"& 2_4 LA_4 !I"},
                    "LA_4/57/666"},
        CTimingCase{"the tune's own tempo wins over its type",
                    {TypeLine("Reel"), "TuneTempo,100"},
                    {"& 2_4 LA_4 !I"},
                    "LA_4/57/600"},
        CTimingCase{"tempo tokens in a staff",
                    {},
                    {"& 2_4 LA_4 TuneTempo,120 LA_4 VariationTempo,(80,60) LA_4 !I"},
                    "LA_4/57/666 LA_4/57/500 LA_4/57/750"},
        CTimingCase{"a tempo token without a number times notes at 90",
                    {"TuneTempo,60"},
                    {"& 2_4 TuneTempo LA_4 !I"},
                    "LA_4/57/666"},
        CTimingCase{"an accidental holds to the end of its bar",
                    {},
                    {"& 2_4 C_4 ! C_4 sharpc C_4 ! C_4 !I"},
                    "C_4/60/666 C_4/60/666 C_4/61/666 C_4/60/666"},
        CTimingCase{"a key in the first bar holds for the staff, not the next",
                    {},
                    {"& sharpc 2_4 C_4 ! C_4 naturalc C_4 !t", "& C_4 !I"},
                    "C_4/61/666 C_4/61/666 C_4/60/666 C_4/60/666"},
        CTimingCase{"a repeat that jumps back to an earlier staff keeps the key of the staff it left",
                    {},
                    {"& sharpc 2_4 I!'' C_4 !t", "& C_4 ''!I"},
                    "C_4/61/666 C_4/60/666 C_4/60/666 C_4/60/666"},
        CTimingCase{"a flat; an accidental the map does not know",
                    {},
                    {"& 2_4 flatb B_4 oddchange B_4 !I"},
                    "B_4/58/666 B_4/58/666"},
        CTimingCase{"notes without a letter, a value or a known play kind make nothing",
                    {},
                    {"& 2_4 badnote emptynote zeronote hum LA_4 !I"},
                    "LA_4/57/666"},
        CTimingCase{"speaker: frequencies, and rests far above hearing",
                    {},
                    {"& 2_4 LA_4 REST_4 !I"},
                    "LA_4/440/666 REST_4/30000/666",
                    true},
        CTimingCase{"MIDI: a rest keeps its note", {}, {"& 2_4 LA_4 REST_4 !I"}, "LA_4/57/666 REST_4/59/666"},
        CTimingCase{"a camach movement sounds the next note as E",
                    {},
                    {"& 2_4 taormach B_4 C_4 !I"},
                    "taormach/55/20 taormach/59/20 taormach/55/20 taormach/64/20 B_4/64/618 C_4/60/666"},
        CTimingCase{"an echo under the previous note: G gracenote first, note squeezed by factor B",
                    {},
                    {"& 2_4 E_4 echoe C_4 ! HG_4 echoe ! HA_4 echoe ! echoe LA_4 !I"},
                    "gg/67/20 E_4/64/582 echoe/67/20 echoe/64/100 C_4/60/666 tg/69/20 HG_4/67/582 echoe/67/20 "
                    "echoe/64/100 HA_4/69/582 echoe/67/20 echoe/64/100 LA_4/57/666"},
        CTimingCase{"movements over and under the next note take time from it",
                    {},
                    {"& 2_4 ocadge E_4 taor LA_4 !I"},
                    "ocadge/67/20 ocadge/64/100 E_4/64/594 taor/55/20 taor/62/20 taor/55/20 taor/64/20 LA_4/57/618"},
        CTimingCase{"the sections of a dal segno repeat are timed at the variation tempo",
                    {},
                    {"& 2_4 VariationTempo,(80,60) LA_4 !I", "& I! segno B_4 !I dalsegno"},
                    "LA_4/57/750 B_4/59/750 B_4/59/1000"}),
    CaseNameFromWhat());

// Has no header or speaker field, since tempo and output kind do not affect the order of the bars.
struct COrderCase {
    const char* what;
    // Most rows leave out the time signature because only names are compared. Whether a staff
    // opens with I! does matter: without it, the staff continues the section before it.
    std::vector<std::string> staves;
    // One name for each event heard, so a bar played twice has its names in the string twice.
    std::string expected;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const COrderCase& c, std::ostream* out) { *out << c.what; }

// A separate class is needed because the base class fixes the parameter type, and these rows are
// of another type than the timing rows.
class PerformanceOrder : public ::testing::TestWithParam<COrderCase> {};

// Compares names without durations, so a change to a timing rule leaves these rows alone and a
// failure here points at the order of passes.
TEST_P(PerformanceOrder, BarsAreHeardInThisOrder)
{
    const COrderCase& c = GetParam();
    CPlaybackScore score(ScoreText({}, c.staves));
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Names(), c.expected) << c.what;
    EXPECT_TRUE(score.Shown().Messages().empty()) << score.Shown().Messages().front().text;
}

// In the da capo al coda row the tune first runs LA_4 B_4 C_4 D_4, with the coda section held
// back, then restarts, leaves after the marked B_4 and goes on with E_4 F_4. In the '224 row parts
// 2 and 4 each play C_4 D_4, then C_4 with HA_4 borrowed from part 5 in place of D_4; part 5 still
// plays HA_4 itself when its turn comes, which gives the closing E_4 HA_4.
INSTANTIATE_TEST_SUITE_P(
    Passes, PerformanceOrder,
    ::testing::Values(
        COrderCase{"repeat with first and second endings",
                   {"& I!'' LA_4 ! '1 B_4 _' ''!I", "& '2 C_4 _' !I"},
                   "LA_4 B_4 LA_4 C_4"},
        COrderCase{
            "a first ending alone is left out the second time", {"& I!'' LA_4 ! '1 B_4 _' ''!I"}, "LA_4 B_4 LA_4"},
        COrderCase{"a repeat opened without a repeat sign starts at the section's first bar",
                   {"& I! LA_4 ! B_4 ''!I"},
                   "LA_4 B_4 LA_4 B_4"},
        COrderCase{"a repeat starts at its sign", {"& LA_4 ! I!'' B_4 ! C_4 ''!I"}, "LA_4 B_4 C_4 B_4 C_4"},
        COrderCase{"'bis plays its bars twice", {"& LA_4 ! 'bis B_4 ! C_4 _'bis ! D_4 !I"}, "LA_4 B_4 C_4 B_4 C_4 D_4"},
        COrderCase{"'bis inside a repeat is doubled in both passes",
                   {"& I!'' LA_4 ! 'bis B_4 _'bis ''!I"},
                   "LA_4 B_4 B_4 LA_4 B_4 B_4"},
        COrderCase{"da capo al fine: later sections are not built, the start is heard to the fine",
                   {"& LA_4 B_4 fine C_4 !I", "& I! D_4 !I dacapoalfine", "& I! E_4 !I"},
                   "LA_4 B_4 C_4 D_4 LA_4 B_4"},
        COrderCase{"da capo al coda jumps from the marked note to the coda section",
                   {"& LA_4 B_4 coda C_4 !I", "& I! D_4 !I dacapoalcoda", "& I! codasection E_4 F_4 !I"},
                   "LA_4 B_4 C_4 D_4 LA_4 B_4 E_4 F_4"},
        COrderCase{"da capo without a mark: twice through, the coda section only the second time",
                   {"& LA_4 !I dacapoalcoda", "& I! codasection B_4 !I"},
                   "LA_4 LA_4 B_4"},
        COrderCase{"da capo al fine without a fine: the whole tune twice", {"& LA_4 !I dacapoalfine"}, "LA_4 LA_4"},
        COrderCase{"dal segno repeats from the sign",
                   {"& LA_4 !I", "& I! segno B_4 !I", "& I! C_4 !I dalsegno", "& I! D_4 !I"},
                   "LA_4 B_4 C_4 B_4 C_4 D_4"},
        COrderCase{"dal segno without a sign, and a sign without dal segno",
                   {"& LA_4 !I dalsegno", "& I! segno B_4 !I"},
                   "LA_4 B_4"},
        COrderCase{"a staff closing with !I that is not opened by I! joins the section before it",
                   {"& LA_4 !I", "& segno B_4 !I", "& C_4 !I dalsegno", "& I! D_4 !I"},
                   "LA_4 B_4 C_4 LA_4 B_4 C_4 D_4"},
        COrderCase{"'si and 'do choose the first and second time of a dal segno",
                   {"& segno LA_4 'si B_4 _' 'do C_4 _' !I dalsegno"},
                   "LA_4 B_4 LA_4 C_4"},
        COrderCase{"a part with a first ending only gets another part's '22 ending the second time",
                   {"& LA_4 !I", "& I!'' C_4 ! '1 D_4 _' ''!I", "& I! E_4 ! '22 F_4 _' !I"},
                   "LA_4 C_4 D_4 C_4 F_4 E_4 F_4"},
        COrderCase{"'224 names parts 2 and 4",
                   {"& LA_4 !I", "& I!'' C_4 ! '1 D_4 _' ''!I", "& I! B_4 !I", "& I!'' C_4 ! '1 D_4 _' ''!I",
                    "& I! E_4 ! '224 HA_4 _' !I"},
                   "LA_4 C_4 D_4 C_4 HA_4 B_4 C_4 D_4 C_4 HA_4 E_4 HA_4"},
        COrderCase{"two endings for one bar: the first goes before the notes after the first ending, the second "
                   "replaces everything",
                   {"& LA_4 !I", "& I!'' '1 B_4 _' C_4 ''!I", "& I! '22 D_4 _' !I", "& I! '22 E_4 _' !I"},
                   "LA_4 B_4 C_4 E_4 D_4 E_4"},
        COrderCase{"two endings with first-ending notes of their own for one bar follow one another",
                   {"& LA_4 !I", "& I!'' '1 B_4 _' C_4 ''!I", "& I! '1 '22 D_4 _' !I", "& I! '1 '22 E_4 _' !I"},
                   "LA_4 B_4 C_4 C_4 D_4 E_4"},
        COrderCase{"an '22 ending naming a part without a repeat changes nothing",
                   {"& LA_4 !I", "& I! C_4 !I", "& I! E_4 ! '22 F_4 _' !I"},
                   "LA_4 C_4 E_4 F_4"}),
    CaseNameFromWhat());

// Odd orders of repeats, endings and signs: every one ends, and nothing is heard more than the
// passes allow.
TEST(PerformanceBuilder, OddStructuresFinish)
{
    // These combine closings without openings, doubled signs, endings that name parts the tune
    // does not have, and several jumps at once. No exact order is expected of them, only that the
    // build succeeds and stays within a bound.
    const std::vector<std::vector<std::string>> scores = {
        {"& _'bis LA_4 ! 'bis B_4 !I"},
        {"& 'bis LA_4 ! B_4 !I"},
        {"& 'bis _'bis 'bis _'bis LA_4 _'bis !I"},
        {"& ''!I", "& LA_4 ''!I"},
        {"& I!'' I!'' LA_4 ''!I ''!I"},
        {"& I!'' 'bis LA_4 ''!I _'bis !I"},
        {"& '2 LA_4 ! I!'' '1 B_4 ''!I"},
        {"& '22 '23 '24 '224 '25 LA_4 _' !I", "& I!'' '1 B_4 ''!I"},
        {"& fine LA_4 coda !I dacapoalfine dacapoalcoda"},
        {"& segno segno LA_4 !I dalsegno dalsegno", "& segno B_4 !I dalsegno"},
        {"& codasection coda LA_4 fine !I dacapoalcoda"},
    };
    for (const auto& staves : scores) {
        CPlaybackScore score(ScoreText({}, staves));
        ASSERT_TRUE(score.Build());
        // Counts written notes, not events. The bound below multiplies four doublings, 2 * 2 * 2 *
        // 2 = 16, so a score with a single LA_4 may give at most 16 events. A jump taken again and
        // again would exceed it or never return.
        std::size_t notes = 0;
        for (const CMusicSymbol* symbol : score.Symbols()) {
            notes += symbol->GetPlayKind() == "melody" ? 1 : 0;
        }
        // Two passes, each with a doubled 'bis part, a dal segno repeat and a da capo at most.
        EXPECT_LE(score.Performance().GetSize(), notes * 16) << staves.front();
    }
}

TEST(PerformanceBuilder, SelectionPlaysOnlyTheSelectedStretch)
{
    // Nothing is highlighted yet, so the first build takes the whole tune. The one dbe symbol
    // gives three events, which is why its name appears three times.
    CPlaybackScore score(ScoreText({}, {"& 2_4 LA_4 B_4 dbe C_4 D_4 !I"}));
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Names(), "LA_4 B_4 dbe dbe dbe C_4 D_4");
    // Sets the mark on every symbol, true or false, so no highlight is left over from before. The
    // three chosen names are neighbours and form one unbroken stretch.
    for (CMusicSymbol* symbol : score.Symbols()) {
        symbol->SetHighlighted(symbol->GetName() == "B_4" || symbol->GetName() == "dbe" || symbol->GetName() == "C_4");
    }
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Names(), "B_4 dbe dbe dbe C_4");
    // Leaves dbe unmarked between two marked notes. Only B_4 is expected, so the stretch ends at
    // the gap and the later C_4 is not picked up again.
    for (CMusicSymbol* symbol : score.Symbols()) {
        symbol->SetHighlighted(symbol->GetName() == "B_4" || symbol->GetName() == "C_4");
    }
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Names(), "B_4");
}

TEST(PerformanceBuilder, DefaultedTempoIsWrittenOnceWithTheFirstTunesTempo)
{
    // The header has a type but no tempo line, which is what makes the tempo count as defaulted.
    // The type Jig supplies the 132.
    CPlaybackScore score(ScoreText({TypeLine("Jig")}, {"& 6_8 LA_8 !I"}));
    ASSERT_TRUE(score.Settings().IsTempoDefaulted());
    ASSERT_TRUE(score.Build());
    const std::string text = score.ScriptView().Text();
    // The line breaks on both sides make sure the tempo stands on a line of its own and is not
    // part of a longer one.
    EXPECT_NE(text.find("\r\nTuneTempo,132\r\n"), std::string::npos) << text;
    EXPECT_FALSE(score.Settings().IsTempoDefaulted());
    EXPECT_EQ(score.Settings().GetTuneTempo(), 132);
    // The flag was cleared by the first build, so this one must leave the script exactly as it is.
    // Without that, every playback would add to the user's text.
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.ScriptView().Text(), text);
}

TEST(PerformanceBuilder, TuneTempoIsRestoredAfterTheBuild)
{
    // The staff's 120 must shape the note, 60000 / 120 = 500 ms, yet the setting has to read 100
    // again afterwards. A build that left 120 behind would start the next one at the wrong tempo.
    CPlaybackScore score(ScoreText({"TuneTempo,100"}, {"& 2_4 TuneTempo,120 LA_4 !I"}));
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Summary(), "LA_4/57/500");
    EXPECT_EQ(score.Settings().GetTuneTempo(), 100);
}

TEST(PerformanceBuilder, BeatCarriesOverTunesAndBuilds)
{
    // The second tune has no time signature of its own, so its LA_8 shows which beat it inherits:
    // 666 / 3 = 222 ms under the 6_8 of the first tune.
    const std::string text = ScoreText({}, {"& LA_4 6_8 LA_8 !I"}) + "Tolvane:1.0\r\n& LA_8 !I\r\n";
    CPlaybackScore score(text);
    ASSERT_EQ(score.Tunes().size(), 2u);
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Summary(), "LA_4/57/666 LA_8/57/222 LA_8/57/222");
    // No time signature has been met when the first note is timed, which shows as 0 beats in the
    // bar. The event of the second tune carries the 6 it took over.
    EXPECT_EQ(score.Performance()[0].beatsPerBar, 0);
    EXPECT_EQ(score.Performance()[2].beatsPerBar, 6);
    EXPECT_EQ(score.Performance()[2].beatUnit, 3);
    // The same score now gives another result, because the 6_8 from the end of the first build is
    // still in force at the start. The quarter is then two thirds of a beat, 444 ms, where it was
    // a whole one at 666.
    ASSERT_TRUE(score.Build());
    EXPECT_EQ(score.Summary(), "LA_4/57/444 LA_8/57/222 LA_8/57/222");
}

TEST(PerformanceBuilder, EventsCarryTheirSymbolAndTimeLine)
{
    // The gg is not written in the staff; the echo puts it before E_4. Its event therefore has a
    // name but no symbol, and code that follows the symbols must allow for null.
    CPlaybackScore score(ScoreText({}, {"& 2_4 '1 E_4 echoe _' !I"}));
    ASSERT_TRUE(score.Build());
    ASSERT_EQ(score.Names(), "gg E_4 echoe echoe");
    const CPerformance& performance = score.Performance();
    EXPECT_EQ(performance[0].symbol, nullptr);
    // The inserted gracenote carries the flag of the '1 ending like the note it belongs to, so
    // both can be kept or left out together.
    EXPECT_EQ(performance[0].timeLineFlags, 0x0002);
    ASSERT_NE(performance[1].symbol, nullptr);
    EXPECT_EQ(performance[1].symbol->GetName(), "E_4");
    EXPECT_EQ(performance[1].timeLineFlags, 0x0002);
    EXPECT_EQ(performance[1].tempo, 90);
    EXPECT_EQ(performance[1].beatLength, 0.25);
}

TEST(PerformanceBuilder, CamachRewritesTheNextNotesPlayData)
{
    // The build writes into the score's own symbol and the change is still there afterwards: B_8
    // now has the play data of an E. That is how the movement makes the next note sound as E.
    CPlaybackScore score(ScoreText({}, {"& 2_4 taormach B_8 !I"}));
    ASSERT_TRUE(score.Build());
    for (const CMusicSymbol* symbol : score.Symbols()) {
        if (symbol->GetName() == "B_8") {
            EXPECT_EQ(symbol->GetPlayData(), "e8");
        }
    }
}

TEST(PerformanceBuilder, NothingIsBuiltWhilePlaying)
{
    CPlaybackScore score(ScoreText({}, {"& 2_4 LA_4 !I"}));
    ASSERT_TRUE(score.Build());
    // A value other than 0 makes it visible whether the refused build touched the position. It
    // must stay 3 while playing, and go back to 0 once a build is accepted.
    score.Values().playPosition = 3;
    score.m_playing = true;
    CPerformance other;
    // Calls the builder directly with a second performance, since the result of the refusal and
    // the target of the build are both checked here.
    EXPECT_FALSE(BuildPerformance(score.Tunes(), MidiPitchMap(score.Settings()), false, score.Context(), other));
    EXPECT_EQ(score.Values().playPosition, 3u);
    score.m_playing = false;
    ASSERT_TRUE(BuildPerformance(score.Tunes(), MidiPitchMap(score.Settings()), false, score.Context(), other));
    EXPECT_EQ(score.Values().playPosition, 0u);
    EXPECT_EQ(other.GetSize(), 1u);
}

TEST(PerformanceBuilder, TimerPeriodFromThePlatformsRange)
{
    struct Case {
        CTimeCaps caps;
        std::uint32_t period;
    };
    // The wanted period is 5 and is kept within the platform's range. From 1 to 1000000 it stays
    // 5, a minimum of 10 raises it to 10, and a maximum of 3 lowers it to 3.
    for (const Case& c : {Case{{1, 1000000}, 5}, Case{{10, 1000}, 10}, Case{{1, 3}, 3}}) {
        CPlaybackScore score(ScoreText({}, {"& LA_4 !I"}));
        // Has to be set before the build, which is when the period is worked out.
        score.m_timeCaps = c.caps;
        ASSERT_TRUE(score.Build());
        EXPECT_EQ(score.Values().timerPeriod, c.period);
    }
}

TEST(PerformanceRules, ShouldSoundTable)
{
    // The flags are bits and one that forbids sounding is enough: 0x4004 is silent in pass 1 just
    // as 0x0004 is. The bits from 0x0008 to 0x0400 silence pass 1 only for the parts they name, so
    // 0x0040 is silent in parts 2 and 4 but sounds in part 3. 0x0002 drops out in pass 2 only if
    // there is a second ending to replace it. 0x0800 and 0x1000 follow the dal segno pass, and
    // 0x0800 still sounds in its second pass when there is no segno.
    struct Case {
        std::uint16_t flags;
        int pass;
        int part;
        bool secondEnding;
        bool segno;
        int dalSegnoPass;
        bool sounds;
    };
    const Case cases[] = {
        {0x0000, 1, 1, false, false, 1, true},  {0x4000, 2, 1, true, false, 1, true},
        {0x0002, 1, 3, true, false, 1, true},   {0x2000, 1, 3, false, false, 1, true},
        {0x0004, 1, 1, true, false, 1, false},  {0x4004, 1, 1, true, false, 1, false},
        {0x0008, 1, 2, false, false, 1, false}, {0x0008, 1, 3, false, false, 1, true},
        {0x0010, 1, 3, false, false, 1, false}, {0x0020, 1, 4, false, false, 1, false},
        {0x0040, 1, 2, false, false, 1, false}, {0x0040, 1, 4, false, false, 1, false},
        {0x0040, 1, 3, false, false, 1, true},  {0x0080, 1, 5, false, false, 1, false},
        {0x0100, 1, 6, false, false, 1, false}, {0x0200, 1, 7, false, false, 1, false},
        {0x0400, 1, 8, false, false, 1, false}, {0x0400, 1, 7, false, false, 1, true},
        {0x0800, 1, 1, false, true, 2, false},  {0x0800, 1, 1, false, false, 2, true},
        {0x1000, 1, 1, false, true, 1, false},  {0x1000, 1, 1, false, true, 2, true},
        {0x0004, 2, 1, true, false, 1, true},   {0x0008, 2, 2, false, false, 1, true},
        {0x2000, 2, 1, false, false, 1, true},  {0x0002, 2, 1, true, false, 1, false},
        {0x0002, 2, 1, false, false, 1, true},  {0x0800, 2, 1, false, true, 1, true},
        {0x1000, 2, 1, false, true, 1, false},
    };
    for (const Case& c : cases) {
        // The hex setting stays on for the rest of the message, which does no harm because the
        // pass and part numbers here are below 10.
        EXPECT_EQ(ShouldSound(c.flags, c.pass, c.part, c.secondEnding, c.segno, c.dalSegnoPass), c.sounds)
            << std::hex << c.flags << " pass " << c.pass << " part " << c.part;
    }
}

TEST(PerformanceRules, DurationCodes)
{
    // Only a code of one character picks an entry. A digit from 1 to 9 gives its value plus one,
    // so 5 gives 6, while 0 comes after 9 and gives 11. The highest index, 12, is the last of the
    // 13 entries in a GracenoteDurations line. Longer codes fall back to entry 0, as the empty one
    // does.
    const std::pair<const char*, int> cases[] = {{"", 0},   {"*", 1},  {"1", 2},  {"5", 6},  {"9", 10},
                                                 {"0", 11}, {"~", 12}, {"12", 0}, {"5~", 0}, {"**", 0}};
    for (const auto& [code, index] : cases) {
        EXPECT_EQ(GracenoteDurationIndex(code), index) << code;
    }
}

}  // namespace
