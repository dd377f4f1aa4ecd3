/*
 * Checks the figures a layout takes from a font: cell height and leading, average width, glyph
 * boxes and advances. A font is created from a description, selected into a surface and then
 * measured; nothing is drawn, so a surface made on nullptr will do. MeasureAll reduces a whole
 * font to one string, which lets surfaces or requests be set side by side with a single
 * comparison.
 */
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "platform/qt/qt_surface.h"
#include "qt_test_fonts.h"

namespace {
std::string Describe(const CTextMetrics& tm)
{
    return std::to_string(tm.height) + " " + std::to_string(tm.ascent) + " " + std::to_string(tm.descent) + " " +
           std::to_string(tm.internalLeading) + " " + std::to_string(tm.externalLeading) + " " +
           std::to_string(tm.aveCharWidth);
}

std::string Describe(const CGlyphMetrics& gm)
{
    return std::to_string(gm.blackBoxX) + " " + std::to_string(gm.blackBoxY) + " " + std::to_string(gm.originX) + " " +
           std::to_string(gm.originY) + " " + std::to_string(gm.cellIncX);
}

// Everything a layout could ask of a font, as one text.
std::string MeasureAll(CDrawingContext& dc, const CFontDesc& desc)
{
    const FontHandle font = dc.CreateFont(desc);
    // A refused request becomes text too, so surfaces that disagree on whether the font exists
    // compare as different.
    if (font == 0) {
        return "no font";
    }
    const FontHandle previous = dc.SelectFont(font);
    std::string all = Describe(dc.GetTextMetrics()) + "\n";
    for (int code = 32; code < 256; ++code) {
        CGlyphMetrics gm;
        const bool exists = dc.GetGlyphMetrics(static_cast<unsigned char>(code), gm);
        // The width is recorded even where the glyph is missing, so surfaces have to agree on that
        // answer as well.
        all += std::to_string(code) + ": " + (exists ? Describe(gm) : "none") + " w" +
               std::to_string(dc.GetCharWidth(static_cast<unsigned char>(code))) + "\n";
    }
    const CSize extent = dc.GetTextExtent("Pibroch of Donald Dhu");
    all += std::to_string(extent.cx) + "x" + std::to_string(extent.cy);
    // The earlier selection goes back first, so the surface is not left holding a deleted font.
    dc.SelectFont(previous);
    dc.DeleteFont(font);
    return all;
}
}  // namespace

// At an em of 2048 units a device unit is a font unit, so the metrics are the face's own numbers.
TEST(QtMetrics, ReportsTheFaceDesignAtItsEmSize)
{
    struct Case {
        const char* face;
        int weight;
        unsigned char code;
        CTextMetrics tm;
        CGlyphMetrics gm;
    };
    // The figures tie together: ascent 1901 + descent 483 = 2384, and less the internal leading of
    // 336 that is the em of 2048. For 'g' the box is 1573 high but starts 1147 above the baseline,
    // so 426 units hang below it; the sans 'H' has 1493 for both and stands on it.
    const Case cases[] = {
        {kSans, FW_NORMAL, 'H', {2384, 1901, 483, 336, 0, 1038}, {1138, 1493, 201, 1493, 1540}},
        {kSans, FW_NORMAL, 'g', {2384, 1901, 483, 336, 0, 1038}, {1001, 1573, 113, 1147, 1300}},
        {kTimes, FW_NORMAL, 'H', {2268, 1825, 443, 220, 87, 1124}, {1360, 1341, 59, 1341, 1479}},
        {kTimes, FW_BOLD, 'H', {2268, 1825, 443, 220, 87, 1180}, {1524, 1341, 35, 1341, 1593}},
    };
    CQtSurface dc(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + static_cast<char>(c.code));
        const FontHandle font = dc.CreateFont(Desc(c.face, -2048, 0, c.weight));
        ASSERT_NE(font, 0);
        dc.SelectFont(font);
        EXPECT_EQ(Describe(dc.GetTextMetrics()), Describe(c.tm));
        CGlyphMetrics gm;
        ASSERT_TRUE(dc.GetGlyphMetrics(c.code, gm));
        EXPECT_EQ(Describe(gm), Describe(c.gm));
        EXPECT_EQ(dc.GetCharWidth(c.code), c.gm.cellIncX);
        dc.DeleteFont(font);
    }
}

