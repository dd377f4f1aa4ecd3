// Text item lines: attributes, fonts, placement, drawing, header reading with rewrites, write back.
#include <gtest/gtest.h>

#include "model_test_support.h"
#include "platform/edit_buffer.h"

namespace {

// Each occurrence of this line starts another tune, which the numbering test below uses to get two
// tunes from one text.
const std::string HEADER = "Tolvane:1.0\r\n";

TEST(TextItem, AttributesAndTheFontTheyMake)
{
    CFakeSurface dc;
    // The list holds thirteen values: type, alignment, two for the position, face name, size in
    // points, weight, italic and further font values, with the colour last. No tune is needed as
    // long as the item is not aligned to one.
    auto item = CTextItem::Build(dc, "Title", "(T,C,0,0,Arial,18,700,1,0,18,0,0,255)", nullptr, 130);
    EXPECT_EQ(item->GetType(), 'T');
    EXPECT_EQ(item->GetAlignment(), 'C');
    EXPECT_EQ(item->GetFontDesc().faceName, "Arial");
    EXPECT_EQ(item->GetPointSize(), 18);
    EXPECT_EQ(item->GetFontDesc().weight, 700);
    EXPECT_TRUE(item->GetFontDesc().italic);
    EXPECT_EQ(item->GetColour(), 255);
    // Tenths of a point made a character height for 96 pixels per inch.
    const CFontDesc* made = dc.FontDesc(item->GetFont());
    ASSERT_NE(made, nullptr);
    // The 18 points are held as 180 tenths, and 180 * 96 / 720 gives 24 pixels. The minus sign
    // makes Windows take the value as character height and not as cell height.
    EXPECT_EQ(made->height, -(180 * 96 / 720));
    EXPECT_EQ(made->faceName, "Arial");
    EXPECT_TRUE(made->italic);
    // Drawn in red.
    item->PlaceAndDraw(dc, 1, 1, 0);
    ASSERT_EQ(dc.Recorded().size(), 1U);
    // The colour value 255 is 0000ff in hexadecimal. Windows keeps red in the lowest byte, so this
    // is red.
    EXPECT_NE(dc.Recorded()[0].find("colour=0000ff face=Arial \"Title\""), std::string::npos) << dc.Recorded()[0];

    // A cut-short list takes the value of every attribute it cannot read.
    auto shortList = CTextItem::Build(dc, "x", "(Q,Z)", nullptr, 130);
    // The Q and Z were present but are not letters the reader accepts, so they fall back to T and
    // L just like the values missing from the list.
    EXPECT_EQ(shortList->GetType(), 'T');
    EXPECT_EQ(shortList->GetAlignment(), 'L');
    EXPECT_EQ(shortList->GetPointSize(), 14);
    EXPECT_EQ(shortList->GetFontDesc().weight, 700);
    EXPECT_EQ(shortList->GetFontDesc().faceName, "Times New Roman");
    EXPECT_EQ(shortList->GetFontDesc().pitchAndFamily, 18);
    EXPECT_EQ(shortList->GetColour(), 0);
}

TEST(TextItem, FontHeightFollowsTheZoomOnScreenOnly)
{
    CFakeSurface screen;
    auto zoomed = CTextItem::Build(screen, "x", "(T,L,0,0,Arial,16,700,0,0,18,0,0,0)", nullptr, 65);
    // The zoom is applied before the resolution, and each division cuts off: 65 * 160 / 130 is 80
    // tenths, and 80 * 96 / 720 gives 10 pixels.
    EXPECT_EQ(screen.FontDesc(zoomed->GetFont())->height, -(65 * 160 / 130 * 96 / 720));
    // The item's own description keeps the unscaled 160 tenths. The write back takes its point
    // size from this description, so a scaled value here would put the zoom into the script.
    EXPECT_EQ(zoomed->GetFontDesc().height, 160);

    CFakeSurface printer(true);
    printer.SetDeviceCaps(DeviceCap::LogPixelsY, 300);
    auto printed = CTextItem::Build(printer, "x", "(T,L,0,0,Arial,16,700,0,0,18,0,0,0)", nullptr, 65);
    // On paper the size argument of 65 has no effect: 160 * 300 / 720 gives 66 pixels at full
    // size.
    EXPECT_EQ(printer.FontDesc(printed->GetFont())->height, -(160 * 300 / 720));
}

TEST(TextItem, ExtentInThousandthsOfAnInchAndMeasureModes)
{
    CFakeSurface dc;
    auto item = CTextItem::Build(dc, "abcd", "(X,L,1000,2000,Arial,12,400,0,0,0,0,0,0)", nullptr, 130);
    const CSize extent = item->Measure(dc, 0);
    EXPECT_GT(extent.cx, 0);
    // The position is given in thousandths of an inch, so the measured pixels are converted at 96
    // per inch before they are added. A text 48 pixels wide would end at 1500.
    EXPECT_EQ(item->GetExtentRight(), 1000 + extent.cx * 1000 / 96);
    EXPECT_EQ(item->GetExtentBottom(), 2000 + extent.cy * 1000 / 96);
    dc.Face("Arial").externalLeading = 13;
    const CSize summed = item->Measure(dc, 1);
    EXPECT_EQ(summed.cx, extent.cx);
    // Mode 1 adds the face's external leading, scaled with the text's height, which comes to about
    // a tenth here. The width is the same in both modes.
    EXPECT_EQ(summed.cy, extent.cy + 13 * extent.cy / 130);
}

TEST(TextItem, FixedItemOnAPrinterAllowsForThePhysicalOffset)
{
    CFakeSurface printer(true);
    printer.SetDeviceCaps(DeviceCap::LogPixelsX, 300);
    printer.SetDeviceCaps(DeviceCap::LogPixelsY, 300);
    printer.SetDeviceCaps(DeviceCap::PhysicalOffsetX, 50);
    printer.SetDeviceCaps(DeviceCap::PhysicalOffsetY, 50);
    auto item = CTextItem::Build(printer, "Fixed", "(X,L,1000,1000,Times New Roman,12,400,0,0,0,0,0,0)", nullptr, 130);
    item->PlaceAndDraw(printer, 1, 1, 0);
    // 1000 thousandths at 300 pixels per inch are 300 pixels. The printer counts from the corner
    // of its printable area, 50 pixels in, which leaves 250.
    EXPECT_EQ(item->GetLeft(), 250);
    EXPECT_EQ(item->GetTop(), 250);
    ASSERT_EQ(printer.Recorded().size(), 1U);
    // Calling rfind with position 0 and comparing the result to 0 tests whether the line starts
    // with this text.
    EXPECT_EQ(printer.Recorded()[0].rfind("text 250 250 ", 0), 0U) << printer.Recorded()[0];
}

TEST(TextItem, HorizontalAndVerticalPlace)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 !t");
    CTune& tune = *tunes[0];
    for (const char align : {'L', 'C', 'R'}) {
        for (const char type : {'I', 'T'}) {
            const std::string list = std::string("(") + type + "," + align + ",0,0,Arial,11,700,0,0,0,0,0,0)";
            auto item = CTextItem::Build(f.surface, "Forty", list, &tune, 130);
            // The anchor counts for the in-line type. The header type ignores it and takes its
            // place from the tune, which the expected values below tell apart.
            item->SetAnchor(100, 50);
            item->Place(f.surface, 0);
            const CSize size = item->Measure(f.surface, 0);
            // In-line text aligns to its symbol's anchor, header text to the tune.
            const int from = type == 'I' ? 100
                                         : tune.GetX() + (align == 'C'   ? tune.GetWidth() / 2
                                                          : align == 'R' ? tune.GetWidth()
                                                                         : 0);
            const int left = align == 'L' ? from : align == 'C' ? from - size.cx / 2 : from - size.cx;
            // These items hang by their bottom edge: in-line text ends at the anchor's y, header
            // text at the foot of the tune's header. A larger font therefore grows upwards.
            const int bottom = type == 'I' ? 50 : tune.GetY() + tune.GetHeaderHeight();
            EXPECT_EQ(item->GetLeft(), left) << list;
            EXPECT_EQ(item->GetRight(), left + size.cx) << list;
            EXPECT_EQ(item->GetBottom(), bottom) << list;
            EXPECT_EQ(item->GetTop(), bottom - size.cy) << list;
            // The left and bottom edges belong to the item, so a click right on them hits it,
            // while one unit past the right edge misses.
            EXPECT_TRUE(item->Contains(CPoint{left, bottom}));
            EXPECT_FALSE(item->Contains(CPoint{left + size.cx + 1, bottom}));
        }
    }
    // A type letter outside the known six hangs from the top of the tune.
    auto other = CTextItem::Build(f.surface, "Forty", "(T,L,0,0,Arial,11,700,0,0,0,0,0,0)", &tune, 130);
    // The letter has to be set after the build, because a list read with an unknown type letter
    // comes out as T.
    other->SetPlacement('Q', 'L', 0, 0);
    other->Place(f.surface, 0);
    EXPECT_EQ(other->GetTop(), tune.GetY());
    EXPECT_EQ(other->GetBottom(), tune.GetY() + other->Measure(f.surface, 0).cy);
}

