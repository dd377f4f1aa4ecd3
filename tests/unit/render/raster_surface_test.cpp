// The coverage raster and the raster surface without Qt: exact coverage, the winding rule, far-off
// figures, rectangles to the pixel, glyphs from outlines, the screen surface's figures, bands, and the
// PNG file as a real reader decodes it.
#include "render/raster_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake_surface.h"
#include "render/coverage_raster.h"
#include "render/raster_png.h"
#include "support/paths.h"
#include "support/run_command.h"
#include "unit/export/picture_test_support.h"

namespace {

constexpr int kReaderMissing = 77;
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Coverage of every pixel of a clip, row by row.
class CCoverageGrid {
public:
    explicit CCoverageGrid(const CRect& clip)
        : m_clip(clip), m_values(static_cast<std::size_t>(clip.Width() * clip.Height()), 0)
    {
    }
    CCoverageRaster::RowSink Sink()
    {
        return [this](int y, int x, const std::uint8_t* coverage, int count) {
            EXPECT_TRUE(y >= m_clip.top && y < m_clip.bottom && x >= m_clip.left && x + count <= m_clip.right)
                << "row " << y << " from " << x << " count " << count;
            for (int i = 0; i < count; ++i) {
                m_values[Index(x + i, y)] = coverage[i];
            }
        };
    }
    int At(int x, int y) const { return m_values[Index(x, y)]; }
    long long Sum() const
    {
        long long sum = 0;
        for (const int v : m_values) {
            sum += v;
        }
        return sum;
    }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>((y - m_clip.top) * m_clip.Width() + (x - m_clip.left));
    }
    CRect m_clip;
    std::vector<int> m_values;
};

void AddBox(CCoverageRaster& raster, double left, double top, double right, double bottom, bool clockwise = true)
{
    raster.MoveTo(left, top);
    if (clockwise) {
        raster.LineTo(right, top);
        raster.LineTo(right, bottom);
        raster.LineTo(left, bottom);
    } else {
        raster.LineTo(left, bottom);
        raster.LineTo(right, bottom);
        raster.LineTo(right, top);
    }
    raster.Close();
}

// A disc of radius r about (cx, cy) in four cubic arcs.
void AddDisc(CCoverageRaster& raster, double cx, double cy, double r)
{
    const double k = 0.5522847498307936 * r;
    raster.MoveTo(cx + r, cy);
    raster.CurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    raster.CurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    raster.CurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    raster.CurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
}

const CCoverageRaster::EMode kModes[] = {CCoverageRaster::EMode::Smoothed, CCoverageRaster::EMode::Aliased};

TEST(CoverageRaster, RectangleCoversTheExactShareOfEachPixel)
{
    const CRect clip{0, 0, 8, 6};
    CCoverageRaster raster(CCoverageRaster::EMode::Smoothed);
    raster.Start(clip);
    AddBox(raster, 1.5, 1.0, 4.5, 3.25);
    CCoverageGrid grid(clip);
    raster.Sweep(grid.Sink());
    // Full rows 1 and 2, a quarter of row 3; half of columns 1 and 4.
    const int expected[6][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0},     {0, 128, 255, 255, 128, 0, 0, 0}, {0, 128, 255, 255, 128, 0, 0, 0},
        {0, 32, 64, 64, 32, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_NEAR(grid.At(x, y), expected[y][x], 1) << x << "," << y;
        }
    }

    // Sharp, a pixel is in when its centre is: columns 1 to 3 (the left edge runs through the
    // centres of column 1, the right one through those of column 4), rows 1 and 2.
    CCoverageRaster sharp(CCoverageRaster::EMode::Aliased);
    sharp.Start(clip);
    AddBox(sharp, 1.5, 1.0, 4.5, 3.25);
    CCoverageGrid sharpGrid(clip);
    sharp.Sweep(sharpGrid.Sink());
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(sharpGrid.At(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(CoverageRaster, CurvesAreFlattenedBelowWhatAPixelShows)
{
    // A disc of radius 7.3: its area as if the outline were on average within a fiftieth of a pixel
    // of the circle, and sharp, exactly the pixels whose centres lie inside, for every centre more
    // than a twentieth of a pixel from it.
    const CRect clip{0, 0, 20, 20};
    const double cx = 10.2;
    const double cy = 9.7;
    const double r = 7.3;
    CCoverageRaster smooth(CCoverageRaster::EMode::Smoothed);
    smooth.Start(clip);
    AddDisc(smooth, cx, cy, r);
    CCoverageGrid grid(clip);
    smooth.Sweep(grid.Sink());
    EXPECT_NEAR(static_cast<double>(grid.Sum()) / 255.0, M_PI * r * r, 0.02 * 2 * M_PI * r);

    CCoverageRaster sharp(CCoverageRaster::EMode::Aliased);
    sharp.Start(clip);
    AddDisc(sharp, cx, cy, r);
    CCoverageGrid sharpGrid(clip);
    sharp.Sweep(sharpGrid.Sink());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (std::fabs(d - r) > 0.05) {
                EXPECT_EQ(sharpGrid.At(x, y), d < r ? 255 : 0) << x << "," << y;
            }
        }
    }
}

