#include "render/raster_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Glyphs of more pixels than this (a title at a huge zoom) are swept where they stand instead of
// being kept: only what falls on the raster is worked on.
constexpr long long kMaxMaskPixels = 512LL * 512;
// Far beyond any glyph a raster can show.
constexpr double kMaxMaskExtent = 1.0e6;
// Three gigabytes of pixels, far more than any picture the program makes.
constexpr long long kMaxRasterPixels = 1LL << 30;
// Control points for a quarter circle.
constexpr double kArc = 0.5522847498307936;

// A filled convex figure of four corners, wound as every piece of an edge is, so that overlapping
// pieces add up instead of cancelling.
void AddQuad(CCoverageRaster& raster, const double (&x)[4], const double (&y)[4])
{
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        area += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
    }
    const int order[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    const int* o = order[area > 0 ? 1 : 0];
    raster.MoveTo(x[o[0]], y[o[0]]);
    for (int i = 1; i < 4; ++i) {
        raster.LineTo(x[o[i]], y[o[i]]);
    }
    raster.Close();
}

// A disc of diameter one about (cx, cy), wound as AddQuad winds.
void AddDot(CCoverageRaster& raster, double cx, double cy)
{
    const double r = 0.5;
    const double k = kArc * r;
    raster.MoveTo(cx + r, cy);
    raster.CurveTo(cx + r, cy - k, cx + k, cy - r, cx, cy - r);
    raster.CurveTo(cx - k, cy - r, cx - r, cy - k, cx - r, cy);
    raster.CurveTo(cx - r, cy + k, cx - k, cy + r, cx, cy + r);
    raster.CurveTo(cx + k, cy + r, cx + r, cy + k, cx + r, cy);
    raster.Close();
}

}  // namespace

CRasterSurface::CRasterSurface(CDrawingContext& measure, const COutlineFonts& fonts, int width, int height,
                               CPoint origin, bool smoothed)
    : COutlineSurface(measure, fonts, origin),
      m_smoothed(smoothed),
      m_raster(smoothed ? CCoverageRaster::EMode::Smoothed : CCoverageRaster::EMode::Aliased)
{
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxRasterPixels) {
        return;
    }
    try {
        m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0xFF);
    } catch (const std::bad_alloc&) {
        m_pixels.clear();
        return;
    }
    m_width = width;
    m_height = height;
}

void CRasterSurface::StartBand(int top)
{
    m_bandTop = top;
    std::fill(m_pixels.begin(), m_pixels.end(), std::uint8_t{0xFF});
}

bool CRasterSurface::RectVisible(const CRect& rect) const
{
    const CRect r = rect.Normalized();
    return RasterX(r.left) < m_width && RasterX(r.right) > 0 && RasterY(r.top) < m_height && RasterY(r.bottom) > 0;
}

void CRasterSurface::Fill(long long left, long long top, long long right, long long bottom, COLORREF colour)
{
    left = std::max(0LL, left);
    top = std::max(0LL, top);
    right = std::min<long long>(m_width, right);
    bottom = std::min<long long>(m_height, bottom);
    if (left >= right || top >= bottom) {
        return;
    }
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(GetRValue(colour)),
                                 static_cast<std::uint8_t>(GetGValue(colour)),
                                 static_cast<std::uint8_t>(GetBValue(colour))};
    const std::size_t bytes = static_cast<std::size_t>(right - left) * 3;
    std::uint8_t* first = m_pixels.data() + static_cast<std::size_t>(top) * RowBytes() + left * 3;
    for (std::size_t i = 0; i < bytes; i += 3) {
        std::memcpy(first + i, rgb, 3);
    }
    for (long long y = top + 1; y < bottom; ++y) {
        std::memcpy(m_pixels.data() + static_cast<std::size_t>(y) * RowBytes() + left * 3, first, bytes);
    }
}

