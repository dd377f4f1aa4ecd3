/*
 * Checks that a font found by name comes out at exactly the requested height, first through the
 * drawing surface and then through plain Qt, so both routes must agree on 130.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "platform/qt/font_files.h"
#include "platform/qt/qt_surface.h"
#include "qt_test_fonts.h"

// The music fonts are made by the build and land beside the programs, this one included.
TEST(QtMusicFonts, StaffGlyphFallsOnWholeUnitsAtTheReferenceHeight)
{
    const std::vector<std::string> faces = LoadFontFiles();
    if (std::find(faces.begin(), faces.end(), "TLV1") == faces.end()) {
        GTEST_SKIP() << "TLV1 has not been built beside the test program";
    }
    CQtSurface dc(nullptr);
    CFontDesc desc = Desc("TLV1", 130);
    desc.charSet = SYMBOL_CHARSET;
    desc.outPrecision = OUT_TT_PRECIS;
    const FontHandle font = dc.CreateFont(desc);
    ASSERT_NE(font, 0);
    dc.SelectFont(font);
    const CTextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, 130);
    EXPECT_EQ(tm.internalLeading, 0);
    CGlyphMetrics staff;
    ASSERT_TRUE(dc.GetGlyphMetrics(33, staff));
    // The remainder must be 0, so a height of 132 passes while 130 would leave 2 and fail.
    EXPECT_EQ(staff.blackBoxY % 4, 0) << staff.blackBoxY;

    QFont qt(QStringLiteral("TLV1"));
    qt.setPixelSize(130);
    // Without merging, Qt does not fill gaps in this face from another font.
    qt.setStyleStrategy(QFont::NoFontMerging);
    qt.setHintingPreference(QFont::PreferNoHinting);
    EXPECT_EQ(QFontMetrics(qt).height(), 130);
}
