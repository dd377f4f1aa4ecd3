#include "render/qt/picture_output.h"

#include <cstddef>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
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

QPageLayout ExactPictureLayout(int width, int height)
{
    const QSizeF points(width * 72.0 / kPicturePixelsPerInch, height * 72.0 / kPicturePixelsPerInch);
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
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

EPictureResult WritePngPicture(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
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
