#include "platform/fake_surface.h"

#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// A face with one wide glyph, given at the reference height 130.
CFakeSurface WideFaceSurface()
{
    CFakeSurface surface;
    CFakeSurface::FaceSpec spec;
    spec.glyphs['A'] = CFakeSurface::GlyphSpec{1000, 900, 1200, -50, 1100};
    surface.SetFace("Wide", spec);
    return surface;
}

FontHandle SelectNewFont(CFakeSurface& surface, int height, int width)
{
    CFontDesc desc;
    desc.faceName = "Wide";
    desc.height = height;
    desc.width = width;
    const FontHandle font = surface.CreateFont(desc);
    surface.SelectFont(font);
    return font;
}

TEST(FakeSurface, OrdinarySizesScaleExactly)
{
    CFakeSurface surface = WideFaceSurface();
    SelectNewFont(surface, -260, 0);
    EXPECT_EQ(surface.GetCharWidth('A'), 2000);
    EXPECT_EQ(surface.GetTextExtent("AAA").cx, 6000);
    const CTextMetrics tm = surface.GetTextMetrics();
    EXPECT_EQ(tm.height, 260);
    EXPECT_EQ(tm.ascent, 208);
    EXPECT_EQ(tm.descent, 52);
    CGlyphMetrics glyph;
    ASSERT_TRUE(surface.GetGlyphMetrics('A', glyph));
    EXPECT_EQ(glyph.originX, -100);
    EXPECT_EQ(glyph.blackBoxY, 2400);
}

// A font measures with its face as it is now: described, changed or replaced after the font was made
// and measured.
TEST(FakeSurface, AFontFollowsItsFaceChangedAfterItWasMeasured)
{
    CFakeSurface surface;
    SelectNewFont(surface, -130, 0);
    EXPECT_EQ(surface.GetTextExtent("AA").cx, 120);  // the plain text face
    CFakeSurface::FaceSpec spec;
    spec.glyphs['A'] = CFakeSurface::GlyphSpec{1000, 900, 1200, -50, 1100};
    surface.SetFace("Wide", spec);
    EXPECT_EQ(surface.GetTextExtent("AA").cx, 2000);
    surface.Face("Wide").glyphs['A'].advance = 500;
    EXPECT_EQ(surface.GetCharWidth('A'), 500);
    spec.glyphs['A'].advance = 300;
    surface.ShareFace("Wide", std::make_shared<const CFakeSurface::FaceSpec>(spec));
    EXPECT_EQ(surface.GetTextExtent("AA").cx, 600);
}

// A metric past the int range stays at its end instead of wrapping round to a small or negative size,
// so that whatever is laid out with it still sees the largest size.
TEST(FakeSurface, MetricsOfAbsurdSizesStayAtTheEndsOfTheRange)
{
    struct Case {
        const char* what;
        int height;
        int width;
    };
    const Case cases[] = {
        {"the most negative height", INT_MIN, 0},
        {"the largest height", INT_MAX, 0},
        {"the largest condensing width", -130, INT_MAX},
        {"the largest text height, long text", 32767, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeSurface surface = WideFaceSurface();
        SelectNewFont(surface, c.height, c.width);
        const CTextMetrics tm = surface.GetTextMetrics();
        EXPECT_GT(tm.height, 0);
        EXPECT_GE(tm.ascent, 0);
        EXPECT_GE(tm.descent, 0);
        EXPECT_GT(surface.GetCharWidth('A'), 0);
        CGlyphMetrics glyph;
        ASSERT_TRUE(surface.GetGlyphMetrics('A', glyph));
        EXPECT_GT(glyph.blackBoxX, 0);
        EXPECT_GT(glyph.blackBoxY, 0);
        EXPECT_LT(glyph.originX, 0);
        EXPECT_GT(glyph.cellIncX, 0);
        EXPECT_EQ(surface.GetTextExtent(std::string(300000, 'A')).cx, INT_MAX);
    }
}

}  // namespace
