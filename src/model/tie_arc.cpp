#include "model/tie_arc.h"

#include <algorithm>
#include <vector>

#include "model/layout_context.h"
#include "model/music_symbol.h"

namespace {

// Points sampled inside each edge; with its exact end point an edge gives one more.
constexpr int kSteps = 129;

struct CControl {
    CPoint p0, p1, p2, p3;
};

int Truncate(double value) { return ClampToInt(static_cast<long long>(std::clamp(value, -9.0e18, 9.0e18))); }

// The curve at t in its polynomial form, truncated towards zero. The start point is added last and
// whole, so that an edge whose control points share a coordinate keeps it exactly.
CPoint BezierPoint(const CControl& c, float t)
{
    const auto axis = [](double p0, double p1, double p2, double p3, double u) {
        const double c1 = 3.0 * (p1 - p0);
        const double c2 = 3.0 * (p2 - 2.0 * p1 + p0);
        const double c3 = p3 - 3.0 * p2 + 3.0 * p1 - p0;
        return ((c3 * u + c2) * u + c1) * u + p0;
    };
    const double u = t;
    return CPoint{Truncate(axis(c.p0.x, c.p1.x, c.p2.x, c.p3.x, u)), Truncate(axis(c.p0.y, c.p1.y, c.p2.y, c.p3.y, u))};
}

// kSteps points: the curve at 1/129 .. 128/129, stepping t in single precision as the outline
// has always been sampled, then the end point itself.
void SampleEdge(const CControl& c, std::vector<CPoint>& out, std::size_t& next)
{
    const float step = 1.0f / static_cast<float>(kSteps);
    float t = step;
    for (int k = 1; k < kSteps; ++k) {
        out[next++] = BezierPoint(c, t);
        t += step;
    }
    out[next++] = c.p3;
}

}  // namespace

void ComputeTieArc(CMusicSymbol& symbol)
{
    if (!symbol.HasMarkPoints()) {
        return;
    }
    std::vector<CPoint>& points = symbol.MarkPoints();
    if (points.size() != static_cast<std::size_t>(MARK_POINT_COUNT)) {
        points.assign(MARK_POINT_COUNT, CPoint{});
    }
    const long long size = symbol.GetSize();
    // Arch height and thickness follow the staff size, never vanishing at tiny zooms.
    const long long a = std::max(1LL, size * 18 / 130);
    const long long b = std::max(1LL, size * 4 / 130);
    const long long f = b / 4;
    const long long x0 = symbol.GetX();
    const long long x1 = symbol.GetEndX();
    const long long y = symbol.GetY();
    const double span = static_cast<double>(x1 - x0);
    const double outerSpan = static_cast<double>(x1 - x0 + 2 * f);

    const CControl lower{
        CPoint{ClampToInt(x0), ClampToInt(y)},
        CPoint{Truncate(static_cast<double>(x0) + span * 0.3333), ClampToInt(y - a)},
        CPoint{Truncate(static_cast<double>(x0) + span * 0.6666), ClampToInt(y - a)},
        CPoint{ClampToInt(x1), ClampToInt(y)},
    };
    // The upper edge runs back from right to left, a little wider and b higher.
    const CControl upper{
        CPoint{ClampToInt(x1 + f), ClampToInt(y)},
        CPoint{Truncate(static_cast<double>(x0 - f) + outerSpan * 0.6666), ClampToInt(y - a - b)},
        CPoint{Truncate(static_cast<double>(x0 - f) + outerSpan * 0.3333), ClampToInt(y - a - b)},
        CPoint{ClampToInt(x0 - f), ClampToInt(y)},
    };

    std::size_t next = 0;
    points[next++] = lower.p0;
    SampleEdge(lower, points, next);
    points[next++] = upper.p0;
    SampleEdge(upper, points, next);
    points[next++] = lower.p0;
}