TEST(TextItem, PrintedPagesAfterTheHeaderPageShowOnlyFootersAndInLineText)
{
    CModelFixture f(true);
    const auto tunes = f.Layout(HEADER +
                                "\"Tt\",(T,L,0,0,Arial,16,700,0,0,18,0,0,0)\r\n"
                                "\"Ff\",(F,R,0,0,Arial,10,400,0,0,18,0,0,0)\r\n"
                                "\"Xx\",(X,L,100,100,Arial,10,400,0,0,18,0,0,0)\r\n"
                                "& \"Ii\",(I,L,0,0,Arial,10,400,0,0,0,0,0,0) LA_4 !t\r\n");
    ASSERT_EQ(tunes[0]->GetTextItems().size(), 4U);
    // Each text in this test has exactly two letters. A recorded line ends with the text in
    // quotes, so the two characters before the closing quote name the item, and the result shows
    // which items were drawn and in what order.
    const auto drawn = [&](int page) {
        f.surface.ClearRecorded();
        for (const auto& item : tunes[0]->GetTextItems()) {
            item->PlaceAndDraw(f.surface, page, tunes[0]->GetHeaderPage(), 0);
        }
        std::string texts;
        for (const std::string& line : f.surface.Recorded()) {
            texts += line.substr(line.size() - 3, 2);
        }
        return texts;
    };
    // The first number passed is the page being drawn, the second the page that carries the
    // header. When they agree, the four items are drawn in the order of the script.
    EXPECT_EQ(drawn(1), "TtFfXxIi");
    EXPECT_EQ(drawn(2), "FfIi");
    // The tune itself leaves in-line text to its symbols on paper.
    f.surface.ClearRecorded();
    tunes[0]->DrawTextItems(f.surface, 1);
    // Three of the four items: the in-line one is left out here, because its symbol draws it and
    // it would otherwise be printed twice.
    EXPECT_EQ(f.surface.Recorded().size(), 3U);
}