TEST(CoverageRaster, NonZeroWinding)
{
    struct CCase {
        const char* name;
        bool innerClockwise;
        int inner;  // coverage expected inside the inner square
    };
    // Contours of one direction add up and still cover; an inner one of the other direction is a hole.
    const CCase cases[] = {{"same direction", true, 255}, {"opposite direction", false, 0}};
    for (const CCoverageRaster::EMode mode : kModes) {
        for (const CCase& c : cases) {
            const CRect clip{0, 0, 10, 10};
            CCoverageRaster raster(mode);
            raster.Start(clip);
            AddBox(raster, 1, 1, 9, 9);
            AddBox(raster, 3, 3, 7, 7, c.innerClockwise);
            CCoverageGrid grid(clip);
            raster.Sweep(grid.Sink());
            EXPECT_EQ(grid.At(5, 5), c.inner) << c.name;
            EXPECT_EQ(grid.At(3, 3), c.inner) << c.name;
            EXPECT_EQ(grid.At(2, 5), 255) << c.name;
            EXPECT_EQ(grid.At(0, 5), 0) << c.name;
        }
        // Two overlapping squares of one direction: the overlap is covered once, not cancelled.
        const CRect clip{0, 0, 10, 10};
        CCoverageRaster raster(mode);
        raster.Start(clip);
        AddBox(raster, 1, 1, 6, 6);
        AddBox(raster, 4, 4, 9, 9);
        CCoverageGrid grid(clip);
        raster.Sweep(grid.Sink());
        EXPECT_EQ(grid.At(4, 4), 255);
        EXPECT_EQ(grid.At(5, 5), 255);
        EXPECT_EQ(grid.At(7, 2), 0);
    }
}

TEST(CoverageRaster, FarOffAndHugeFiguresAreCutToTheClip)
{
    const CRect clip{100, 50, 164, 82};
    for (const CCoverageRaster::EMode mode : kModes) {
        // Edges a trillion pixels away: the part inside is exact, and nothing outside is worked on.
        CCoverageRaster raster(mode);
        raster.Start(clip);
        AddBox(raster, -1e12, 60.0, 1e12, 62.0);
        AddBox(raster, -1e15, -1e15, -1e15 + 1, 1e15);  // far left: winds rows it spans, covers nothing
        AddBox(raster, 1e15, -1e15, 1e15 + 1, 1e15);    // far right
        raster.MoveTo(-1e300, 0);                       // points that are not numbers, or out of all range
        raster.LineTo(NAN, 70);
        raster.LineTo(INFINITY, 1e300);
        // A curve through the clip whose control points are far beyond it.
        raster.MoveTo(90, 75);
        raster.CurveTo(1e13, 75, -1e13, 75, 170, 75);
        raster.LineTo(170, 76);
        raster.LineTo(90, 76);
        CCoverageGrid grid(clip);
        raster.Sweep(grid.Sink());
        for (int x = clip.left; x < clip.right; ++x) {
            EXPECT_EQ(grid.At(x, 59), 0);
            EXPECT_EQ(grid.At(x, 60), 255);
            EXPECT_EQ(grid.At(x, 61), 255);
            EXPECT_EQ(grid.At(x, 62), 0);
        }

        // A figure far larger than the clip on every side covers all of it.
        raster.Start(clip);
        AddBox(raster, INT_MIN, INT_MIN, 1e18, 1e18);
        CCoverageGrid all(clip);
        raster.Sweep(all.Sink());
        EXPECT_EQ(all.Sum(), 255LL * clip.Width() * clip.Height());
    }
}

