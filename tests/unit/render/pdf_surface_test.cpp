#include "render/pdf_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake_surface.h"
#include "support/paths.h"
#include "support/run_command.h"
#include "unit/export/picture_test_support.h"

namespace {

// A face whose glyphs are boxes 6 units wide on the baseline, of a height that differs from one
// code to the next, so every code has an outline of its own; the space has none.
class CBoxFont : public COutlineFont {
public:
    CBoxFont(CFontDesc desc, double scaleX) : m_desc(std::move(desc)), m_scaleX(scaleX)
    {
        m_metrics.height = 20;
        m_metrics.ascent = 16;
        m_metrics.descent = 4;
        m_metrics.internalLeading = 2;
        m_metrics.aveCharWidth = 10;
    }
    const CFontDesc& Desc() const override { return m_desc; }
    const CTextMetrics& TextMetrics() const override { return m_metrics; }
    double ScaleX() const override { return m_scaleX; }
    int CharWidth(unsigned char) override { return static_cast<int>(10 * m_scaleX); }
    unsigned int GlyphIndex(unsigned char code) override { return code; }
    const CGlyphOutline& Outline(unsigned int index) override
    {
        CGlyphOutline& outline = m_outlines[index];
        if (outline.Empty() && index != ' ') {
            const double top = -(8.0 + index % 4);
            outline.steps = {CGlyphOutline::EStep::Move, CGlyphOutline::EStep::Line, CGlyphOutline::EStep::Line,
                             CGlyphOutline::EStep::Line};
            outline.points = {{1, 0}, {7, 0}, {7, top}, {1, top}};
        }
        return outline;
    }
    CFontLines Lines() const override { return CFontLines{15, 2, 3}; }

private:
    CFontDesc m_desc;
    double m_scaleX = 1;
    CTextMetrics m_metrics;
    std::map<unsigned int, CGlyphOutline> m_outlines;
};

constexpr FontHandle kText = 1;
constexpr FontHandle kWide = 2;
// The text face again, asked for at another quality: the same outlines.
constexpr FontHandle kTextAgain = 3;
constexpr FontHandle kMusic = 4;
constexpr FontHandle kLined = 5;

class CBoxFonts : public COutlineFonts {
public:
    CBoxFonts()
    {
        CFontDesc text;
        text.faceName = "Book";
        m_fonts[kText] = std::make_unique<CBoxFont>(text, 1.0);
        CFontDesc wide = text;
        wide.width = 20;
        m_fonts[kWide] = std::make_unique<CBoxFont>(wide, 2.0);
        text.quality = 5;
        m_fonts[kTextAgain] = std::make_unique<CBoxFont>(text, 1.0);
        CFontDesc music;
        music.faceName = "TLV3";
        m_fonts[kMusic] = std::make_unique<CBoxFont>(music, 1.0);
        CFontDesc lined;
        lined.faceName = "Book";
        lined.underline = true;
        lined.strikeOut = true;
        m_fonts[kLined] = std::make_unique<CBoxFont>(lined, 1.0);
    }
    COutlineFont* FindOutlineFont(FontHandle font) const override
    {
        const auto found = m_fonts.find(font);
        return found == m_fonts.end() ? nullptr : found->second.get();
    }

private:
    std::map<FontHandle, std::unique_ptr<CBoxFont>> m_fonts;
};

bool HavePopplerAndQpdf()
{
    return HaveTool("qpdf") && HaveTool("pdfinfo") && HaveTool("pdftotext") && HaveTool("pdftoppm");
}

std::string WriteFile(const CTempDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// qpdf's verdict: empty when the file is clean.
std::string QpdfProblems(const std::string& path)
{
    const CCommandResult check = RunCommand("qpdf --check '" + path + "'");
    if (check.status == 0 && check.out.find("No syntax or stream encoding errors found") != std::string::npos &&
        check.out.find("WARNING") == std::string::npos) {
        return std::string();
    }
    return check.out.empty() ? "qpdf failed" : check.out;
}

// A picture in the binary forms pdftoppm writes, grey or RGB, with three bytes a pixel either way.
struct CRaster {
    int width = 0;
    int height = 0;
    std::string rgb;
    unsigned char Channel(int x, int y, int c) const
    {
        return static_cast<unsigned char>(rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]);
    }
    bool Ink(int x, int y) const { return Channel(x, y, 0) + Channel(x, y, 1) + Channel(x, y, 2) < 3 * 128; }
};

bool ReadPnm(const std::string& path, CRaster& raster)
{
    const std::string bytes = ReadFileBytes(path);
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> raster.width >> raster.height >> maximum;
    in.get();
    const std::size_t channels = magic == "P6" ? 3 : 1;
    if ((magic != "P5" && magic != "P6") || maximum != 255 || raster.width <= 0 || raster.height <= 0) {
        return false;
    }
    const std::string pixels = bytes.substr(static_cast<std::size_t>(in.tellg()));
    const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
    if (pixels.size() != count * channels) {
        return false;
    }
    raster.rgb.clear();
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            raster.rgb += pixels[i * channels + (channels == 3 ? c : 0)];
        }
    }
    return true;
}