TEST(TextItem, SelectionFrameOnScreenOnly)
{
    for (const bool printing : {false, true}) {
        CFakeSurface dc(printing);
        auto item = CTextItem::Build(dc, "Sel", "(T,L,0,0,Arial,11,700,0,0,0,0,0,16711680)", nullptr, 130);
        item->SetSelected(true);
        item->PlaceAndDraw(dc, 1, 1, 0);
        ASSERT_FALSE(dc.Recorded().empty());
        // The frame has to be recorded before the text, since it is filled and would cover the
        // text if drawn later. On paper the first record is something other than a frame.
        EXPECT_EQ(dc.Recorded()[0].rfind("frame ", 0) == 0, !printing);
        if (!printing) {
            EXPECT_NE(dc.Recorded()[0].find("pen=ff0000 fill=ffffff"), std::string::npos) << dc.Recorded()[0];
        }
    }
}

TEST(TextItem, HeaderItemsGetPositionDefaultsAndNumbers)
{
    CModelFixture f;
    CPlainEditBuffer buffer;
    CLayoutParams params = f.Params();
    // Without this flag the five bare texts would be taken as comments and would get neither a
    // type nor a number.
    params.rewrite = true;
    params.scriptView = &buffer;
    const std::string text = HEADER + "\"One\"\r\n\"Two\"\r\n\"Three\"\r\n\"Four\"\r\n\"Five\"\r\n" +
                             "\"Standard\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)\r\n& LA_4 !t\r\n" + HEADER +
                             "\"Next\",(T,L,0,0,Arial,12,700,0,0,18,0,0,0)\r\n& B_4 !t\r\n";
    // The buffer is assigned after its address went into params, which works because assignment
    // keeps the object in place. It has to hold the same text that is built, since the rewrites
    // are made at places found in that text.
    buffer = CPlainEditBuffer(text);
    const auto tunes = BuildScore(text, params);
    ASSERT_EQ(tunes.size(), 2U);
    const auto& items = tunes[0]->GetTextItems();
    ASSERT_EQ(items.size(), 6U);
    const std::string types = {items[0]->GetType(), items[1]->GetType(), items[2]->GetType(),
                               items[3]->GetType(), items[4]->GetType(), items[5]->GetType()};
    // The position decides the type: the first bare text is the title, then Y and M, and any
    // further one becomes F. The last F comes from the item's own list.
    EXPECT_EQ(types, "TYMFFF");
    EXPECT_EQ(items[0]->GetPointSize(), 16);
    EXPECT_EQ(items[3]->GetPointSize(), 12);
    EXPECT_EQ(items[4]->GetPointSize(), 12);
    // An item with a complete list keeps its own size of 10, where the bare footers get 12.
    EXPECT_EQ(items[5]->GetPointSize(), 10);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i]->GetNumber(), i);
    }
    // Numbers run on from one tune to the next: six items, 0 to 5, come before this one.
    EXPECT_EQ(tunes[1]->GetTextItems()[0]->GetNumber(), 6);
    // Of several items of a type the first one is returned, and a type the tune does not have
    // gives an empty string.
    EXPECT_EQ(tunes[0]->GetTextOfType('F'), "Four");
    EXPECT_EQ(tunes[1]->GetTextOfType('M'), "");
    EXPECT_TRUE(buffer.IsModified());
}

