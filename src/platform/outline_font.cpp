#include "platform/outline_font.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Outline coordinates come in 1/64 units; scaling them must not push an exact edge into the next pixel.
constexpr double kEdgeTolerance = 1e-6;

int Floor(double value) { return static_cast<int>(std::floor(value + kEdgeTolerance)); }
int Ceil(double value) { return static_cast<int>(std::ceil(value - kEdgeTolerance)); }
}  // namespace

CGlyphMetrics InkMetrics(double left, double top, double right, double bottom, double scaleX, int advance)
{
    CGlyphMetrics metrics;
    metrics.cellIncX = advance;
    const int x0 = Floor(left * scaleX);
    const int x1 = Ceil(right * scaleX);
    const int y0 = Floor(top);
    const int y1 = Ceil(bottom);
    metrics.blackBoxX = std::max(1, x1 - x0);
    metrics.blackBoxY = std::max(1, y1 - y0);
    metrics.originX = x0;
    metrics.originY = -y0;
    return metrics;
}

CGlyphMetrics BlankGlyphMetrics(int advance)
{
    CGlyphMetrics metrics;
    metrics.cellIncX = advance;
    metrics.blackBoxX = 1;
    metrics.blackBoxY = 1;
    return metrics;
}

CSize TextExtentOf(COutlineFont& font, std::string_view text)
{
    long long width = 0;
    for (const unsigned char code : text) {
        width += font.CharWidth(code);
    }
    const long long limit = std::numeric_limits<int>::max();
    return CSize{static_cast<int>(width > limit ? limit : width), font.TextMetrics().height};
}

void ForEachTextLine(COutlineFont& font, double baseline, const std::function<void(double top, double thickness)>& line)
{
    const CFontDesc& desc = font.Desc();
    if (!desc.underline && !desc.strikeOut) {
        return;
    }
    const CFontLines lines = font.Lines();
    const double thickness = std::max(1.0, lines.thickness);
    if (desc.underline) {
        line(baseline + lines.underlinePosition - thickness / 2, thickness);
    }
    if (desc.strikeOut) {
        line(baseline - lines.ascent / 3.0 - thickness / 2, thickness);
    }
}
