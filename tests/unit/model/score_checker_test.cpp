// The score checker on small scores, one problem kind or allowed exception each, with the shipped
// dictionary; and the text offsets of the symbols it reports by.
#include <filesystem>

#include <gtest/gtest.h>

#include "model/score_checker.h"
#include "model_test_support.h"
#include "support/paths.h"

namespace {

// Runs the checker on scores laid out with the dictionary the build generates, not only the small
// one of the model fixture. Each test gets its own fixture, so nothing carries over from one test
// to the next.
class ScoreChecker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dictionary comes from the build output, not from the source tree. A failed assertion
        // here makes the test framework skip the test body, so a missing file shows as one clear
        // failure and not as a flood of unknown symbols.
        const std::string ini = ReadFileBytes(BinaryPath("bin/TLV32.INI"));
        ASSERT_FALSE(ini.empty()) << "the build did not generate TLV32.INI";
        f.dictionary.LoadFromText(ini);
    }

    std::vector<CScoreProblem> Check(const std::string& text)
    {
        // The checker gets the same text that was laid out, because the offsets in its problems
        // are positions in that text. The tunes are kept in a local so that they live through the
        // check.
        const auto tunes = f.Layout(text);
        return CScoreChecker::Check(text, tunes);
    }

    CModelFixture f;
};

// One problem the checker must report. The message has to match to the letter, and the place is
// given as the words it covers, which spares the table any byte offsets.
struct CExpected {
    EProblemSeverity severity;
    std::string message;
    // The text the problem's range covers.
    std::string range;
};

// A score and its problems in the order the checker returns them. An empty list means that the
// score must pass without any problem.
struct CCheckCase {
    const char* what;
    std::string text;
    std::vector<CExpected> expected;
};

constexpr auto E = EProblemSeverity::Error;
constexpr auto W = EProblemSeverity::Warning;

// Clef, sharps and meter for most cases. With 2_4 a bar is full at two quarters, such as LA_4 B_4.
// The trailing blank separates the meter from the first note, and the case that must not be
// measured writes its own opening without the meter.
const std::string OPEN = "& sharpf sharpc 2_4 ";