TEST(TextItem, RewritesLandAtTheRightPlacesOfTheScriptView)
{
    CModelFixture f;
    const std::string text = HEADER + "\r\n\"A\"\r\n\"B\" \"C\",\r\n& LA_4 !t\r\n";
    CPlainEditBuffer buffer(text);
    CLayoutParams params = f.Params();
    params.rewrite = true;
    params.scriptView = &buffer;
    // Each rewrite makes the buffer longer while the places come from the unchanged text, so B and
    // C land correctly only if the earlier growth is counted in.
    const auto tunes = BuildScore(text, params);
    ASSERT_EQ(tunes[0]->GetTextItems().size(), 3U);
    // An item after an empty line keeps its line; the others start a line of their own. The comma
    // after C stays where it was.
    EXPECT_EQ(buffer.Text(), HEADER + "\r\n\"A\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n\r\n" +
                                 "\r\n\"B\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n " +
                                 "\r\n\"C\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n,\r\n& LA_4 !t\r\n");
}

TEST(TextItem, WithoutTheRewriteFlagBareTextIsACommentButAnUnclosedListIsStillRewritten)
{
    CModelFixture f;
    const std::string text = HEADER + "\"Note to self\"\r\n\"Title\",\r\n& LA_4 !t\r\n";
    CPlainEditBuffer buffer(text);
    CLayoutParams params = f.Params();
    params.scriptView = &buffer;
    const auto tunes = BuildScore(text, params);
    // The bare line is skipped and does not use up a position, so the text after it still counts
    // as first and gets the title's defaults. The comma is what marks that text as an item whose
    // list is missing.
    ASSERT_EQ(tunes[0]->GetTextItems().size(), 1U);
    EXPECT_EQ(tunes[0]->GetTextItems()[0]->GetText(), "Title");
    EXPECT_EQ(tunes[0]->GetTextItems()[0]->GetType(), 'T');
    EXPECT_EQ(buffer.Text(), HEADER +
                                 "\"Note to self\"\r\n\r\n\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)" +
                                 "\r\n,\r\n& LA_4 !t\r\n");
}

