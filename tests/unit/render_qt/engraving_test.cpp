// Scores of our own that show each engraving point, laid out and drawn with the shipped fonts and
// dictionary; what can be measured is measured from the glyph boxes the Qt surface reports and from
// the recorded drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "language/categories.h"
#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "platform/qt/font_files.h"
#include "platform/qt/qt_surface.h"
#include "render/ink_recorder.h"
#include "render/music_view_core.h"
#include "render/score_drawing.h"
#include "render/symbol_drawing.h"
#include "support/paths.h"
#include "unit/render_qt/shipped_data.h"

namespace {

// Touching boxes do not meet, since the comparisons are strict: with a.right at 10 and b.left at
// 10, b.left < a.right is false.
bool Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Flattens the tune in score order: sections, their staves, their bars, their symbols. Two
// neighbours in the result may therefore lie on either side of a bar or staff boundary. The
// pointers are borrowed from the tune and must not be used after the next Open, which drops the
// view that laid it out.
std::vector<CMusicSymbol*> SymbolsOf(const CTune& tune)
{
    std::vector<CMusicSymbol*> symbols;
    for (const auto& section : tune.GetSections()) {
        for (const auto& staff : section->GetStaves()) {
            for (const auto& bar : staff->GetBars()) {
                for (const auto& symbol : bar->GetSymbols()) {
                    symbols.push_back(symbol.get());
                }
            }
        }
    }
    return symbols;
}

// The box of the last glyph among the marks (a note draws its high-A head before its own glyph).
CRect GlyphBox(const std::vector<CInkMark>& marks)
{
    CRect box;
    for (const CInkMark& mark : marks) {
        // A later glyph overwrites an earlier one and other kinds of mark are passed over; without
        // a glyph the box keeps its default value.
        if (mark.kind == CInkMark::EKind::Glyph) {
            box = mark.box;
        }
    }
    return box;
}

// Holds what a laid-out score depends on: the view is built on the script buffer, the surface and
// the dictionary, so it is let go before them. Open sets this up for one score, and Drawn replays
// single symbols on the same surface to get at their boxes.
class EngravingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScopedMessageSink scope(&m_messages);
        // A non-empty string says what could not be loaded, and the test is then skipped instead
        // of failed. TearDown still runs after a skip, where resetting the null pointers does
        // nothing.
        if (const std::string missing = LoadShippedFontsAndDictionary(m_dictionary); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        m_surface = std::make_unique<CQtSurface>(nullptr);
    }

    void TearDown() override
    {
        m_view.reset();
        m_surface.reset();
    }

    // Lays a score out as the music view does at zoom 100; fails on any message (symbol errors).
    const std::vector<std::unique_ptr<CTune>>& Open(const std::string& path)
    {
        CScopedMessageSink scope(&m_messages);
        // Messages left from loading or from an earlier score would otherwise be reported against
        // this one.
        m_messages.Clear();
        // The old view is dropped before the next assignment frees the script buffer it was built
        // on.
        m_view.reset();
        m_scriptView = std::make_unique<CPlainEditBuffer>(ReadFileBytes(path));
        m_view = std::make_unique<CMusicViewCore>(*m_scriptView, *m_surface, m_dictionary);
        m_view->FirstUpdate(false);
        // ADD_FAILURE does not return, so the loop goes on to the next message and the caller
        // still gets its tunes.
        for (const CMessage& message : m_messages.Messages()) {
            ADD_FAILURE() << path << ": " << message.caption << ": " << message.text;
        }
        // The tunes belong to the view, so the reference is good until the next Open or TearDown.
        return m_view->ScreenTunes();
    }

    std::vector<CInkMark> Drawn(CMusicSymbol& symbol)
    {
        // The marks come back in drawing order, which the run test relies on when it takes the
        // first as the arc and the second as the numeral.
        CInkRecorder recorder(*m_surface, false);
        DrawSymbol(recorder, symbol, CDrawStyle{});
        return recorder.Marks();
    }

    CCapturingMessageSink m_messages;
    CSymbolDictionary m_dictionary;
    std::unique_ptr<CQtSurface> m_surface;
    std::unique_ptr<CPlainEditBuffer> m_scriptView;
    std::unique_ptr<CMusicViewCore> m_view;
};

TEST_F(EngravingTest, HeaderItemsNeverMeetNorStartLeftOfThePage)
{
    for (const char* score : {"new_score_header.tvs", "short_staff_header.tvs"}) {
        SCOPED_TRACE(score);
        const auto& tunes = Open(TestDataPath(std::string("engraving/") + score));
        ASSERT_EQ(tunes.size(), 1u);
        const auto& items = tunes[0]->GetTextItems();
        ASSERT_EQ(items.size(), 4u);
        CInkRecorder recorder(*m_surface, false);
        tunes[0]->DrawTextItems(recorder, 1);
        // One mark per item is needed before the loop may use the same index for both lists.
        ASSERT_EQ(recorder.Marks().size(), 4u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_GE(items[i]->GetLeft(), 0) << items[i]->GetText();
            // What is drawn is where the item says it is.
            EXPECT_EQ(recorder.Marks()[i].box.left, items[i]->GetLeft());
            // Starting at i + 1 compares a pair once: four items give 3 + 2 + 1 = 6 comparisons.
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                EXPECT_FALSE(Meet(items[i]->GetRect(), items[j]->GetRect()))
                    << items[i]->GetText() << " meets " << items[j]->GetText();
            }
        }
        // The music view shows the whole header, however short the music.
        for (const auto& item : items) {
            EXPECT_LE(item->GetRight(), m_view->Extent().cx) << item->GetText();
        }
    }
}

