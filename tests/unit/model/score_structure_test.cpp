// How a score text is cut into tunes, sections and staves, and what a tune reads from its header.
#include <gtest/gtest.h>

#include "model_test_support.h"

namespace {

// Starts a tune. It ends with a line break, so settings lines, texts or a first staff can be
// appended directly.
const std::string HEADER = "Tolvane:1.0\r\n";

// Staves per section of every tune, e.g. {{3, 2}} for one tune of two sections.
std::vector<std::vector<int>> Shape(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    // A tune without staves still adds an empty entry, so no tune at all, {}, differs from one
    // tune that has only a header, {{}}.
    std::vector<std::vector<int>> shape;
    for (const auto& tune : tunes) {
        std::vector<int> sections;
        for (const auto& section : tune->GetSections()) {
            sections.push_back(static_cast<int>(section->GetStaves().size()));
        }
        shape.push_back(sections);
    }
    return shape;
}

// A score and the staves per section expected from it, in the form that Shape returns.
struct ShapeCase {
    const char* what;
    std::string text;
    std::vector<std::vector<int>> shape;
};

// The cut depends on clefs, section starts and end bars, so many rows use single letters in place
// of notes.
TEST(ScoreStructure, TunesSectionsAndStaves)
{
    const ShapeCase cases[] = {
        {"empty text", "", {}},
        {"no staff: a tune of its header only", HEADER + "\"T\",(T,L,0,0,Arial,12,700,0,0,18,0,0,0)\r\n", {{}}},
        {"a staff without end bar is not built", HEADER + "& LA_4 ! B_4", {{}}},
        {"two tunes with header lines", HEADER + "& LA_4 !I\r\n" + HEADER + "& B_4 !I\r\n", {{1}, {1}}},
        {"two tunes without header line between them", HEADER + "& LA_4 !I\r\n& I! B_4 !I\r\n", {{1, 1}}},
        {"only staff ends: every staff a section", "& a !t & b !t & c !t", {{1, 1, 1}}},
        // A second ending after a repeat belongs to the section it ends; so does any end bar
        // that comes before the next section start.
        {"repeat with second ending", "& I!'' a !t & b !t & c ''!I & d !I & I! e !I", {{4, 1}}},
        {"end bars without section starts", "& a !t & b !t & c ''!I & d !t & e !I", {{5}}},
        {"the extension happens once per section", "& a ''!I & b ''!I & c !I", {{2, 1}}},
        {"a section start stops the extension", "& a ''!I & I!'' b ''!I", {{1, 1}}},
    };
    for (const ShapeCase& c : cases) {
        CModelFixture f;
        EXPECT_EQ(Shape(f.Layout(c.text)), c.shape) << c.what;
    }
}

TEST(ScoreStructure, SectionRunsOnIntoTheNextTuneWhenOnlyItHasASectionEnd)
{
    CModelFixture f;
    const auto tunes = f.Layout(HEADER + "& LA_4 !t\r\n& B_4 !t\r\n" + HEADER +
                                "\"Second\",(T,L,0,0,Arial,12,700,0,0,18,0,0,0)\r\n& C_4 !t\r\n& D_4 !I\r\n");
    ASSERT_EQ(tunes.size(), 1U);
    ASSERT_EQ(Shape(tunes), (std::vector<std::vector<int>>{{4}}));
    // The second header and title went into the third staff as tokens.
    EXPECT_NE(CModelFixture::Find(tunes, "Tolvane:1.0"), nullptr);
}

TEST(ScoreStructure, TunesStackAndDaCapoIsFound)
{
    CModelFixture f;
    const auto tunes =
        f.Layout(HEADER + "& LA_4 !I dacapoalfine\r\n" + HEADER + "& B_4 !I\r\n& dacapoalfine C_4 !t\r\n");
    ASSERT_EQ(tunes.size(), 2U);
    // Tunes are stacked without a gap: each one starts where the height of the one before it ends.
    EXPECT_EQ(tunes[1]->GetY(), tunes[0]->GetY() + tunes[0]->GetHeight());
    EXPECT_GT(tunes[0]->GetHeight(), 0);
    EXPECT_TRUE(tunes[0]->IsDaCapo());
    // The word went with the staff and bar that !I closes.
    const CBar& bar = *tunes[0]->GetSections()[0]->GetStaves()[0]->GetBars().back();
    EXPECT_EQ(bar.GetSymbols().back()->GetName(), "dacapoalfine");
    // Only one sign follows the closing bar line, so the trailing width must equal the cell width
    // of that sign.
    EXPECT_EQ(bar.GetTrailingSignWidth(), bar.GetSymbols().back()->GetCellWidth());
    EXPECT_TRUE(tunes[1]->IsDaCapo());
}

// Settings lines of a tune header, with the tempo and the variation value that the tune must read
// from them.
struct TempoCase {
    std::string header;
    int tempo;
    int variation;
};

TEST(ScoreStructure, TempoFromTheTuneHeader)
{
    // The later line decides the tempo: 90 followed by (72,60) gives 72, and the other order gives
    // 90 but keeps the variation value 60. A missing number reads as 0, one too large for an int
    // stops at 2147483647, and a list without its closing parenthesis still gives its first value.
    const TempoCase cases[] = {
        {"TuneTempo,90\r\nVariationTempo,(72,60)\r\n", 72, 60},
        {"VariationTempo,(72,60)\r\nTuneTempo,90\r\n", 90, 60},
        {"TuneTempo,\r\n", 0, 0},
        {"TuneTempo,99999999999999999\r\n", 2147483647, 0},
        {"VariationTempo,(45\r\n", 45, 0},
        {"", 0, 0},
    };
    for (const TempoCase& c : cases) {
        CModelFixture f;
        const auto tunes = f.Layout(HEADER + c.header + "& LA_4 !t\r\n");
        // The checks below index the first tune, so an empty result has to stop the test here.
        ASSERT_EQ(tunes.size(), 1U);
        EXPECT_EQ(tunes[0]->GetTempo(), c.tempo) << c.header;
        EXPECT_EQ(tunes[0]->GetVariationValue(), c.variation) << c.header;
    }
    CModelFixture f;
    // Only the header counts.
    EXPECT_EQ(f.Layout(HEADER + "& LA_4 TuneTempo,90 !t")[0]->GetTempo(), 0);
}

TEST(ScoreStructure, InLineTextBeforeTheClefBelongsToTheStaff)
{
    CModelFixture f;
    const auto tunes = f.Layout(HEADER +
                                "\"Title\",(T,L,0,0,Arial,12,700,0,0,18,0,0,0)\r\n"
                                "\"Slow\",(I,L,0,0,Arial,10,400,0,0,0,0,0,0)  & LA_4 !I\r\n");
    ASSERT_EQ(tunes.size(), 1U);
    // The in-line text stays in the tune's own list besides being attached to the clef, so both
    // texts are counted.
    ASSERT_EQ(tunes[0]->GetTextItems().size(), 2U);
    EXPECT_EQ(tunes[0]->GetTextItems()[0]->GetType(), 'T');
    const CMusicSymbol* clef = CModelFixture::Find(tunes, "&");
    ASSERT_NE(clef->GetInLineText(), nullptr);
    EXPECT_EQ(clef->GetInLineText()->GetText(), "Slow");
    // The staff made room for it above its bars.
    const CStaff& staff = *tunes[0]->GetSections()[0]->GetStaves()[0];
    // The first term is 7 units at the fixture's staff height of 130, which is 7, and the second
    // is the measured height of the text.
    EXPECT_EQ(staff.GetRoomAbove(), 130 * 7 / 130 + clef->GetInLineText()->Measure(f.surface, 0).cy);
}

// The word stands in the second bar of the first staff. The mark covers that bar and the one after
// it, the next staff and the section as a whole, but neither the bar before it nor the next
// section.
TEST(ScoreStructure, CodaSectionFlagsRunOnFromTheirBar)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 ! codasection B_4 ! C_4 !t & D_4 !I & I! E_4 !I");
    const auto& first = *tunes[0]->GetSections()[0];
    const auto& bars = first.GetStaves()[0]->GetBars();
    EXPECT_FALSE(bars[0]->IsCodaSection());
    EXPECT_TRUE(bars[1]->IsCodaSection());
    EXPECT_TRUE(bars[2]->IsCodaSection());
    EXPECT_TRUE(first.GetStaves()[1]->IsCodaSection());
    // The mark passes to the next staff as a whole but not to its bars, so code that asks a single
    // bar must ask its staff as well.
    EXPECT_FALSE(first.GetStaves()[1]->GetBars()[0]->IsCodaSection());
    EXPECT_TRUE(first.IsCodaSection());
    EXPECT_FALSE(tunes[0]->GetSections()[1]->IsCodaSection());
}

TEST(ScoreStructure, HeightIsHeaderSectionsFooterAndOverhang)
{
    CModelFixture f;
    const auto tunes = f.Layout(HEADER +
                                "\"T\",(T,L,0,0,Arial,20,700,0,0,18,0,0,0)\r\n"
                                "\"F\",(F,R,0,0,Arial,10,400,0,0,18,0,0,0)\r\n& LA_4 pbu !t\r\n");
    const CTune& tune = *tunes[0];
    const CSection& section = *tune.GetSections()[0];
    // The title is the only header text, so the header is exactly as high as its font.
    EXPECT_EQ(tune.GetHeaderHeight(), tune.GetTextItems()[0]->FontHeight(f.surface));
    // With an overhang of zero the sum below would hold even if the tune left that term out.
    EXPECT_GT(section.GetBottomOverhang(), 0);
    EXPECT_EQ(tune.GetHeight(), tune.GetHeaderHeight() + section.GetHeight() +
                                    tune.GetTextItems()[1]->FontHeight(f.surface) + section.GetBottomOverhang());
    // The section begins directly under the header. Footer and overhang add to the height of the
    // tune without moving the section.
    EXPECT_EQ(section.GetY(), tune.GetY() + tune.GetHeaderHeight());
}

}  // namespace
