// Lining up the staves of a tune: spreading to the longest staff, or bars aligned in columns.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/bar_alignment.h"
#include "model/model_walk.h"
#include "model_test_support.h"

namespace {

using Tunes = std::vector<std::unique_ptr<CTune>>;

std::vector<CStaff*> Staves(const Tunes& tunes)
{
    std::vector<CStaff*> staves;
    ForEachStaff(*tunes.at(0), [&](CStaff& staff) { staves.push_back(&staff); });
    return staves;
}

std::vector<int> BarRights(const CStaff& staff)
{
    std::vector<int> rights;
    for (const auto& bar : staff.GetBars()) {
        rights.push_back(bar->GetX() + bar->GetWidth());
    }
    return rights;
}

TEST(BarAlignment, AlignedBarsFallUnderEachOtherFromTheRight)
{
    CModelFixture f;
    CLayoutParams params = f.Params();
    params.alignBars = true;
    const auto tunes =
        BuildScore("& LA_4 ! B_4 B_4 ! C_4 ! D_4 !t\r\n& D_4 ! E_4 ! F_4 F_4 F_4 ! LA_4 ! B_4 ! C_4 !t", params);
    const auto staves = Staves(tunes);
    ASSERT_EQ(staves.size(), 2U);
    ASSERT_EQ(staves[0]->GetBars().size(), 4U);
    ASSERT_EQ(staves[1]->GetBars().size(), 6U);
    const std::vector<int> a = BarRights(*staves[0]);
    const std::vector<int> b = BarRights(*staves[1]);
    // The 6-bar staff's first three bars share the first column; the last three line up.
    EXPECT_EQ(a[0], b[2]);
    EXPECT_EQ(a[1], b[3]);
    EXPECT_EQ(a[2], b[4]);
    EXPECT_EQ(a[3], b[5]);
    EXPECT_EQ(staves[0]->GetWidth(), staves[1]->GetWidth());
    EXPECT_EQ(ColumnWidths(*tunes[0]).size(), 4U);
    // Bars follow one another without gaps.
    for (const CStaff* staff : staves) {
        for (std::size_t i = 1; i < staff->GetBars().size(); ++i) {
            EXPECT_EQ(staff->GetBars()[i]->GetX(),
                      staff->GetBars()[i - 1]->GetX() + staff->GetBars()[i - 1]->GetWidth());
        }
    }
    EXPECT_EQ(tunes[0]->GetWidth(), staves[0]->GetWidth());
    // The widest bar is the first staff's first, stretched over the other's three leading bars.
    const std::vector<int> widths = BarWidths(*staves[0]);
    EXPECT_EQ(widths[0], b[2] - staves[1]->GetX());
    EXPECT_EQ(tunes[0]->GetWidestBar(), *std::max_element(widths.begin(), widths.end()));
}

TEST(BarAlignment, BarWithoutSpacingUnitsPassesItsShareOn)
{
    CModelFixture f;
    const std::string first = "& LA_4 ! rest_4 ! B_4 ! C_4 !t\r\n";
    const std::vector<int> natural = BarWidths(*Staves(f.Layout(first))[0]);
    CLayoutParams params = f.Params();
    params.alignBars = true;
    const auto tunes = BuildScore(first + "& LA_4 LA_4 LA_4 LA_4 LA_4 LA_4 LA_4 LA_4 ! C_4 !t", params);
    const CStaff& staff = *Staves(tunes)[0];
    const std::vector<int> columns = ColumnWidths(*tunes[0]);
    ASSERT_EQ(columns.size(), 2U);
    // The first three bars share column 1; the rest bar has nothing to stretch under alignment.
    const int spare = columns[0] - (natural[0] + natural[1] + natural[2]);
    ASSERT_GT(spare, 3);
    EXPECT_EQ(staff.GetBars()[1]->SpacingUnits(false), 0);
    EXPECT_EQ(staff.GetBars()[0]->GetWidth(), natural[0] + spare / 3);
    EXPECT_EQ(staff.GetBars()[1]->GetWidth(), natural[1]);
    EXPECT_EQ(staff.GetBars()[2]->GetWidth(), natural[2] + 2 * (spare / 3) + spare % 3);
    EXPECT_EQ(staff.GetBars()[2]->GetX() + staff.GetBars()[2]->GetWidth() - staff.GetX(), columns[0]);
}

TEST(BarAlignment, SpreadingStretchesToTheLongestStaffOnly)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 ! B_4 !t\r\n& LA_4 LA_4 LA_4 ! B_4 B_4 B_4 B_4 !t\r\n& rest_4 !t");
    const auto staves = Staves(tunes);
    ASSERT_EQ(staves.size(), 3U);
    const int longest = staves[1]->GetWidth();
    EXPECT_EQ(staves[0]->GetWidth(), longest);
    // Units get whole shares; the remainder goes to the last bar's last symbol.
    const int natural = f.Layout("& LA_4 ! B_4 !t").at(0)->GetSections()[0]->GetStaves()[0]->GetWidth();
    const int extra = longest - natural;
    const int share = extra / 2;
    const CStaff& spread = *staves[0];
    EXPECT_EQ(spread.GetBars()[0]->GetWidth(),
              f.Layout("& LA_4 ! B_4 !t").at(0)->GetSections()[0]->GetStaves()[0]->GetBars()[0]->GetWidth() + share);
    // A staff with no place to stretch gets it all in its last bar.
    const int restOnly = f.Layout("& rest_4 !t").at(0)->GetSections()[0]->GetStaves()[0]->GetWidth();
    EXPECT_EQ(staves[2]->GetWidth(), longest);
    EXPECT_EQ(staves[2]->GetBars().back()->GetWidth(), restOnly + longest - restOnly);
    // Already long enough: unchanged.
    const int before = staves[1]->GetBars()[0]->GetWidth();
    SpreadStaff(*staves[1], longest - 50);
    EXPECT_EQ(staves[1]->GetBars()[0]->GetWidth(), before);
    EXPECT_EQ(staves[1]->GetWidth(), longest);
}

