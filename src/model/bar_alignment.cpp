/*
 * Brings the staves of a tune to matching widths, either by bar columns or by stretching each
 * staff as a whole. Both entry points first measure all staves, then let AlignStaff or SpreadStaff
 * place the bars, and finally recompute the section and tune sizes. The order matters because
 * placing a bar changes its width: columns and the longest staff must be known before the first
 * staff is touched. Horizontal and vertical positions are handed down from the staff to its bars.
 */
#include "model/bar_alignment.h"

#include <algorithm>

#include "model/layout_context.h"
#include "model/model_walk.h"
#include "model/staff.h"
#include "model/tune.h"

namespace {

// The staff with the fewest bars sets the number of columns, up to the maximum. One staff without
// bars brings the count to 0, and AlignStaff then leaves every staff as it is.
int ColumnCount(const CTune& tune)
{
    int m = MAX_BAR_COLUMNS;
    ForEachStaff(tune, [&](const CStaff& staff) { m = std::min(m, static_cast<int>(staff.GetBars().size())); });
    return m;
}

int TallestBar(const CStaff& staff)
{
    int tallest = 0;
    for (const auto& bar : staff.GetBars()) {
        tallest = std::max(tallest, bar->GetHeight());
    }
    return tallest;
}

}  // namespace

std::vector<int> BarWidths(const CStaff& staff)
{
    std::vector<int> widths;
    widths.reserve(staff.GetBars().size());
    for (const auto& bar : staff.GetBars()) {
        widths.push_back(bar->GetWidth());
    }
    return widths;
}

std::vector<int> ColumnWidths(const CTune& tune)
{
    const int m = ColumnCount(tune);
    std::vector<int> columns(static_cast<std::size_t>(m), 0);
    if (m == 0) {
        return columns;
    }
    ForEachStaff(tune, [&](const CStaff& staff) {
        const std::vector<int> widths = BarWidths(staff);
        // The last bars line up one by one from the right; the leading ones share the first column.
        std::size_t remaining = widths.size();
        // With 3 columns, a staff of widths 10, 20, 30, 40, 50 offers 50 to the third column, 40
        // to the second, and 10 + 20 + 30 = 60 to the first. A column keeps the largest offer of
        // all staves.
        for (int k = m; k > 1 && remaining > 0; --k) {
            --remaining;
            columns[k - 1] = std::max(columns[k - 1], widths[remaining]);
        }
        long long leading = 0;
        for (std::size_t i = 0; i < remaining; ++i) {
            leading += widths[i];
        }
        columns[0] = std::max(columns[0], static_cast<int>(std::min<long long>(leading, 0x7fffffff)));
    });
    return columns;
}

void AlignStaff(CStaff& staff, const std::vector<int>& columns)
{
    const std::size_t m = columns.size();
    const std::size_t n = staff.m_bars.size();
    // Past this check there is at least one leading bar, so the divisions by leadingCount below
    // are defined.
    if (m == 0 || n < m) {
        return;
    }
    int x = staff.m_x;
    const int y = staff.m_y + staff.m_roomAbove;
    const std::size_t leadingCount = n - m + 1;
    long long leadingWidth = 0;
    for (std::size_t i = 0; i < leadingCount; ++i) {
        leadingWidth += staff.m_bars[i]->GetWidth();
    }
    // For columns measured on the same tune this is not negative, since the first column is at
    // least as wide as this staff's leading bars together.
    const long long spare = columns[0] - leadingWidth;
    const int d = static_cast<int>(spare / static_cast<long long>(leadingCount));
    const int q = static_cast<int>(spare % static_cast<long long>(leadingCount));
    int carried = 0;
    for (std::size_t i = 0; i < leadingCount; ++i) {
        CBar& bar = *staff.m_bars[i];
        carried += d;
        const bool lastLeading = i + 1 == leadingCount;
        // A bar with nowhere to put extra width passes its share on.
        if (bar.SpacingUnits(false) > 0 || lastLeading) {
            // With 3 leading bars and 10 to spare, d is 3 and q is 1. If the second bar has no
            // notes or gracenotes, the bars get 3, 0 and 3 + 3 + 1 = 7. The last leading bar takes
            // all that is still carried, whatever it holds, so that the next column starts at the
            // same x on each staff.
            bar.Place(x, y, carried + (lastLeading ? q : 0));
            carried = 0;
        } else {
            bar.Place(x, y, 0);
        }
        x += bar.GetWidth();
    }
    for (std::size_t j = 1; j < m; ++j) {
        CBar& bar = *staff.m_bars[leadingCount + j - 1];
        bar.Place(x, y, columns[j] - bar.GetWidth());
        x += bar.GetWidth();
    }
    staff.m_width = x - staff.m_x;
    // Place recomputes the bar heights, so the staff height is taken after the last bar is placed.
    staff.m_height = TallestBar(staff) + staff.m_roomAbove;
    staff.RecomputeLines();
}

