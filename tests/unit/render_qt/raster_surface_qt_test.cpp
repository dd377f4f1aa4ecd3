// The raster surface against the Qt surface it stands in for: the example score drawn by both, pixel
// by pixel, smoothed as the PNG pictures are and sharp as the two-colour ones are, and the PNG files
// of both byte for byte.
#include "render/raster_surface.h"

#include <gtest/gtest.h>

#include "unit/render_qt/example_layout_test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QImage>

#include "export/mono_bitmap.h"
#include "model/model_walk.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "platform/qt/qt_font_table.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/qt/picture_export.h"
#include "render/qt/picture_output.h"
#include "render/raster_png.h"
#include "render/score_drawing.h"
#include "support/paths.h"
#include "unit/export/picture_test_support.h"
#include "unit/render_qt/shipped_data.h"

namespace {

class RasterSurfaceQtTest : public ExampleLayoutTest {
protected:
    // The layout on a raster of the colour picture's size, inside its margin.
    std::unique_ptr<CRasterSurface> DrawSmoothed(const CScorePicture& picture) const
    {
        constexpr int m = kPictureMarginPixels;
        auto raster = std::make_unique<CRasterSurface>(*m_surface, CQtFontTable::Shared(), picture.extent.cx + 2 * m,
                                                       picture.extent.cy + 2 * m, CPoint{m, m}, true);
        DrawScore(*raster, *picture.tunes, picture.style);
        return raster;
    }

    // The layout drawn sharp in bands of the given rows, every pixel that is not white taken as ink.
    CMonoBitmap DrawSharp(const CScorePicture& picture, int bandRows) const
    {
        CMonoBitmap bitmap(picture.extent.cx, picture.extent.cy);
        CRasterSurface band(*m_surface, CQtFontTable::Shared(), picture.extent.cx, bandRows, CPoint{}, false);
        for (int top = 0; top < picture.extent.cy; top += bandRows) {
            band.StartBand(top);
            DrawScore(band, *picture.tunes, picture.style);
            for (int y = 0; y < bandRows && top + y < picture.extent.cy; ++y) {
                const std::uint8_t* row = band.Row(y);
                for (int x = 0; x < picture.extent.cx; ++x) {
                    if (row[3 * x] != 255 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255) {
                        bitmap.SetPixel(x, top + y, false);
                    }
                }
            }
        }
        return bitmap;
    }

    CTempDir m_dir{"raster_qt"};
};

QImage ImageOf(const CRasterSurface& raster)
{
    QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
    for (int y = 0; y < raster.Height(); ++y) {
        const std::uint8_t* p = raster.Row(y);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < raster.Width(); ++x, p += 3) {
            line[x] = qRgb(p[0], p[1], p[2]);
        }
    }
    return image;
}

TEST_F(RasterSurfaceQtTest, SmoothedDrawingMatchesTheColourPicture)
{
    // One note in the highlight colour: its smoothed edges are blended over white and black.
    CMusicSymbol* note =
        FindSymbol(m_view->ScreenTunes(), [](const CMusicSymbol& s) { return s.GetName() == "HAr_8"; });
    ASSERT_NE(note, nullptr);
    note->SetHighlighted(true);
    const CScorePicture picture = Picture();
    const QImage qt = RenderColourPicture(picture);
    ASSERT_FALSE(qt.isNull());
    const std::unique_ptr<CRasterSurface> raster = DrawSmoothed(picture);
    ASSERT_EQ(raster->Width(), qt.width());
    ASSERT_EQ(raster->Height(), qt.height());
    int largest = 0;
    long long over = 0;
    for (int y = 0; y < raster->Height(); ++y) {
        const QRgb* theirs = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
        const std::uint8_t* ours = raster->Row(y);
        for (int x = 0; x < raster->Width(); ++x) {
            const int d =
                std::max({std::abs(qRed(theirs[x]) - ours[3 * x]), std::abs(qGreen(theirs[x]) - ours[3 * x + 1]),
                          std::abs(qBlue(theirs[x]) - ours[3 * x + 2])});
            largest = std::max(largest, d);
            over += d > 32 ? 1 : 0;
        }
    }
    const long long pixels = static_cast<long long>(raster->Width()) * raster->Height();
    std::printf("smoothed: largest difference %d levels; %lld of %lld pixels differ by more than 32\n", largest, over,
                pixels);
    // Measured: 34 levels at most, 9 pixels over 32, all on the curves of the clef, which the font
    // engine flattens more coarsely. A glyph a pixel off, a figure without its edge or text on a
    // wrong baseline differ by over 200 levels on hundreds of pixels.
    EXPECT_LE(largest, 48);
    EXPECT_LE(over, pixels / 50000);
}

