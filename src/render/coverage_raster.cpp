#include "render/coverage_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Farthest a flattened curve strays from the true one, in pixels: a fiftieth of a pixel changes a
// pixel's coverage by five levels at the very most, and on average by two.
constexpr double kFlatness = 0.02;
// Each halving divides a curve's bend by four; this many take one a billion pixels long below the
// flatness, and bound the work on any input.
constexpr int kMaxCurveDepth = 24;
// Cells of coverage worked on at a time: a huge figure is swept in strips of rows, so the memory
// stays small whatever the raster.
constexpr long long kStripCells = 1 << 20;

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

void CCoverageRaster::Start(const CRect& clip, bool keepThin)
{
    m_clip = clip;
    m_keepThin = keepThin;
    m_cut = false;
    m_lines.clear();
    m_contourFirst = 0;
    m_open = false;
    m_cutRight = false;
    m_minX = m_minY = HUGE_VAL;
    m_maxX = m_maxY = -HUGE_VAL;
}

void CCoverageRaster::MoveTo(double x, double y)
{
    Close();
    m_startX = m_penX = x;
    m_startY = m_penY = y;
    m_open = true;
}

void CCoverageRaster::LineTo(double x, double y)
{
    if (!m_open) {
        MoveTo(x, y);
        return;
    }
    AddEdge(m_penX, m_penY, x, y);
    m_penX = x;
    m_penY = y;
}

void CCoverageRaster::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    if (!m_open) {
        MoveTo(x, y);
        return;
    }
    if (Finite(x1, y1) && Finite(x2, y2)) {
        AddCubic(m_penX, m_penY, x1, y1, x2, y2, x, y, 0);
    } else {
        AddEdge(m_penX, m_penY, x, y);
    }
    m_penX = x;
    m_penY = y;
}

void CCoverageRaster::Close()
{
    if (m_open) {
        AddEdge(m_penX, m_penY, m_startX, m_startY);
        m_penX = m_startX;
        m_penY = m_startY;
        m_open = false;
        const int count = static_cast<int>(m_lines.size() - m_contourFirst);
        for (std::size_t i = m_contourFirst; i < m_lines.size(); ++i) {
            m_lines[i].first = static_cast<int>(m_contourFirst);
            m_lines[i].count = count;
        }
        m_contourFirst = m_lines.size();
    }
}

void CCoverageRaster::AddCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                               int depth)
{
    // A curve lies inside the hull of its points: one wholly beyond a side of the clip covers nothing
    // there but what its chord does (an edge left of the clip only counts by the rows it spans).
    const double left = m_clip.left;
    const double top = m_clip.top;
    const double right = m_clip.right;
    const double bottom = m_clip.bottom;
    const bool outside = (y0 <= top && y1 <= top && y2 <= top && y3 <= top) ||
                         (y0 >= bottom && y1 >= bottom && y2 >= bottom && y3 >= bottom) ||
                         (x0 >= right && x1 >= right && x2 >= right && x3 >= right) ||
                         (x0 <= left && x1 <= left && x2 <= left && x3 <= left);
    // The chord's distance from the curve is at most three quarters of the larger second difference
    // of the points.
    const double ax = x0 - 2 * x1 + x2;
    const double ay = y0 - 2 * y1 + y2;
    const double bx = x1 - 2 * x2 + x3;
    const double by = y1 - 2 * y2 + y3;
    const double bend = std::max(ax * ax + ay * ay, bx * bx + by * by);
    const double limit = kFlatness * 4.0 / 3.0;
    if (outside || depth >= kMaxCurveDepth || bend <= limit * limit) {
        AddEdge(x0, y0, x3, y3);
        return;
    }
    const double x01 = (x0 + x1) / 2;
    const double y01 = (y0 + y1) / 2;
    const double x12 = (x1 + x2) / 2;
    const double y12 = (y1 + y2) / 2;
    const double x23 = (x2 + x3) / 2;
    const double y23 = (y2 + y3) / 2;
    const double xa = (x01 + x12) / 2;
    const double ya = (y01 + y12) / 2;
    const double xb = (x12 + x23) / 2;
    const double yb = (y12 + y23) / 2;
    const double xm = (xa + xb) / 2;
    const double ym = (ya + yb) / 2;
    AddCubic(x0, y0, x01, y01, xa, ya, xm, ym, depth + 1);
    AddCubic(xm, ym, xb, yb, x23, y23, x3, y3, depth + 1);
}