TEST(TextItem, AnInLineItemEndsTheHeader)
{
    CModelFixture f;
    const auto tunes = f.Layout(HEADER +
                                "\"T\",(T,L,0,0,Arial,12,700,0,0,18,0,0,0)\r\n"
                                "\"I\",(I,L,0,0,Arial,12,700,0,0,18,0,0,0) x\r\n"
                                "\"M\",(M,R,0,0,Arial,12,700,0,0,18,0,0,0)\r\n& LA_4 !t\r\n");
    // The M line is well formed but comes after the in-line item, so it is not read as header text
    // any more. The in-line item itself is not counted either, as it stands in front of the staff.
    ASSERT_EQ(tunes[0]->GetTextItems().size(), 1U);
    EXPECT_EQ(tunes[0]->GetTextItems()[0]->GetText(), "T");
}

TEST(TextItem, WriteBackReplacesTheLineAfterAFontChange)
{
    CFakeSurface dc;
    const std::string line = "\"Reel\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
    CPlainEditBuffer buffer(HEADER + line + "\r\n& LA_4 !t\r\n");
    // The quoted text and its comma take up 7 characters, so the list starts at index 7.
    auto item = CTextItem::Build(dc, "Reel", line.substr(7), nullptr, 130);
    // The prefix of text, type and alignment is the key that finds the line in the buffer. It is
    // taken before the change so that it matches what the script still says.
    const std::string prefix = item->Prefix();
    EXPECT_EQ(prefix, "\"Reel\",(Y,C");
    CFontDesc desc = item->GetFontDesc();
    desc.height = 200;
    item->SetFontAndWriteBack(desc, &buffer, prefix, 130, item->GetColour(), dc);
    // The height of 200 tenths is written as 20 points, and the rest of the line stays as it was.
    EXPECT_EQ(buffer.Text(), HEADER + "\"Reel\",(Y,C,0,0,Times New Roman,20,400,0,0,18,0,0,0)\r\n& LA_4 !t\r\n");
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(dc.FontDesc(item->GetFont())->height, -(200 * 96 / 720));
    // A line no longer in the text changes only the item.
    CPlainEditBuffer other("nothing here");
    // The prefix does not occur in this buffer, so nothing is replaced and the buffer is not
    // marked as modified.
    item->SetFontAndWriteBack(desc, &other, "\"Gone\",(Y,C", 130, 0, dc);
    EXPECT_EQ(other.Text(), "nothing here");
    EXPECT_FALSE(other.IsModified());
}

// An item measures once on its own surface, and again once its text or font has changed.
TEST(TextItem, MeasuresAgainAfterItsTextOrFontChanges)
{
    CFakeSurface dc;
    auto item = CTextItem::Build(dc, "Reel", "(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)", nullptr, 130);
    const CSize first = item->Measure(dc, 0);
    const int firstHeight = item->FontHeight(dc);
    EXPECT_GT(first.cx, 0);
    EXPECT_EQ(item->Measure(dc, 0).cx, first.cx);
    item->SetText("Reel and Strathspey");
    EXPECT_GT(item->Measure(dc, 0).cx, first.cx);
    // The modes differ in height, not in width, so both have to give the width of the new text.
    EXPECT_EQ(item->Measure(dc, 0).cx, item->Measure(dc, 1).cx);
    CFontDesc desc = item->GetFontDesc();
    desc.height = 280;
    // With a null buffer the call changes the font of the item alone and writes nothing back.
    item->SetFontAndWriteBack(desc, nullptr, std::string(), 130, 0, dc);
    // A fresh item with the new text and 28 points, that is 280 tenths, has measured nothing
    // before. Equal results show that no older measurement survived in the changed item.
    auto larger =
        CTextItem::Build(dc, "Reel and Strathspey", "(Y,C,0,0,Times New Roman,28,400,0,0,18,0,0,0)", nullptr, 130);
    EXPECT_GT(larger->FontHeight(dc), firstHeight);
    EXPECT_EQ(item->FontHeight(dc), larger->FontHeight(dc));
    EXPECT_EQ(item->Measure(dc, 0).cx, larger->Measure(dc, 0).cx);
    EXPECT_EQ(item->Measure(dc, 0).cy, larger->Measure(dc, 0).cy);
    // Another surface measures for itself.
    CFakeSurface printer(true);
    printer.SetPrinterPage(600, 600, CPoint{0, 0}, CSize{4800, 6600});
    EXPECT_EQ(item->Measure(printer, 0).cx, item->Measure(printer, 1).cx);
}

}  // namespace