void CRasterSurface::Blend(int y, int x, const std::uint8_t* coverage, int count, COLORREF colour)
{
    const int r = GetRValue(colour);
    const int g = GetGValue(colour);
    const int b = GetBValue(colour);
    std::uint8_t* pixel = m_pixels.data() + static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) * 3;
    for (int i = 0; i < count; ++i, pixel += 3) {
        const int c = coverage[i];
        if (c == 255) {
            pixel[0] = static_cast<std::uint8_t>(r);
            pixel[1] = static_cast<std::uint8_t>(g);
            pixel[2] = static_cast<std::uint8_t>(b);
        } else if (c != 0) {
            const int keep = 255 - c;
            pixel[0] = static_cast<std::uint8_t>((r * c + pixel[0] * keep + 127) / 255);
            pixel[1] = static_cast<std::uint8_t>((g * c + pixel[1] * keep + 127) / 255);
            pixel[2] = static_cast<std::uint8_t>((b * c + pixel[2] * keep + 127) / 255);
        }
    }
}

void CRasterSurface::Paint(COLORREF colour)
{
    m_raster.Sweep([this, colour](int y, int x, const std::uint8_t* coverage, int count) {
        Blend(y, x, coverage, count, colour);
    });
}

const CRasterSurface::CGlyphMask& CRasterSurface::Mask(GlyphMasks& masks, COutlineFont& font, unsigned int index)
{
    const auto [entry, added] = masks.try_emplace(index);
    CGlyphMask& mask = entry->second;
    if (!added) {
        return mask;
    }
    const CGlyphOutline& outline = font.Outline(index);
    if (outline.Empty() || outline.points.empty()) {
        return mask;
    }
    const double scaleX = font.ScaleX();
    double minX = HUGE_VAL;
    double minY = HUGE_VAL;
    double maxX = -HUGE_VAL;
    double maxY = -HUGE_VAL;
    for (const CGlyphOutline::CPointF& point : outline.points) {
        minX = std::min(minX, point.x * scaleX);
        maxX = std::max(maxX, point.x * scaleX);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    if (!(minX >= -kMaxMaskExtent && maxX <= kMaxMaskExtent && minY >= -kMaxMaskExtent && maxY <= kMaxMaskExtent)) {
        mask.direct = true;
        return mask;
    }
    const int left = static_cast<int>(std::floor(minX));
    const int top = static_cast<int>(std::floor(minY));
    const int right = static_cast<int>(std::ceil(maxX));
    const int bottom = static_cast<int>(std::ceil(maxY));
    if (static_cast<long long>(right - left) * (bottom - top) > kMaxMaskPixels) {
        mask.direct = true;
        return mask;
    }
    mask.left = left;
    mask.top = top;
    mask.width = right - left;
    mask.height = bottom - top;
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    // Sharp text keeps its hairlines, as the text faces' own instructions ask the font engine to; the
    // music faces ask for nothing of the kind, and their glyphs are drawn as they are.
    m_raster.Start(CRect{left, top, right, bottom}, !m_smoothed && font.Desc().charSet != SYMBOL_CHARSET);
    TraceOutline(outline, scaleX, 0, 0, m_raster);
    m_raster.Sweep([&mask](int y, int x, const std::uint8_t* coverage, int count) {
        std::memcpy(mask.coverage.data() + static_cast<std::size_t>(y - mask.top) * mask.width + (x - mask.left),
                    coverage, static_cast<std::size_t>(count));
    });
    return mask;
}

void CRasterSurface::TextOut(int x, int y, std::string_view text)
{
    COutlineFont* font = SelectedFont();
    if (!font || text.empty() || IsEmpty()) {
        return;
    }
    GlyphMasks& masks = m_masks[font->Desc()];
    const double scaleX = font->ScaleX();
    // Characters advance by their rounded widths, as they were measured and as the screen surface
    // places them, so every glyph stands on a whole pixel.
    const long long baseline = RasterY(static_cast<long long>(y) + font->TextMetrics().ascent);
    long long pen = RasterX(x);
    const long long start = pen;
    for (const unsigned char code : text) {
        const unsigned int index = font->GlyphIndex(code);
        const CGlyphMask& mask = Mask(masks, *font, index);
        if (mask.direct) {
            m_raster.Start(RasterBox());
            TraceOutline(font->Outline(index), scaleX, static_cast<double>(pen), static_cast<double>(baseline),
                         m_raster);
            Paint(TextColour());
        } else if (mask.width > 0) {
            const long long left = pen + mask.left;
            const long long from = std::max(0LL, -left);
            const long long to = std::min<long long>(mask.width, m_width - left);
            const long long firstRow = std::max(0LL, -(baseline + mask.top));
            const long long lastRow = std::min<long long>(mask.height, m_height - (baseline + mask.top));
            for (long long row = firstRow; row < lastRow && from < to; ++row) {
                Blend(static_cast<int>(baseline + mask.top + row), static_cast<int>(left + from),
                      mask.coverage.data() + row * mask.width + from, static_cast<int>(to - from), TextColour());
            }
        }
        pen += font->CharWidth(code);
    }
    if (pen == start) {
        return;
    }
    // The face's own lines, under the glyphs or through them.
    ForEachTextLine(*font, static_cast<double>(baseline), [&](double top, double thickness) {
        const double bottom = top + thickness;
        m_raster.Start(RasterBox());
        m_raster.MoveTo(static_cast<double>(start), top);
        m_raster.LineTo(static_cast<double>(pen), top);
        m_raster.LineTo(static_cast<double>(pen), bottom);
        m_raster.LineTo(static_cast<double>(start), bottom);
        Paint(TextColour());
    });
}

void CRasterSurface::FillRect(const CRect& rect, COLORREF colour)
{
    const long long width = std::int64_t{rect.right} - rect.left;
    const long long height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    Fill(RasterX(rect.left), RasterY(rect.top), RasterX(rect.right), RasterY(rect.bottom), colour);
}

void CRasterSurface::FrameRect(const CRect& rect, COLORREF pen, COLORREF fill)
{
    const long long width = std::int64_t{rect.right} - rect.left;
    const long long height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    const long long left = RasterX(rect.left);
    const long long top = RasterY(rect.top);
    const long long right = left + width;
    const long long bottom = top + height;
    Fill(left, top, right, bottom, fill);
    Fill(left, top, right, top + 1, pen);
    Fill(left, bottom - 1, right, bottom, pen);
    Fill(left, top, left + 1, bottom, pen);
    Fill(right - 1, top, right, bottom, pen);
}

void CRasterSurface::AddSmoothedEdge(const std::vector<CPoint>& points, double shift)
{
    // A one-unit stroke with round corners round the closed figure: a band along every edge and a
    // disc at every corner, all wound alike so that their union is what the winding rule fills.
    const double dx = static_cast<double>(RasterX(0)) + shift;
    const double dy = static_cast<double>(RasterY(0)) + shift;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[(i + 1) % n];
        const double ax = a.x + dx;
        const double ay = a.y + dy;
        if (i == 0 || a.x != points[i - 1].x || a.y != points[i - 1].y) {
            AddDot(m_raster, ax, ay);
        }
        const double ux = static_cast<double>(b.x) - a.x;
        const double uy = static_cast<double>(b.y) - a.y;
        const double length = std::hypot(ux, uy);
        if (length == 0) {
            continue;
        }
        const double nx = -uy / length * 0.5;
        const double ny = ux / length * 0.5;
        const double bx = b.x + dx;
        const double by = b.y + dy;
        AddQuad(m_raster, {ax + nx, bx + nx, bx - nx, ax - nx}, {ay + ny, by + ny, by - ny, ay - ny});
    }
}