void CCoverageRaster::AddEdge(double x0, double y0, double x1, double y1)
{
    if (!Finite(x0, y0) || !Finite(x1, y1)) {
        return;
    }
    const double left = m_clip.left;
    const double top = m_clip.top;
    AddClippedEdge(x0 - left, y0 - top, x1 - left, y1 - top);
}

void CCoverageRaster::AddClippedEdge(double x0, double y0, double x1, double y1)
{
    const double width = static_cast<double>(std::int64_t{m_clip.right} - m_clip.left);
    const double height = static_cast<double>(std::int64_t{m_clip.bottom} - m_clip.top);
    // A level edge winds no row (it is kept for the columns of thin parts); parts above and below
    // the clip cover none of its rows.
    if ((y0 == y1 && !m_keepThin) || width <= 0 || height <= 0) {
        return;
    }
    if (y0 < 0 || y1 < 0 || y0 > height || y1 > height || std::min(x0, x1) < 0 || std::max(x0, x1) > width) {
        m_cut = true;
    }
    if (y0 == y1 ? (y0 < 0 || y0 > height) : ((y0 <= 0 && y1 <= 0) || (y0 >= height && y1 >= height))) {
        return;
    }
    const double ya = std::clamp(y0, 0.0, height);
    const double yb = std::clamp(y1, 0.0, height);
    const double xa = ya == y0 ? x0 : x0 + (x1 - x0) * ((ya - y0) / (y1 - y0));
    const double xb = yb == y1 ? x1 : x0 + (x1 - x0) * ((yb - y0) / (y1 - y0));

    const auto keep = [this](double fx0, double fy0, double fx1, double fy1) {
        if (fy0 == fy1 && (fx0 == fx1 || !m_keepThin)) {
            return;
        }
        m_lines.push_back(CLine{fx0, fy0, fx1, fy1, 0, 0});
        m_minX = std::min({m_minX, fx0, fx1});
        m_maxX = std::max({m_maxX, fx0, fx1});
        m_minY = std::min({m_minY, fy0, fy1});
        m_maxY = std::max({m_maxY, fy0, fy1});
    };
    // Left of the clip an edge still winds the rows it spans: it is laid along the left side. Right
    // of it, it covers nothing inside.
    const auto piece = [&](double px0, double py0, double px1, double py1) {
        const double middle = (px0 + px1) / 2;
        if (middle <= 0) {
            keep(0, py0, 0, py1);
        } else if (middle >= width) {
            m_cutRight = true;
        } else {
            keep(std::clamp(px0, 0.0, width), py0, std::clamp(px1, 0.0, width), py1);
        }
    };
    const auto yAt = [&](double x) { return std::clamp(ya + (yb - ya) * ((x - xa) / (xb - xa)), 0.0, height); };
    double cuts[2];
    int count = 0;
    const auto cutAt = [&](double x) {
        if ((xa < x && x < xb) || (xb < x && x < xa)) {
            cuts[count++] = x;
        }
    };
    if (xa <= xb) {
        cutAt(0);
        cutAt(width);
    } else {
        cutAt(width);
        cutAt(0);
    }
    double px = xa;
    double py = ya;
    for (int i = 0; i < count; ++i) {
        const double qy = yAt(cuts[i]);
        piece(px, py, cuts[i], qy);
        px = cuts[i];
        py = qy;
    }
    piece(px, py, xb, yb);
}

