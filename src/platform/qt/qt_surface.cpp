#include "platform/qt/qt_surface.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygon>

#include "platform/qt/qt_font.h"
#include "platform/qt/qt_font_table.h"

namespace {
constexpr int kDefaultPixelsPerInch = 96;
constexpr CSize kDefaultPrintableSize{794, 1123};

QColor ColourOf(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// The area a rectangle covers (left and top edges in, right and bottom out); none when it is empty,
// inverted or too large to express.
std::optional<QRect> AreaOf(const CRect& rect)
{
    // Widened before subtracting, since a left edge far below zero and a right edge far above it
    // differ by more than an int holds.
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) {
        return std::nullopt;
    }
    return QRect(rect.left, rect.top, static_cast<int>(width), static_cast<int>(height));
}

// A null device, or one that is not an image, gives false, which leaves smoothing on by default.
bool IsThresholdImage(const QPaintDevice* device)
{
    const auto* image = dynamic_cast<const QImage*>(device);
    if (!image) {
        return false;
    }
    switch (image->format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
            return true;
        default:
            return false;
    }
}
}  // namespace

// The font table is held by reference, so a table passed in must outlive the surface.
CQtSurface::CQtSurface(QPaintDevice* device, const CQtSurfaceOptions& options, CQtFontTable* fonts)
    : m_fonts(fonts ? *fonts : CQtFontTable::Shared())
{
    if (device) {
        m_ownPainter = std::make_unique<QPainter>();
        // When the painter cannot begin, the surface stays measuring-only but still takes its
        // resolution and size from the device.
        if (m_ownPainter->begin(device)) {
            m_painter = m_ownPainter.get();
        }
    }
    Configure(device, options);
}

CQtSurface::CQtSurface(QPainter& painter, const CQtSurfaceOptions& options, CQtFontTable* fonts)
    : m_fonts(fonts ? *fonts : CQtFontTable::Shared()), m_painter(painter.isActive() ? &painter : nullptr)
{
    Configure(painter.device(), options);
}

CQtSurface::~CQtSurface() { End(); }

// Each option given wins over the device's own value. Call it after the painter is settled,
// because the render hints at the end go to that painter.
void CQtSurface::Configure(QPaintDevice* device, const CQtSurfaceOptions& options)
{
    const auto* paged = dynamic_cast<const QPagedPaintDevice*>(device);
    m_printing = options.printing.value_or(paged != nullptr);
    m_antialias = options.antialias.value_or(!IsThresholdImage(device));
    m_pixelsPerInchX = options.pixelsPerInchX.value_or(device ? device->logicalDpiX() : kDefaultPixelsPerInch);
    m_pixelsPerInchY = options.pixelsPerInchY.value_or(device ? device->logicalDpiY() : kDefaultPixelsPerInch);
    CPoint offset;
    if (paged) {
        // The paint rectangle starts where the margins end, so its left and top are the offset
        // from the paper's corner.
        const QRect drawable = paged->pageLayout().paintRectPixels(device->logicalDpiX());
        offset = CPoint{drawable.left(), drawable.top()};
    }
    m_physicalOffset = options.physicalOffset.value_or(offset);
    m_printableSize =
        options.printableSize.value_or(device ? CSize{device->width(), device->height()} : kDefaultPrintableSize);
    if (m_painter) {
        // These hints are also set on a lent painter and stay set on it afterwards.
        m_painter->setRenderHint(QPainter::Antialiasing, m_antialias);
        m_painter->setRenderHint(QPainter::TextAntialiasing, m_antialias);
    }
}

// The painter's own state is asked each time, because the owner of a lent painter may end it while
// this surface lives.
bool CQtSurface::IsActive() const { return m_painter != nullptr && m_painter->isActive(); }

// A lent painter is left running and stays attached. An own painter is ended and forgotten, so a
// second call, such as the destructor's, does nothing.
void CQtSurface::End()
{
    if (m_ownPainter && m_ownPainter->isActive()) {
        m_ownPainter->end();
    }
    if (m_ownPainter) {
        m_painter = nullptr;
    }
}