// Fonts of outlines chosen here: 'A' a 4 by 4 square on the baseline, 'O' a disc of radius 4, ' ' a
// glyph without ink; every font's advances are 5, 9 and 3 before its horizontal factor.
class CTestFont : public COutlineFont {
public:
    CTestFont(const CFontDesc& desc, double scaleX) : m_desc(desc), m_scaleX(scaleX)
    {
        m_metrics.height = 10;
        m_metrics.ascent = 8;
        m_metrics.descent = 2;
        using E = CGlyphOutline::EStep;
        CGlyphOutline& square = m_outlines[1];
        square.steps = {E::Move, E::Line, E::Line, E::Line};
        square.points = {{0, -4}, {4, -4}, {4, 0}, {0, 0}};
        CGlyphOutline& disc = m_outlines[2];
        const double k = 0.5522847498307936 * 4;
        disc.steps = {E::Move, E::Cubic, E::Cubic, E::Cubic, E::Cubic};
        disc.points = {{8, -4},     {8, -4 + k}, {4 + k, 0}, {4, 0},      {4 - k, 0},  {0, -4 + k}, {0, -4},
                       {0, -4 - k}, {4 - k, -8}, {4, -8},    {4 + k, -8}, {8, -4 - k}, {8, -4}};
        m_outlines[3];
    }
    const CFontDesc& Desc() const override { return m_desc; }
    const CTextMetrics& TextMetrics() const override { return m_metrics; }
    double ScaleX() const override { return m_scaleX; }
    int CharWidth(unsigned char code) override
    {
        const double advance = code == 'A' ? 5 : code == 'O' ? 9 : 3;
        return static_cast<int>(std::lround(advance * m_scaleX));
    }
    unsigned int GlyphIndex(unsigned char code) override { return code == 'A' ? 1 : code == 'O' ? 2 : 3; }
    const CGlyphOutline& Outline(unsigned int index) override { return m_outlines[index]; }
    CFontLines Lines() const override { return CFontLines{8.0, 1.0, 2.0}; }

private:
    CFontDesc m_desc;
    double m_scaleX;
    CTextMetrics m_metrics;
    std::map<unsigned int, CGlyphOutline> m_outlines;
};

class CTestFonts : public COutlineFonts {
public:
    FontHandle Add(CFakeSurface& measure, CFontDesc desc, double scaleX)
    {
        desc.faceName = "Outline test";
        const FontHandle handle = measure.CreateFont(desc);
        m_fonts[handle] = std::make_unique<CTestFont>(desc, scaleX);
        return handle;
    }
    COutlineFont* FindOutlineFont(FontHandle font) const override
    {
        const auto found = m_fonts.find(font);
        return found == m_fonts.end() ? nullptr : found->second.get();
    }

private:
    std::map<FontHandle, std::unique_ptr<CTestFont>> m_fonts;
};

