#include "render/qt/picture_export.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QScreen>

#include "export/mono_bitmap.h"
#include "export/picture_writer.h"
#include "platform/qt/qt_font_table.h"
#include "platform/qt/qt_surface.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "render/qt/picture_output.h"
#include "render/svg_surface.h"
#include "render/score_drawing.h"

namespace {

bool HasArea(const CScorePicture& picture) { return picture.tunes && picture.extent.cx > 0 && picture.extent.cy > 0; }

void DrawOn(CDrawingContext& dc, const CScorePicture& picture) { DrawScore(dc, *picture.tunes, picture.style); }

// Marks every pixel of a grey row that is not white as black. Most of a page is white ground, so
// whole words of white are passed over at once.
void CopyInk(const uchar* line, int width, CMonoBitmap& bitmap, int y)
{
    constexpr std::uint64_t kWhiteWord = ~std::uint64_t{0};
    int x = 0;
    while (x < width) {
        if (x + 8 <= width) {
            std::uint64_t word = 0;
            std::memcpy(&word, line + x, sizeof word);
            if (word == kWhiteWord) {
                x += 8;
                continue;
            }
        }
        const int end = std::min(width, x + 8);
        for (; x < end; ++x) {
            if (line[x] != 255) {
                bitmap.SetPixel(x, y, false);
            }
        }
    }
}

// How an SVG drawing of a layout is framed: a white margin on every side, the resolution recorded,
// the title.
struct CSvgFrame {
    int margin = 0;
    int pixelsPerInch = kPicturePixelsPerInch;
    std::string title;
    // Paint the extent white before the music.
    bool whiteGround = false;
    CQtSurfaceOptions options;
};

std::string RenderSvgDrawing(const CScorePicture& picture, const CSvgFrame& frame)
{
    CQtSurface measure(nullptr, frame.options);
    CSvgSurface surface(measure, measure.Fonts(), frame.options.antialias.value_or(true) && !measure.IsPrinting(),
                        CPoint{frame.margin, frame.margin});
    if (frame.whiteGround) {
        surface.FillRect(CRect{0, 0, picture.extent.cx, picture.extent.cy}, RGB(255, 255, 255));
    }
    DrawOn(surface, picture);
    return surface.Document(picture.extent.cx + 2 * frame.margin, picture.extent.cy + 2 * frame.margin,
                            frame.pixelsPerInch, frame.title);
}

void ReleaseRaster(void* info)
{
    const auto* block = static_cast<const std::pair<void*, std::size_t>*>(info);
    munmap(block->first, block->second);
    delete block;
}

// A white raster. A picture of a page takes megabytes, and the kernel hands them out a page of 4 kB
// at a time on first touch unless asked for large pages.
QImage WhiteRaster(int width, int height, QImage::Format format)
{
    constexpr std::size_t kLargePage = 2u << 20;
    const std::size_t bytesPerLine = static_cast<std::size_t>(width) * 4;
    const std::size_t size = bytesPerLine * static_cast<std::size_t>(height);
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || size < kLargePage) {
        QImage image(width, height, format);
        image.fill(Qt::white);
        return image;
    }
    const std::size_t mapped = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return QImage();
    }
    madvise(memory, mapped, MADV_HUGEPAGE);
    std::memset(memory, 0xFF, size);
    return QImage(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine), format,
                  ReleaseRaster, new std::pair<void*, std::size_t>(memory, mapped));
}

// The layout on a white raster of the given size and format, drawn from the margin in.
QImage DrawColourImage(const CScorePicture& picture, int width, int height, int margin, QImage::Format format,
                       const CQtSurfaceOptions& options)
{
    QImage image = WhiteRaster(width, height, format);
    if (image.isNull()) {
        return image;
    }
    {
        QPainter painter(&image);
        painter.translate(margin, margin);
        CQtSurface surface(painter, options);
        DrawOn(surface, picture);
    }
    return image;
}

EPictureResult WritePng(const CScorePicture& picture, const std::string& path)
{
    const long long width = picture.extent.cx + 2LL * kPictureMarginPixels;
    const long long height = picture.extent.cy + 2LL * kPictureMarginPixels;
    if (width * height > kMaxColourPicturePixels) {
        return EPictureResult::NoPicture;
    }
    const QImage image = RenderColourPicture(picture);
    if (image.isNull()) {
        return EPictureResult::NoPicture;
    }
    return WritePngPicture(image, path);
}

EPictureResult WriteSvg(const CScorePicture& picture, const std::string& path)
{
    CQtSurface measure(nullptr, PictureSurfaceOptions());
    const std::string document = RenderSvgPicture(picture, measure, measure.Fonts(), PictureTitle(picture, path));
    return WritePictureBytes(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())), path);
}

EPictureResult WritePdf(const CScorePicture& picture, const std::string& path)
{
    // One page the size of the music.
    return WritePdfPicture(
        QString::fromStdString(PictureTitle(picture, path)),
        ExactPictureLayout(picture.extent.cx, picture.extent.cy, kPictureMarginPixels),
        [&picture](QPdfWriter&, CDrawingContext& dc) { DrawOn(dc, picture); }, path);
}

}  // namespace