void CCoverageRaster::Sweep(const RowSink& sink)
{
    Close();
    if (m_lines.empty()) {
        return;
    }
    const long long width = std::int64_t{m_clip.right} - m_clip.left;
    const long long height = std::int64_t{m_clip.bottom} - m_clip.top;
    if (width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    const long long left = std::clamp<long long>(static_cast<long long>(std::floor(m_minX)), 0, width);
    const long long right =
        m_cutRight ? width : std::clamp<long long>(static_cast<long long>(std::ceil(m_maxX)), 0, width);
    const long long top = std::clamp<long long>(static_cast<long long>(std::floor(m_minY)), 0, height);
    const long long bottom = std::clamp<long long>(static_cast<long long>(std::ceil(m_maxY)), 0, height);
    if (right <= left || bottom <= top) {
        return;
    }
    const int boxLeft = static_cast<int>(left);
    const int boxTop = static_cast<int>(top);
    const int boxWidth = static_cast<int>(right - left);
    const int boxHeight = static_cast<int>(bottom - top);
    m_row.assign(static_cast<std::size_t>(boxWidth), 0);
    m_boxLeft = boxLeft;
    m_boxTop = boxTop;
    if (m_mode == EMode::Smoothed) {
        SweepSmoothed(sink, boxLeft, boxTop, boxWidth, boxHeight);
    } else {
        SweepAliased(sink, boxLeft, boxTop, boxWidth, boxHeight);
    }
}

void CCoverageRaster::EmitRow(const RowSink& sink, int y, int x, const std::uint8_t* coverage, int count)
{
    int first = 0;
    while (first < count && coverage[first] == 0) {
        ++first;
    }
    int last = count;
    while (last > first && coverage[last - 1] == 0) {
        --last;
    }
    if (first < last) {
        sink(y, x + first, coverage + first, last - first);
    }
}

void CCoverageRaster::Accumulate(const CLine& line, int boxLeft, int stripTop, int boxWidth)
{
    // Each edge adds, to every pixel it passes, the signed share of the pixel's height it spans,
    // split between that pixel and the next by the area left of it; the running sum along a row is
    // then the winding-weighted area inside every pixel.
    double x0 = line.x0 - boxLeft;
    double y0 = line.y0 - stripTop;
    double x1 = line.x1 - boxLeft;
    double y1 = line.y1 - stripTop;
    if (y0 == y1) {
        return;
    }
    double direction = 1.0;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -1.0;
    }
    const std::size_t stride = static_cast<std::size_t>(boxWidth) + 2;
    const double rows = static_cast<double>(m_area.size() / stride);
    if (y1 <= 0 || y0 >= rows) {
        return;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    if (y0 < 0) {
        x -= y0 * dxdy;
        y0 = 0;
    }
    y1 = std::min(y1, rows);
    const double span = boxWidth;
    const int yEnd = static_cast<int>(std::ceil(y1));
    for (int y = static_cast<int>(std::floor(y0)); y < yEnd; ++y) {
        const double dy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
        const double xNext = x + dxdy * dy;
        const double d = dy * direction;
        const double xa = std::clamp(std::min(x, xNext), 0.0, span);
        const double xb = std::clamp(std::max(x, xNext), 0.0, span);
        float* row = m_area.data() + static_cast<std::size_t>(y) * stride;
        const int x0i = static_cast<int>(std::floor(xa));
        const int x1i = static_cast<int>(std::ceil(xb));
        if (x1i <= x0i + 1) {
            const double middle = 0.5 * (xa + xb) - x0i;
            row[x0i] += static_cast<float>(d - d * middle);
            row[x0i + 1] += static_cast<float>(d * middle);
        } else {
            const double s = 1.0 / (xb - xa);
            const double x0f = xa - x0i;
            const double a0 = 0.5 * s * (1.0 - x0f) * (1.0 - x0f);
            const double x1f = xb - x1i + 1.0;
            const double am = 0.5 * s * x1f * x1f;
            row[x0i] += static_cast<float>(d * a0);
            if (x1i == x0i + 2) {
                row[x0i + 1] += static_cast<float>(d * (1.0 - a0 - am));
            } else {
                const double a1 = s * (1.5 - x0f);
                row[x0i + 1] += static_cast<float>(d * (a1 - a0));
                const float step = static_cast<float>(d * s);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi) {
                    row[xi] += step;
                }
                const double a2 = a1 + (x1i - x0i - 3) * s;
                row[x1i - 1] += static_cast<float>(d * (1.0 - a2 - am));
            }
            row[x1i] += static_cast<float>(d * am);
        }
        x = xNext;
    }
}