// Each row is laid out and checked by itself. Rows that must be reported stand near similar ones
// that must pass, such as a run of three with and without its marks, so a rule that becomes too
// strict or too lax fails on one of the two.
TEST_F(ScoreChecker, FindsEachKindOfProblemAndAllowsTheUsualExceptions)
{
    // The sums behind some rows: LAr_8 'la Bl_16 is 3/16 and 1/16, a quarter, and without the dot
    // the whole bar falls from 8/16 to 7/16. Three eighths in a run count as 2/8, so with D_4 they
    // fill the bar, while unmarked or in an unclosed run they give 5/8. A pickup of 1/4 allows a
    // last bar of 1/4, but not one of 1/8. First and second endings are measured separately, so
    // two of 2/4 each may share a bar.
    const CCheckCase cases[] = {
        {"a clean staff", OPEN + "LA_4 B_4 ! C_4 D_4 !t", {}},
        {"an unknown token, after tabs",
         OPEN + "LA_4\t\tB_4 ! C_4\tLAA_4 D_4 !t",
         {{E, "unknown symbol LAA_4", "LAA_4"}}},
        {"a bar too long",
         OPEN + "LA_4 B_4 ! C_4 D_4 E_4 F_4 ! LA_4 B_4 !t",
         {{W, "bar is too long: it holds 4/4 where 2_4 asks for 2/4", "C_4 D_4 E_4 F_4 !"}}},
        {"a bar too short inside the part",
         OPEN + "LA_4 B_4 ! C_4 ! D_4 E_4 !t",
         {{W, "bar is too short: it holds 1/4 where 2_4 asks for 2/4", "C_4 !"}}},
        {"a pickup and the bar that completes it", OPEN + "I!'' E_4 ! LA_4 B_4 ! C_4 ''!I", {}},
        {"a short last bar without a pickup",
         OPEN + "I!'' LA_4 B_4 ! C_4 ''!I",
         {{W, "bar is too short: it holds 1/4 where 2_4 asks for 2/4", "C_4 ''!I"}}},
        {"a last bar that does not complete the pickup",
         OPEN + "I!'' E_4 ! LA_4 B_4 ! C_8 ''!I",
         {{W, "bar is too short: it holds 1/8 where 2_4 asks for 2/4", "C_8 ''!I"}}},
        {"dotted notes", OPEN + "LAr_8 'la Bl_16 Cr_8 'c El_16 ! LA_4 B_4 !t", {}},
        {"a dot left out",
         OPEN + "LA_4 B_4 ! LAr_8 Bl_16 Cr_8 'c El_16 ! LA_4 B_4 !t",
         {{W, "bar is too short: it holds 7/16 where 2_4 asks for 2/4", "LAr_8 Bl_16 Cr_8 'c El_16 !"}}},
        {"a run of three at its value", OPEN + "LA_4 B_4 ! ^3s Dr_8 Er_8 Fl_8 ^3e D_4 ! LA_4 B_4 !t", {}},
        {"a run of three with one mark", OPEN + "LA_4 B_4 ! Dr_8 Er_8 Fl_8 ^3 D_4 ! LA_4 B_4 !t", {}},
        {"three eighths without their run",
         OPEN + "LA_4 B_4 ! Dr_8 Er_8 Fl_8 D_4 ! LA_4 B_4 !t",
         {{W, "bar is too long: it holds 5/8 where 2_4 asks for 2/4", "Dr_8 Er_8 Fl_8 D_4 !"}}},
        {"a run opened and never closed",
         OPEN + "LA_4 B_4 ! ^3s Dr_8 Er_8 Fl_8 D_4 ! LA_4 B_4 !t",
         {{E, "run ^3s is never closed", "^3s"},
          {W, "bar is too long: it holds 5/8 where 2_4 asks for 2/4", "Dr_8 Er_8 Fl_8 D_4 !"}}},
        {"first and second endings in one bar", OPEN + "LA_4 B_4 ! '1 C_4 D_4 _' '2 E_4 F_4 _' !I", {}},
        {"an ending too long",
         OPEN + "LA_4 B_4 ! '1 C_4 D_4 E_4 _' '2 E_4 F_4 _' !I",
         {{W, "bar is too long: it holds 3/4 where 2_4 asks for 2/4", "C_4 D_4 E_4 _' '2 E_4 F_4 _' !I"}}},
        {"endings that complete a pickup", OPEN + "I!'' E_4 ! LA_4 B_4 ! '1 C_4 _' '2 D_4 _' ''!I", {}},
        {"endings on staves of their own",
         OPEN + "I!'' E_4 ! LA_4 B_4 ! '1 C_4 _' ''!I\r\n& sharpf sharpc '2 D_4 _' !I",
         {}},
        {"a tie across a bar line", OPEN + "LA_4 ^ts B_4 ! B_4 ^te D_4 !t", {}},
        {"a tie never closed", OPEN + "LA_4 ^ts B_4 ! C_4 D_4 !t", {{E, "tie ^ts is never closed", "^ts"}}},
        {"a time line never closed", OPEN + "LA_4 B_4 ! '1 C_4 D_4 !I", {{E, "time line '1 is never closed", "'1"}}},
        {"a 'bis line around an ending", OPEN + "'bis LA_4 B_4 ! '1 C_4 D_4 _' ! E_4 F_4 _'bis !I", {}},
        {"a staff without its end, then another",
         OPEN + "LA_4 B_4 !\r\n& sharpf sharpc C_4 D_4 !t",
         {{E, "staff has no closing bar line (!t, !I or ''!I)", "&"}}},
        {"a last staff without its end",
         OPEN + "LA_4 B_4 !t\r\n& sharpf sharpc C_4 D_4 !",
         {{E, "staff has no closing bar line (!t, !I or ''!I)", "&"}}},
        {"no time signature, no measuring", "& sharpf sharpc LA_4 ! B_4 C_4 D_4 !t", {}},
        {"a change of meter", OPEN + "LA_4 B_4 ! 3_4 C_4 D_4 E_4 ! C_4 D_4 E_4 !t", {}},
        {"a value that is not a number",
         "FontSizes,(90,100,1O0,80,250)\r\n" + OPEN + "LA_4 B_4 !t",
         {{E, "value 3 of FontSizes is not a number: \"1O0\"", "1O0"}}},
        {"an older short line", "FontSizes,(90,100,100)\r\n" + OPEN + "LA_4 B_4 !t", {}},
        {"a line with values left out",
         "TuneFormat,(1,0,M,L,500,500,500,500,P)\r\n" + OPEN + "LA_4 B_4 !t",
         {{W, "TuneFormat has 9 values where 11 are read; the others take their defaults",
           "TuneFormat,(1,0,M,L,500,500,500,500,P)"}}},
        {"a letter value of two letters",
         "TuneFormat,(1,0,MM,L,500,500,500,500,P,0,0)\r\n" + OPEN + "LA_4 B_4 !t",
         {{E, "value 3 of TuneFormat is not one letter: \"MM\"", "MM"}}},
        {"a tempo that is not a number",
         "TuneTempo,fast\r\n" + OPEN + "LA_4 B_4 !t",
         {{E, "the tempo of TuneTempo is not a number: \"fast\"", "fast"}}},
        {"a line without its parenthesis",
         "InstrumentMappings,(71,71,45,33\r\n" + OPEN + "LA_4 B_4 !t",
         {{E, "settings line InstrumentMappings cannot be read: the values have no closing parenthesis on their line",
           "InstrumentMappings,(71,71,45,33"}}},
        {"a line without its comma",
         "GracenoteDurations (20,40)\r\n" + OPEN + "LA_4 B_4 !t",
         {{E, "settings line GracenoteDurations cannot be read: \",(\" must follow the keyword",
           "GracenoteDurations (20,40)"}}},
    };
    for (const CCheckCase& c : cases) {
        const std::vector<CScoreProblem> problems = Check(c.text);
        // Stops the test on a wrong count, because the loop below indexes both lists together and
        // would run past the end of the shorter one. The first problem found is printed to show
        // what was unexpected.
        ASSERT_EQ(problems.size(), c.expected.size())
            << c.what << ": " << (problems.empty() ? "" : problems[0].message);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].severity, c.expected[i].severity) << c.what;
            EXPECT_EQ(problems[i].message, c.expected[i].message) << c.what;
            // Cutting the range out of the score checks offset and length together. For a bar that
            // is too long it must run from the first note up to and including the closing bar
            // line, as in C_4 D_4 E_4 F_4 !.
            EXPECT_EQ(c.text.substr(problems[i].offset, problems[i].length), c.expected[i].range) << c.what;
        }
    }
}