void SpreadStaff(CStaff& staff, int targetWidth)
{
    if (staff.m_width >= targetWidth) {
        return;
    }
    // Rests are left out when the width is divided among the bars, but Place counts them when it
    // divides a bar's part among its symbols.
    long long units = 0;
    for (const auto& bar : staff.m_bars) {
        units += bar->SpacingUnits(false);
    }
    long long remainder = static_cast<long long>(targetWidth) - staff.m_width;
    long long each = 0;
    if (units != 0) {
        each = std::max(0LL, remainder / units);
        remainder %= units;
    }
    int x = staff.m_x;
    const int y = staff.m_y + staff.m_roomAbove;
    for (std::size_t i = 0; i < staff.m_bars.size(); ++i) {
        CBar& bar = *staff.m_bars[i];
        long long extra = each * bar.SpacingUnits(false);
        // From width 100 to target 125 with 10 units, each unit gets 2 and 5 remain for the last
        // bar. If no bar has a unit, the last bar takes the whole difference.
        if (i + 1 == staff.m_bars.size()) {
            extra += remainder;
        }
        bar.Place(x, y, static_cast<int>(extra));
        x += bar.GetWidth();
    }
    int width = 0;
    for (const auto& bar : staff.m_bars) {
        width += bar->GetWidth();
    }
    staff.m_width = width;
    if (!staff.m_bars.empty()) {
        staff.m_height = TallestBar(staff) + staff.m_roomAbove;
    }
    staff.RecomputeLines();
}

namespace {

// Maxima over all staves, which both entry points store in the tune; they stay 0 when there are no
// staves.
struct CScrollSteps {
    int tallestStaff = 0;
    int widestBar = 0;
};

// Sections and tune take their size from the staves as they now stand.
CScrollSteps RecomputeTuneSize(CTune& tune)
{
    for (const auto& section : tune.GetSections()) {
        section->RecomputeSize();
    }
    tune.RecomputeWidth();
    CScrollSteps steps;
    ForEachStaff(tune, [&](const CStaff& staff) {
        steps.tallestStaff = std::max(steps.tallestStaff, staff.GetHeight());
        for (const auto& bar : staff.GetBars()) {
            steps.widestBar = std::max(steps.widestBar, bar->GetWidth());
        }
    });
    return steps;
}

}  // namespace

void LineUpTune(CTune& tune)
{
    // Summed from the bars in 64 bits and capped at the largest int, so very wide staves cannot
    // overflow.
    int longest = 0;
    ForEachStaff(tune, [&](const CStaff& staff) {
        long long total = 0;
        for (const auto& bar : staff.GetBars()) {
            total += bar->GetWidth();
        }
        longest = std::max(longest, static_cast<int>(std::min<long long>(total, 0x7fffffff)));
    });
    const std::vector<int> columns = ColumnWidths(tune);
    ForEachStaff(tune, [&](CStaff& staff) {
        if (tune.m_alignBars) {
            AlignStaff(staff, columns);
        } else {
            SpreadStaff(staff, longest);
        }
    });
    const CScrollSteps steps = RecomputeTuneSize(tune);
    tune.m_tallestStaff = steps.tallestStaff;
    tune.m_widestBar = steps.widestBar;
}

void SpreadTuneForPrint(CTune& tune, int printableWidth, int widestTune)
{
    std::vector<int> columns = ColumnWidths(tune);
    if (!columns.empty()) {
        // Room is only ever added: a tune wider than the page keeps its columns.
        const long long room = std::max(0LL, static_cast<long long>(printableWidth) - widestTune);
        const long long count = static_cast<long long>(columns.size());
        for (int& column : columns) {
            // A printable width of 1000 and a widest tune of 890 leave 110. Four columns then grow
            // by 27 each, and the last one also takes the remaining 2. The room depends on the
            // widest tune of the print, so tunes with different column counts still grow by the
            // same total.
            column = ClampToInt(column + room / count);
        }
        columns.back() = ClampToInt(columns.back() + room % count);
    }
    const int target = ClampToInt(static_cast<long long>(printableWidth) - tune.GetTrailingOverhang());
    ForEachStaff(tune, [&](CStaff& staff) {
        if (tune.m_alignBars) {
            AlignStaff(staff, columns);
        } else {
            SpreadStaff(staff, target);
        }
    });
    const CScrollSteps steps = RecomputeTuneSize(tune);
    tune.m_tallestStaff = steps.tallestStaff;
    tune.m_widestBar = steps.widestBar;
}
