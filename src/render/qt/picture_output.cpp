#include "render/qt/picture_output.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

#include "export/export_file.h"

CQtSurfaceOptions PictureSurfaceOptions()
{
    CQtSurfaceOptions options;
    options.printing = false;
    options.pixelsPerInchX = kPicturePixelsPerInch;
    options.pixelsPerInchY = kPicturePixelsPerInch;
    options.physicalOffset = CPoint{0, 0};
    return options;
}

QPageLayout ExactPictureLayout(int width, int height, int margin)
{
    const double point = 72.0 / kPicturePixelsPerInch;
    const QSizeF points((width + 2.0 * margin) * point, (height + 2.0 * margin) * point);
    const double edge = margin * point;
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(edge, edge, edge, edge));
}

EPictureResult WritePictureBytes(const QByteArray& bytes, const std::string& path)
{
    CExportFile file;
    if (!file.Create(path)) {
        return EPictureResult::CreateFailed;
    }
    if (!file.Write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())) ||
        !file.Close()) {
        return EPictureResult::WriteFailed;
    }
    return EPictureResult::Written;
}

namespace {

// Qt's PNG quality 50 is zlib level 4: on a page of music, measured against the default (level 6),
// a third of the time for files 5 % larger.
constexpr int kPngQuality = 50;
constexpr int kMaxPaletteColours = 256;

// The same pixels in the smallest exact form: 8-bit grey when every pixel is a grey, a palette when
// there are no more than 256 colours (black, white, the highlight and their smoothed edges), else
// the image as it is.
QImage CompactForPng(const QImage& image)
{
    if (image.format() != QImage::Format_RGB32) {
        return image;
    }
    bool grey = true;
    QList<QRgb> colours;
    // The colours seen, in a small open table: a page has long runs of one colour and few colours.
    constexpr std::size_t kSlots = 1024;
    std::array<QRgb, kSlots> seen{};  // 0 is free: every pixel here is opaque
    QRgb last = 0;
    for (int y = 0; y < image.height() && colours.size() <= kMaxPaletteColours; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            if (pixel == last) {
                continue;
            }
            last = pixel;
            std::size_t slot = (pixel * 2654435761u) % kSlots;
            while (seen[slot] != 0 && seen[slot] != pixel) {
                slot = (slot + 1) % kSlots;
            }
            if (seen[slot] == 0) {
                seen[slot] = pixel;
                colours.append(pixel);
                grey = grey && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
                if (colours.size() > kMaxPaletteColours) {
                    break;
                }
            }
        }
    }
    if (colours.size() > kMaxPaletteColours) {
        return image;
    }
    // Converted here: the library's general conversions take longer than the whole encoding.
    if (grey) {
        QImage compact(image.width(), image.height(), QImage::Format_Grayscale8);
        if (compact.isNull()) {
            return image;
        }
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            uchar* out = compact.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                out[x] = static_cast<uchar>(qBlue(line[x]));
            }
        }
        return compact;
    }
    QImage compact(image.width(), image.height(), QImage::Format_Indexed8);
    if (compact.isNull()) {
        return image;
    }
    compact.setColorTable(colours);
    std::array<uchar, kSlots> index{};
    for (int i = 0; i < colours.size(); ++i) {
        std::size_t slot = (colours[i] * 2654435761u) % kSlots;
        while (seen[slot] != colours[i]) {
            slot = (slot + 1) % kSlots;
        }
        index[slot] = static_cast<uchar>(i);
    }
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = compact.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            std::size_t slot = (pixel * 2654435761u) % kSlots;
            while (seen[slot] != pixel) {
                slot = (slot + 1) % kSlots;
            }
            out[x] = index[slot];
        }
    }
    return compact;
}

}  // namespace

EPictureResult WritePngPicture(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!CompactForPng(image).save(&buffer, "PNG", kPngQuality)) {
        return EPictureResult::WriteFailed;
    }
    return WritePictureBytes(bytes, path);
}

EPictureResult WritePdfPicture(const QString& title, const QPageLayout& firstPage,
                               const std::function<void(QPdfWriter&, CDrawingContext&)>& draw, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPicturePixelsPerInch);
        writer.setTitle(title);
        writer.setPageLayout(firstPage);
        CQtSurface surface(&writer, PictureSurfaceOptions());
        if (!surface.IsActive()) {
            return EPictureResult::NoPicture;
        }
        draw(writer, surface);
    }
    return WritePictureBytes(bytes, path);
}