// A positive height covers ascent plus descent, internal leading included; a negative one gives
// the em, which is the cell less that leading. For the same number the second font is therefore
// the larger: -2048 makes a cell of 2384 in the sans face.
TEST(QtMetrics, PositiveHeightIsTheCellNegativeTheCharacter)
{
    CQtSurface dc(nullptr);
    for (const char* face : {kSans, kTimes}) {
        for (int height : {7, 18, 61, 130, 1625}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            const FontHandle cell = dc.CreateFont(Desc(face, height));
            dc.SelectFont(cell);
            const CTextMetrics tm = dc.GetTextMetrics();
            EXPECT_EQ(tm.height, height);
            EXPECT_EQ(tm.ascent + tm.descent, height);
            EXPECT_GT(tm.internalLeading, 0);
            EXPECT_EQ(dc.GetTextExtent("abc").cy, height);

            const FontHandle character = dc.CreateFont(Desc(face, -height));
            dc.SelectFont(character);
            const CTextMetrics em = dc.GetTextMetrics();
            EXPECT_EQ(em.height - em.internalLeading, height);
            EXPECT_GT(em.height, height);
            dc.DeleteFont(cell);
            dc.DeleteFont(character);
        }
    }
    // The cell of a 2048-unit em is the face's ascent plus descent: asking for that cell gives that em.
    EXPECT_EQ(MeasureAll(dc, Desc(kSans, 2384)), MeasureAll(dc, Desc(kSans, -2048)));
}

TEST(QtMetrics, EverySurfaceMeasuresAlike)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage colour(100, 100, QImage::Format_RGB32);
    QImage grey(100, 100, QImage::Format_Grayscale8);
    QImage mono(100, 100, QImage::Format_Mono);
    QPdfWriter pdf(dir.filePath("measure.pdf"));
    // Declared after the images and the writer, so the surfaces are destroyed before the devices
    // they paint on.
    std::vector<std::unique_ptr<CQtSurface>> surfaces;
    surfaces.push_back(std::make_unique<CQtSurface>(nullptr));
    surfaces.push_back(std::make_unique<CQtSurface>(&colour));
    surfaces.push_back(std::make_unique<CQtSurface>(&grey));
    surfaces.push_back(std::make_unique<CQtSurface>(&mono));
    surfaces.push_back(std::make_unique<CQtSurface>(&pdf));
    for (const CFontDesc& desc : {Desc(kSans, 130), Desc(kSans, 130, 50), Desc(kTimes, 18, 0, FW_BOLD),
                                  Desc(kTimes, -1667), Desc(kTimes, 37, 13)}) {
        SCOPED_TRACE(desc.faceName + " " + std::to_string(desc.height) + " " + std::to_string(desc.width));
        // The surface without a device sets the standard. The others differ in colour depth and
        // resolution, and neither may show in the measurements.
        const std::string expected = MeasureAll(*surfaces.front(), desc);
        for (std::size_t i = 1; i < surfaces.size(); ++i) {
            EXPECT_EQ(MeasureAll(*surfaces[i], desc), expected) << "surface " << i;
        }
    }
}

// At an em of 2048 the natural average width is the face's 1038 units, so the factor is exact.
TEST(QtMetrics, WidthCondensesByTheRequestedFactor)
{
    CQtSurface dc(nullptr);
    const FontHandle natural = dc.CreateFont(Desc(kSans, -2048));
    // 519 is half of 1038 and 1557 is one and a half times it, so an 'H' that advances 1540 should
    // advance about 770 at 519.
    for (int width : {208, 519, 934, 1557}) {
        SCOPED_TRACE(width);
        const FontHandle condensed = dc.CreateFont(Desc(kSans, -2048, width));
        const double factor = width / 1038.0;
        dc.SelectFont(condensed);
        const CTextMetrics tm = dc.GetTextMetrics();
        EXPECT_EQ(tm.aveCharWidth, width);
        EXPECT_EQ(tm.height, 2384);
        for (unsigned char code : {'H', 'W', 'g', 'i', '@'}) {
            CGlyphMetrics wide;
            CGlyphMetrics narrow;
            // Both fonts take turns in one surface, so each measurement needs its own selection
            // first.
            dc.SelectFont(natural);
            ASSERT_TRUE(dc.GetGlyphMetrics(code, wide));
            dc.SelectFont(condensed);
            ASSERT_TRUE(dc.GetGlyphMetrics(code, narrow));
            EXPECT_NEAR(narrow.cellIncX, wide.cellIncX * factor, 1.0) << code;
            // Both sides round outwards from the exact edges.
            EXPECT_LT(std::abs(narrow.blackBoxX - wide.blackBoxX * factor), 2.0) << code;
            EXPECT_NEAR(narrow.originX, wide.originX * factor, 1.0) << code;
            // Only horizontal figures are scaled; the box's height and its distance above the
            // baseline stay as they were.
            EXPECT_EQ(narrow.blackBoxY, wide.blackBoxY) << code;
            EXPECT_EQ(narrow.originY, wide.originY) << code;
        }
        dc.DeleteFont(condensed);
    }
    // The request is met exactly at any size, not only where the face's figures are whole.
    for (int width : {13, 50, 117}) {
        const FontHandle font = dc.CreateFont(Desc(kSans, 130, width));
        dc.SelectFont(font);
        EXPECT_EQ(dc.GetTextMetrics().aveCharWidth, width);
        dc.DeleteFont(font);
    }
}

