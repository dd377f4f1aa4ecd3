#include "render/pdf_surface.h"

#include <gtest/gtest.h>

#include "unit/render_qt/example_layout_test.h"
#include "unit/render_qt/grey_picture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QImage>

#include "language/symbol_dictionary.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "platform/qt/qt_font_table.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/qt/picture_export.h"
#include "render/qt/picture_output.h"
#include "render/score_drawing.h"
#include "support/paths.h"
#include "support/run_command.h"
#include "unit/export/picture_test_support.h"
#include "unit/render_qt/shipped_data.h"

namespace {

CGreyPicture FromImage(const QImage& image)
{
    CGreyPicture grey;
    grey.width = image.width();
    grey.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            grey.pixels += static_cast<char>(qGray(image.pixel(x, y)));
        }
    }
    return grey;
}

CRect InkBounds(const CGreyPicture& grey)
{
    CRect box{grey.width, grey.height, 0, 0};
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            if (grey.At(x, y) < 128) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// How far two pictures of one size part: the most any pixel differs, and the most ink (in pixels'
// worth) that one has more or less than the other in any square of 3 x 3 pixels.
struct CDifference {
    int pixel = 0;
    double square = 0;
};

CDifference Compare(const CGreyPicture& a, const CGreyPicture& b)
{
    CDifference difference;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            difference.pixel = std::max(difference.pixel, std::abs(a.At(x, y) - b.At(x, y)));
        }
    }
    for (int y = 0; y + 3 <= a.height; ++y) {
        for (int x = 0; x + 3 <= a.width; ++x) {
            int net = 0;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    net += a.At(x + dx, y + dy) - b.At(x + dx, y + dy);
                }
            }
            difference.square = std::max(difference.square, std::abs(net) / 255.0);
        }
    }
    return difference;
}

class PdfSurfaceQtTest : public ExampleLayoutTest {
protected:
    void SetUp() override
    {
        if (!HaveTool("pdftoppm") || !HaveTool("pdftotext") || !HaveTool("qpdf")) {
            GTEST_SKIP() << "qpdf or poppler's tools are not installed";
        }
        ExampleLayoutTest::SetUp();
    }

    std::string OurPdf(const CScorePicture& picture) const
    {
        CQtSurface measure(nullptr, PictureSurfaceOptions());
        return RenderPdfPicture(picture, measure, CQtFontTable::Shared(), "The Heather Road");
    }

    bool Rasterise(const std::string& pdf, const std::string& stem, CGreyPicture& grey) const
    {
        return RunCommand("pdftoppm -r 96 -gray -singlefile '" + pdf + "' '" + stem + "'").status == 0 &&
               ReadPgm(stem + ".pgm", grey);
    }

    CTempDir m_dir{"pdf_surface_qt"};
};

// The page, read by another program, shows the smoothed picture of the music: the same glyphs,
// lines and figures in the same places, edges smoothed another way. Measured on this tune, no pixel
// parts from the picture by more than 165 of 255 (small text, which the picture draws hinted) and no
// square of 3 x 3 pixels has more than 2.8 pixels' worth of ink more or less. A glyph a pixel out of
// place parts pixels by 223 and more, a glyph left out leaves 3.6 pixels' worth and more (all but a
// slash of the small text), a figure left out 9, text a pixel off its baseline 4.2.
TEST_F(PdfSurfaceQtTest, ReadersSeeThePictureOfTheMusicAndFindItsText)
{
    const CScorePicture picture = Picture();
    const std::string pdf = m_dir.File("heather.pdf");
    std::ofstream(pdf, std::ios::binary) << OurPdf(picture);
    const CCommandResult check = RunCommand("qpdf --check '" + pdf + "'");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;

    CGreyPicture page;
    ASSERT_TRUE(Rasterise(pdf, m_dir.File("heather"), page));
    const CGreyPicture direct = FromImage(RenderColourPicture(picture));
    ASSERT_EQ(page.width, direct.width);
    ASSERT_EQ(page.height, direct.height);
    const CRect ink = InkBounds(page);
    const CRect directInk = InkBounds(direct);
    EXPECT_EQ(ink.left, directInk.left);
    EXPECT_EQ(ink.top, directInk.top);
    EXPECT_EQ(ink.right, directInk.right);
    EXPECT_EQ(ink.bottom, directInk.bottom);
    const CDifference difference = Compare(page, direct);
    EXPECT_LE(difference.pixel, 200);
    EXPECT_LT(difference.square, 3.4);

    const CCommandResult text = RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(text.out.find("The Heather Road"), std::string::npos) << text.out;
    const CCommandResult info = RunCommand("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.out.find("Title:           The Heather Road\n"), std::string::npos) << info.out;
}

}  // namespace
