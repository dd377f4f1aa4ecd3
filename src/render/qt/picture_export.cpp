#include "render/qt/picture_export.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>

#include "export/mono_bitmap.h"
#include "export/picture_writer.h"
#include "platform/qt/qt_surface.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "render/qt/picture_output.h"
#include "render/score_drawing.h"

namespace {

// Rows of the grey raster that a two-colour picture is drawn through at a time.
constexpr int kBandRows = 2048;
// A full-colour raster of more pixels than this is refused: at four bytes a pixel it would need
// over 128 MB before it is encoded, and common readers refuse such pictures anyway.
constexpr long long kMaxColourPixels = 32LL * 1024 * 1024;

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

// How far up and down a tune's drawing may reach: its own rectangle and those of its text items (a
// fixed text may stand anywhere), with a staff height to spare for ink that leaves its cell.
struct CTuneReach {
    CTune* tune = nullptr;
    long long top = 0;
    long long bottom = 0;
};

std::vector<CTuneReach> TuneReaches(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    std::vector<CTuneReach> reaches;
    reaches.reserve(tunes.size());
    for (const auto& tune : tunes) {
        CTuneReach reach{tune.get(), tune->GetY(), static_cast<long long>(tune->GetY()) + tune->GetHeight()};
        for (const auto& item : tune->GetTextItems()) {
            reach.top = std::min<long long>(reach.top, item->GetTop());
            reach.bottom = std::max<long long>(reach.bottom, item->GetBottom());
        }
        const long long spare = std::max(tune->GetTallestStaff(), 1);
        reach.top -= spare;
        reach.bottom += spare;
        reaches.push_back(reach);
    }
    return reaches;
}

// The score's own title (the first title text), else the file's name without its folder and ending.
QString PictureTitle(const CScorePicture& picture, const std::string& path)
{
    for (const auto& tune : *picture.tunes) {
        for (const auto& item : tune->GetTextItems()) {
            if (item->GetType() == 'T' && !item->GetText().empty()) {
                return QString::fromLatin1(item->GetText().data(), static_cast<qsizetype>(item->GetText().size()));
            }
        }
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    return QString::fromStdString(name);
}

// An SVG path element of a glyph outline, as the generator writes one for every glyph drawn.
constexpr std::string_view kPathStart = "<path vector-effect=\"none\" fill-rule=\"nonzero\" d=\"";
constexpr std::string_view kPathEnd = "\"/>";

// Each outline drawn more than once goes into the definitions once and is used by reference: the
// generator repeats a glyph's whole outline at every note.
QByteArray ShareRepeatedOutlines(const QByteArray& svg)
{
    const std::string_view text(svg.constData(), static_cast<std::size_t>(svg.size()));
    std::unordered_map<std::string_view, int> uses;
    for (std::size_t at = text.find(kPathStart); at != std::string_view::npos; at = text.find(kPathStart, at)) {
        const std::size_t d = at + kPathStart.size();
        const std::size_t end = text.find(kPathEnd, d);
        if (end == std::string_view::npos) {
            break;
        }
        ++uses[text.substr(d, end - d)];
        at = end;
    }
    std::unordered_map<std::string_view, int> ids;
    std::string defs;
    std::string body;
    body.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(kPathStart); at != std::string_view::npos; at = text.find(kPathStart, at)) {
        const std::size_t d = at + kPathStart.size();
        const std::size_t end = text.find(kPathEnd, d);
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view outline = text.substr(d, end - d);
        at = end + kPathEnd.size();
        if (uses[outline] < 2) {
            continue;
        }
        auto [entry, added] = ids.emplace(outline, static_cast<int>(ids.size()));
        const std::string id = "g" + std::to_string(entry->second);
        if (added) {
            defs += "<path id=\"" + id + "\" fill-rule=\"nonzero\" d=\"";
            defs += outline;
            defs += "\"/>\n";
        }
        body.append(text.substr(copied, d - kPathStart.size() - copied));
        body += "<use xlink:href=\"#" + id + "\"/>";
        copied = at;
    }
    body.append(text.substr(copied));
    const std::size_t defsAt = body.find("<defs>");
    if (defsAt == std::string::npos || defs.empty()) {
        return svg;
    }
    body.insert(defsAt + 6, "\n" + defs);
    return QByteArray(body.data(), static_cast<qsizetype>(body.size()));
}

// How an SVG drawing of a layout is framed: a white margin on every side, the resolution recorded,
// the title, and the description (the generator's own when none).
struct CSvgFrame {
    int margin = 0;
    int pixelsPerInch = kPicturePixelsPerInch;
    QString title;
    std::optional<QString> description;
    // Paint the extent white before the music.
    bool whiteGround = false;
    CQtSurfaceOptions options;
};

// Empty when the generator cannot be drawn on.
QByteArray RenderSvgDrawing(const CScorePicture& picture, const CSvgFrame& frame)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const int width = picture.extent.cx + 2 * frame.margin;
    const int height = picture.extent.cy + 2 * frame.margin;
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setResolution(frame.pixelsPerInch);
    generator.setTitle(frame.title);
    if (frame.description) {
        generator.setDescription(*frame.description);
    }
    QPainter painter;
    if (!painter.begin(&generator)) {
        return QByteArray();
    }
    painter.translate(frame.margin, frame.margin);
    {
        CQtSurface surface(painter, frame.options);
        if (frame.whiteGround) {
            surface.FillRect(CRect{0, 0, picture.extent.cx, picture.extent.cy}, RGB(255, 255, 255));
        }
        DrawOn(surface, picture);
    }
    painter.end();
    return bytes;
}

// The layout on a white raster of the given size and format, drawn from the margin in.
QImage DrawColourImage(const CScorePicture& picture, int width, int height, int margin, QImage::Format format,
                       const CQtSurfaceOptions& options)
{
    QImage image(width, height, format);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::white);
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
    if (width * height > kMaxColourPixels) {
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
    CSvgFrame frame;
    frame.margin = kPictureMarginPixels;
    frame.title = PictureTitle(picture, path);
    frame.description = QString();
    frame.options = PictureSurfaceOptions();
    const QByteArray bytes = RenderSvgDrawing(picture, frame);
    if (bytes.isEmpty()) {
        return EPictureResult::NoPicture;
    }
    return WritePictureBytes(ShareRepeatedOutlines(bytes), path);
}

EPictureResult WritePdf(const CScorePicture& picture, const std::string& path)
{
    // One page the size of the music.
    return WritePdfPicture(
        PictureTitle(picture, path), ExactPictureLayout(picture.extent.cx, picture.extent.cy, kPictureMarginPixels),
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
    const int bandHeight = std::min(picture.extent.cy, kBandRows);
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
    frame.title = title;
    frame.whiteGround = true;
    frame.options = options;
    result.svg = RenderSvgDrawing(picture, frame);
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