TEST_F(RasterSurfaceQtTest, SharpDrawingMatchesTheTwoColourPictureInAnyBands)
{
    const CScorePicture picture = Picture();
    const CMonoBitmap qt = RenderMonoPicture(picture);
    ASSERT_FALSE(qt.IsEmpty());
    const CMonoBitmap whole = DrawSharp(picture, picture.extent.cy);
    const CMonoBitmap banded = DrawSharp(picture, 97);
    const int width = qt.Width();
    const int height = qt.Height();
    const auto differs = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && qt.IsWhite(x, y) != whole.IsWhite(x, y);
    };
    long long differ = 0;
    long long clustered = 0;
    long long ink = 0;
    long long bandDiffer = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ink += qt.IsWhite(x, y) ? 0 : 1;
            bandDiffer += banded.IsWhite(x, y) != whole.IsWhite(x, y) ? 1 : 0;
            if (!differs(x, y)) {
                continue;
            }
            ++differ;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    neighbour = neighbour || ((dx != 0 || dy != 0) && differs(x + dx, y + dy));
                }
            }
            clustered += neighbour ? 1 : 0;
        }
    }
    std::printf("sharp: %lld of %lld ink pixels differ, %lld of them beside another\n", differ, ink, clustered);
    // Measured: 383 of 103,602, nearly all single pixels where a curve passes close to a pixel's
    // centre (the font engine's coarser curves and its choice of pixel for hairlines of the small
    // text); 34 of them touch another. Differences that run together are misdrawn shapes: figures
    // without their pen make 162 of them, every glyph drawn a pixel to the right 28,464.
    EXPECT_LE(differ, ink / 200);
    EXPECT_LE(clustered, 64);
    EXPECT_EQ(bandDiffer, 0);
}

TEST_F(RasterSurfaceQtTest, PngIsByteForByteWhatThePictureWriterMakes)
{
    // Black on white is all greys; a highlighted note's smoothed red edges are more colours than a
    // palette holds; a few flat colours make a palette.
    const CScorePicture plain = Picture();
    CMusicSymbol* note =
        FindSymbol(m_view->ScreenTunes(), [](const CMusicSymbol& s) { return s.GetName() == "HAr_8"; });
    ASSERT_NE(note, nullptr);
    const std::unique_ptr<CRasterSurface> grey = DrawSmoothed(plain);
    note->SetHighlighted(true);
    const std::unique_ptr<CRasterSurface> colour = DrawSmoothed(Picture());
    CRasterSurface flat(*m_surface, CQtFontTable::Shared(), 30, 20, CPoint{}, true);
    flat.FillRect(CRect{2, 2, 20, 10}, RGB(10, 200, 30));
    flat.FillRect(CRect{5, 8, 28, 18}, RGB(0, 0, 255));

    for (const CRasterSurface* raster : {grey.get(), colour.get(), &flat}) {
        const std::string path = m_dir.File("reference.png");
        ASSERT_EQ(WritePngPicture(ImageOf(*raster), path), EPictureResult::Written);
        const std::string ours = EncodeRasterPng(*raster, 3);
        ASSERT_FALSE(ours.empty());
        EXPECT_TRUE(ours == ReadFileBytes(path)) << raster->Width() << "x" << raster->Height();
    }
    // The three forms: grey (colour type 0), RGB (2) and palette (3).
    EXPECT_EQ(EncodeRasterPng(*grey, 3)[25], 0);
    EXPECT_EQ(EncodeRasterPng(*colour, 3)[25], 2);
    EXPECT_EQ(EncodeRasterPng(flat, 3)[25], 3);
}

}  // namespace
