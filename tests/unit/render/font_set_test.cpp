// The nine fonts of a layout: the staff-glyph height search, the width scaling, missing fonts.
#include <gtest/gtest.h>

#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/font_set_builder.h"

namespace {

// A staff glyph of the given height at the reference size 130.
void SetStaffGlyph(CFakeSurface& surface, int height)
{
    // The other tests in this file use the installed metrics as they stand; this replaces just the
    // one glyph that the height search measures, so it has to run after
    // InstallDefaultMusicMetrics.
    surface.Face("TLV1").glyphs[33] = CFakeSurface::GlyphSpec{6, 6, height, 0, 60};
}

// H goes in as the height asked for and comes back as the height found, stepped down until the
// staff glyph measures a multiple of 4. All nine fonts must then share that result.
TEST(FontSet, HeightComesDownToAWholeStaffSpace)
{
    struct Case {
        int glyph;  // staff glyph height at 130
        int H;      // height found
    };
    // The glyph scales as glyph * H / 130, rounded down. 40 is a multiple of 4 already, so 130
    // stays. 37 gives 37 * 129 / 130 = 36 one step down. 38 still gives 37 at 127 and reaches 36
    // at 126.
    for (const Case c : {Case{40, 130}, Case{37, 129}, Case{38, 126}}) {
        CFakeSurface surface;
        InstallDefaultMusicMetrics(surface);
        SetStaffGlyph(surface, c.glyph);
        CFontSet set;
        int H = 130;
        CCapturingMessageSink sink;
        // Declared after the sink it points to, so it is destroyed first.
        CScopedMessageSink scope(&sink);
        EXPECT_TRUE(CreateFontSet(surface, H, 0, set));
        EXPECT_EQ(H, c.H) << c.glyph;
        EXPECT_EQ(MeasureStaffGlyph(surface, set.Music(1)) % 4, 0);
        for (int n = 1; n <= 8; ++n) {
            const CFontDesc* desc = surface.FontDesc(set.Music(n));
            ASSERT_NE(desc, nullptr);
            EXPECT_EQ(desc->height, c.H);
            EXPECT_EQ(desc->width, 0);
            EXPECT_EQ(desc->faceName, "TLV" + std::to_string(n));
            EXPECT_EQ(desc->weight, FW_NORMAL);
            EXPECT_EQ(desc->charSet, SYMBOL_CHARSET);
            EXPECT_EQ(desc->outPrecision, OUT_TT_PRECIS);
            EXPECT_EQ(desc->quality, 1);
            EXPECT_EQ(desc->pitchAndFamily, 4);
        }
        const CFontDesc* text = surface.FontDesc(set.Text());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->faceName, "Times New Roman");
        // The text font follows the height found, not the one asked for: 18 at 130, but 17 at both
        // 129 and 126.
        EXPECT_EQ(text->height, c.H * 18 / 130);
        EXPECT_EQ(text->weight, FW_BOLD);
        EXPECT_EQ(text->charSet, ANSI_CHARSET);
        // The fonts tried on the way down are gone.
        EXPECT_EQ(surface.CreatedFontCount(), 9);
        EXPECT_TRUE(sink.Messages().empty());
    }
}

// A width reference of 0 leaves each font at width 0; any other is scaled by the average character
// width of the face itself, over 130.
TEST(FontSet, WidthFollowsTheWidthReferenceAgainstEachFontsOwnAverage)
{
    CFakeSurface surface;
    InstallDefaultMusicMetrics(surface);
    surface.Face("TLV2").aveCharWidth = 80;
    CFontSet set;
    int H = 130;
    ASSERT_TRUE(CreateFontSet(surface, H, 117, set));
    // 117 * 60 / 130 = 54 for the first font, against 117 * 80 / 130 = 72 for the second with its
    // wider average. The text font takes no width at all.
    EXPECT_EQ(surface.FontDesc(set.Music(1))->width, 117 * 60 / 130);
    EXPECT_EQ(surface.FontDesc(set.Music(2))->width, 117 * 80 / 130);
    EXPECT_EQ(surface.FontDesc(set.Text())->width, 0);
    // A second set replaces the first.
    ASSERT_TRUE(CreateFontSet(surface, H, 0, set));
    // Still nine rather than eighteen: refilling a set must release the fonts it held.
    EXPECT_EQ(surface.CreatedFontCount(), 9);
    EXPECT_EQ(surface.FontDesc(set.Music(2))->width, 0);
    DestroyFontSet(surface, set);
    EXPECT_EQ(surface.CreatedFontCount(), 0);
    // The handles are zeroed too, so a destroyed set doesn't keep handles to fonts that are gone.
    EXPECT_EQ(set.Music(1), 0);
}