TEST(BarAlignment, PrintedTuneFillsThePrintableWidth)
{
    CModelFixture f(true);
    CLayoutParams params = f.Params();
    const std::string text = "& LA_4 ! B_4 B_4 ! C_4 ! D_4 !t\r\n& D_4 ! E_4 ! F_4 F_4 ! LA_4 ! B_4 ! C_4 !t dalsegno";
    for (const bool align : {true, false}) {
        params.alignBars = align;
        const auto tunes = BuildScore(text, params);
        CTune& tune = *tunes.at(0);
        const int overhang = tune.GetTrailingOverhang();
        ASSERT_GT(overhang, 0);
        const std::vector<int> before = ColumnWidths(tune);
        ASSERT_EQ(before.size(), 4U);
        const int widest = tune.GetWidth();
        // 23 more than the widest tune: 5 to each of the four columns and the remaining 3 to the last.
        SpreadTuneForPrint(tune, widest + 23, widest);
        for (const CStaff* staff : Staves(tunes)) {
            EXPECT_EQ(staff->GetWidth(), widest + 23 - overhang) << "align " << align;
        }
        EXPECT_EQ(tune.GetWidth(), widest + 23) << "align " << align;
        if (align) {
            EXPECT_EQ(ColumnWidths(tune),
                      (std::vector<int>{before[0] + 5, before[1] + 5, before[2] + 5, before[3] + 8}));
        }
        // A printable width narrower than the music squeezes nothing.
        SpreadTuneForPrint(tune, widest, widest + 23);
        EXPECT_EQ(tune.GetWidth(), widest + 23) << "align " << align;
    }
}

TEST(BarAlignment, ColumnsHoldWidthsBeyondSixteenBits)
{
    CModelFixture f;
    std::string wide = "& ";
    for (int i = 0; i < 3000; ++i) {
        wide += "LA_4 ";
    }
    CLayoutParams params = f.Params();
    params.alignBars = true;
    const auto tunes = BuildScore(wide + "! B_4 !t\r\n& C_4 ! D_4 !t", params);
    const auto staves = Staves(tunes);
    ASSERT_GT(staves[0]->GetBars()[0]->GetWidth(), 70000);
    EXPECT_EQ(ColumnWidths(*tunes[0])[0], staves[0]->GetBars()[0]->GetWidth());
    EXPECT_EQ(BarRights(*staves[1])[0], BarRights(*staves[0])[0]);
    EXPECT_EQ(staves[1]->GetWidth(), staves[0]->GetWidth());
}

}  // namespace