// Looked up at each use rather than cached: surfaces share the table, and another one may have
// deleted the font. The handle then yields null, not a dangling pointer.
CQtFont* CQtSurface::SelectedFont() const { return m_selected == 0 ? nullptr : m_fonts.Find(m_selected); }

FontHandle CQtSurface::CreateFont(const CFontDesc& desc) { return m_fonts.Create(desc); }

void CQtSurface::DeleteFont(FontHandle font)
{
    // A font other uses keep stays selected: it still draws.
    if (m_fonts.Delete(font) && m_selected == font) {
        m_selected = 0;
    }
}

// The handle is not checked here. Zero or an unknown handle makes measuring return zeros and text
// drawing do nothing, until another font is selected.
FontHandle CQtSurface::SelectFont(FontHandle font)
{
    const FontHandle previous = m_selected;
    m_selected = font;
    return previous;
}

CTextMetrics CQtSurface::GetTextMetrics()
{
    const CQtFont* font = SelectedFont();
    return font ? font->TextMetrics() : CTextMetrics{};
}

int CQtSurface::GetCharWidth(unsigned char code)
{
    CQtFont* font = SelectedFont();
    return font ? font->CharWidth(code) : 0;
}

bool CQtSurface::GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics)
{
    CQtFont* font = SelectedFont();
    if (!font) {
        metrics = CGlyphMetrics{};
        return false;
    }
    return font->GlyphMetrics(code, metrics);
}

CSize CQtSurface::GetTextExtent(std::string_view text)
{
    CQtFont* font = SelectedFont();
    return font ? TextExtentOf(*font, text) : CSize{};
}

void CQtSurface::TextOut(int x, int y, std::string_view text)
{
    CQtFont* font = SelectedFont();
    if (!font || !IsActive() || text.empty()) {
        return;
    }
    // Characters advance by their rounded widths, as they were measured, so the ink falls where the
    // layout expects it; the positions are given before the horizontal factor.
    const double scaleX = font->ScaleX();
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    std::int64_t pen = 0;
    for (unsigned char code : text) {
        indexes.push_back(font->GlyphIndex(code));
        // Dividing here cancels the scaling below. With a factor of 0.5 and a first advance of 7,
        // the second glyph is stored at 14 and lands at 7.
        positions.push_back(QPointF(static_cast<double>(pen) / scaleX, 0.0));
        pen += font->CharWidth(code);
    }
    QGlyphRun run;
    run.setRawFont(font->RawFont(m_antialias));
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    run.setUnderline(font->Desc().underline);
    run.setStrikeOut(font->Desc().strikeOut);

    m_painter->save();
    m_painter->setPen(ColourOf(m_textColour));
    // The caller's y is the top of the character cell, while a glyph run is placed by its
    // baseline, hence the ascent: y 100 with ascent 13 puts the baseline at 113.
    m_painter->translate(x, static_cast<double>(y) + font->TextMetrics().ascent);
    // Scaling follows the translation so that it condenses the glyphs and their spacing but leaves
    // the caller's x alone.
    m_painter->scale(scaleX, 1.0);
    m_painter->drawGlyphRun(QPointF(0.0, 0.0), run);
    m_painter->restore();
}

// The colour is only stored; it reaches the painter at the next TextOut. Returning the old one
// lets a caller put it back.
COLORREF CQtSurface::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

void CQtSurface::FillRect(const CRect& rect, COLORREF colour)
{
    const std::optional<QRect> area = AreaOf(rect);
    if (!area || !IsActive()) {
        return;
    }
    m_painter->fillRect(*area, ColourOf(colour));
}