EImageFormat ImageFormatForPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == "png") {
        return EImageFormat::Png;
    }
    if (extension == "svg") {
        return EImageFormat::Svg;
    }
    if (extension == "pdf") {
        return EImageFormat::Pdf;
    }
    return PictureFormatForPath(path) == EPictureFormat::Bmp ? EImageFormat::Bmp : EImageFormat::Pcx;
}

CMonoBitmap RenderMonoPicture(const CScorePicture& picture)
{
    if (!HasArea(picture)) {
        return CMonoBitmap();
    }
    CMonoBitmap bitmap(picture.extent.cx, picture.extent.cy);
    if (bitmap.IsEmpty()) {
        return bitmap;
    }
    // Drawn sharp on grey in bands, so that a long score needs no full-size grey raster; then every
    // pixel that is not the white ground becomes black, whatever its colour.
    const int bandHeight = std::min(picture.extent.cy, kPictureBandRows);
    QImage band(picture.extent.cx, bandHeight, QImage::Format_Grayscale8);
    if (band.isNull()) {
        return CMonoBitmap();
    }
    const std::vector<CTuneReach> reaches = TuneReaches(*picture.tunes);
    for (int top = 0; top < picture.extent.cy; top += bandHeight) {
        const int bottom = top + bandHeight;
        band.fill(Qt::white);
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            painter.setClipRect(QRect(0, top, picture.extent.cx, bandHeight));
            CQtSurface surface(painter, PictureSurfaceOptions());
            // Only the tunes that reach into the band, in their order: the others draw nothing here.
            for (const CTuneReach& reach : reaches) {
                if (reach.top < bottom && top < reach.bottom) {
                    DrawTune(surface, *reach.tune, picture.style);
                }
            }
        }
        const int rows = std::min(bandHeight, picture.extent.cy - top);
        for (int y = 0; y < rows; ++y) {
            CopyInk(band.constScanLine(y), picture.extent.cx, bitmap, top + y);
        }
    }
    return bitmap;
}

QImage RenderColourPicture(const CScorePicture& picture)
{
    if (!HasArea(picture)) {
        return QImage();
    }
    return DrawColourImage(picture, picture.extent.cx + 2 * kPictureMarginPixels,
                           picture.extent.cy + 2 * kPictureMarginPixels, kPictureMarginPixels, QImage::Format_RGB32,
                           PictureSurfaceOptions());
}

CClipboardPicture RenderClipboardPicture(const CScorePicture& picture, const CQtSurfaceOptions& options,
                                         const QString& title)
{
    CClipboardPicture result;
    if (!picture.tunes) {
        return result;
    }
    result.image = DrawColourImage(picture, std::max(1, picture.extent.cx), std::max(1, picture.extent.cy), 0,
                                   QImage::Format_ARGB32_Premultiplied, options);
    CSvgFrame frame;
    frame.pixelsPerInch = options.pixelsPerInchX.value_or(kPicturePixelsPerInch);
    frame.title = title.toStdString();
    frame.whiteGround = true;
    frame.options = options;
    const std::string document = RenderSvgDrawing(picture, frame);
    result.svg = QByteArray(document.data(), static_cast<qsizetype>(document.size()));
    QBuffer buffer(&result.png);
    buffer.open(QIODevice::WriteOnly);
    result.image.save(&buffer, "PNG");
    return result;
}

CPcxScreenInfo CurrentScreenInfo()
{
    CPcxScreenInfo info;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return info;
    }
    const auto clamp16 = [](double value) {
        return static_cast<std::uint16_t>(value < 0 ? 0 : (value > 65535 ? 65535 : value + 0.5));
    };
    info.logPixelsX = clamp16(screen->logicalDotsPerInchX());
    info.logPixelsY = clamp16(screen->logicalDotsPerInchY());
    info.width = clamp16(screen->geometry().width());
    info.height = clamp16(screen->geometry().height());
    return info;
}

EPictureResult ExportScorePicture(const CScorePicture& picture, const std::string& path, const CPcxScreenInfo& screen,
                                  CExportProgress* progress)
{
    if (!HasArea(picture)) {
        return EPictureResult::NoPicture;
    }
    switch (ImageFormatForPath(path)) {
        case EImageFormat::Png:
            return WritePng(picture, path);
        case EImageFormat::Svg:
            return WriteSvg(picture, path);
        case EImageFormat::Pdf:
            return WritePdf(picture, path);
        case EImageFormat::Bmp:
        case EImageFormat::Pcx:
            break;
    }
    const CMonoBitmap bitmap = RenderMonoPicture(picture);
    if (bitmap.IsEmpty()) {
        return EPictureResult::NoPicture;
    }
    return WritePictureFile(bitmap, PictureFormatForPath(path), path, screen, progress);
}