// A raster as text: '.' white, '#' the colour, '+' anything between.
std::vector<std::string> Art(const CRasterSurface& raster, COLORREF colour = kBlack)
{
    std::vector<std::string> rows;
    for (int y = 0; y < raster.Height(); ++y) {
        std::string row;
        for (int x = 0; x < raster.Width(); ++x) {
            const std::uint8_t* p = raster.Row(y) + 3 * x;
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            const bool full = p[0] == GetRValue(colour) && p[1] == GetGValue(colour) && p[2] == GetBValue(colour);
            row += white ? '.' : full ? '#' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

int InkLevel(const CRasterSurface& raster, int x, int y) { return 255 - raster.Row(y)[3 * x]; }

class RasterSurfaceTest : public ::testing::Test {
protected:
    CFakeSurface m_measure;
    CTestFonts m_fonts;
};

TEST_F(RasterSurfaceTest, RectanglesAreExactToThePixelAndOddOnesDrawNothing)
{
    CRasterSurface raster(m_measure, m_fonts, 12, 8, CPoint{1, 1}, true);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(Art(raster)[y], "............") << "starts white";
    }
    const CRect odd[] = {{5, 5, 5, 9}, {6, 2, 3, 4}, {INT_MIN, 0, INT_MAX, 4}, {0, INT_MIN, 3, INT_MAX}};
    for (const CRect& rect : odd) {
        raster.FillRect(rect, kBlack);
        raster.FrameRect(rect, kBlack, kBlack);
    }
    raster.FillRect(CRect{1, 0, 4, 3}, kBlack);
    raster.FrameRect(CRect{5, 1, 10, 6}, kBlack, RGB(255, 0, 0));
    const std::vector<std::string> expected = {
        "............", "..###.......", "..###.#####.", "..###.#+++#.",
        "......#+++#.", "......#+++#.", "......#####.", "............",
    };
    EXPECT_EQ(Art(raster), expected);
    EXPECT_EQ(raster.Row(3)[3 * 7], 255);
    EXPECT_EQ(raster.Row(3)[3 * 7 + 1], 0);

    // One that reaches far past the raster on every side covers it all.
    raster.FillRect(CRect{-1000000000, -1000000000, 1000000000, 1000000000}, kBlack);
    for (const std::string& row : Art(raster)) {
        EXPECT_EQ(row, "############");
    }
}

TEST_F(RasterSurfaceTest, FiguresAndTextAtTheEndsOfTheCoordinatesAreCutToTheRaster)
{
    const FontHandle font = m_fonts.Add(m_measure, CFontDesc{}, 1.0);
    const std::vector<CPoint> everything = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    const std::vector<CPoint> farOff = {{INT_MIN, 3}, {INT_MAX, INT_MIN}, {INT_MAX - 1, INT_MAX}, {-5, INT_MIN + 7}};
    for (const bool smoothed : {true, false}) {
        // The raster shows drawing coordinates from x = INT_MAX - 20, y = INT_MIN + 21.
        CRasterSurface raster(m_measure, m_fonts, 12, 8, CPoint{20 - INT_MAX, INT_MAX - 20}, smoothed);
        raster.SelectFont(font);
        // A thousand discs from just left of the raster on, the pen running past the end of int:
        // the same pixels as near the origin.
        const std::string discs(1000, 'O');
        raster.TextOut(INT_MAX - 30, INT_MIN + 21, discs);
        CRasterSurface nearby(m_measure, m_fonts, 12, 8, CPoint{}, smoothed);
        nearby.SelectFont(font);
        nearby.TextOut(-10, 0, discs);
        EXPECT_EQ(Art(raster), Art(nearby));
        // Through their middles: the second disc from x = -1 to 7, the third from 8.
        EXPECT_EQ(Art(raster)[4], smoothed ? "######+.+###" : "#######.####");
        raster.TextOut(INT_MIN, INT_MIN, "AAAA");
        raster.Polygon(farOff, RGB(0, 0, 255));
        raster.Polygon(everything, kBlack);
        for (const std::string& row : Art(raster)) {
            EXPECT_EQ(row, "############") << (smoothed ? "smoothed" : "sharp");
        }
    }
}

TEST_F(RasterSurfaceTest, TextStandsOnTheBaselineAtTheRoundedAdvances)
{
    CFontDesc desc;
    desc.underline = true;
    const FontHandle font = m_fonts.Add(m_measure, desc, 1.5);
    for (const bool smoothed : {true, false}) {
        CRasterSurface raster(m_measure, m_fonts, 20, 12, CPoint{2, 1}, smoothed);
        raster.SelectFont(font);
        raster.SetTextColor(kBlack);
        // Baseline at 0 + ascent 8 + origin 1; squares 6 wide (4 at factor 1.5), advancing by
        // round(7.5) = 8, a space by round(4.5) = 5; the underline centred 2 below the baseline.
        raster.TextOut(-1, 0, "A A");
        const std::vector<std::string> art = Art(raster);
        for (int y = 0; y < 12; ++y) {
            std::string want = y >= 5 && y <= 8 ? ".######.......######" : std::string(20, '.');
            if (y == 10 || y == 11) {
                // A line one unit thick from 1.5 to 2.5 below the baseline, from the first pen
                // position to the last: half of two rows when smoothed, the row whose centres it
                // holds when sharp.
                want = "." + std::string(19, smoothed ? '+' : (y == 10 ? '#' : '.'));
            }
            EXPECT_EQ(art[static_cast<std::size_t>(y)], want) << (smoothed ? "smoothed" : "sharp") << " row " << y;
        }
    }

    // A curved glyph keeps its area, and a font the fonts do not know draws nothing.
    const FontHandle plain = m_fonts.Add(m_measure, CFontDesc{}, 1.0);
    CRasterSurface raster(m_measure, m_fonts, 20, 12, CPoint{}, true);
    raster.SelectFont(plain);
    raster.TextOut(3, 0, "O");
    raster.SelectFont(plain + 100);
    raster.TextOut(0, 0, "AAAA");
    double ink = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            ink += InkLevel(raster, x, y) / 255.0;
        }
    }
    EXPECT_NEAR(ink, M_PI * 16, 0.02 * 2 * M_PI * 4);
    EXPECT_EQ(InkLevel(raster, 7, 4), 255);
    EXPECT_EQ(InkLevel(raster, 1, 4), 0);
}