// A missing face makes the result false but doesn't stop the loop: each one leaves a zero handle
// and one message, in the order the fonts are made, with the text font last.
TEST(FontSet, MissingFontsAreReportedAndTheRestIsMade)
{
    CFakeSurface surface;
    InstallDefaultMusicMetrics(surface);
    surface.SetFaceMissing("TLV3");
    surface.SetFaceMissing("Times New Roman");
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CFontSet set;
    int H = 130;
    EXPECT_FALSE(CreateFontSet(surface, H, 117, set));
    ASSERT_EQ(sink.Messages().size(), 2U);
    EXPECT_EQ(sink.Messages()[0].text, "Could not load the TLV3 font!\nInstall this font to proceed.");
    EXPECT_EQ(sink.Messages()[0].caption, "TLV32");
    EXPECT_EQ(sink.Messages()[1].text, "Could not load the Times New Roman font!\nInstall this font to proceed.");
    EXPECT_EQ(set.Music(3), 0);
    EXPECT_EQ(set.Text(), 0);
    for (const int n : {1, 2, 4, 5, 6, 7, 8}) {
        EXPECT_NE(set.Music(n), 0) << n;
    }
}

TEST(FontSet, TheSearchEndsWhateverTheFontDoes)
{
    {
        // The first font missing: nothing to measure, the height stays.
        CFakeSurface surface;
        // No metrics are installed here, yet the single message shows that the other faces still
        // load.
        surface.SetFaceMissing("TLV1");
        CCapturingMessageSink sink;
        CScopedMessageSink scope(&sink);
        CFontSet set;
        int H = 130;
        EXPECT_FALSE(CreateFontSet(surface, H, 117, set));
        EXPECT_EQ(H, 130);
        ASSERT_EQ(sink.Messages().size(), 1U);
        EXPECT_EQ(sink.Messages()[0].text, "Could not load the TLV1 font!\nInstall this font to proceed.");
    }
    {
        // A staff glyph that never measures a multiple of 4 keeps the height asked for.
        CFakeSurface surface;
        InstallDefaultMusicMetrics(surface);
        // 1 * H / 130 falls to 0 below 130, and 0 would pass as a multiple of 4. The floor of one
        // in MeasureStaffGlyph keeps the measure at 1, so no height matches and H goes back to
        // 130.
        SetStaffGlyph(surface, 1);
        CFontSet set;
        int H = 130;
        EXPECT_TRUE(CreateFontSet(surface, H, 0, set));
        EXPECT_EQ(H, 130);
        EXPECT_EQ(surface.CreatedFontCount(), 9);
    }
}

TEST(FontSet, MeasureStaffGlyphIsAtLeastOneAndRestoresTheFont)
{
    CFakeSurface surface;
    InstallDefaultMusicMetrics(surface);
    CFontSet set;
    int H = 130;
    ASSERT_TRUE(CreateFontSet(surface, H, 0, set));
    surface.SelectFont(set.Text());
    EXPECT_EQ(MeasureStaffGlyph(surface, set.Music(1)), 40);
    // No font, no glyph: the measure is still one unit.
    EXPECT_EQ(MeasureStaffGlyph(surface, 0), 1);
    // SelectFont returns the font selected before, which shows that both measurements put the text
    // font back.
    EXPECT_EQ(surface.SelectFont(0), set.Text());
}

}  // namespace