void CCoverageRaster::SweepSmoothed(const RowSink& sink, int boxLeft, int boxTop, int boxWidth, int boxHeight)
{
    const std::size_t stride = static_cast<std::size_t>(boxWidth) + 2;
    const int stripRows = static_cast<int>(
        std::clamp<long long>(kStripCells / static_cast<long long>(stride), 1, static_cast<long long>(boxHeight)));
    for (int strip = 0; strip < boxHeight; strip += stripRows) {
        const int rows = std::min(stripRows, boxHeight - strip);
        m_area.assign(stride * static_cast<std::size_t>(rows), 0.0f);
        for (const CLine& line : m_lines) {
            Accumulate(line, boxLeft, boxTop + strip, boxWidth);
        }
        for (int y = 0; y < rows; ++y) {
            const float* area = m_area.data() + static_cast<std::size_t>(y) * stride;
            float sum = 0;
            for (int x = 0; x < boxWidth; ++x) {
                sum += area[x];
                // Non-zero winding: any winding covers, however many contours wind there.
                const float cover = std::min(1.0f, std::fabs(sum));
                m_row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(cover * 255.0f + 0.5f);
            }
            EmitRow(sink, m_clip.top + boxTop + strip + y, m_clip.left + boxLeft, m_row.data(), boxWidth);
        }
    }
}