// Figures as the screen surface draws them, recorded from it: sharp, a fill and the pen's runs of
// pixels; smoothed, the levels of ink it paints.
TEST_F(RasterSurfaceTest, FiguresAreFilledAndEdgedAsOnTheScreen)
{
    const std::vector<CPoint> triangle = {{2, 2}, {12, 5}, {3, 9}};
    const std::vector<CPoint> sliver = {{2, 8}, {13, 2}, {14, 3}, {3, 9}};
    const std::vector<CPoint> box = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    const std::vector<CPoint> dot = {{5, 5}, {5, 5}};
    struct CCase {
        const std::vector<CPoint>* points;
        std::vector<std::string> sharp;
    };
    const CCase cases[] = {
        {&triangle,
         {"................", "................", "..###...........", "..#######.......", "..##########....",
          "..###########...", "..########......", "..######........", "..####..........", "...#............",
          "................", "................"}},
        {&sliver,
         {"................", "................", "............##..", "..........#####.", "........#####...",
          "......#####.....", "....#####.......", "...####.........", "..###...........", "...#............",
          "................", "................"}},
        {&box,
         {"................", "................", "..#######.......", "..#######.......", "..#######.......",
          "..#######.......", "..#######.......", "................", "................", "................",
          "................", "................"}},
        {&dot, std::vector<std::string>(12, "................")},
    };
    for (const CCase& c : cases) {
        CRasterSurface sharp(m_measure, m_fonts, 16, 12, CPoint{}, false);
        sharp.Polygon(*c.points, kBlack);
        EXPECT_EQ(Art(sharp), c.sharp);
    }

    // Smoothed: a round-cornered outline through the pixel centres over the fill.
    const int levels[8][13] = {
        {0, 0, 255, 206, 111, 33, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 243, 255, 246, 247, 225, 141, 59, 3, 0, 0, 0},
        {0, 0, 201, 255, 255, 255, 255, 251, 242, 243, 171, 84, 14},
        {0, 0, 158, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
        {0, 0, 113, 248, 255, 255, 255, 255, 255, 243, 240, 129, 21},
        {0, 0, 77, 241, 255, 255, 255, 243, 223, 97, 7, 0, 0},
        {0, 0, 40, 251, 251, 246, 194, 68, 1, 0, 0, 0, 0},
        {0, 0, 7, 255, 162, 41, 0, 0, 0, 0, 0, 0, 0},
    };
    CRasterSurface smooth(m_measure, m_fonts, 16, 12, CPoint{}, true);
    smooth.Polygon(triangle, kBlack);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int expected = y >= 2 && y < 10 && x < 13 ? levels[y - 2][x] : 0;
            EXPECT_NEAR(InkLevel(smooth, x, y), expected, 4) << x << "," << y;
        }
    }
    CRasterSurface smoothBox(m_measure, m_fonts, 16, 12, CPoint{}, true);
    smoothBox.Polygon(box, kBlack);
    smoothBox.Polygon(dot, kBlack);
    EXPECT_EQ(Art(smoothBox), cases[2].sharp);
}

