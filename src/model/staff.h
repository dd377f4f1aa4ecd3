#pragma once

#include <array>
#include <memory>
#include <vector>

#include "model/bar.h"
#include "model/glyph_box.h"

class CTune;
class CSection;

// One staff line of a tune with the geometry its drawing reads.
class CStaff {
public:
    CStaff() = default;
    CStaff(const CStaff&) = delete;
    CStaff& operator=(const CStaff&) = delete;

    const std::vector<std::unique_ptr<CBar>>& GetBars() const { return m_bars; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CRect GetRect() const { return CRect{m_x, m_y, m_x + m_width, m_y + m_height}; }
    int GetTrailingSigns() const { return m_trailingSigns; }
    bool IsCodaSection() const { return m_codaSection; }
    // The space above the bar cells: bouncing-ball room plus the tallest in-line text.
    int GetRoomAbove() const { return m_roomAbove; }
    // y of the five staff lines, top line first.
    const std::array<int, 5>& GetStaffLines() const { return m_staffLines; }
    int GetStaffSpace() const { return m_staffLines[1] - m_staffLines[0]; }
    int GetBottomOverhang() const { return m_bottomOverhang; }
    // Black boxes of glyphs 88, 89, 90 of music font 3: beam and flag levels 0, 1, 2.
    const std::array<CGlyphBox, 3>& GetFlagMetrics() const { return m_flagMetrics; }
    // Black boxes of glyphs 72, 54, 71, 53 of music font 1, in that order.
    const std::array<CGlyphBox, 4>& GetTimeLineMetrics() const { return m_timeLineMetrics; }
    const CGlyphBox& GetTimeLineBar() const { return m_timeLineMetrics[0]; }
    const CGlyphBox& GetBisLineBar() const { return m_timeLineMetrics[1]; }
    const CGlyphBox& GetTimeLineHook() const { return m_timeLineMetrics[2]; }
    const CGlyphBox& GetBisLineHook() const { return m_timeLineMetrics[3]; }
    int GetLineThickness() const { return m_lineThickness; }
    CSize GetStaffGlyphCell() const { return m_staffGlyphCell; }
    const CRect& GetFirstBarBox() const { return m_firstBarBox; }
    const CRect& GetLastBarBox() const { return m_lastBarBox; }
    // The printed page this staff lies on (1 until pagination sets it).
    int GetPage() const { return m_page; }
    void SetPage(int page) { m_page = page; }
    CTune* GetTune() const { return m_tune; }
    CSection* GetSection() const { return m_section; }

    void Shift(int d);
    // Width and height from the bars as they stand, then the staff lines again.
    void RecomputeSize();
    void RecomputeLines();
    void RaiseBottomOverhang(int overhang);

private:
    friend class CStaffBuilder;
    friend class CScoreBuilder;
    friend void AlignStaff(CStaff& staff, const std::vector<int>& columns);
    friend void SpreadStaff(CStaff& staff, int targetWidth);

    std::vector<std::unique_ptr<CBar>> m_bars;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_trailingSigns = 0;
    bool m_codaSection = false;
    int m_roomAbove = 0;
    std::array<int, 5> m_staffLines{};
    int m_bottomOverhang = 0;
    std::array<CGlyphBox, 3> m_flagMetrics{};
    std::array<CGlyphBox, 4> m_timeLineMetrics{};
    int m_lineThickness = 0;
    CSize m_staffGlyphCell;
    CGlyphBox m_staffGlyphBox;
    CRect m_firstBarBox;
    CRect m_lastBarBox;
    int m_page = 1;
    CTune* m_tune = nullptr;
    CSection* m_section = nullptr;
};
