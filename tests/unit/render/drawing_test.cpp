#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "language/categories.h"
#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/score_builder.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/font_set_builder.h"
#include "render/score_drawing.h"
#include "support/paths.h"

namespace {

// Bars, clef and endings in font 1, plain notes in font 2, beamed eighths and sixteenths in font 3,
// thirty-seconds in font 5, a piobaireachd mark in font 7, ties and runs in font 8. No two symbols
// of a font share a glyph, so every drawn character names its symbol.
std::string DrawingDictionaryIni()
{
    std::string ini =
        "[FontMap1]\r\n"
        "40=! (CAT_BAR,LG,A,0)\r\n"
        "41=!t (CAT_END_SECTION,LG,A,0)\r\n"
        "42=I! (CAT_START_SECTION,LG,A,0)\r\n"
        "43=!I (CAT_END_SECTION,LG,A,0)\r\n"
        "44=I!'' (CAT_START_SECTION,LG,A,0)\r\n"
        "45=''!I (CAT_END_SECTION,LG,A,0)\r\n"
        "47=& (CAT_G_CLEF,LG,A,0)\r\n"
        "48='1 (CAT_START_TIMELINE,LG,A,0)\r\n"
        "49='2 (CAT_START_TIMELINE,LG,A,0)\r\n"
        "50='bis (CAT_START_TIMELINE,LG,A,0)\r\n"
        "51=_' (CAT_END_TIMELINE,LG,A,0)\r\n"
        "52=_'bis (CAT_END_TIMELINE_BIS,LG,A,0)\r\n";
    // The order fixes the glyph codes. Plain notes count up from 33, so LA_4 is 34 (a double
    // quote), B_4 is 35 (#), C_4 is 36 ($) and D_4 is 37 (%). The tests below search for these
    // characters, so a new pitch belongs at the end.
    static const char* const pitches[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    ini += "[FontMap2]\r\n";
    int code = 33;
    for (const char* pitch : pitches) {
        ini += std::to_string(code++) + "=" + pitch + "_4 (CAT_MELODY_NO_TAIL," + pitch + ",N,4) melody\r\n";
    }

    // Beamed notes use codes above the glyphs the drawing measures by number (57, 77, 87, 88 .. 90).
    const auto beamed = [&](const std::vector<int>& values) {
        std::string map;
        // Counting restarts for each font map. Two values take 2 x 9 x 2 = 36 codes, 91 to 126, so
        // a third value in the same map would run past the ASCII range.
        int next = 91;
        for (int value : values) {
            for (const char* pitch : pitches) {
                const std::string v = std::to_string(value);
                map += std::to_string(next++) + "=" + pitch + "l_" + v + " (CAT_MELODY_LEFT_TAIL," + pitch + ",L," + v +
                       ") melody\r\n";
                map += std::to_string(next++) + "=" + pitch + "r_" + v + " (CAT_MELODY_RIGHT_TAIL," + pitch + ",R," +
                       v + ") melody\r\n";
            }
        }
        return map;
    };
    ini += "[FontMap3]\r\n" + beamed({8, 16});
    ini += "[FontMap4]\r\n60=gg (CAT_GRACENOTES,HG,A,0) embellishment G\r\n";
    ini += "[FontMap5]\r\n" + beamed({32});
    ini +=
        "[FontMap6]\r\n60=unused6 (CAT_REST,LG,N,1)\r\n"
        "[FontMap7]\r\n60=echo (CAT_PIOB_UNDERPREV,LA,A,0)\r\n"
        "[FontMap8]\r\n"
        "60=^t (CAT_TIES,LG,A,0)\r\n"
        "61=^ts (CAT_TIES_START,LG,A,0)\r\n"
        "62=^te (CAT_TIES_END,LG,A,0)\r\n"
        "63=^3 (CAT_RUNS_OF_3,LG,A,0)\r\n"
        "64=^3s (CAT_RUNS_OF_3_START,LG,A,0)\r\n"
        "65=^3e (CAT_RUNS_OF_3_END,LG,A,0)\r\n";
    return ini;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Matches part of a line, so callers pass the quotes or the font face along with a glyph to avoid
// hits elsewhere in the line.
bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

std::vector<CStaff*> AllStaves(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    std::vector<CStaff*> staves;
    ForEachStaff(tunes, [&](CStaff& staff) { staves.push_back(&staff); });
    return staves;
}

// Returns the nth symbol of that name in walk order, counted from 0, or null when there are fewer.
// The tunes keep ownership.
CMusicSymbol* FindSymbol(const std::vector<std::unique_ptr<CTune>>& tunes, const std::string& name, int nth = 0)
{
    CMusicSymbol* found = nullptr;
    ForEachSymbol(tunes, [&](CMusicSymbol& symbol) {
        // The order of the tests matters: nth goes down only on a name match. With nth = 1 the
        // first match lowers it to 0 and the second is taken; after that, found blocks the rest of
        // the walk.
        if (!found && symbol.GetName() == name && nth-- == 0) {
            found = &symbol;
        }
    });
    return found;
}

// A score laid out on the fake music metrics at the reference size, natural widths.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages from loading the dictionary land in the same sink as those from Layout, so a
        // test that asserts an empty sink covers both.
        CScopedMessageSink scope(&m_messages);
        m_dictionary.LoadFromText(DrawingDictionaryIni());
    }

    void TearDown() override { Release(); }

    // Text items delete their fonts on the surface they were made on, so the tunes go first.
    void Release()
    {
        m_tunes.clear();
        if (m_surface) {
            DestroyFontSet(*m_surface, m_fonts);
        }
        m_surface.reset();
    }

    // Builds the tunes for the given staves on a new surface, as printer or screen. A staffSize of
    // 0 means the reference size of 130. Another size changes the layout parameter alone, as the
    // fonts are still created at 130.
    const std::vector<std::unique_ptr<CTune>>& Layout(const std::string& staves, bool printing = false,
                                                      int staffSize = 0)
    {
        Release();
        m_surface = std::make_unique<CFakeSurface>(printing);
        InstallDefaultMusicMetrics(*m_surface);
        CScopedMessageSink scope(&m_messages);
        int H = 130;
        CreateFontSet(*m_surface, H, 0, m_fonts);
        CLayoutParams params;
        params.fonts = &m_fonts;
        params.dc = m_surface.get();
        params.leftX = 20;
        params.staffSize = staffSize == 0 ? H : staffSize;
        params.dictionary = &m_dictionary;
        m_tunes = BuildScore(staves, params);
        // Drops whatever the layout itself recorded on the surface.
        m_surface->ClearRecorded();
        return m_tunes;
    }

    // Clears the record first, so the result holds this drawing alone and a test can draw the same
    // layout several times, for instance once per page.
    std::vector<std::string> Draw(int page = 1)
    {
        m_surface->ClearRecorded();
        CDrawStyle style;
        // Red sits in the low byte of the colour value, so this shows up in the recorded lines as
        // colour=0000ff.
        style.hiliteColour = RGB(255, 0, 0);
        style.page = page;
        DrawScore(*m_surface, m_tunes, style);
        return m_surface->Recorded();
    }

    // CompareWithGolden gives an empty string on a match and otherwise text that the failure
    // shows. The description is the first line of the compared text, so rewording it means
    // updating the golden file too.
    void ExpectGolden(const std::string& name, const std::string& what, const std::vector<std::string>& lines)
    {
        EXPECT_EQ(CompareWithGolden("render/" + name, "# " + what + "\n" + Joined(lines)), "");
    }

    CCapturingMessageSink m_messages;
    CSymbolDictionary m_dictionary;
    // Null until the first Layout and again after Release.
    std::unique_ptr<CFakeSurface> m_surface;
    CFontSet m_fonts;
    std::vector<std::unique_ptr<CTune>> m_tunes;
};

TEST_F(DrawingTest, BarLinesFollowTheirNames)
{
    Layout("& I!'' LA_4 ! B_4 ! C_4 !t\r\n& I! D_4 ''!I\r\n& E_4 !I\r\n");
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list. The check comes before the golden comparison so that a notation error is
    // reported as such.
    ASSERT_TRUE(m_messages.Messages().empty()) << m_messages.Messages().front().text;
    const std::vector<std::string> lines = Draw();
    ExpectGolden("bar_lines.txt",
                 "staff lines, then the bar lines of !, !t, I!, I!'', ''!I and !I; only the repeats add their glyph",
                 lines);
    // Plain bar lines have no glyph of their own; the repeats and the double bar do.
    for (const char* plain : {"\"(\"", "\")\"", "\"*\"", "\"+\""}) {
        EXPECT_FALSE(Contains(lines, plain)) << plain;
    }
    for (const char* withGlyph : {"\",\"", "\"-\""}) {
        EXPECT_TRUE(Contains(lines, withGlyph)) << withGlyph;
    }
}

TEST_F(DrawingTest, FlagsAndBeamsJoinBeamedNotes)
{
    // A dotted pair, a beamed high A pair, thirty-seconds, and a sixteenth beamed to an eighth.
    Layout("& LAr_8 Bl_16 ! HAr_8 HAl_8 ! Cr_32 Dl_32 ! Er_16 Fl_8 !t\r\n");
    ASSERT_TRUE(m_messages.Messages().empty()) << m_messages.Messages().front().text;
    const std::vector<std::string> lines = Draw();
    ExpectGolden("beams_and_flags.txt",
                 "flags before each beamed glyph, the reference head over beamed high A, beams back to the linked "
                 "note at the levels both notes share",
                 lines);
}

TEST_F(DrawingTest, TiesAndRunsAreClosedArcOutlines)
{
    // The last staff opens with a tie that finds no note: it is left out.
    Layout("& ^ts LA_4 LA_4 ^te ! ^3s Dr_8 Er_8 Fl_8 ^3e ! Dr_8 Er_8 Fl_8 ^3 ! C_4 ^t D_4 !t\r\n& ^t E_4 !t\r\n");
    ASSERT_TRUE(m_messages.Messages().empty()) << m_messages.Messages().front().text;
    const std::vector<std::string> lines = Draw();
    ExpectGolden("ties_and_runs.txt", "ties and runs of three as 261-point outlines; runs add their numeral", lines);
}

TEST_F(DrawingTest, TimeLinesRunOverTheirSymbols)
{
    // In the last bar 'bis runs from D_4 to F_4 while '1 covers E_4 alone, so E_4 lies under both
    // lines.
    Layout("& '1 LA_4 B_4 _' ! '2 C_4 _' ! 'bis D_4 '1 E_4 _' F_4 _'bis !t\r\n");
    ASSERT_TRUE(m_messages.Messages().empty()) << m_messages.Messages().front().text;
    const std::vector<std::string> lines = Draw();
    ExpectGolden("time_lines.txt",
                 "ending lines with start hooks, last stretches and end hooks; 'bis with its own metrics, both "
                 "lines over the symbols that carry both",
                 lines);
}

TEST_F(DrawingTest, HighlightColoursTheSymbolAndItsMarksOnly)
{
    Layout("& LAr_8 HAl_8 ! '1 B_4 _' !t\r\n");
    CMusicSymbol* high = FindSymbol(m_tunes, "HAl_8");
    CMusicSymbol* start = FindSymbol(m_tunes, "'1");
    ASSERT_TRUE(high && start);
    high->SetHighlighted(true);
    start->SetHighlighted(true);
    const std::vector<std::string> lines = Draw();
    ExpectGolden("highlight.txt",
                 "a highlighted high A draws its reference head, flag, glyph and beam in the highlight colour; a "
                 "highlighted ending start gets its hook from the next symbol, in black",
                 lines);
    int red = 0;
    for (const std::string& line : lines) {
        CRect r;
        // A rectangle without width or height covers nothing and is not counted, even in the
        // highlight colour. Lines of other kinds fail the scan and are judged by colour alone.
        const bool emptyRect =
            std::sscanf(line.c_str(), "rect %d %d %d %d", &r.left, &r.top, &r.right, &r.bottom) == 4 &&
            (r.Width() <= 0 || r.Height() <= 0);
        red += !emptyRect && line.find("colour=0000ff") != std::string::npos ? 1 : 0;
    }
    // Reference head, flag, glyph and beam of the high A; the label of the ending.
    EXPECT_EQ(red, 5);
}

TEST_F(DrawingTest, MarkUnderANoteStartsBelowItsInk)
{
    Layout("& HA_4 echo ! LG_4 echo !t\r\n");
    ASSERT_TRUE(m_messages.Messages().empty()) << m_messages.Messages().front().text;
    const CMusicSymbol* high = FindSymbol(m_tunes, "HA_4");
    const CMusicSymbol* low = FindSymbol(m_tunes, "LG_4");
    const CMusicSymbol* underHigh = FindSymbol(m_tunes, "echo", 0);
    const CMusicSymbol* underLow = FindSymbol(m_tunes, "echo", 1);
    ASSERT_TRUE(high && low && underHigh && underLow);
    const std::vector<std::string> lines = Draw();
    // Finds the recorded baseline of a mark by its left edge and the face of font 7, which keeps a
    // note at the same x from matching. Gives -1 if the mark was not drawn.
    const auto drawnAt = [&](const CMusicSymbol& mark) {
        const int left = mark.GetX() + mark.GetSpaceBefore();
        for (const std::string& line : lines) {
            int x = 0;
            int y = 0;
            if (std::sscanf(line.c_str(), "text %d %d", &x, &y) == 2 && x == left && line.find("TLV7") != line.npos) {
                return y;
            }
        }
        return -1;
    };
    for (const CMusicSymbol* pair : {underHigh, underLow}) {
        const CMusicSymbol& note = *pair->GetLinkedNote();
        const int noteInkBottom = note.GetInkTop() + note.GetInkHeight();
        const int y = drawnAt(*pair);
        // Both ink values are offsets from a drawing position, downwards positive. If a note's ink
        // ended at 40 and the mark's began at 25, the mark would move down by 40 + 3 - 25 = 18. A
        // mark whose ink already starts at or below the note's end stays at its own y.
        if (noteInkBottom > pair->GetInkTop()) {
            // Pushed so that its ink starts 3 units (3/130 of 130) under the note's ink.
            EXPECT_EQ(y + pair->GetInkTop(), pair->GetY() + noteInkBottom + 3) << note.GetName();
        } else {
            EXPECT_EQ(y, pair->GetY()) << note.GetName();
        }
    }
}

TEST_F(DrawingTest, ArcOutlineFollowsTheStaffSize)
{
    struct Case {
        int size;
        int a;
        int b;
        int f;
    };
    // At the reference size the arch rises 18 and is 4 thick; at 20 both shrink to their floor.
    for (const Case c : {Case{130, 18, 4, 1}, Case{20, 2, 1, 0}, Case{260, 36, 8, 2}}) {
        // A tie between two notes, and one that starts and ends on the same note.
        Layout("& LA_4 ^t B_4 ! ^ts C_4 ^te !t\r\n", false, c.size);
        for (int nth = 0; nth < 2; ++nth) {
            // For the tie written as a start and an end, the outline is read from the end mark.
            CMusicSymbol* tie = FindSymbol(m_tunes, nth == 0 ? "^t" : "^te");
            ASSERT_TRUE(tie);
            Draw();
            const std::vector<CPoint>& p = tie->GetMarkPoints();
            // Two curves of 130 points and one closing point: 0 to 129 run from left to right, 130
            // to 259 come back along the outer edge, and 260 repeats the first.
            ASSERT_EQ(p.size(), 261u);
            const int x0 = tie->GetX();
            const int x1 = tie->GetEndX();
            const int y = tie->GetY();
            SCOPED_TRACE("size " + std::to_string(c.size) + " tie " + std::to_string(nth));
            EXPECT_EQ(p[0].x, x0);
            EXPECT_EQ(p[129].x, x1);
            EXPECT_EQ(p[130].x, x1 + c.f);
            EXPECT_EQ(p[259].x, x0 - c.f);
            EXPECT_EQ(p[260].x, x0);
            for (int i : {0, 129, 130, 259, 260}) {
                EXPECT_EQ(p[i].y, y) << i;
            }
            // A cubic with both inner control points at height h peaks at 3/4 h.
            int lowerPeak = y;
            int upperPeak = y;
            // The end points are left out, as they were checked above. Index 130 + i covers 131 to
            // 258 of the outer curve. Since y grows downwards, the smallest y is the peak.
            for (int i = 1; i < 129; ++i) {
                lowerPeak = std::min(lowerPeak, p[i].y);
                upperPeak = std::min(upperPeak, p[130 + i].y);
                EXPECT_GE(p[i].x, std::min(x0, x1));
                EXPECT_LE(p[i].x, std::max(x0, x1));
            }
            // For size 130 the peaks are expected at 13.5 and 16.5 above the ends; the tolerance
            // of 1 absorbs rounding to whole pixels.
            EXPECT_NEAR(y - lowerPeak, c.a * 3 / 4.0, 1.0);
            EXPECT_NEAR(y - upperPeak, (c.a + c.b) * 3 / 4.0, 1.0);
            if (nth == 1) {
                // Still a closed shape, 2f wide.
                EXPECT_EQ(x1, x0);
            }
        }
    }
}

TEST_F(DrawingTest, ScreenDrawsOnlyWhatMeetsTheClip)
{
    Layout("& LA_4 ! B_4 !t\r\n& C_4 ! D_4 !t\r\n& E_4 ! F_4 !t\r\n");
    const std::vector<CStaff*> staves = AllStaves(m_tunes);
    ASSERT_EQ(staves.size(), 3u);
    // Indexes count from 0, so this is the bar with D_4. B_4 sits in the staff above and C_4 in
    // the bar before, which tests the clip in both directions.
    const CRect second = staves[1]->GetBars()[1]->GetRect();
    // The clip has to follow Layout, because Layout replaces the surface.
    m_surface->SetClip(second);
    const std::vector<std::string> lines = Draw();
    // D_4 is in the middle staff's second bar; B_4 and C_4 lie in bars outside it.
    EXPECT_TRUE(Contains(lines, "face=TLV2 \"%\""));
    EXPECT_FALSE(Contains(lines, "face=TLV2 \"#\""));
    EXPECT_FALSE(Contains(lines, "face=TLV2 \"$\""));
    ExpectGolden("clip.txt", "a repaint of one bar draws the staff lines of its section and that bar only", lines);
}

TEST_F(DrawingTest, ScreenDrawsOnlyTheTextsThatMeetTheClip)
{
    Layout(
        "\"Near\",(X,L,40,10,Times New Roman,12,400,0,0,0,0,0,0)\r\n"
        "\"Far\",(X,L,40,4000,Times New Roman,12,400,0,0,0,0,0,0)\r\n& LA_4 ! B_4 !t\r\n");
    const auto drawn = [&](const std::string& text) { return Contains(Draw(), "\"" + text + "\""); };
    ASSERT_TRUE(drawn("Near"));
    ASSERT_TRUE(drawn("Far"));
    const CStaff& staff = *AllStaves(m_tunes).front();
    m_surface->SetClip(staff.GetBars().front()->GetRect());
    EXPECT_TRUE(drawn("Near")) << "a text whose cell is close to the clip may reach into it";
    EXPECT_FALSE(drawn("Far"));
}

TEST_F(DrawingTest, InLineTextIsDrawnOncePerTarget)
{
    const std::string staff = "& LA_4 \"over\",(I,C,0,0,Times New Roman,11,700,0,0,0,0,0,0) B_4 !t\r\n";
    // Screen and printer are both tried, since a text handled by two drawing passes on either one
    // would show up twice.
    for (const bool printing : {false, true}) {
        Layout(staff, printing);
        const std::vector<std::string> lines = Draw();
        int drawn = 0;
        for (const std::string& line : lines) {
            drawn += line.find("\"over\"") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(drawn, 1) << (printing ? "printer" : "screen");
        // On paper it comes with its symbol, before the note's glyph.
        if (printing) {
            const auto text = std::find_if(lines.begin(), lines.end(),
                                           [](const std::string& l) { return l.find("\"over\"") != l.npos; });
            // B_4 is the note written after the text, so its glyph must come later in the record
            // than the text.
            const auto note = std::find_if(lines.begin(), lines.end(),
                                           [](const std::string& l) { return l.find("face=TLV2 \"#\"") != l.npos; });
            EXPECT_LT(text, note);
        }
    }
}

TEST_F(DrawingTest, PrinterDrawsOnlyTheStavesOfThePage)
{
    Layout("& LA_4 !t\r\n& B_4 !t\r\n", true);
    const std::vector<CStaff*> staves = AllStaves(m_tunes);
    ASSERT_EQ(staves.size(), 2u);
    // The first staff keeps the page it got from the layout, which the checks below expect to be
    // 1.
    staves[1]->SetPage(2);
    std::vector<std::string> lines = Draw(1);
    // LA_4 has code 34, the double quote that also delimits text in the record, so it is searched
    // for in its escaped form \x22.
    EXPECT_TRUE(Contains(lines, "face=TLV2 \"\\x22\""));
    EXPECT_FALSE(Contains(lines, "face=TLV2 \"#\""));
    lines = Draw(2);
    EXPECT_FALSE(Contains(lines, "face=TLV2 \"\\x22\""));
    EXPECT_TRUE(Contains(lines, "face=TLV2 \"#\""));
}

}  // namespace
