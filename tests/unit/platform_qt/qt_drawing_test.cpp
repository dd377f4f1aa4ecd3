/*
 * Draws text, rectangles and polygons through CQtSurface onto small white images, then scans the
 * pixels to see where the ink landed. InkBounds gives the rectangle that the ink spans, and Covers
 * compares a whole image with one filled rectangle; both take right and bottom as exclusive. A
 * surface is ended, by End or by leaving its scope, before its pixels are read. Other tests ask
 * for device capabilities, visibility under a clip and the font inside a PDF.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "platform/qt/qt_surface.h"
#include "qt_test_fonts.h"

namespace {
CQtSurfaceOptions Smoothing(bool antialias)
{
    CQtSurfaceOptions options;
    options.antialias = antialias;
    return options;
}

// A new QImage holds undefined pixels, so it is filled before use. A one-bit image stores palette
// indexes: the table makes 0 white and 1 black, so filling with 0 gives white paper.
QImage WhiteImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Mono) {
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        image.fill(0);
    } else {
        image.fill(Qt::white);
    }
    return image;
}

// The smallest rectangle around the pixels darker than the threshold; empty when there are none.
CRect InkBounds(const QImage& image, int threshold = 255)
{
    // Starts inside out, so the first dark pixel sets all four sides. The + 1 on right and bottom
    // makes them exclusive: a lone pixel at 4,7 gives 4,7 .. 5,8.
    CRect ink{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < threshold) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
    }
    // Any ink makes right at least 1, so 0 means that no pixel was dark enough.
    return ink.right == 0 ? CRect{} : ink;
}

std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " .. " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Every pixel inside the rectangle has the grey, every other pixel is white.
bool Covers(const QImage& image, const CRect& area, int grey)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = area.left <= x && x < area.right && area.top <= y && y < area.bottom;
            if (qGray(image.pixel(x, y)) != (inside ? grey : 255)) {
                return false;
            }
        }
    }
    return true;
}
}  // namespace

// The ink of a glyph drawn at a cell's corner lies in its black box, placed by its origin below the
// ascent, and reaches every side of it.
TEST(QtDrawing, GlyphInkFillsItsReportedBlackBox)
{
    for (bool antialias : {true, false}) {
        for (const CFontDesc& desc : {Desc(kSans, 130), Desc(kSans, 77, 25), Desc(kTimes, 41, 0, FW_BOLD)}) {
            // The loop variable is unsigned, so '\xe9' arrives as 233 even where char is signed.
            for (unsigned char code : {'H', 'g', 'Q', '@', 'j', '\xe9'}) {
                SCOPED_TRACE(desc.faceName + " " + std::to_string(desc.height) + " " + static_cast<char>(code) +
                             (antialias ? " smooth" : " sharp"));
                QImage image = WhiteImage(260, 260, QImage::Format_Grayscale8);
                CQtSurface dc(&image, Smoothing(antialias));
                dc.SelectFont(dc.CreateFont(desc));
                CGlyphMetrics gm;
                ASSERT_TRUE(dc.GetGlyphMetrics(code, gm));
                const int x = 60;
                const int y = 40;
                dc.TextOut(x, y, std::string(1, static_cast<char>(code)));
                dc.End();
                // The origin is measured up from the baseline, which lies the ascent below the
                // cell's top. With y = 40, an ascent of 100 and originY = 70, the box starts at 40
                // + 100 - 70 = 70.
                const int left = x + gm.originX;
                const int top = y + dc.GetTextMetrics().ascent - gm.originY;
                const CRect box{left, top, left + gm.blackBoxX, top + gm.blackBoxY};
                const CRect ink = InkBounds(image);
                EXPECT_GE(ink.left, box.left) << Text(ink) << " in " << Text(box);
                EXPECT_GE(ink.top, box.top) << Text(ink) << " in " << Text(box);
                EXPECT_LE(ink.right, box.right) << Text(ink) << " in " << Text(box);
                EXPECT_LE(ink.bottom, box.bottom) << Text(ink) << " in " << Text(box);
                // Smoothed ink shows in every pixel it touches, within the rounding of one edge per
                // direction; sharp ink only where it covers a pixel's centre.
                if (antialias) {
                    // The gaps at left and right are added, so one pixel is allowed for the pair,
                    // not for each side.
                    EXPECT_LE(ink.left - box.left + box.right - ink.right, 1) << Text(ink) << " in " << Text(box);
                    EXPECT_LE(ink.top - box.top + box.bottom - ink.bottom, 1) << Text(ink) << " in " << Text(box);
                } else {
                    EXPECT_LE(std::max({ink.left - box.left, box.right - ink.right, ink.top - box.top,
                                        box.bottom - ink.bottom}),
                              1)
                        << Text(ink) << " in " << Text(box);
                }
            }
        }
    }
}

TEST(QtDrawing, TextAdvancesByTheMeasuredWidths)
{
    QImage first = WhiteImage(300, 100, QImage::Format_Grayscale8);
    QImage pair = WhiteImage(300, 100, QImage::Format_Grayscale8);
    int advance = 0;
    {
        CQtSurface one(&first);
        one.SelectFont(one.CreateFont(Desc(kSans, 60, 21)));
        advance = one.GetCharWidth('l');
        one.TextOut(100, 10, "l");
        CQtSurface two(&pair);
        two.SelectFont(two.CreateFont(Desc(kSans, 60, 21)));
        // The pair starts one advance to the left of 100, which puts its second letter where the
        // single one stands. Equal right edges then show that drawing moves on by the width
        // GetCharWidth reports.
        two.TextOut(100 - advance, 10, "ll");
    }
    ASSERT_GT(advance, 0);
    // The second character of the pair lands on the single one; the first stays left of it.
    const CRect single = InkBounds(first);
    const CRect both = InkBounds(pair);
    EXPECT_EQ(both.right, single.right);
    EXPECT_EQ(both.left, single.left - advance);
}

TEST(QtDrawing, TextColourAndOneBitTargets)
{
    QImage colour = WhiteImage(120, 80, QImage::Format_RGB32);
    QImage mono = WhiteImage(120, 80, QImage::Format_Mono);
    for (QImage* image : {&colour, &mono}) {
        CQtSurface dc(image);
        dc.SelectFont(dc.CreateFont(Desc(kSans, 60)));
        EXPECT_EQ(dc.SetTextColor(RGB(255, 0, 0)), RGB(0, 0, 0));
        dc.TextOut(10, 5, "H");
        EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 0)), RGB(255, 0, 0));
        dc.TextOut(60, 5, "H");
    }
    int red = 0;
    int other = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            const QRgb pixel = colour.pixel(x, y);
            if (pixel == qRgb(255, 0, 0)) {
                // A red pixel in the wrong half adds 1000, so a single stray breaks the limit
                // below, while those in the right place add 1 each and must exceed 200.
                red += x < 60 ? 1 : 1000;
            } else if (qRed(pixel) < 128 && qGreen(pixel) < 128) {
                // Blends of red and white keep full red, so the smoothed edges of the red letter
                // are not counted as dark.
                other += x < 60 ? 1000 : 1;
            }
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_LT(red, 1000);
    EXPECT_GT(other, 200);
    EXPECT_LT(other, 1000);
    // A one-bit picture gets the black glyph where the grey-scale one does, and no shading.
    QImage grey = WhiteImage(120, 80, QImage::Format_Grayscale8);
    {
        CQtSurface dc(&grey);
        dc.SelectFont(dc.CreateFont(Desc(kSans, 60)));
        dc.TextOut(60, 5, "H");
    }
    EXPECT_EQ(Text(InkBounds(mono.copy(55, 0, 65, 80))), Text(InkBounds(grey.copy(55, 0, 65, 80))));
    EXPECT_GT(InkBounds(mono.copy(55, 0, 65, 80)).Width(), 20);
}

TEST(QtDrawing, RectanglesCoverTheirLeftAndTopEdgesOnly)
{
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_Mono}) {
        SCOPED_TRACE(format);
        const int black = 0;
        QImage image = WhiteImage(40, 30, format);
        CQtSurface dc(&image);
        dc.FillRect(CRect{3, 4, 9, 7}, RGB(0, 0, 0));
        dc.FillRect(CRect{20, 20, 10, 10}, RGB(0, 0, 0));  // inverted: nothing
        dc.FillRect(CRect{20, 20, 20, 25}, RGB(0, 0, 0));  // empty: nothing
        dc.End();
        EXPECT_TRUE(Covers(image, CRect{3, 4, 9, 7}, black));
    }
    QImage framed = WhiteImage(40, 30, QImage::Format_Grayscale8);
    {
        CQtSurface dc(&framed);
        // The first colour is the frame and the second the inside. The frame lies within the
        // rectangle, so for 2,3 .. 12,9 it occupies columns 2 and 11 and rows 3 and 8.
        dc.FrameRect(CRect{2, 3, 12, 9}, RGB(0, 0, 0), RGB(128, 128, 128));
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = 2 <= x && x < 12 && 3 <= y && y < 9;
            const bool edge = inside && (x == 2 || x == 11 || y == 3 || y == 8);
            const int expected = edge ? 0 : (inside ? 128 : 255);
            ASSERT_EQ(qGray(framed.pixel(x, y)), expected) << x << "," << y;
        }
    }
}

TEST(QtDrawing, PolygonsAreFilledAndEdgedByOneUnit)
{
    for (bool antialias : {false, true}) {
        SCOPED_TRACE(antialias);
        QImage image = WhiteImage(60, 60, QImage::Format_Grayscale8);
        {
            CQtSurface dc(&image, Smoothing(antialias));
            // Corners at 10 and 20 give 11 pixels each way, since the one-unit edge also covers
            // the row and column at 20, unlike FillRect.
            dc.Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}, RGB(0, 0, 0));
        }
        if (antialias) {
            // The bounds of any ink and of nearly black ink must agree, so smoothing may leave no
            // pale fringe around the shape.
            EXPECT_EQ(Text(InkBounds(image)), Text(CRect{10, 10, 21, 21}));
            EXPECT_EQ(Text(InkBounds(image, 64)), Text(CRect{10, 10, 21, 21}));
        } else {
            EXPECT_TRUE(Covers(image, CRect{10, 10, 21, 21}, 0));
        }

        // A closed shape with no area, like a tie of no thickness, still shows as a line.
        QImage flat = WhiteImage(60, 60, QImage::Format_Grayscale8);
        {
            CQtSurface dc(&flat, Smoothing(antialias));
            dc.Polygon({{5, 30}, {25, 30}, {5, 30}}, RGB(0, 0, 0));
        }
        EXPECT_EQ(Text(InkBounds(flat, 128)), Text(CRect{5, 30, 26, 31}));
    }
}

TEST(QtDrawing, DeviceCapabilitiesComeFromTheDeviceOrTheCreator)
{
    QImage image(200, 100, QImage::Format_RGB32);
    // 11811 * 0.0254 is 299.9994, so the figure has to be rounded; cutting it would report 299.
    image.setDotsPerMeterX(11811);  // 300 per inch
    image.setDotsPerMeterY(23622);  // 600 per inch
    CQtSurface picture(&image);
    EXPECT_FALSE(picture.IsPrinting());
    EXPECT_EQ(picture.GetDeviceCaps(DeviceCap::LogPixelsX), 300);
    EXPECT_EQ(picture.GetDeviceCaps(DeviceCap::LogPixelsY), 600);
    EXPECT_EQ(picture.GetDeviceCaps(DeviceCap::HorzRes), 200);
    EXPECT_EQ(picture.GetDeviceCaps(DeviceCap::VertRes), 100);
    EXPECT_EQ(picture.GetDeviceCaps(DeviceCap::PhysicalOffsetX), 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPdfWriter pdf(dir.filePath("caps.pdf"));
    pdf.setResolution(600);
    // Margins are in points, 72 to the inch: 36 is half an inch, or 300 units at 600 per inch, and
    // 72 is 600 units. The width left is (8.5 - 1) * 600 = 4500 and the height (11 - 2) * 600 =
    // 5400.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 72, 36, 72),
                                  QPageLayout::Point));
    CQtSurface page(&pdf);
    EXPECT_TRUE(page.IsPrinting());
    EXPECT_EQ(page.GetDeviceCaps(DeviceCap::LogPixelsX), 600);
    EXPECT_EQ(page.GetDeviceCaps(DeviceCap::PhysicalOffsetX), 300);
    EXPECT_EQ(page.GetDeviceCaps(DeviceCap::PhysicalOffsetY), 600);
    EXPECT_EQ(page.GetDeviceCaps(DeviceCap::HorzRes), 4500);  // 8.5 inches less the margins
    EXPECT_EQ(page.GetDeviceCaps(DeviceCap::VertRes), 5400);
    page.End();

    QImage other(50, 50, QImage::Format_RGB32);
    // Values given by the creator win over the device: a 50 by 50 image reports a page 3300 high.
    CQtSurfaceOptions options;
    options.printing = true;
    options.pixelsPerInchX = 300;
    options.pixelsPerInchY = 300;
    options.physicalOffset = CPoint{50, 40};
    options.printableSize = CSize{2400, 3300};
    CQtSurface printer(&other, options);
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_EQ(printer.GetDeviceCaps(DeviceCap::LogPixelsY), 300);
    EXPECT_EQ(printer.GetDeviceCaps(DeviceCap::PhysicalOffsetX), 50);
    EXPECT_EQ(printer.GetDeviceCaps(DeviceCap::PhysicalOffsetY), 40);
    EXPECT_EQ(printer.GetDeviceCaps(DeviceCap::VertRes), 3300);
}

TEST(QtDrawing, RectVisibleFollowsThePainterClip)
{
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    // The surface borrows a painter that the test goes on changing, so the clip and the shift have
    // to be looked up at each call.
    CQtSurface dc(painter);
    EXPECT_TRUE(dc.RectVisible(CRect{1000, 1000, 1010, 1010}));
    painter.setClipRect(QRect(100, 100, 50, 50));
    struct Case {
        CRect rect;
        bool visible;
    };
    // The clip spans 100 to 149 both ways. Ending at 101 shares one pixel with it, ending at 100
    // shares none, and starting at 150 is already past it. The inverted 160 .. 140 is taken as 140
    // .. 160 and overlaps.
    const Case cases[] = {
        {{110, 110, 120, 120}, true},  {{0, 0, 101, 101}, true},     {{0, 0, 100, 100}, false},
        {{150, 100, 160, 149}, false}, {{149, 149, 400, 400}, true}, {{160, 120, 140, 130}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dc.RectVisible(c.rect), c.visible) << Text(c.rect);
    }
    // A scrolled view tests its own coordinates.
    painter.translate(-100, 0);
    // The clip keeps its device place while drawing shifts by -100, so x 210 lands on 110, inside,
    // and x 110 lands on 10, outside.
    EXPECT_TRUE(dc.RectVisible(CRect{210, 110, 220, 120}));
    EXPECT_FALSE(dc.RectVisible(CRect{110, 110, 120, 120}));
}

TEST(QtDrawing, PdfCarriesTheFontItDrawsWith)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("text.pdf");
    {
        // The surface is declared after the writer and so destroyed first; when both are gone the
        // file is complete and can be read.
        QPdfWriter pdf(path);
        CQtSurface dc(&pdf);
        dc.SelectFont(dc.CreateFont(Desc(kTimes, 200, 0, FW_BOLD)));
        dc.TextOut(100, 100, "Lament");
        dc.FillRect(CRect{100, 400, 2000, 420}, RGB(0, 0, 0));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // FontFile2 is the PDF key for an embedded TrueType program. Both searches run over the raw
    // bytes, so they depend on these names standing outside compressed streams.
    EXPECT_TRUE(bytes.contains("/FontFile2")) << "no embedded TrueType font";
    EXPECT_TRUE(bytes.contains("LiberationSerif-Bold"));
}
