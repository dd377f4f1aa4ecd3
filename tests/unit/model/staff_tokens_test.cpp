// Cutting staves into bars and tokens, and what the bar builder does with each token.
#include <gtest/gtest.h>

#include "model/staff_tokens.h"
#include "model_test_support.h"

namespace {

struct NextBarCase {
    const char* staffText;
    std::vector<std::string> bars;
};

TEST(NextBar, CutsAtBarLinesWithTheirSuffixesAndRepeatWords)
{
    const NextBarCase cases[] = {
        // A run of tabs becomes one beat separator token.
        {"LA_4\tB_4 !", {"LA_4\t_rnc\tB_4 !"}},
        {"LA_4\t\t\tB_4 !", {"LA_4\t_rnc\t\t\tB_4 !"}},
        // Repeat marks and the staff end keep their letters and quotes.
        {"I!'' LA_4 ''!I", {"I!''", " LA_4 ''!I"}},
        {"a !t b !I c", {"a !t", " b !I", " c"}},
        // Any other letter after a bar line begins the next bar.
        {"a !x b", {"a !", "x b"}},
        // Repeat words right after the bar line go with it, in their order, white space included.
        {"a !I \r\n dacapoalfine & b", {"a !I \r\n dacapoalfine", " & b"}},
        {"a !t dalsegno dacapoalcoda c", {"a !t dalsegno dacapoalcoda", " c"}},
        // Out of order the later word stays behind.
        {"a !t dacapoalcoda dalsegno", {"a !t dacapoalcoda", " dalsegno"}},
        {"a !'", {"a !'"}},
    };
    for (const NextBarCase& c : cases) {
        std::string_view rest = c.staffText;
        std::vector<std::string> bars;
        std::string bar;
        while (NextBar(rest, bar)) {
            bars.push_back(bar);
        }
        EXPECT_EQ(bars, c.bars) << c.staffText;
    }
}

TEST(BarTokens, KeepsAnInLineTextItemWhole)
{
    const std::vector<std::string_view> tokens =
        BarTokens("LG_4  \"two words\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0) HA_4\r\n!");
    const std::vector<std::string_view> expected = {
        "LG_4", "\"two words\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)", "HA_4", "!"};
    EXPECT_EQ(tokens, expected);
    // A quote not followed by a comma closes the text; a line end always cuts.
    const std::vector<std::string_view> plain = {"\"a b\"", "x", "\"c", "d\""};
    EXPECT_EQ(BarTokens("\"a b\" x\t\"c\nd\""), plain);
}

TEST(BarBuilder, ClefGetsABarLineInFrontAndSymbolsChain)
{
    CModelFixture f;
    const auto tunes = f.Layout("& sharpf sharpc 6_8 LA_4 !t");
    ASSERT_EQ(tunes.size(), 1U);
    const CBar& bar = *tunes[0]->GetSections().at(0)->GetStaves().at(0)->GetBars().at(0);
    EXPECT_EQ(CModelFixture::Names(bar), (std::vector<std::string>{"!", "&", "sharpf", "sharpc", "6_8", "LA_4", "!t"}));
    const auto& s = bar.GetSymbols();
    EXPECT_EQ(s[1]->GetPreviousSymbol(), s[0].get());
    EXPECT_EQ(s[5]->GetPreviousSymbol(), s[4].get());
    // Symbols follow one another without gaps and the bar is as wide as they are.
    int x = bar.GetX();
    for (const auto& symbol : s) {
        EXPECT_EQ(symbol->GetX(), x) << symbol->GetName();
        x += symbol->GetWidth();
    }
    EXPECT_EQ(bar.GetWidth(), x - bar.GetX());
    EXPECT_TRUE(f.sink.Messages().empty());
}

TEST(BarBuilder, TimeLineFlagsFollowStartsAndEnds)
{
    CModelFixture f;
    const auto tunes = f.Layout("& '1 LA_4 _' '2 B_4 _' C_4 ! 'bis '1 D_4 _' E_4 _' F_4 ! 'x LG_4 !t");
    EXPECT_EQ(CModelFixture::Find(tunes, "LA_4")->GetTimeLineFlags(), 0x0002);
    EXPECT_EQ(CModelFixture::Find(tunes, "B_4")->GetTimeLineFlags(), 0x0004);
    EXPECT_EQ(CModelFixture::Find(tunes, "C_4")->GetTimeLineFlags(), 0);
    EXPECT_EQ(CModelFixture::Find(tunes, "D_4")->GetTimeLineFlags(), 0x4002);
    // The first end leaves only the 'bis line running, the second ends it.
    EXPECT_EQ(CModelFixture::Find(tunes, "E_4")->GetTimeLineFlags(), 0x4000);
    EXPECT_EQ(CModelFixture::Find(tunes, "F_4")->GetTimeLineFlags(), 0);
    // The end symbol carries what its own rule leaves; a start not in the table empties the flags.
    EXPECT_EQ(CModelFixture::Find(tunes, "_'", 2)->GetTimeLineFlags(), 0x4000);
    EXPECT_EQ(CModelFixture::Find(tunes, "'x")->GetTimeLineFlags(), 0);
    EXPECT_EQ(CModelFixture::Find(tunes, "LG_4")->GetTimeLineFlags(), 0);
}

TEST(BarBuilder, RunningFlagsCarryAcrossStavesOfASectionOnly)
{
    CModelFixture f;
    const auto tunes = f.Layout("& '1 LA_4 !t & B_4 _' !I & C_4 !t");
    EXPECT_EQ(CModelFixture::Find(tunes, "B_4")->GetTimeLineFlags(), 0x0002);
    EXPECT_EQ(CModelFixture::Find(tunes, "C_4")->GetTimeLineFlags(), 0);
}

TEST(BarBuilder, InLineTextAttachesToTheNextSymbolThatIsNotASeparator)
{
    CModelFixture f;
    const std::string inLine = "\"Tx\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)";
    const auto tunes = f.Layout("& LG_4 " + inLine + " HA_4 ! " + inLine + "\t!t");
    const CMusicSymbol* low = CModelFixture::Find(tunes, "LG_4");
    const CMusicSymbol* high = CModelFixture::Find(tunes, "HA_4");
    EXPECT_EQ(low->GetInLineText(), nullptr);
    ASSERT_NE(high->GetInLineText(), nullptr);
    EXPECT_EQ(high->GetInLineText()->GetAnchorX(), high->GetAnchorX());
    EXPECT_EQ(high->GetInLineText()->GetAnchorY(), high->GetY());
    // Followed only by a beat separator and the bar line, it goes to the bar line.
    const CMusicSymbol* end = CModelFixture::Find(tunes, "!t");
    ASSERT_NE(end->GetInLineText(), nullptr);
    EXPECT_EQ(tunes[0]->GetTextItems().size(), 2U);
}

TEST(BarBuilder, InLineTextOfAnotherTypeOrWithoutAttributesIsDropped)
{
    CModelFixture f;
    const auto tunes =
        f.Layout("& \"T\",(T,L,0,0,Arial,11,700,0,0,0,0,0,0) LA_4 \"bare\" B_4 \"open\",(I,L,0 C_4 ! D_4 !t");
    for (const char* name : {"LA_4", "B_4", "D_4"}) {
        ASSERT_NE(CModelFixture::Find(tunes, name), nullptr) << name;
        EXPECT_EQ(CModelFixture::Find(tunes, name)->GetInLineText(), nullptr) << name;
    }
    // An attribute list that never closes takes the rest of its bar with it.
    EXPECT_EQ(CModelFixture::Find(tunes, "C_4"), nullptr);
    EXPECT_EQ(tunes[0]->GetSections()[0]->GetStaves()[0]->GetBars().size(), 2U);
    EXPECT_TRUE(tunes[0]->GetTextItems().empty());
}

TEST(BarBuilder, UnknownTokenIsReportedOnScreenOnly)
{
    for (const bool printing : {false, true}) {
        CModelFixture f(printing);
        const auto tunes = f.Layout("& LA_4 zzz _rnc B_4 !t");
        const CMusicSymbol* unknown = CModelFixture::Find(tunes, "zzz");
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(unknown->GetCategory(), CAT_BEAT_SEPARATOR);
        EXPECT_EQ(unknown->GetWidth(), 0);
        EXPECT_EQ(unknown->GetGlyphFont(), 0);
        if (printing) {
            EXPECT_TRUE(f.sink.Messages().empty());
        } else {
            ASSERT_EQ(f.sink.Messages().size(), 1U);
            EXPECT_EQ(f.sink.Messages()[0].text, "Symbol zzz could not be found in map!\n");
            EXPECT_EQ(f.sink.Messages()[0].caption, "Symbol Error");
        }
    }
}

TEST(BarBuilder, TempoTokensAndRunMarksGetTheirSpecialTreatment)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LAr_8 Bl_8 Cr_8 ^3x ^3 TuneTempo,90 !t");
    // Not in the dictionary but a tempo token: category 32, no message.
    EXPECT_EQ(CModelFixture::Find(tunes, "TuneTempo,90")->GetCategory(), CAT_TEMPO);
    // A run mark of category 7 takes the glyph of ^3e.
    const CMusicSymbol* run = CModelFixture::Find(tunes, "^3e");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetCategory(), CAT_RUNS_OF_3);
    EXPECT_EQ(run->GetGlyphCode(), 82);
    EXPECT_EQ(f.sink.Messages().size(), 1U);  // ^3x
}

}  // namespace
