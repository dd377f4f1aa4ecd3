#include "render/print_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language/symbol_dictionary.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/font_set_builder.h"
#include "render/music_view_core.h"
#include "render/score_drawing.h"
#include "unit/render/view_test_dictionary.h"

namespace {

// Staves without their closing bar line.
const char* const kStaves[] = {
    "& sharpf sharpc LA_4 B_4 ! C_4 D_4 ! E_4 F_4 ! HG_4 HA_4",
    "& sharpf sharpc HA_4 HG_4 F_4 ! E_4 D_4 ! C_4 B_4 LA_4 ! LG_4 LA_4",
    "& sharpf sharpc LA_8 B_8 C_8 D_8 ! E_4 F_4 ! HG_2 ! HA_4 F_4",
    "& sharpf sharpc D_4 E_4 ! F_4 HG_4 ! HA_8 HG_8 F_8 E_8 ! D_2",
};

// A score of tunes, each with a title, a type, a composer and (when asked) a footer, and its
// staves taken in turn from the four above; the last staff of each tune closes its one section.
std::string Score(int tunes, int stavesPerTune, bool footers = true)
{
    std::string text = "Tolvane:1.0\r\n\r\n";
    int next = 0;
    for (int t = 0; t < tunes; ++t) {
        if (t > 0) {
            text += "Tolvane:1.0\r\n";
        }
        text += "\"Tune " + std::to_string(t + 1) + "\",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n";
        text += "\"March\",(Y,L,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n";
        text += "\"Composer\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n";
        if (footers) {
            text += "\"Footer " + std::to_string(t + 1) + "\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)\r\n";
        }
        text += "\r\n";
        for (int s = 0; s < stavesPerTune; ++s) {
            text += kStaves[next++ % 4];
            text += s + 1 == stavesPerTune ? " !I\r\n" : " !t\r\n";
        }
        text += "\r\n";
    }
    return text;
}

CTuneSettings Settings(int staffHeight, char mode, bool spreadH = true, bool spreadV = false, char justify = 'L')
{
    CTuneSettings settings;
    settings.FontSizes().staffHeight = staffHeight;
    settings.Format().scaleMode = mode;
    settings.Format().spreadHorizontally = spreadH ? 1 : 0;
    settings.Format().spreadVertically = spreadV ? 1 : 0;
    settings.Format().justify = justify;
    return settings;
}

template <typename Visit>
void ForEachStaff(const CPrintLayout& print, Visit visit)
{
    for (const auto& tune : print.GetPrintTunes()) {
        bool first = true;
        for (const auto& section : tune->GetSections()) {
            for (const auto& staff : section->GetStaves()) {
                visit(*tune, *staff, first);
                first = false;
            }
        }
    }
}

bool Within(int a, int b) { return a <= b && b - a < std::max(1, b / 100); }

class PrintLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dictionary.LoadFromText(ViewTestDictionaryIni());
        InstallDefaultMusicMetrics(m_printer);
        // A4 at 600 pixels per inch, with a printer's unprintable edge of a sixth of an inch.
        m_printer.SetPrinterPage(600, 600, CPoint{100, 100}, CSize{4760, 6816});
    }

    EPrintLayout Begin(const CTuneSettings& settings, const std::string& text)
    {
        CScopedMessageSink scope(&m_messages);
        return m_print.BeginPrinting(m_printer, settings, text);
    }

    // Every staff lies on one page of the print, inside the area the margins leave, above the footer.
    void ExpectStavesInsidePages()
    {
        const CPrintGeometry& g = m_print.GetGeometry();
        const int footer = m_print.GetFooter() ? m_print.GetFooter()->FontHeight(m_printer) : 0;
        ForEachStaff(m_print, [&](const CTune& tune, const CStaff& staff, bool first) {
            EXPECT_GE(staff.GetPage(), 1);
            EXPECT_LE(staff.GetPage(), m_print.GetPageCount());
            EXPECT_GE(staff.GetY(), g.top);
            EXPECT_LE(staff.GetY() + staff.GetHeight(), g.top + g.height - footer);
            EXPECT_GE(staff.GetX(), g.left);
            EXPECT_LE(staff.GetX() + staff.GetWidth(), g.left + g.width);
            if (first) {
                // A header always starts the page of its first staff, directly above it.
                EXPECT_EQ(tune.GetHeaderPage(), staff.GetPage());
                EXPECT_GE(staff.GetY() - tune.GetHeaderHeight(), g.top);
            }
        });
    }

    CSymbolDictionary m_dictionary;
    CFakeSurface m_printer{true};
    CCapturingMessageSink m_messages;
    CPrintLayout m_print{250, &m_dictionary};
};