// Guards against false alarms: the example scores must pass every rule of the checker with the
// same dictionary as the cases above.
TEST_F(ScoreChecker, ExampleTunesHaveNoProblem)
{
    // Counts the scores checked, so that a folder without any score fails at the end instead of
    // passing with nothing tested.
    int tunes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("examples"))) {
        if (entry.path().extension() != ".tvs") {
            continue;
        }
        ++tunes;
        const std::vector<CScoreProblem> problems = Check(ReadFileBytes(entry.path().string()));
        for (const CScoreProblem& p : problems) {
            // Records the failure and goes on, so one run lists every problem in every example
            // together with its byte offset.
            ADD_FAILURE() << entry.path() << ": " << p.message << " at " << p.offset;
        }
    }
    EXPECT_GE(tunes, 1);
}

// Walks all symbols of a real score and compares the bytes at each recorded position with the
// symbol's name. Two kinds differ from their names: a tab, and the bar line that the layout adds
// without any text of its own.
TEST_F(ScoreChecker, EverySymbolKnowsTheBytesOfItsToken)
{
    const std::string text = ReadFileBytes(SourcePath("examples/the_heather_road.tvs"));
    const auto tunes = f.Layout(text);
    std::size_t previous = 0;
    int clefBars = 0;
    for (const CMusicSymbol* s : CModelFixture::Symbols(tunes)) {
        // The marker for a missing offset is not a position in the text, so it has to be ruled out
        // before the offset is used to cut the token out.
        ASSERT_NE(s->GetTextOffset(), NO_TEXT_OFFSET) << s->GetName();
        // Equal offsets are allowed, because an added bar line has the position of the clef that
        // follows it.
        EXPECT_GE(s->GetTextOffset(), previous) << s->GetName();
        previous = s->GetTextOffset();
        const std::string written = text.substr(s->GetTextOffset(), s->GetTextLength());
        // This symbol is written as a tab, so its name never appears in the text and the general
        // comparison would fail.
        if (s->GetName() == "_rnc") {
            EXPECT_EQ(written, "\t");
        } else if (s->GetTextLength() == 0) {
            // The bar line the layout puts in front of each clef.
            EXPECT_EQ(s->GetName(), "!");
            EXPECT_EQ(text.substr(s->GetTextOffset(), 1), "&");
            ++clefBars;
        } else {
            EXPECT_EQ(written, s->GetName());
        }
    }
    // One added bar line for each clef, so this number depends on the example score and changes
    // when a staff is added to it or removed.
    EXPECT_EQ(clefBars, 9);
}

TEST(ScoreCheckerLines, LineAndColumnCountBytesFromOne)
{
    const std::string text = "ab\r\ncd\r\n\r\nx";
    const CTextLineColumn first = CScoreChecker::LineColumnOf(text, 0);
    EXPECT_EQ(first.line, 1U);
    EXPECT_EQ(first.column, 1U);
    const CTextLineColumn d = CScoreChecker::LineColumnOf(text, 5);
    EXPECT_EQ(d.line, 2U);
    EXPECT_EQ(d.column, 2U);
    const CTextLineColumn x = CScoreChecker::LineColumnOf(text, text.size() - 1);
    EXPECT_EQ(x.line, 4U);
    EXPECT_EQ(x.column, 1U);
}

}  // namespace
