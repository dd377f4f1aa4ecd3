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
#include "render/png_encoder.h"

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

namespace {

// zlib's level for PNG pictures, measured on a page of music (the four-part march, 905 x 1320 grey,
// encoding alone): level 1 53 kB in 3.8 ms, 3 50 kB in 4.0 ms, 4 45 kB in 8.0 ms, 6 42 kB in 11 ms,
// 9 39 kB in 90 ms. Past 3 every kilobyte saved costs about a millisecond.
constexpr int kPngLevel = 3;
constexpr int kMaxPaletteColours = 256;

// The colours of a picture in a small open table: a page has long runs of one colour and few colours.
class CColourTable {
public:
    static constexpr std::size_t kSlots = 1024;

    // False once the table is full.
    bool Add(QRgb pixel)
    {
        std::size_t slot = Slot(pixel);
        while (m_seen[slot] != 0 && m_seen[slot] != pixel) {
            slot = (slot + 1) % kSlots;
        }
        if (m_seen[slot] == 0) {
            if (m_colours.size() >= kMaxPaletteColours) {
                return false;
            }
            m_seen[slot] = pixel;
            m_index[slot] = static_cast<std::uint8_t>(m_colours.size());
            m_colours.push_back(pixel);
            m_grey = m_grey && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
        }
        return true;
    }
    // The palette index of a colour that was added.
    std::uint8_t Index(QRgb pixel) const
    {
        std::size_t slot = Slot(pixel);
        while (m_seen[slot] != pixel) {
            slot = (slot + 1) % kSlots;
        }
        return m_index[slot];
    }
    bool Grey() const { return m_grey; }
    const std::vector<QRgb>& Colours() const { return m_colours; }

private:
    static std::size_t Slot(QRgb pixel) { return (pixel * 2654435761u) % kSlots; }

    std::array<QRgb, kSlots> m_seen{};  // 0 is free: every pixel here is opaque
    std::array<std::uint8_t, kSlots> m_index{};
    std::vector<QRgb> m_colours;
    bool m_grey = true;
};

// Every colour of an opaque picture, unless there are more than a palette holds.
std::optional<CColourTable> CollectColours(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    CColourTable table;
    QRgb last = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            if (pixel != last) {
                last = pixel;
                if (!table.Add(pixel)) {
                    return std::nullopt;
                }
            }
        }
    }
    return table;
}

}  // namespace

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
    // else RGB; each row converted as it is encoded.
    const std::optional<CColourTable> colours = CollectColours(image);
    CPngFormat format;
    format.width = image.width();
    format.height = image.height();
    format.level = kPngLevel;
    PngRowSource rows;
    const int width = format.width;
    if (colours && colours->Grey()) {
        format.colour = EPngColour::Grey;
        rows = [&image, width](int y, std::uint8_t* row) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                row[x] = static_cast<std::uint8_t>(qBlue(line[x]));
            }
        };
    } else if (colours) {
        format.colour = EPngColour::Palette;
        for (const QRgb colour : colours->Colours()) {
            format.palette.push_back(colour & 0xFFFFFFu);
        }
        rows = [&image, &colours, width](int y, std::uint8_t* row) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QRgb last = line[0] | 0xFF000000u;
            std::uint8_t index = colours->Index(last);
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = line[x] | 0xFF000000u;
                if (pixel != last) {
                    last = pixel;
                    index = colours->Index(pixel);
                }
                row[x] = index;
            }
        };
    } else {
        format.colour = EPngColour::Rgb;
        rows = [&image, width](int y, std::uint8_t* row) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                *row++ = static_cast<std::uint8_t>(qRed(line[x]));
                *row++ = static_cast<std::uint8_t>(qGreen(line[x]));
                *row++ = static_cast<std::uint8_t>(qBlue(line[x]));
            }
        };
    }
    const std::string bytes = EncodePng(format, rows);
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
