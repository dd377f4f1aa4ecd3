#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/ft/ft_face_library.h"
#include "platform/ft/ft_font.h"
#include "platform/qt/font_files.h"
#include "platform/qt/qt_font.h"
#include "qt_test_fonts.h"

namespace {

// The fonts read straight from the faces must measure and outline exactly as the desktop's fonts do:
// the command line lays out and draws with them, and its pictures and layouts must be the program's.
class FtFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = ProgramDataFolder();
        LoadFontFiles(QString::fromStdString(folder));
        s_musicFaces = CFtFaceLibrary::Shared().LoadFontFiles(folder);
    }

    static std::vector<std::string> s_musicFaces;
};

std::vector<std::string> FtFontTest::s_musicFaces;

void ExpectSameOutline(const CGlyphOutline& qt, const CGlyphOutline& ft, const std::string& what)
{
    ASSERT_EQ(qt.steps, ft.steps) << what;
    ASSERT_EQ(qt.points.size(), ft.points.size()) << what;
    for (std::size_t i = 0; i < qt.points.size(); ++i) {
        ASSERT_DOUBLE_EQ(qt.points[i].x, ft.points[i].x) << what << " point " << i;
        ASSERT_DOUBLE_EQ(qt.points[i].y, ft.points[i].y) << what << " point " << i;
    }
}

TEST_F(FtFontTest, MeasuresAndOutlinesAsTheDesktopFonts)
{
    if (s_musicFaces.empty()) {
        GTEST_SKIP() << "the music fonts have not been built";
    }
    struct CCase {
        std::string face;
        int height;
        int width;
        int weight;
        bool italic;
    };
    std::vector<CCase> cases = {
        {kTimes, 21, 0, FW_BOLD, false},
        {kTimes, 19, 0, FW_NORMAL, false},
        {kTimes, -15, 0, FW_NORMAL, true},
        {kTimes, -200, 0, 900, false},
        {kTimes, 0, 0, 600, true},
        {kTimes, 37, 11, FW_NORMAL, false},
        {"times new roman", 13, 0, 500, false},
        {"Courier New", -13, 0, FW_NORMAL, false},
        {"Arial", 24, 0, FW_BOLD, true},
        {kTimes, 3, 0, FW_NORMAL, false},
        {kTimes, -16384, 0, FW_BOLD, false},
    };
    for (const std::string& music : s_musicFaces) {
        cases.push_back({music, 100, 0, FW_NORMAL, false});
        cases.push_back({music, -37, 0, FW_NORMAL, false});
        cases.push_back({music, 250, 30, FW_NORMAL, false});
    }
    // Requests the faces cannot meet as they are: made bolder or slanted.
    cases.push_back({"TLV1", 50, 0, FW_BOLD, false});
    cases.push_back({"TLV2", -20, 0, FW_NORMAL, true});
    for (const CCase& c : cases) {
        CFontDesc desc = Desc(c.face, c.height, c.width, c.weight);
        desc.italic = c.italic;
        const std::string what = c.face + " " + std::to_string(c.height) + " w" + std::to_string(c.weight) +
                                 (c.italic ? " italic" : "") + " width " + std::to_string(c.width);
        std::unique_ptr<CQtFont> qt = CQtFont::Create(desc);
        std::unique_ptr<CFtFont> ft = CFtFont::Create(CFtFaceLibrary::Shared(), desc);
        ASSERT_EQ(qt != nullptr, ft != nullptr) << what;
        if (!qt) {
            continue;
        }
        EXPECT_EQ(qt->ResolvedFamily().toStdString(), ft->ResolvedFamily()) << what;
        const CTextMetrics& a = qt->TextMetrics();
        const CTextMetrics& b = ft->TextMetrics();
        EXPECT_EQ(a.height, b.height) << what;
        EXPECT_EQ(a.ascent, b.ascent) << what;
        EXPECT_EQ(a.descent, b.descent) << what;
        EXPECT_EQ(a.internalLeading, b.internalLeading) << what;
        EXPECT_EQ(a.externalLeading, b.externalLeading) << what;
        EXPECT_EQ(a.aveCharWidth, b.aveCharWidth) << what;
        EXPECT_DOUBLE_EQ(qt->ScaleX(), ft->ScaleX()) << what;
        EXPECT_DOUBLE_EQ(qt->Lines().ascent, ft->Lines().ascent) << what;
        EXPECT_DOUBLE_EQ(qt->Lines().thickness, ft->Lines().thickness) << what;
        EXPECT_DOUBLE_EQ(qt->Lines().underlinePosition, ft->Lines().underlinePosition) << what;
        for (int code = 0; code < 256; ++code) {
            const auto ch = static_cast<unsigned char>(code);
            const std::string glyph = what + " code " + std::to_string(code);
            ASSERT_EQ(qt->GlyphIndex(ch), ft->GlyphIndex(ch)) << glyph;
            ASSERT_EQ(qt->CharWidth(ch), ft->CharWidth(ch)) << glyph;
            CGlyphMetrics gq;
            CGlyphMetrics gf;
            ASSERT_EQ(qt->GlyphMetrics(ch, gq), ft->GlyphMetrics(ch, gf)) << glyph;
            EXPECT_EQ(gq.blackBoxX, gf.blackBoxX) << glyph;
            EXPECT_EQ(gq.blackBoxY, gf.blackBoxY) << glyph;
            EXPECT_EQ(gq.originX, gf.originX) << glyph;
            EXPECT_EQ(gq.originY, gf.originY) << glyph;
            EXPECT_EQ(gq.cellIncX, gf.cellIncX) << glyph;
            ExpectSameOutline(qt->Outline(qt->GlyphIndex(ch)), ft->Outline(ft->GlyphIndex(ch)), glyph);
        }
    }
}

TEST_F(FtFontTest, RefusesFacesThatWouldMeasureOtherwise)
{
    for (const char* face : {"", "No Such Face At All", "DejaVu Serif Condensed Wide"}) {
        const CFontDesc desc = Desc(face, 20);
        EXPECT_EQ(CQtFont::Create(desc) == nullptr, CFtFont::Create(CFtFaceLibrary::Shared(), desc) == nullptr) << face;
        EXPECT_EQ(CFtFont::Create(CFtFaceLibrary::Shared(), desc), nullptr) << face;
    }
}

}  // namespace