void CCoverageRaster::Cross(bool columns, int from, int to)
{
    // Every edge crosses the centre line of each row it spans (the top end in, the bottom end out);
    // down columns the same with the axes exchanged.
    m_crossings.clear();
    for (std::size_t index = 0; index < m_lines.size(); ++index) {
        const CLine& line = m_lines[index];
        const double a0 = columns ? line.x0 - m_boxLeft : line.y0 - m_boxTop;
        const double a1 = columns ? line.x1 - m_boxLeft : line.y1 - m_boxTop;
        const double b0 = columns ? line.y0 - m_boxTop : line.x0 - m_boxLeft;
        const double b1 = columns ? line.y1 - m_boxTop : line.x1 - m_boxLeft;
        if (a0 == a1) {
            continue;
        }
        const int first = std::max(from, static_cast<int>(std::ceil(std::min(a0, a1) - 0.5)));
        const int last = std::min(to, static_cast<int>(std::ceil(std::max(a0, a1) - 0.5)));
        const int winding = a1 > a0 ? 1 : -1;
        const double slope = (b1 - b0) / (a1 - a0);
        for (int at = first; at < last; ++at) {
            m_crossings.push_back(
                CCrossing{at, static_cast<float>(b0 + (at + 0.5 - a0) * slope), winding, static_cast<int>(index)});
        }
    }
    std::sort(m_crossings.begin(), m_crossings.end(),
              [](const CCrossing& a, const CCrossing& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
}

bool CCoverageRaster::TurnsWithin(bool columns, double centre, int from, int to) const
{
    const CLine& start = m_lines[static_cast<std::size_t>(from)];
    const double offset = columns ? m_boxLeft : m_boxTop;
    double side = 0;
    int k = from;
    for (int step = 0; step < start.count; ++step) {
        const CLine& line = m_lines[static_cast<std::size_t>(k)];
        const double d = (columns ? line.x1 : line.y1) - offset - centre;
        if (d == 0 || std::fabs(d) >= 1 || (side != 0 && (d > 0) != (side > 0))) {
            return false;
        }
        side = d;
        k = k + 1 < start.first + start.count ? k + 1 : start.first;
        if (k == to) {
            return true;
        }
    }
    return false;
}

bool CCoverageRaster::IsStrokeTip(bool columns, double centre, int a, int b) const
{
    if (a == b || m_lines[static_cast<std::size_t>(a)].first != m_lines[static_cast<std::size_t>(b)].first) {
        return false;
    }
    return TurnsWithin(columns, centre, a, b) || TurnsWithin(columns, centre, b, a);
}

template <typename Ink>
void CCoverageRaster::FillRuns(bool columns, int length, bool keepThin, const Ink& ink)
{
    std::size_t i = 0;
    while (i < m_crossings.size()) {
        const int line = m_crossings[i].row;
        int winding = 0;
        for (; i < m_crossings.size() && m_crossings[i].row == line; ++i) {
            winding += m_crossings[i].winding;
            if (winding == 0) {
                continue;
            }
            // Edges cut off beyond the far side of the box leave the winding open to its end.
            const bool last = i + 1 >= m_crossings.size() || m_crossings[i + 1].row != line;
            const float a = m_crossings[i].x;
            const float b = last ? static_cast<float>(length) + 1.0f : m_crossings[i + 1].x;
            int first = static_cast<int>(std::ceil(a - 0.5f));
            int end = static_cast<int>(std::ceil(b - 0.5f));
            if (first >= end && keepThin && !last) {
                // A stroke thinner than a pixel between two centres: the pixel left of it across a
                // row and the one below it down a column, as the font engine keeps a hairline, but
                // not at the tip of a stroke.
                if (IsStrokeTip(columns, line + 0.5, m_crossings[i].line, m_crossings[i + 1].line)) {
                    continue;
                }
                first = columns ? end : end - 1;
                end = first + 1;
            }
            first = std::max(first, 0);
            end = std::min(end, length);
            if (first < end) {
                ink(line, first, end);
            }
        }
    }
}

void CCoverageRaster::SweepAliased(const RowSink& sink, int boxLeft, int boxTop, int boxWidth, int boxHeight)
{
    // The pixels whose centres lie where the winding is not zero are covered.
    const auto width = static_cast<std::size_t>(boxWidth);
    if (m_keepThin && !m_cut && static_cast<long long>(boxWidth) * boxHeight <= kThinCells) {
        m_cells.assign(width * static_cast<std::size_t>(boxHeight), 0);
        Cross(false, 0, boxHeight);
        FillRuns(false, boxWidth, true, [&](int row, int first, int end) {
            std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(row * width + first), end - first,
                        std::uint8_t{255});
        });
        Cross(true, 0, boxWidth);
        FillRuns(true, boxHeight, true, [&](int column, int first, int end) {
            for (int row = first; row < end; ++row) {
                m_cells[row * width + static_cast<std::size_t>(column)] = 255;
            }
        });
        for (int row = 0; row < boxHeight; ++row) {
            EmitRow(sink, m_clip.top + boxTop + row, m_clip.left + boxLeft, m_cells.data() + row * width, boxWidth);
        }
        return;
    }
    const int stripRows = static_cast<int>(std::clamp<long long>(
        kStripCells / std::max<long long>(1, static_cast<long long>(m_lines.size())), 1, boxHeight));
    for (int strip = 0; strip < boxHeight; strip += stripRows) {
        Cross(false, strip, std::min(boxHeight, strip + stripRows));
        int row = -1;
        int lowest = boxWidth;
        int highest = 0;
        const auto flush = [&] {
            if (lowest < highest) {
                EmitRow(sink, m_clip.top + boxTop + row, m_clip.left + boxLeft + lowest, m_row.data() + lowest,
                        highest - lowest);
                std::fill(m_row.begin() + lowest, m_row.begin() + highest, std::uint8_t{0});
            }
            lowest = boxWidth;
            highest = 0;
        };
        FillRuns(false, boxWidth, false, [&](int line, int first, int end) {
            if (line != row) {
                flush();
                row = line;
            }
            std::fill(m_row.begin() + first, m_row.begin() + end, std::uint8_t{255});
            lowest = std::min(lowest, first);
            highest = std::max(highest, end);
        });
        flush();
    }
}