TEST(PrintGeometry, MarginsAreTakenFromThePrintableAreaWithTheOffsets)
{
    struct Case {
        int dpi;
        CPoint offset;
        CSize area;
        int margins[4];  // left, top, right, bottom
        int spacing;
        int staffHeight;
        int L, R, T, B, Wp, Hp, G, target;
    };
    const std::vector<Case> cases = {
        {600, {0, 0}, {4960, 7016}, {500, 500, 500, 500}, 250, 250, 300, 300, 300, 300, 4360, 6416, 150, 150},
        {600, {100, 120}, {4760, 6776}, {500, 750, 1000, 500}, 250, 250, 200, 500, 330, 180, 4060, 6266, 150, 150},
        // A margin of 0 is none; one the unprintable edge covers is none as well.
        {300, {60, 60}, {2360, 3388}, {0, 100, 1000, 0}, 500, 0, 0, 240, 0, 0, 2120, 3388, 150, 0},
        {1200, {10, 0}, {9900, 14000}, {1, 2, 3, 4}, 0, 1000, 0, 0, 2, 4, 9900, 13994, 0, 1200},
    };
    for (const Case& c : cases) {
        CFakeSurface printer(true);
        printer.SetPrinterPage(c.dpi, c.dpi, c.offset, c.area);
        CTuneFormat format;
        format.leftMargin = c.margins[0];
        format.topMargin = c.margins[1];
        format.rightMargin = c.margins[2];
        format.bottomMargin = c.margins[3];
        CFontSizes sizes;
        sizes.staffHeight = c.staffHeight;
        const CPrintGeometry g = ComputePrintGeometry(printer, format, sizes, c.spacing);
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(g.left, c.L);
        EXPECT_EQ(g.right, c.R);
        EXPECT_EQ(g.top, c.T);
        EXPECT_EQ(g.bottom, c.B);
        EXPECT_EQ(g.width, c.Wp);
        EXPECT_EQ(g.height, c.Hp);
        EXPECT_EQ(g.tuneSpacing, c.G);
        EXPECT_EQ(g.staffTarget, c.target);
    }
}

TEST_F(PrintLayoutTest, FixedStaffHeightReachesTheTargetThenComesDownToAWholeStaff)
{
    ASSERT_EQ(Begin(Settings(250, 'M'), Score(1, 4)), EPrintLayout::Done);
    // Found the slow way: the first height from the target up whose staff glyph is 150 pixels
    // (a quarter inch at 600 pixels per inch), then down to a staff of whole spaces.
    int reaching = 150;
    while (StaffGlyphHeightAt(m_printer, reaching) < 150) {
        ++reaching;
    }
    int expected = reaching;
    while (StaffGlyphHeightAt(m_printer, expected) % 4 != 0) {
        --expected;
    }
    EXPECT_EQ(m_print.GetH(), expected);
    EXPECT_LT(m_print.GetH(), reaching);
    EXPECT_GE(StaffGlyphHeightAt(m_printer, reaching), 150);
    EXPECT_EQ(m_print.GetHx(), reaching * 90 / 100);
    EXPECT_EQ(m_print.GetPageCount(), 1);
    // Spread to the width, nothing is justified: the first layout is the last.
    EXPECT_EQ(m_print.GetLayoutCount(), 1);
    ExpectStavesInsidePages();
}

TEST_F(PrintLayoutTest, ShortTuneFitsOnePageWithinOnePercentAndSpreadsDown)
{
    ASSERT_EQ(Begin(Settings(0, 'F', true, true), Score(1, 3)), EPrintLayout::Done);
    const CPrintGeometry& g = m_print.GetGeometry();
    const std::vector<CFitTrial>& trials = m_print.GetFitTrials();
    ASSERT_FALSE(trials.empty());
    EXPECT_LE(trials.size(), 1u + FIT_MAX_APPLIED_SIZES);
    const CFitTrial& last = trials.back();
    // The search ends when one of the two fills its side of the page, and neither goes past it.
    EXPECT_TRUE(Within(last.W, g.width) || Within(last.S, g.height)) << last.W << " " << last.S;
    EXPECT_LE(last.W, g.width);
    EXPECT_LE(last.S, g.height);
    EXPECT_EQ(m_print.GetPageCount(), 1);
    ExpectStavesInsidePages();

    // Spread down the page: each staff lower than the one before by its height and one share more.
    std::vector<const CStaff*> staves;
    ForEachStaff(m_print, [&](const CTune&, const CStaff& staff, bool) { staves.push_back(&staff); });
    ASSERT_EQ(staves.size(), 3u);
    const int gap1 = staves[1]->GetY() - staves[0]->GetY() - staves[0]->GetHeight();
    const int gap2 = staves[2]->GetY() - staves[1]->GetY() - staves[1]->GetHeight();
    const int total = m_print.GetPrintTunes()[0]->GetHeight();
    EXPECT_GT(gap1, 0);
    EXPECT_GE(gap2, gap1);
    EXPECT_LE(gap2 - gap1, 2);
    EXPECT_EQ(gap1, (g.height - total) / 3);
}