TEST(QtMetrics, MissingGlyphsAndFontsMeasureNothing)
{
    CQtSurface dc(nullptr);
    CGlyphMetrics gm;
    // No font is selected yet, so the glyph call fails and the widths are zero.
    EXPECT_FALSE(dc.GetGlyphMetrics('H', gm));
    EXPECT_EQ(dc.GetCharWidth('H'), 0);
    EXPECT_EQ(dc.GetTextExtent("H").cx, 0);

    const FontHandle font = dc.CreateFont(Desc(kSans, 40));
    dc.SelectFont(font);
    // A leftover value shows whether a failing call clears the result: after code 1, which has no
    // glyph here, gm must equal a default one.
    gm.blackBoxX = 99;
    EXPECT_FALSE(dc.GetGlyphMetrics(1, gm));
    EXPECT_EQ(Describe(gm), Describe(CGlyphMetrics{}));
    ASSERT_TRUE(dc.GetGlyphMetrics(' ', gm));
    // A space has no ink but does exist: the call succeeds with a 1 by 1 box and an advance, where
    // a missing glyph fails.
    EXPECT_EQ(gm.blackBoxX, 1);
    EXPECT_EQ(gm.blackBoxY, 1);
    EXPECT_GT(gm.cellIncX, 0);

    // A font deleted through another surface of the same table is gone for this one too.
    CQtSurface other(nullptr);
    // Neither surface was given a table, so both use the same one. The handle stays selected in dc
    // but leads to no font after this.
    other.DeleteFont(font);
    EXPECT_FALSE(dc.GetGlyphMetrics('H', gm));
    EXPECT_EQ(dc.GetTextMetrics().height, 0);
}

TEST(QtMetrics, ExtremeRequestsStillMakeAFont)
{
    struct Case {
        int height;
        int width;
        int weight;
    };
    // The limits strain the arithmetic: -INT_MIN does not fit an int, so that height cannot simply
    // be negated, and INT_MAX leaves no room for scaling up. A zero height, weights such as 5000
    // and -3, and a negative width must still give a font as well.
    const Case cases[] = {{0, 0, 0},        {1, 0, FW_NORMAL},        {-1, 1, FW_BOLD},   {INT_MAX, 0, 5000},
                          {INT_MIN, 0, -3}, {40, INT_MAX, FW_NORMAL}, {40, -7, FW_NORMAL}};
    CQtSurface dc(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.width));
        const FontHandle font = dc.CreateFont(Desc(kSans, c.height, c.width, c.weight));
        ASSERT_NE(font, 0);
        dc.SelectFont(font);
        const CTextMetrics tm = dc.GetTextMetrics();
        EXPECT_GT(tm.height, 0);
        EXPECT_GE(tm.ascent, 0);
        EXPECT_GE(tm.aveCharWidth, 0);
        CGlyphMetrics gm;
        EXPECT_TRUE(dc.GetGlyphMetrics('M', gm));
        EXPECT_GE(gm.blackBoxX, 1);
        dc.DeleteFont(font);
    }
    const FontHandle font = dc.CreateFont(Desc(kSans, 0));
    dc.SelectFont(font);
    // A height of 0 asks for the default size, a cell of 16.
    EXPECT_EQ(dc.GetTextMetrics().height, 16);
}