CRect InkBounds(const CRaster& raster, const CRect& region)
{
    CRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            if (raster.Ink(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

std::string Describe(const CRect& box)
{
    return std::to_string(box.left) + "," + std::to_string(box.top) + " - " + std::to_string(box.right) + "," +
           std::to_string(box.bottom);
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class PdfSurfaceTest : public ::testing::Test {
protected:
    CFakeSurface m_measure;
    CBoxFonts m_fonts;
    CTempDir m_dir{"pdf_surface"};
};

// One page of the size asked for that every reader takes: each drawing lands where it was drawn,
// in its colour, from the margin in; text is found as text, but for the music face's codes.
TEST_F(PdfSurfaceTest, ReadersFindThePageItsDrawingsAndItsText)
{
    if (!HavePopplerAndQpdf()) {
        GTEST_SKIP() << "qpdf or poppler's tools are not installed";
    }
    CPdfSurface surface(m_measure, m_fonts, true, CPoint{10, 10});
    surface.FillRect(CRect{20, 20, 50, 40}, RGB(128, 5, 200));
    surface.FrameRect(CRect{60, 20, 90, 50}, RGB(0, 0, 0), RGB(255, 255, 255));
    surface.Polygon({{110, 20}, {140, 20}, {110, 50}}, RGB(0, 0, 0));
    surface.SelectFont(kText);
    surface.SetTextColor(RGB(0, 0, 255));
    surface.TextOut(20, 60, "AB");
    surface.SelectFont(kWide);
    surface.TextOut(120, 60, "A ");
    surface.SelectFont(kMusic);
    surface.TextOut(150, 60, "QQQ");
    surface.SelectFont(kLined);
    surface.TextOut(20, 90, "AB");
    const std::string pdf = WriteFile(m_dir, "page.pdf", surface.Document(200, 140, 96, "Page"));

    EXPECT_EQ(QpdfProblems(pdf), "");
    const CCommandResult info = RunCommand("pdfinfo '" + pdf + "'");
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page size:       150 x 105 pts"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Producer:        Tolvane\n"), std::string::npos) << info.out;

    const CCommandResult text = RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -");
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("AB"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("QQQ"), std::string::npos) << text.out;
    // The delimiters of a string and the letters of the upper half come through as they show.
    CPdfSurface words(m_measure, m_fonts, true, CPoint{0, 0});
    words.SelectFont(kText);
    words.TextOut(0, 0, "Reel (No. 2) \\ 100% R\xEDl");
    const std::string wordsPdf = WriteFile(m_dir, "words.pdf", words.Document(300, 30, 96, "Words"));
    EXPECT_EQ(QpdfProblems(wordsPdf), "");
    EXPECT_NE(RunCommand("pdftotext -enc UTF-8 '" + wordsPdf + "' -").out.find("Reel (No. 2) \\ 100% R\xC3\xADl"),
              std::string::npos);

    const std::string stem = m_dir.File("page");
    ASSERT_EQ(RunCommand("pdftoppm -r 96 -singlefile '" + pdf + "' '" + stem + "'").status, 0);
    CRaster page;
    ASSERT_TRUE(ReadPnm(stem + ".ppm", page));
    ASSERT_EQ(page.width, 200);
    ASSERT_EQ(page.height, 140);
    // Each drawing alone in a region of the page, and its ink there, the margin of 10 added. The
    // glyph boxes stand on the baseline 16 below the top of the text, one advance (10, or 20 for the
    // widened face) from the last; the figure's edge reaches half a unit past its points.
    const struct {
        const char* what;
        CRect region;
        CRect ink;
        int tolerance;
    } cases[] = {
        {"rectangle", {0, 0, 65, 70}, {30, 30, 60, 50}, 0},
        {"frame", {65, 0, 110, 70}, {70, 30, 100, 60}, 0},
        {"figure", {110, 0, 200, 70}, {120, 30, 151, 61}, 1},
        {"text", {0, 70, 110, 100}, {31, 76, 47, 86}, 0},
        {"widened text", {110, 70, 155, 100}, {132, 77, 144, 86}, 0},
        {"music", {155, 70, 200, 100}, {161, 77, 187, 86}, 0},
        {"lined text", {0, 100, 200, 140}, {30, 106, 50, 120}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect ink = InkBounds(page, c.region);
        EXPECT_NEAR(ink.left, c.ink.left, c.tolerance) << Describe(ink);
        EXPECT_NEAR(ink.top, c.ink.top, c.tolerance) << Describe(ink);
        EXPECT_NEAR(ink.right, c.ink.right, c.tolerance) << Describe(ink);
        EXPECT_NEAR(ink.bottom, c.ink.bottom, c.tolerance) << Describe(ink);
    }
    // The frame's inside is its fill; colours come through as they were asked for.
    EXPECT_FALSE(page.Ink(85, 45));
    EXPECT_EQ(page.Channel(45, 40, 0), 128);
    EXPECT_EQ(page.Channel(45, 40, 1), 5);
    EXPECT_EQ(page.Channel(45, 40, 2), 200);
    EXPECT_EQ(page.Channel(33, 82, 2), 255);
    EXPECT_EQ(page.Channel(33, 82, 0), 0);
    // Between the glyphs of a run there is no ink: each box is its own. The lined run's lines, 2
    // thick, are centred 3 below the baseline and 15 / 3 above it.
    EXPECT_FALSE(page.Ink(39, 82));
    for (int y = 107; y < 120; ++y) {
        EXPECT_EQ(page.Ink(39, y), y == 110 || y == 111 || y == 118 || y == 119) << y;
    }
}

// A figure's corners are round where the picture is smoothed, else the pen's mitres: seen ten times
// enlarged, each right-angled corner of a square loses the corner of its pen's half-unit square to
// a quarter circle, (1 - pi / 4) * 5 * 5 = 5.4 of the enlarged pixels.
TEST_F(PdfSurfaceTest, FigureCornersAreRoundOnlyWhenAsked)
{
    if (!HavePopplerAndQpdf()) {
        GTEST_SKIP() << "qpdf or poppler's tools are not installed";
    }
    int ink[2] = {0, 0};
    for (const bool round : {false, true}) {
        CPdfSurface surface(m_measure, m_fonts, round, CPoint{0, 0});
        surface.Polygon({{5, 5}, {25, 5}, {25, 25}, {5, 25}}, RGB(0, 0, 0));
        const std::string pdf = WriteFile(m_dir, "corners.pdf", surface.Document(31, 31, 96, "Corners"));
        const std::string stem = m_dir.File("corners");
        ASSERT_EQ(RunCommand("pdftoppm -r 960 -gray -singlefile '" + pdf + "' '" + stem + "'").status, 0);
        CRaster page;
        ASSERT_TRUE(ReadPnm(stem + ".pgm", page));
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                ink[round] += page.Ink(x, y) ? 1 : 0;
            }
        }
    }
    // The square and its edge: 21 units a side, enlarged.
    EXPECT_NEAR(ink[0], 210 * 210, 40);
    EXPECT_NEAR(ink[0] - ink[1], 4 * 5.4, 8);
}

// A glyph drawn over and over is one form, and so is the same outline asked for through another
// request; a widened one is another outline, and a space has none.
TEST_F(PdfSurfaceTest, EachOutlineIsDefinedOnce)
{
    const auto document = [&](int runs) {
        CPdfSurface surface(m_measure, m_fonts, true, CPoint{0, 0});
        for (int i = 0; i < runs; ++i) {
            surface.SelectFont(i % 2 ? kText : kTextAgain);
            surface.TextOut(i % 50 * 20, i / 50 * 20, "AB A");
        }
        surface.SelectFont(kWide);
        surface.TextOut(0, 0, "A");
        return surface.Document(1000, 1000, 96, "Glyphs");
    };
    const std::string once = document(1);
    const std::string many = document(1000);
    EXPECT_EQ(Occurrences(once, "/Subtype /Form"), 3);
    EXPECT_EQ(Occurrences(many, "/Subtype /Form"), 3);
    // A run of four characters costs a few bytes once compressed, not a copy of its outlines.
    EXPECT_LT((many.size() - once.size()) / 999, 40u) << once.size() << " " << many.size();
    if (HaveTool("qpdf")) {
        EXPECT_EQ(QpdfProblems(WriteFile(m_dir, "many.pdf", many)), "");
    }
}

// The title comes back as it was given, whatever characters it holds.
TEST_F(PdfSurfaceTest, TitleRoundTripsThroughAReader)
{
    if (!HavePopplerAndQpdf()) {
        GTEST_SKIP() << "qpdf or poppler's tools are not installed";
    }
    const struct {
        std::string given;
        std::string read;
    } cases[] = {
        {"The Heather Road", "The Heather Road"},
        {"Reel (a) \\ b)", "Reel (a) \\ b)"},
        {"Port \xC3\xA0 Beul \xE2\x80\x93 \xE2\x99\xAA \xF0\x9D\x84\x9E",
         "Port \xC3\xA0 Beul \xE2\x80\x93 \xE2\x99\xAA "
         "\xF0\x9D\x84\x9E"},
        // Broken UTF-8 is read as replacement characters.
        {"A\xC3(", "A\xEF\xBF\xBD("},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CPdfSurface surface(m_measure, m_fonts, false, CPoint{0, 0});
        surface.FillRect(CRect{0, 0, 5, 5}, RGB(0, 0, 0));
        const std::string pdf =
            WriteFile(m_dir, "title" + std::to_string(n++) + ".pdf", surface.Document(10, 10, 96, c.given));
        EXPECT_EQ(QpdfProblems(pdf), "");
        const CCommandResult info = RunCommand("pdfinfo -enc UTF-8 '" + pdf + "'");
        EXPECT_NE(info.out.find("Title:           " + c.read + "\n"), std::string::npos) << info.out;
    }
}

// Calls that draw nothing leave the document as it was; drawings far out and text of any bytes
// still make a clean file.
TEST_F(PdfSurfaceTest, OddInputDrawsNothingOrStaysValid)
{
    CPdfSurface empty(m_measure, m_fonts, true, CPoint{24, 24});
    CPdfSurface odd(m_measure, m_fonts, true, CPoint{24, 24});
    odd.SelectFont(kText);
    odd.TextOut(10, 10, "");
    for (const FontHandle nothing : {0, 99}) {
        odd.SelectFont(nothing);
        odd.TextOut(10, 10, "AB");
    }
    for (const CRect& rect : {CRect{10, 10, 10, 20}, CRect{10, 20, 20, 10}, CRect{INT_MIN, 0, INT_MAX, 10},
                              CRect{0, INT_MIN, 10, INT_MAX}}) {
        odd.FillRect(rect, RGB(0, 0, 0));
        odd.FrameRect(rect, RGB(0, 0, 0), RGB(255, 255, 255));
    }
    odd.Polygon({}, RGB(0, 0, 0));
    EXPECT_EQ(odd.Document(100, 100, 96, "Odd"), empty.Document(100, 100, 96, "Odd"));

    odd.SelectFont(kText);
    odd.TextOut(INT_MAX, INT_MIN, std::string(2000, 'W'));
    odd.TextOut(5, 5, std::string("\x01\x7f\x81(\\)\xff", 7));
    odd.TextOut(5, 5, std::string(1, '\0'));
    odd.SelectFont(kWide);
    odd.TextOut(INT_MIN, INT_MAX, "AB");
    odd.Polygon({{INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN}}, RGB(0, 0, 0));
    odd.Polygon({{3, 3}}, RGB(0, 0, 0));
    odd.FillRect(CRect{INT_MIN, INT_MIN, -1, -1}, RGB(0, 0, 0));
    for (const auto& [width, height, ppi] : {std::tuple{0, 0, 0}, std::tuple{INT_MAX, INT_MAX, 1}}) {
        const std::string document = odd.Document(width, height, ppi, "");
        EXPECT_EQ(document.substr(0, 9), "%PDF-1.4\n");
        if (HaveTool("qpdf")) {
            EXPECT_EQ(QpdfProblems(WriteFile(m_dir, "odd.pdf", document)), "");
        }
    }
}

}  // namespace