TEST_F(PrintLayoutTest, LongScoreInMultiplePagesFillsTheWidthAndBreaksBetweenStaves)
{
    ASSERT_EQ(Begin(Settings(0, 'M'), Score(12, 6)), EPrintLayout::Done);
    const CPrintGeometry& g = m_print.GetGeometry();
    const CFitTrial& last = m_print.GetFitTrials().back();
    EXPECT_TRUE(Within(last.W, g.width)) << last.W << " of " << g.width;
    EXPECT_LE(m_print.GetFitTrials().size(), 1u + FIT_MAX_APPLIED_SIZES);
    EXPECT_GT(m_print.GetPageCount(), 2);
    ExpectStavesInsidePages();

    // Pages follow one another: every page up to the count holds a staff, and the staves' pages
    // never go back.
    std::vector<int> staffPages;
    ForEachStaff(m_print, [&](const CTune&, const CStaff& staff, bool) { staffPages.push_back(staff.GetPage()); });
    EXPECT_TRUE(std::is_sorted(staffPages.begin(), staffPages.end()));
    for (int page = 1; page <= m_print.GetPageCount(); ++page) {
        EXPECT_NE(std::find(staffPages.begin(), staffPages.end(), page), staffPages.end()) << page;
    }
    EXPECT_EQ(staffPages.back(), m_print.GetPageCount());
    // The first tune's footer is the print's, and the room left at the bottom of every page is its.
    ASSERT_NE(m_print.GetFooter(), nullptr);
    EXPECT_EQ(m_print.GetFooter()->GetText(), "Footer 1");
}

TEST_F(PrintLayoutTest, HeaderGoesToTheNextPageWithItsFirstStaff)
{
    // The fixed size gives a known page: find a tune that starts a page, and it must have moved there
    // whole rather than leaving its title at the foot of the page before.
    ASSERT_EQ(Begin(Settings(250, 'M'), Score(20, 3)), EPrintLayout::Done);
    ExpectStavesInsidePages();
    const CPrintGeometry& g = m_print.GetGeometry();
    int carried = 0;
    int following = 0;
    const CStaff* previousLast = nullptr;
    for (const auto& tune : m_print.GetPrintTunes()) {
        const CStaff& first = *tune->GetSections()[0]->GetStaves()[0];
        if (tune->GetHeaderPage() > 1 && tune->GetY() == g.top) {
            ++carried;
            EXPECT_EQ(first.GetY(), g.top + tune->GetHeaderHeight());
        } else if (previousLast) {
            // On the same page a tune starts the tune spacing below the last staff before it.
            ++following;
            EXPECT_EQ(previousLast->GetPage(), first.GetPage());
            EXPECT_EQ(tune->GetY(), previousLast->GetY() + previousLast->GetHeight() + g.tuneSpacing);
        }
        previousLast = tune->GetSections().back()->GetStaves().back().get();
    }
    EXPECT_GT(carried, 0);
    EXPECT_GT(following, 0);
    EXPECT_EQ(g.tuneSpacing, 150);
}

