/*
 * Checks that CQtFontTable shares one font among equal requests and keeps it until the last use is
 * deleted. Handles come from the table directly or through a surface bound to it, and a surface's
 * selection lives only as long as the font behind its handle.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/qt_font_table.h"
#include "platform/qt/qt_surface.h"
#include "qt_test_fonts.h"

TEST(QtFontTable, EqualRequestsShareOneFontUntilItsLastUse)
{
    CQtFontTable table;
    // The surface can measure without a device, and the table passed in lets the test see the
    // fonts it creates.
    CQtSurface dc(nullptr, {}, &table);
    const FontHandle first = dc.CreateFont(Desc(kSans, 40));
    const FontHandle second = dc.CreateFont(Desc(kSans, 40));
    ASSERT_NE(first, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(table.Count(), 1);

    // Deleting one use keeps the font, and its selection, for the other.
    dc.SelectFont(first);
    const int height = dc.GetTextMetrics().height;
    ASSERT_GT(height, 0);
    dc.DeleteFont(first);
    ASSERT_NE(table.Find(second), nullptr);
    EXPECT_EQ(dc.GetTextMetrics().height, height);

    dc.DeleteFont(second);
    EXPECT_EQ(table.Find(second), nullptr);
    EXPECT_EQ(table.Count(), 0);
    // The surface still has the deleted handle selected, so its metrics fall to zero.
    EXPECT_EQ(dc.GetTextMetrics().height, 0);
    // Gone means gone: the next equal request makes a font of its own under a new handle.
    const FontHandle again = dc.CreateFont(Desc(kSans, 40));
    // A reused handle would revive the surface's old selection with a font that it never selected.
    EXPECT_NE(again, first);
    EXPECT_NE(table.Find(again), nullptr);

    // Clear drops fonts that still have uses, and the table accepts new requests afterwards.
    table.Clear();
    EXPECT_EQ(table.Find(again), nullptr);
    const FontHandle afterClear = table.Create(Desc(kSans, 40));
    EXPECT_NE(table.Find(afterClear), nullptr);
}

TEST(QtFontTable, ARequestDifferingInAnyFieldGetsItsOwnFont)
{
    const std::vector<std::function<void(CFontDesc&)>> changes = {
        [](CFontDesc& d) { d.height = 41; },
        [](CFontDesc& d) { d.height = -40; },
        [](CFontDesc& d) { d.width = 20; },
        [](CFontDesc& d) { d.escapement = 900; },
        [](CFontDesc& d) { d.weight = FW_BOLD; },
        [](CFontDesc& d) { d.italic = true; },
        [](CFontDesc& d) { d.underline = true; },
        [](CFontDesc& d) { d.strikeOut = true; },
        [](CFontDesc& d) { d.outPrecision = OUT_TT_PRECIS; },
        [](CFontDesc& d) { d.quality = 1; },
        [](CFontDesc& d) { d.pitchAndFamily = 18; },
        [](CFontDesc& d) { d.faceName = kTimes; },
    };
    CQtFontTable table;
    const FontHandle base = table.Create(Desc(kSans, 40));
    ASSERT_NE(base, 0);
    std::vector<FontHandle> handles{base};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each variant starts from the base request again, so one field alone is changed.
        CFontDesc desc = Desc(kSans, 40);
        changes[i](desc);
        const FontHandle font = table.Create(desc);
        ASSERT_NE(font, 0) << "change " << i;
        // Compared with every earlier handle, because two variants could share a font with each
        // other and not with the base.
        for (FontHandle earlier : handles) {
            EXPECT_NE(font, earlier) << "change " << i;
        }
        handles.push_back(font);
    }
    EXPECT_EQ(table.Count(), static_cast<int>(handles.size()));
    // Deleting the variants leaves the first request's font alone.
    for (std::size_t i = 1; i < handles.size(); ++i) {
        EXPECT_TRUE(table.Delete(handles[i]));
    }
    EXPECT_EQ(table.Count(), 1);
    EXPECT_NE(table.Find(base), nullptr);
}