void CQtSurface::Polygon(const std::vector<CPoint>& points, COLORREF colour)
{
    if (points.empty() || !IsActive()) {
        return;
    }
    QPolygon outline;
    outline.reserve(static_cast<qsizetype>(points.size()));
    for (const CPoint& point : points) {
        outline.push_back(QPoint(point.x, point.y));
    }
    const QColor fill = ColourOf(colour);
    m_painter->save();
    // On paper the outline is the device's own: a smoothed outline path would only multiply the
    // figure's points in the printer's data.
    if (m_antialias && !m_printing) {
        // A smoothed one-unit outline through a point must cover the unit to its right and below,
        // as the sharp one does; the painter's own thin lines fade at their ends and corners.
        QPainterPath figure;
        figure.addPolygon(outline);
        // Adding a polygon leaves the path open, and without closing it the stroke would miss the
        // edge from the last point to the first.
        figure.closeSubpath();
        // A path fills by the odd-even rule unless told otherwise, which would leave holes where
        // the figure overlaps itself.
        figure.setFillRule(Qt::WindingFill);
        QPainterPathStroker stroker;
        stroker.setWidth(1.0);
        stroker.setCapStyle(Qt::SquareCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // A one-unit stroke centred on x = 10 covers 9.5 to 10.5; moved by half a unit it covers
        // 10 to 11, a whole pixel column.
        m_painter->translate(0.5, 0.5);
        m_painter->fillPath(figure, fill);
        // The stroke is filled as a second path over the figure, widening it by half a unit on
        // each side.
        m_painter->fillPath(stroker.createStroke(figure), fill);
    } else {
        m_painter->setPen(QPen(fill, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        m_painter->setBrush(fill);
        m_painter->drawPolygon(outline, Qt::WindingFill);
    }
    m_painter->restore();
}

void CQtSurface::FrameRect(const CRect& rect, COLORREF pen, COLORREF fill)
{
    const std::optional<QRect> area = AreaOf(rect);
    if (!area || !IsActive()) {
        return;
    }
    const QColor edge = ColourOf(pen);
    // The inside is filled first and the edges painted over it. Plain fills keep the frame within
    // the rectangle, with no pen width to reach outside.
    m_painter->fillRect(*area, ColourOf(fill));
    m_painter->fillRect(QRect(area->left(), area->top(), area->width(), 1), edge);
    // QRect's bottom and right are the last row and column inside. A rectangle from 10 to 20 has
    // its far edge at 19, so the frame does not touch 20.
    m_painter->fillRect(QRect(area->left(), area->bottom(), area->width(), 1), edge);
    m_painter->fillRect(QRect(area->left(), area->top(), 1, area->height()), edge);
    m_painter->fillRect(QRect(area->right(), area->top(), 1, area->height()), edge);
}

int CQtSurface::GetDeviceCaps(DeviceCap cap) const
{
    switch (cap) {
        case DeviceCap::LogPixelsX:
            return m_pixelsPerInchX;
        case DeviceCap::LogPixelsY:
            return m_pixelsPerInchY;
        case DeviceCap::PhysicalOffsetX:
            return m_physicalOffset.x;
        case DeviceCap::PhysicalOffsetY:
            return m_physicalOffset.y;
        case DeviceCap::HorzRes:
            return m_printableSize.cx;
        case DeviceCap::VertRes:
            return m_printableSize.cy;
    }
    return 0;
}

// With no active painter or no clip the answer is true, so a measuring-only surface skips nothing.
bool CQtSurface::RectVisible(const CRect& rect) const
{
    if (!IsActive() || !m_painter->hasClipping()) {
        return true;
    }
    const QRectF clip = m_painter->clipBoundingRect();
    // Clipping that is on but empty hides everything, unlike having no clip at all.
    if (clip.isEmpty()) {
        return false;
    }
    // The clip is rounded outwards, so a partly covered pixel counts as visible: 10.4 to 20.2
    // becomes 10 to 21.
    const CRect bounds{static_cast<int>(std::floor(clip.left())), static_cast<int>(std::floor(clip.top())),
                       static_cast<int>(std::ceil(clip.right())), static_cast<int>(std::ceil(clip.bottom()))};
    return rect.Intersects(bounds);
}