TEST_F(RasterSurfaceTest, BandsOfATallPictureAreTheRowsOfTheWhole)
{
    const FontHandle font = m_fonts.Add(m_measure, CFontDesc{}, 1.0);
    const auto draw = [&](CRasterSurface& raster) {
        raster.SelectFont(font);
        raster.SetTextColor(RGB(200, 0, 0));
        raster.TextOut(1, 3, "OAO");
        raster.FillRect(CRect{0, 9, 30, 11}, kBlack);
        raster.Polygon({{3, 14}, {25, 18}, {4, 27}}, RGB(0, 0, 200));
        raster.FrameRect(CRect{20, 1, 29, 8}, kBlack, RGB(0, 200, 0));
    };
    for (const bool smoothed : {true, false}) {
        CRasterSurface whole(m_measure, m_fonts, 32, 30, CPoint{1, 2}, smoothed);
        draw(whole);
        CRasterSurface band(m_measure, m_fonts, 32, 7, CPoint{1, 2}, smoothed);
        for (int top = 0; top < 30; top += 7) {
            band.StartBand(top);
            draw(band);
            EXPECT_TRUE(band.RectVisible(CRect{0, top - 2, 1, top - 1}));
            EXPECT_FALSE(band.RectVisible(CRect{0, top - 4, 40, top - 2}));
            EXPECT_FALSE(band.RectVisible(CRect{0, top + 5, 40, top + 9}));
            for (int y = 0; y < 7 && top + y < 30; ++y) {
                EXPECT_TRUE(std::equal(band.Row(y), band.Row(y) + 32 * 3, whole.Row(top + y)))
                    << (smoothed ? "smoothed" : "sharp") << " row " << top + y;
            }
        }
    }
}

// Pillow's RGB pixels of a PNG file, and the mode it decoded it in; 77 as the status when Pillow is
// missing.
int ReadPng(const std::string& path, const std::string& pixelsPath, std::string& header)
{
    const CCommandResult result = RunCommand("/usr/bin/python3 '" + SourcePath("tests/unit/render_qt/pixels_of.py") +
                                             "' '" + path + "' '" + pixelsPath + "'");
    header = result.out;
    return result.status;
}

TEST_F(RasterSurfaceTest, PngHoldsTheExactPixelsInTheSmallestForm)
{
    // Greys only; a few colours; more colours than a palette holds.
    CRasterSurface grey(m_measure, m_fonts, 37, 21, CPoint{}, true);
    grey.Polygon({{2, 3}, {30, 8}, {5, 18}}, kBlack);
    grey.FillRect(CRect{20, 12, 36, 20}, RGB(128, 128, 128));
    CRasterSurface palette(m_measure, m_fonts, 37, 21, CPoint{}, false);
    palette.Polygon({{2, 3}, {30, 8}, {5, 18}}, RGB(255, 0, 0));
    palette.FillRect(CRect{20, 12, 36, 20}, RGB(0, 90, 200));
    CRasterSurface rgb(m_measure, m_fonts, 40, 21, CPoint{}, false);
    for (int i = 0; i < 300; ++i) {
        rgb.FillRect(CRect{i % 40, i / 40, i % 40 + 1, i / 40 + 1}, RGB(i % 256, i / 2, 7));
    }
    struct CCase {
        const char* name;
        const CRasterSurface* raster;
        const char* mode;
    };
    const CCase cases[] = {{"grey", &grey, "L"}, {"palette", &palette, "P"}, {"rgb", &rgb, "RGB"}};
    CTempDir dir("raster_png");
    for (const CCase& c : cases) {
        const std::string png = EncodeRasterPng(*c.raster, 3);
        ASSERT_FALSE(png.empty()) << c.name;
        const std::string path = dir.File(std::string(c.name) + ".png");
        const std::string pixelsPath = dir.File(std::string(c.name) + ".rgb");
        {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(png.data(), 1, png.size(), file);
            std::fclose(file);
        }
        std::string header;
        const int status = ReadPng(path, pixelsPath, header);
        if (status == kReaderMissing) {
            GTEST_SKIP() << "Pillow is not installed";
        }
        ASSERT_EQ(status, 0) << header;
        EXPECT_EQ(header, "PNG " + std::string(c.mode) + " " + std::to_string(c.raster->Width()) + " " +
                              std::to_string(c.raster->Height()) + "\n");
        const std::string pixels = ReadFileBytes(pixelsPath);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.raster->Width() * c.raster->Height() * 3)) << c.name;
        for (int y = 0; y < c.raster->Height(); ++y) {
            EXPECT_EQ(pixels.compare(static_cast<std::size_t>(y * c.raster->Width() * 3),
                                     static_cast<std::size_t>(c.raster->Width() * 3),
                                     reinterpret_cast<const char*>(c.raster->Row(y)),
                                     static_cast<std::size_t>(c.raster->Width() * 3)),
                      0)
                << c.name << " row " << y;
        }
    }
    CRasterSurface none(m_measure, m_fonts, 0, 5, CPoint{}, true);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(EncodeRasterPng(none, 3).empty());
}

}  // namespace
