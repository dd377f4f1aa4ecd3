#include "render/script_print_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/fake_surface.h"

namespace {

// Local time is the zone's; the cases are written for UTC.
class UtcZone {
public:
    UtcZone()
    {
        const char* zone = std::getenv("TZ");
        m_had = zone != nullptr;
        m_old = zone ? zone : "";
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone()
    {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// 5 March 1999, 14:07:09 UTC.
constexpr std::time_t MARCH_5_1999 = 920642829;

TEST(ExpandPageLine, PageFileAndTimeExpandOnce)
{
    const UtcZone utc;
    struct Case {
        const char* lineTemplate;
        int page;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"Page &p of &f printed %d.%m.%Y", 2, "C:\\tunes\\reel.tvs",
         "Page 2 of C:\\tunes\\reel.tvs printed 05.03.1999"},
        // Only the first of each is replaced, the page number before the file name.
        {"&p &p &f &f", 12, "a.tvs", "12 &p a.tvs &f"},
        {"&f", 3, "x&p.tvs", "x&p.tvs"},
        {"%H:%M:%S 100%%", 1, "", "14:07:09 100%"},
        // The file name is part of the format, so a percent sign in it is a conversion.
        {"&f", 1, "tune%Y", "tune1999"},
        {"", 1, "a.tvs", ""},
        {"no marks", 7, "a.tvs", "no marks"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandPageLine(c.lineTemplate, c.page, c.file, MARCH_5_1999), c.expected) << c.lineTemplate;
    }
}

TEST(ExpandPageLine, LongerThan127CharactersIsEmpty)
{
    const UtcZone utc;
    const std::string fits(127, 'x');
    EXPECT_EQ(ExpandPageLine(fits, 1, "", MARCH_5_1999), fits);
    EXPECT_EQ(ExpandPageLine(fits + "y", 1, "", MARCH_5_1999), "");
    // The limit holds after expansion: 123 characters and a four-digit year make 127, a page number
    // of two digits where one was makes 128.
    EXPECT_EQ(ExpandPageLine(std::string(123, 'x') + "%Y", 1, "", MARCH_5_1999).size(), 127u);
    const std::string paged = std::string(124, 'x') + "&p" + "..";
    EXPECT_EQ(ExpandPageLine(paged, 9, "", MARCH_5_1999).size(), 127u);
    EXPECT_EQ(ExpandPageLine(paged, 10, "", MARCH_5_1999), "");
    EXPECT_EQ(ExpandPageLine("&f", 1, std::string(130, 'f'), MARCH_5_1999), "");
}

class ScriptPrintTest : public ::testing::Test {
protected:
    ScriptPrintTest() : m_dc(true)
    {
        // Every code of both faces advances 60 at the reference height 130.
        m_job.pageFont.height = -20;  // h = 20, g = 5, advance 9
        m_job.pageFont.faceName = "Courier New";
        CFontDesc body;
        body.height = -26;  // line height 26, advance and average width 12
        body.faceName = "Body";
        m_job.bodyFont = body;
        m_job.tabStops = 32;  // 8 average widths: 96
    }

    std::vector<std::string> Print(const CRect& page, std::vector<int>* started = nullptr)
    {
        m_dc.ClearRecorded();
        m_result = CScriptPrintLayout::Print(m_dc, page, m_job, [&](int number, bool /*first*/) {
            if (started) {
                started->push_back(number);
            }
            m_dc.TextOut(0, 0, "<page " + std::to_string(number) + ">");
            return number != m_failAtPage;
        });
        return m_dc.Recorded();
    }

    static std::vector<std::string> Texts(const std::vector<std::string>& recorded)
    {
        std::vector<std::string> texts;
        for (const std::string& line : recorded) {
            const std::size_t quote = line.find('"');
            if (line.rfind("text ", 0) == 0) {
                texts.push_back(line.substr(5, line.find(' ', line.find(' ', 5) + 1) - 5) + " " + line.substr(quote));
            } else {
                texts.push_back(line.substr(0, line.find(" colour")));
            }
        }
        return texts;
    }

    CFakeSurface m_dc;
    CScriptPrintJob m_job;
    CScriptPrintResult m_result;
    int m_failAtPage = 0;
};

TEST_F(ScriptPrintTest, HeaderAndFooterFrameTheBodyOnEveryPage)
{
    const UtcZone utc;
    m_job.headerTemplate = "Head &p";
    m_job.footerTemplate = "Foot &p %Y";
    m_job.headerTime = MARCH_5_1999;
    m_job.footerTime = MARCH_5_1999;
    m_job.text = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n";
    // Height 200: header and footer take 20 + 10 each, leaving 140 for the body: five lines of 26.
    // With a sixth line the text needs a second page.
    m_job.text += "six\r\n";
    std::vector<int> started;
    const std::vector<std::string> texts = Texts(Print(CRect{100, 50, 600, 250}, &started));
    ASSERT_TRUE(m_result.ok) << m_result.error;
    EXPECT_EQ(m_result.pages, 2);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    const std::vector<std::string> expected = {
        "0 0 \"<page 1>\"",        "100 50 \"Head 1\"",
        "rect 100 75 600 76",  // h + g below the top
        "100 230 \"Foot 1 1999\"",
        "rect 100 225 600 226",  // g above the footer, which is h above the bottom
        "100 80 \"one\"",        // the body starts h + 2g below the top
        "100 106 \"two\"",         "100 132 \"three\"", "100 158 \"four\"",   "100 184 \"five\"",
        "0 0 \"<page 2>\"",        "100 50 \"Head 2\"", "rect 100 75 600 76", "100 230 \"Foot 2 1999\"",
        "rect 100 225 600 226",    "100 80 \"six\"",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(ScriptPrintTest, ThePageRangePrintsOnlyItsPagesWithTheirNumbers)
{
    m_job.headerTemplate = "Head &p";
    m_job.text = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    // 20 + 10 for the header and one line of 26 a page: five pages.
    const CRect page{0, 0, 500, 56};
    struct Case {
        int from;
        int to;
        std::vector<int> started;
    };
    const Case cases[] = {{2, 3, {2, 3}}, {4, 0, {4, 5}}, {0, 1, {1}}, {3, 99, {3, 4, 5}}, {6, 7, {}}};
    for (const Case& c : cases) {
        m_job.fromPage = c.from;
        m_job.toPage = c.to;
        std::vector<int> started;
        const std::vector<std::string> texts = Texts(Print(page, &started));
        EXPECT_TRUE(m_result.ok) << c.from << ".." << c.to;
        EXPECT_EQ(started, c.started) << c.from << ".." << c.to;
        EXPECT_EQ(m_result.pages, static_cast<int>(c.started.size()));
        if (!c.started.empty()) {
            const std::string n = std::to_string(c.started.front());
            EXPECT_EQ(texts[1], "0 0 \"Head " + n + "\"");
            EXPECT_EQ(texts[3], "0 30 \"" + n + "\"");
        }
    }
}

TEST_F(ScriptPrintTest, EmptyOrTooLongLinesLeaveTheRoomToTheBody)
{
    m_job.headerTemplate = std::string(128, 'h');
    m_job.footerTemplate = "";
    m_job.text = "a\r\nb";
    const std::vector<std::string> texts = Texts(Print(CRect{0, 0, 500, 52}));
    ASSERT_TRUE(m_result.ok) << m_result.error;
    EXPECT_EQ(m_result.pages, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 0 \"<page 1>\"", "0 0 \"a\"", "0 26 \"b\""}));

    // An empty script still prints its page with the header.
    m_job.headerTemplate = "Only &p";
    m_job.text = "";
    EXPECT_EQ(Texts(Print(CRect{0, 0, 500, 52})),
              (std::vector<std::string>{"0 0 \"<page 1>\"", "0 0 \"Only 1\"", "rect 0 25 500 26"}));
    EXPECT_EQ(m_result.pages, 1);
}

TEST_F(ScriptPrintTest, LongLinesWrapAtBlanksAndWordsAtTheEdge)
{
    m_dc.SetFace("Body", CFakeSurface::FaceSpec{});
    CFontDesc body = *m_job.bodyFont;
    m_dc.SelectFont(m_dc.CreateFont(body));
    // Advance 12: a width of 120 holds ten characters.
    const std::string text = "aaaa bbbb cccc\r\n\r\ndddddddddddddddddddddd\r\nee  \tf\tg";
    const std::vector<CScriptLine> lines = CScriptPrintLayout::WrapLines(m_dc, text, 120, 96);
    std::vector<std::string> pieces;
    for (const CScriptLine& line : lines) {
        pieces.push_back(text.substr(line.start, line.end - line.start));
    }
    // "ee  " ends at 48, the tab goes to 96, "f" to 108, the next tab to 192: past the edge, so the
    // line breaks at that tab.
    const std::vector<std::string> expected = {"aaaa bbbb",  "cccc", "",        "dddddddddd",
                                               "dddddddddd", "dd",   "ee  \tf", "g"};
    EXPECT_EQ(pieces, expected);

    // Tabs move the next run to the stop; nothing is drawn for the tab itself.
    m_job.text = "a\tbc\td";
    EXPECT_EQ(Texts(Print(CRect{0, 0, 1000, 100})),
              (std::vector<std::string>{"0 0 \"<page 1>\"", "0 0 \"a\"", "96 0 \"bc\"", "192 0 \"d\""}));
}

TEST_F(ScriptPrintTest, APageWithoutRoomOrAFailedPagePrintsNoMore)
{
    m_job.headerTemplate = "H";
    m_job.footerTemplate = "F";
    m_job.text = "line\r\n";
    // 60 high: header and footer leave 0 for a line of 26. Nothing is drawn, not even page 1.
    std::vector<int> started;
    const std::vector<std::string> recorded = Print(CRect{0, 0, 500, 60}, &started);
    EXPECT_FALSE(m_result.ok);
    EXPECT_NE(m_result.error.find("no room"), std::string::npos) << m_result.error;
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(Print(CRect{0, 0, 0, 500}).empty());
    EXPECT_FALSE(m_result.ok);

    // A device that cannot begin page 2 ends the job there.
    m_failAtPage = 2;
    m_job.text = "1\r\n2\r\n3\r\n";
    Print(CRect{0, 0, 500, 60 + 26}, &started);
    EXPECT_FALSE(m_result.ok);
    EXPECT_EQ(m_result.pages, 1);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    EXPECT_NE(m_result.error.find("page 2"), std::string::npos) << m_result.error;

    // The fonts the job made are given back, and the context keeps the font it had.
    EXPECT_EQ(m_dc.CreatedFontCount(), 0);
}

TEST_F(ScriptPrintTest, WithoutABodyFontTheBodyPrintsInThePageFont)
{
    m_job.bodyFont.reset();
    m_job.text = "x\r\ny";
    EXPECT_EQ(Texts(Print(CRect{0, 0, 500, 100})),
              (std::vector<std::string>{"0 0 \"<page 1>\"", "0 0 \"x\"", "0 20 \"y\""}));
    // A body font that cannot be made falls back the same way.
    m_dc.SetFaceMissing("Body");
    CFontDesc missing;
    missing.height = -26;
    missing.faceName = "Body";
    m_job.bodyFont = missing;
    EXPECT_EQ(Texts(Print(CRect{0, 0, 500, 100})),
              (std::vector<std::string>{"0 0 \"<page 1>\"", "0 0 \"x\"", "0 20 \"y\""}));
    m_dc.SetFaceMissing("Courier New");
    Print(CRect{0, 0, 500, 100});
    EXPECT_FALSE(m_result.ok);
    EXPECT_NE(m_result.error.find("Courier New"), std::string::npos) << m_result.error;
}

}  // namespace