TEST_F(EngravingTest, AWideTuneKeepsItsHeaderAtItsEdgesAndMiddle)
{
    const auto& tunes = Open(SourcePath("examples/the_heather_road.tvs"));
    ASSERT_FALSE(tunes.empty());
    const CTune& tune = *tunes[0];
    int checked = 0;
    for (const auto& item : tune.GetTextItems()) {
        const int w = item->GetRight() - item->GetLeft();
        switch (item->GetAlignment()) {
            case 'L':
                EXPECT_EQ(item->GetLeft(), tune.GetX()) << item->GetText();
                break;
            case 'C':
                // The halves are taken separately, as integers: a tune 700 wide and an item 101
                // wide give an offset of 350 - 50 = 300, where (700 - 101) / 2 would give 299.
                EXPECT_EQ(item->GetLeft(), tune.GetX() + tune.GetWidth() / 2 - w / 2) << item->GetText();
                break;
            case 'R':
                EXPECT_EQ(item->GetRight(), tune.GetX() + tune.GetWidth()) << item->GetText();
                break;
            default:
                // This continues the for loop, so an item with another alignment skips the count
                // below.
                continue;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(EngravingTest, RunNumeralStandsOverTheMiddleOfItsArc)
{
    const auto& tunes = Open(TestDataPath("engraving/signs_and_runs.tvs"));
    ASSERT_FALSE(tunes.empty());
    int runs = 0;
    for (CMusicSymbol* symbol : SymbolsOf(*tunes[0])) {
        if (symbol->GetCategory() != CAT_RUNS_OF_3 && symbol->GetCategory() != CAT_RUNS_OF_3_END) {
            continue;
        }
        const std::vector<CInkMark> marks = Drawn(*symbol);
        ASSERT_EQ(marks.size(), 2u);
        const CRect& arc = marks[0].box;
        const CRect& numeral = marks[1].box;
        ASSERT_EQ(marks[0].kind, CInkMark::EKind::Polygon);
        ASSERT_EQ(marks[1].kind, CInkMark::EKind::Glyph);
        // y grows downwards, so a numeral above its arc has its bottom at the smaller value.
        EXPECT_LT(numeral.bottom, arc.top) << "the numeral reaches into its arc";
        // Dividing by 2.0 keeps half pixels: edges at 10 and 21 have their middle at 15.5.
        EXPECT_NEAR((numeral.left + numeral.right) / 2.0, (arc.left + arc.right) / 2.0, 1.5);
        ++runs;
    }
    // Without the count the test would pass if no symbol had either category.
    EXPECT_EQ(runs, 3);
}

TEST_F(EngravingTest, PiobaireachdMovementsTakeRoomBeforeTheirNote)
{
    for (const std::string& score : {TestDataPath("engraving/piobaireachd_movements.tvs"),
                                     SourcePath("examples/piobaireachd_lament_for_the_grey_shore.tvs")}) {
        SCOPED_TRACE(score);
        const auto& tunes = Open(score);
        ASSERT_FALSE(tunes.empty());
        int movements = 0;
        const std::vector<CMusicSymbol*> symbols = SymbolsOf(*tunes[0]);
        // Adding to i, not subtracting from size(), keeps the unsigned arithmetic from wrapping on
        // an empty list; the last symbol has no neighbour to compare with.
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            if (symbols[i]->GetGlyphFontNumber() != 7) {
                continue;
            }
            CMusicSymbol* next = symbols[i + 1];
            // Relies on the order of the category values: those up to CAT_MELODY_LEFT_TAIL are
            // taken as notes, and a movement followed by anything else is passed over.
            if (next->GetCategory() > CAT_MELODY_LEFT_TAIL) {
                continue;
            }
            // Only the glyphs: the beams and flags drawn with a note reach back to earlier notes.
            const CRect movement = GlyphBox(Drawn(*symbols[i]));
            const CRect note = GlyphBox(Drawn(*next));
            EXPECT_LE(movement.right, note.left) << symbols[i]->GetName() << " over " << next->GetName();
            EXPECT_GT(movement.Width(), 0) << symbols[i]->GetName();
            // This is the width the layout gives the symbol, checked apart from the width of its
            // ink.
            EXPECT_GT(symbols[i]->GetWidth(), 0) << symbols[i]->GetName();
            ++movements;
        }
        EXPECT_GT(movements, 20);
    }
}

TEST_F(EngravingTest, EveryEngravingScoreLaysOutWithoutComplaint)
{
    for (const char* score : {"flags_and_gracenotes.tvs", "time_lines.tvs", "signs_and_runs.tvs"}) {
        SCOPED_TRACE(score);
        // Open itself adds a failure for any message, so the checks below only make sure that
        // something was laid out.
        const auto& tunes = Open(TestDataPath(std::string("engraving/") + score));
        ASSERT_FALSE(tunes.empty());
        EXPECT_FALSE(tunes[0]->GetSections().empty());
    }
}

}  // namespace
