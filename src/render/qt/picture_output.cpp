#include "render/qt/picture_output.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>

#include "export/picture_writer.h"
#include "render/raster_png.h"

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
    return WritePictureBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), path);
}

EPictureResult WritePngPicture(const QImage& image, const std::string& path)
{
    if (image.format() != QImage::Format_RGB32) {
        // Other pictures (transparency, few colours already) are left to the library's own writer.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            return EPictureResult::WriteFailed;
        }
        return WritePictureBytes(bytes, path);
    }
    // The same pixels in the smallest exact form: 8-bit grey when every pixel is a grey, a palette
    // when there are no more than 256 colours (black, white, the highlight and their smoothed edges),
    // else RGB.
    const std::string bytes =
        EncodeSmallestPng(image.width(), image.height(), kPicturePngLevel, [&image](int x, int y) {
            return static_cast<std::uint32_t>(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0xFFFFFFu);
        });
    if (bytes.empty()) {
        return EPictureResult::WriteFailed;
    }
    return WritePictureBytes(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), path);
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