TEST_F(PrintLayoutTest, FooterRoomIsKeptAtEveryPageBreak)
{
    // Staves that would run into the footer go over; without a footer the same music packs closer.
    ASSERT_EQ(Begin(Settings(250, 'M'), Score(3, 40)), EPrintLayout::Done);
    ExpectStavesInsidePages();
    const int footer = m_print.GetFooter()->FontHeight(m_printer);
    EXPECT_GT(footer, 0);
    const CPrintGeometry& g = m_print.GetGeometry();
    int lowest = 0;
    ForEachStaff(m_print, [&](const CTune&, const CStaff& staff, bool) {
        lowest = std::max(lowest, staff.GetY() + staff.GetHeight());
    });
    EXPECT_LE(lowest, g.top + g.height - footer);
    const int pagesWithFooter = m_print.GetPageCount();

    ASSERT_EQ(Begin(Settings(250, 'M'), Score(3, 40, false)), EPrintLayout::Done);
    EXPECT_EQ(m_print.GetFooter(), nullptr);
    int lowestWithout = 0;
    ForEachStaff(m_print, [&](const CTune&, const CStaff& staff, bool) {
        lowestWithout = std::max(lowestWithout, staff.GetY() + staff.GetHeight());
    });
    EXPECT_GT(lowestWithout, g.top + g.height - footer);
    EXPECT_LE(m_print.GetPageCount(), pagesWithFooter);
}

TEST_F(PrintLayoutTest, TunesNarrowerThanThePageAreJustified)
{
    struct Case {
        char justify;
        int part;  // of the room left: 0 none, 1 half, 2 all
    };
    for (const Case c : {Case{'L', 0}, Case{'C', 1}, Case{'R', 2}, Case{'X', 0}}) {
        SCOPED_TRACE(c.justify);
        // Staff height 100 makes tunes narrower than the page.
        ASSERT_EQ(Begin(Settings(100, 'M', false, false, c.justify), Score(2, 2)), EPrintLayout::Done);
        const CPrintGeometry& g = m_print.GetGeometry();
        for (const auto& tune : m_print.GetPrintTunes()) {
            const int room = g.width - tune->GetWidth();
            ASSERT_GT(room, 0);
            EXPECT_EQ(tune->GetX(), g.left + room * c.part / 2);
        }
    }
    // Spread to the width instead, every tune starts at the margin and reaches the other one.
    ASSERT_EQ(Begin(Settings(100, 'M', true, false, 'C'), Score(2, 2)), EPrintLayout::Done);
    for (const auto& tune : m_print.GetPrintTunes()) {
        EXPECT_EQ(tune->GetX(), m_print.GetGeometry().left);
        EXPECT_GE(tune->GetWidth(), m_print.GetGeometry().width - 2);
    }
}

TEST_F(PrintLayoutTest, FixedStaffHeightTooWideForThePageIsPrintedSmallerRatherThanCutOff)
{
    // A page a third as wide: four bars a staff at a quarter-inch staff do not fit across it.
    m_printer.SetPrinterPage(600, 600, CPoint{0, 0}, CSize{1900, 6816});
    ASSERT_EQ(Begin(Settings(250, 'M', false), Score(2, 4)), EPrintLayout::Done);
    int reaching = 150;
    while (StaffGlyphHeightAt(m_printer, reaching) < 150) {
        ++reaching;
    }
    EXPECT_LT(m_print.GetH(), reaching - 8);
    ExpectStavesInsidePages();
    for (const auto& tune : m_print.GetPrintTunes()) {
        EXPECT_LE(tune->GetWidth(), m_print.GetGeometry().width);
    }
}

TEST_F(PrintLayoutTest, FitModeMusicTallerThanThePageGoesOnOverPagesInsteadOfPastTheEdge)
{
    // A fixed staff height in fit mode keeps its size, so it cannot be made to fit one page.
    ASSERT_EQ(Begin(Settings(250, 'F', true, true), Score(4, 12)), EPrintLayout::Done);
    EXPECT_GT(m_print.GetPageCount(), 1);
    ExpectStavesInsidePages();
}

TEST_F(PrintLayoutTest, SearchEndsWithinItsBoundOnHostileSizes)
{
    struct Case {
        CSize area;
        int scaleX;
        int scaleY;
        char mode;
        int tunes;
        int staves;
    };
    const std::vector<Case> cases = {
        {{700, 200000}, 90, 100, 'F', 1, 1},   // a ribbon of paper
        {{60000, 2400}, 90, 100, 'F', 3, 8},   // a banner
        {{4760, 6816}, 1, 1000, 'F', 2, 4},    // symbols squeezed flat
        {{4760, 6816}, 1000, 1, 'M', 2, 4},    // and drawn out wide
        {{4760, 6816}, 90, 100, 'Q', 2, 4},    // neither mode
        {{4760, 6816}, 0, 0, 'F', 30, 12},     // scales of 0 mean 100
        {{1700, 1700}, 90, 100, 'F', 40, 12},  // far too much music for the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.cx);
        m_printer.SetPrinterPage(600, 600, CPoint{0, 0}, c.area);
        CTuneSettings settings = Settings(0, c.mode, true, true);
        settings.FontSizes().symbolScaleX = c.scaleX;
        settings.FontSizes().symbolScaleY = c.scaleY;
        ASSERT_EQ(Begin(settings, Score(c.tunes, c.staves)), EPrintLayout::Done);
        EXPECT_LE(m_print.GetFitTrials().size(), 1u + FIT_MAX_APPLIED_SIZES);
        EXPECT_LE(m_print.GetLayoutCount(), 2 + FIT_MAX_APPLIED_SIZES);
        EXPECT_GE(m_print.GetH(), 1);
        EXPECT_GE(m_print.GetPageCount(), 1);
        ExpectStavesInsidePages();
    }
}