void CRasterSurface::SetPixel(long long x, long long y, COLORREF colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    std::uint8_t* pixel = m_pixels.data() + static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) * 3;
    pixel[0] = static_cast<std::uint8_t>(GetRValue(colour));
    pixel[1] = static_cast<std::uint8_t>(GetGValue(colour));
    pixel[2] = static_cast<std::uint8_t>(GetBValue(colour));
}

void CRasterSurface::PenLine(long long x0, long long y0, long long x1, long long y1, COLORREF colour)
{
    // One pixel in every column (row, for a steep line) whose centre the line spans, the end of the
    // higher coordinate left out; across it, the pixel the line passes through at the column's centre
    // or at its left side, whichever of the two points lies further down (further right for a steep
    // line). That is how the sharp pen of the screen surface steps.
    const bool steep = std::llabs(x1 - x0) < std::llabs(y1 - y0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 == x1) {
        return;
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const long long limit = steep ? m_height : m_width;
    const long long first = std::max(x0, 0LL);
    const long long last = std::min(x1, limit);
    const long long run = x1 - x0;
    const long long rise = y1 - y0;
    // Exact in whole numbers while the products fit; far beyond any drawing only the rounding of a
    // tie could differ.
    const bool exact = std::max({std::llabs(x0), std::llabs(x1), std::llabs(y0), std::llabs(y1)}) < (1LL << 28);
    for (long long major = first; major < last; ++major) {
        long long minor = 0;
        if (exact) {
            // floor(y0 + (t - x0) * rise / run) at t = major + 1/2, or at t = major when it falls.
            const long long numerator =
                rise > 0 ? 2 * y0 * run + (2 * (major - x0) + 1) * rise : y0 * run + (major - x0) * rise;
            const long long denominator = rise > 0 ? 2 * run : run;
            minor = numerator / denominator - (numerator % denominator < 0 ? 1 : 0);
        } else {
            const double t = static_cast<double>(major) + (rise > 0 ? 0.5 : 0.0);
            minor = static_cast<long long>(
                std::floor(static_cast<double>(y0) +
                           (t - static_cast<double>(x0)) * static_cast<double>(rise) / static_cast<double>(run)));
        }
        if (steep) {
            SetPixel(minor, major, colour);
        } else {
            SetPixel(major, minor, colour);
        }
    }
}

void CRasterSurface::Polygon(const std::vector<CPoint>& points, COLORREF colour)
{
    if (points.empty() || IsEmpty()) {
        return;
    }
    // A figure of no extent draws nothing, not even its edge.
    if (std::all_of(points.begin(), points.end(),
                    [&](const CPoint& p) { return p.x == points.front().x && p.y == points.front().y; })) {
        return;
    }
    // Filled by winding and edged by a one-unit outline, as the screen surface draws a figure, so
    // that one thinner than a unit still shows. A point stands for the pixel right of and below it:
    // the fill is swept half a unit on, and the edge runs through the pixel centres (smoothed, a
    // stroke with round corners; sharp, the pen's runs of pixels). Fill and edge are laid on one after
    // the other, since the figure's own winding may have either sign.
    const double shift = 0.5;
    const double dx = static_cast<double>(RasterX(0)) + shift;
    const double dy = static_cast<double>(RasterY(0)) + shift;
    m_raster.Start(RasterBox());
    m_raster.MoveTo(points.front().x + dx, points.front().y + dy);
    for (std::size_t i = 1; i < points.size(); ++i) {
        m_raster.LineTo(points[i].x + dx, points[i].y + dy);
    }
    Paint(colour);
    if (m_smoothed) {
        m_raster.Start(RasterBox());
        AddSmoothedEdge(points, 0.5);
        Paint(colour);
        return;
    }
    // The pen's pixels along each edge and at each corner, which the edges' runs leave to each other.
    const long long ox = RasterX(0);
    const long long oy = RasterY(0);
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[(i + 1) % n];
        PenLine(a.x + ox, a.y + oy, b.x + ox, b.y + oy, colour);
        SetPixel(a.x + ox, a.y + oy, colour);
    }
}