namespace {

bool Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TEST(TextItem, HeaderRowsOfAShortTuneTakeTheWidthTheyNeed)
{
    const std::string header = HEADER +
                               "\"A title of some length\",(T,L,0,0,Arial,16,700,0,0,18,0,0,0)\r\n"
                               "\"March\",(Y,C,0,0,Arial,14,400,0,0,18,0,0,0)\r\n"
                               "\"Composer/Arranger\",(M,R,0,0,Arial,14,400,0,0,18,0,0,0)\r\n"
                               "\"A footer longer than the music below it\",(F,R,0,0,Arial,10,400,0,0,18,0,0,0)\r\n"
                               "\"Second footer\",(F,R,0,0,Arial,10,400,0,0,18,0,0,0)\r\n";
    std::string wideStaff = "& ";
    // 60 bars of four notes make 240 notes, enough to make the staff wider than the header rows.
    for (int i = 0; i < 60; ++i) {
        wideStaff += "LA_4 B_4 C_4 D_4 ! ";
    }
    struct CCase {
        const char* what;
        std::string staff;
        bool wide;
    };
    const CCase cases[] = {{"an empty staff", "& sharpf sharpc\r\n", false},
                           {"a short staff", "& LA_4 !t\r\n", false},
                           {"a staff wider than its header", wideStaff + "!t\r\n", true}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        CModelFixture f;
        const auto tunes = f.Layout(header + c.staff);
        ASSERT_EQ(tunes.size(), 1u);
        const CTune& tune = *tunes[0];
        const auto& items = tune.GetTextItems();
        ASSERT_EQ(items.size(), 5u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_GE(items[i]->GetLeft(), tune.GetX()) << items[i]->GetText();
            // Starting at i + 1 checks each pair once and keeps an item from being compared with
            // itself.
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                EXPECT_FALSE(Meet(items[i]->GetRect(), items[j]->GetRect()))
                    << items[i]->GetText() << " meets " << items[j]->GetText();
            }
        }
        // The footers of one alignment stand side by side, the first at the right edge.
        EXPECT_LT(items[4]->GetRight(), items[3]->GetLeft());
        if (c.wide) {
            // Wide enough: the title at the left edge, the type in the middle, the composer and the
            // first footer at the right edge, exactly as on every tune before.
            const int typeWidth = items[1]->GetRight() - items[1]->GetLeft();
            EXPECT_EQ(items[0]->GetLeft(), tune.GetX());
            EXPECT_EQ(items[1]->GetLeft(), tune.GetX() + tune.GetWidth() / 2 - typeWidth / 2);
            EXPECT_EQ(items[2]->GetRight(), tune.GetX() + tune.GetWidth());
            EXPECT_EQ(items[3]->GetRight(), tune.GetX() + tune.GetWidth());
        } else {
            // The row spans the title's left to the composer's right, the type centred on it.
            EXPECT_NEAR(items[1]->GetLeft() + items[1]->GetRight(), items[0]->GetLeft() + items[2]->GetRight(), 2);
            // The row needs more width than the music has, so the composer passes the tune's right
            // edge instead of being pushed over the type.
            EXPECT_GT(items[2]->GetRight(), tune.GetX() + tune.GetWidth());
        }
    }
}