TEST_F(PrintLayoutTest, BadInputIsRefusedAndKeepsThePreviousPageCount)
{
    ASSERT_EQ(Begin(Settings(250, 'M'), Score(20, 3)), EPrintLayout::Done);
    const int pages = m_print.GetPageCount();
    ASSERT_GT(pages, 1);
    m_print.EndPrinting();

    struct Case {
        CTuneSettings settings;
        std::string text;
        CSize area;
        EPrintLayout result;
    };
    CTuneSettings wideMargins = Settings(250, 'M');
    wideMargins.Format().leftMargin = 5000;
    wideMargins.Format().rightMargin = 5000;
    CTuneSettings badScale = Settings(0, 'F');
    badScale.FontSizes().symbolScaleX = -90;
    CTuneSettings hugeScale = Settings(250, 'M');
    hugeScale.FontSizes().symbolScaleY = 100000;
    const std::vector<Case> cases = {
        {Settings(250, 'M'), "", {4760, 6816}, EPrintLayout::NoTunes},
        {Settings(0, 'F'), "Tolvane:1.0\r\n\r\n", {4760, 6816}, EPrintLayout::NoTunes},
        {wideMargins, Score(1, 1), {4760, 6816}, EPrintLayout::PageTooSmall},
        {Settings(250, 'M'), Score(1, 1), {300, 300}, EPrintLayout::PageTooSmall},
        {Settings(250, 'M'), Score(1, 1), {500, 500}, EPrintLayout::StaffTooTall},
        {Settings(-250, 'M'), Score(1, 1), {4760, 6816}, EPrintLayout::StaffTooSmall},
        {Settings(3, 'M'), Score(1, 1), {4760, 6816}, EPrintLayout::StaffTooSmall},
        {Settings(2000000000, 'M'), Score(1, 1), {4760, 6816}, EPrintLayout::StaffTooTall},
        {badScale, Score(1, 1), {4760, 6816}, EPrintLayout::BadScale},
        {hugeScale, Score(1, 1), {4760, 6816}, EPrintLayout::BadScale},
    };
    for (const Case& c : cases) {
        m_printer.SetPrinterPage(600, 600, CPoint{100, 100}, c.area);
        EXPECT_EQ(Begin(c.settings, c.text), c.result);
        EXPECT_FALSE(PrintLayoutMessage(c.result).empty());
        EXPECT_TRUE(m_print.GetPrintTunes().empty());
        EXPECT_FALSE(m_print.IsPrinting());
        EXPECT_EQ(m_print.GetPageCount(), pages);
        EXPECT_FALSE(m_print.PrintPage(m_printer, 1));
    }

    CFakeSurface screen(false);
    EXPECT_EQ(m_print.BeginPrinting(screen, Settings(250, 'M'), Score(1, 1)), EPrintLayout::NotPrinter);

    // Without the music fonts the print stops at once, with the fonts' messages.
    m_printer.SetPrinterPage(600, 600, CPoint{100, 100}, CSize{4760, 6816});
    m_printer.SetFaceMissing("TLV3");
    for (int staffHeight : {250, 0}) {
        m_messages.Clear();
        EXPECT_EQ(Begin(Settings(staffHeight, 'F'), Score(1, 1)), EPrintLayout::FontsMissing);
        ASSERT_FALSE(m_messages.Messages().empty());
        EXPECT_NE(m_messages.Messages()[0].text.find("TLV3"), std::string::npos);
        EXPECT_EQ(m_messages.Messages().size(), 1u);
    }
}

