/*
 * Builds one staff in three passes: glyph boxes are read from the fonts, the text is cut into bars
 * laid left to right, and then the room above and the overall size are settled from the finished
 * bars. The caller's flags go by reference through every BuildBar call, so what one bar leaves in
 * them reaches the next and finally the caller. The context carries a pointer to the previous bar
 * during the loop, and it is cleared at both ends.
 */
#include "model/staff_builder.h"

#include <algorithm>
#include <string>

#include "language/categories.h"
#include "model/bar_builder.h"
#include "model/layout_context.h"
#include "model/staff.h"
#include "model/staff_tokens.h"

std::unique_ptr<CStaff> CStaffBuilder::Build(CLayoutContext& ctx, std::string_view staffText, int x, int y,
                                             std::uint16_t& flags, CTune* tune, CSection* section)
{
    auto staff = std::make_unique<CStaff>();
    CStaff& s = *staff;
    s.m_x = x;
    s.m_y = y;
    s.m_tune = tune;
    s.m_section = section;
    // Room for the bouncing ball of playback above the music.
    s.m_roomAbove = ClampToInt(static_cast<long long>(ctx.staffSize) * ctx.bouncingBallSize / 130);

    const FontHandle barFont = ctx.fonts.Music(1);
    const FontHandle headFont = ctx.fonts.Music(3);
    for (int level = 0; level < 3; ++level) {
        s.m_flagMetrics[level] = ctx.Box(headFont, static_cast<unsigned char>(88 + level));
    }
    s.m_timeLineMetrics = {ctx.Box(barFont, 72), ctx.Box(barFont, 54), ctx.Box(barFont, 71), ctx.Box(barFont, 53)};
    s.m_lineThickness = ctx.Box(headFont, 57).inkHeight;
    s.m_staffGlyphCell = ctx.Cell(headFont, 87);
    s.m_staffGlyphBox = ctx.Box(headFont, 87);
    // A first estimate of the lines for the marks placed while the bars are built.
    s.RecomputeLines();

    // Null tells BuildBar that the bar about to be built is the first of its staff.
    ctx.barBuiltBefore = nullptr;
    int currentX = x;
    std::string barText;
    const char* barStart = staffText.data();
    while (NextBar(staffText, barText)) {
        // NextBar has already moved staffText on, so the offset comes from the start saved
        // beforehand. staffText must be a view into the buffer scoreText points to.
        ctx.barTextOffset = ctx.scoreText ? static_cast<std::size_t>(barStart - ctx.scoreText) : 0;
        barStart = staffText.data();
        auto bar = BuildBar(ctx, barText, currentX, y + s.m_roomAbove, flags, &s, tune);
        if (bar->m_codaSection) {
            s.m_codaSection = true;
        }
        // Once one bar is in the coda section, all later bars of the staff are too.
        bar->m_codaSection = s.m_codaSection;
        currentX += bar->m_width;
        int trailing = 0;
        // Walks back from the last symbol and stops at the first that is no repeat sign: a note
        // followed by signs 20 and 15 wide gives 35.
        for (std::size_t i = bar->m_symbols.size(); i-- > 0 && bar->m_symbols[i]->GetCategory() == CAT_SIGN_REPEAT;) {
            trailing += bar->m_symbols[i]->GetCellWidth();
        }
        bar->m_trailingSignWidth = trailing;
        // Taken before the move empties bar; the bar itself stays where it is when the vector
        // grows.
        ctx.barBuiltBefore = bar.get();
        s.m_bars.push_back(std::move(bar));
    }
    s.m_trailingSigns = s.m_bars.empty() ? 0 : s.m_bars.back()->m_trailingSignWidth;
    ctx.barBuiltBefore = nullptr;

    int tallestText = 0;
    for (const auto& bar : s.m_bars) {
        tallestText = std::max(tallestText, bar->TallestInLineText(ctx.dc));
    }
    if (tallestText > 0) {
        // Every bar moves by the same amount, so the music stays level across the staff.
        for (const auto& bar : s.m_bars) {
            bar->ShiftDown(tallestText);
        }
        s.m_roomAbove += tallestText;
    }

    int tallestBar = 0;
    s.m_width = 0;
    for (const auto& bar : s.m_bars) {
        s.m_width += bar->m_width;
        tallestBar = std::max(tallestBar, bar->m_height);
    }
    // With no bar height to go by, the staff glyph's cell stands in: room 20 and cell 40 give 60.
    s.m_height = s.m_roomAbove + (tallestBar > 0 ? tallestBar : s.m_staffGlyphCell.cy);
    s.RecomputeLines();
    return staff;
}