TEST_F(PrintLayoutTest, PagesDrawTheirOwnStavesHeadersOnTheirPageAndTheFooterOnEach)
{
    ASSERT_EQ(Begin(Settings(250, 'M'), Score(6, 5)), EPrintLayout::Done);
    const int pages = m_print.GetPageCount();
    ASSERT_GT(pages, 1);
    const CPrintGeometry& g = m_print.GetGeometry();
    const auto rects = [this]() {
        return std::count_if(m_printer.Recorded().begin(), m_printer.Recorded().end(),
                             [](const std::string& line) { return line.rfind("rect ", 0) == 0; });
    };
    // What each staff draws by itself, on its own page and on the others.
    std::vector<long> staffRects(static_cast<std::size_t>(pages) + 1, 0);
    ForEachStaff(m_print, [&](const CTune&, const CStaff& staff, bool) {
        for (int page = 1; page <= pages; ++page) {
            m_printer.ClearRecorded();
            CDrawStyle style;
            style.page = page;
            DrawStaff(m_printer, staff, style);
            if (page == staff.GetPage()) {
                EXPECT_GE(rects(), 5);
                staffRects[static_cast<std::size_t>(page)] += rects();
            } else {
                EXPECT_TRUE(m_printer.Recorded().empty());
            }
        }
    });
    for (int page = 1; page <= pages; ++page) {
        m_printer.ClearRecorded();
        ASSERT_TRUE(m_print.PrintPage(m_printer, page));
        EXPECT_EQ(rects(), staffRects[static_cast<std::size_t>(page)]) << page;
        std::string drawn;
        for (const std::string& line : m_printer.Recorded()) {
            drawn += line + "\n";
        }
        for (std::size_t t = 0; t < m_print.GetPrintTunes().size(); ++t) {
            const std::string title = "\"Tune " + std::to_string(t + 1) + "\"";
            const bool onPage = m_print.GetPrintTunes()[t]->GetHeaderPage() == page;
            EXPECT_EQ(drawn.find(title) != std::string::npos, onPage) << page << " " << title;
        }
        // The print's footer on every page, at the bottom of the area; no other tune's.
        EXPECT_NE(drawn.find("\"Footer 1\""), std::string::npos) << page;
        EXPECT_EQ(drawn.find("\"Footer 2\""), std::string::npos) << page;
        EXPECT_EQ(m_print.GetFooter()->GetBottom(), g.top + g.height);
    }
    EXPECT_FALSE(m_print.PrintPage(m_printer, pages + 1));
    EXPECT_FALSE(m_print.PrintPage(m_printer, 0));
}

TEST_F(PrintLayoutTest, PrintingLeavesTheScreenLayoutAndTheScoreTextAlone)
{
    CFakeSurface screen(false);
    InstallDefaultMusicMetrics(screen);
    // The text item without its list of attributes would be rewritten by a first layout; the print
    // reads the text as it stands and must not touch it.
    CPlainEditBuffer buffer(Score(3, 4));
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CMusicViewCore view(buffer, screen, m_dictionary);
    view.FirstUpdate(false);
    // Typed after the last layout: a text item left without its attributes.
    buffer.SetSel(buffer.Text().size(), buffer.Text().size());
    buffer.ReplaceSel("\"Loose\",\r\n");
    const std::string text = buffer.Text();
    const CTune* firstScreenTune = view.ScreenTunes()[0].get();
    const CSize extent = view.Extent();
    const int screenH = view.GetH();
    const FontHandle screenFont = view.FontSet().Music(1);

    view.Settings().FontSizes().staffHeight = 0;
    view.Settings().Format().scaleMode = 'F';
    ASSERT_EQ(view.BeginPrinting(m_printer), EPrintLayout::Done);
    EXPECT_TRUE(view.PrintPage(m_printer, 1));
    view.EndPrinting();

    EXPECT_EQ(buffer.Text(), text);
    EXPECT_EQ(view.ScreenTunes()[0].get(), firstScreenTune);
    EXPECT_EQ(view.Extent().cx, extent.cx);
    EXPECT_EQ(view.Extent().cy, extent.cy);
    EXPECT_EQ(view.GetH(), screenH);
    EXPECT_NE(screen.FontDesc(screenFont), nullptr);
    EXPECT_EQ(screen.FontDesc(screenFont)->height, screenH);
    EXPECT_TRUE(view.Print().GetPrintTunes().empty());
    EXPECT_EQ(view.Settings().FontSizes().staffHeight, 0);
}

}  // namespace
