#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/section.h"
#include "model/text_item.h"

class CDrawingContext;

// How a row of header items shares the width: the width the row needs so that no item meets
// another, and the width of its centred items together.
struct CHeaderRowPlan {
    long long needed = 0;
    long long centreWidth = 0;
};

// One tune of the score: its text items and its sections.
class CTune {
public:
    CTune() = default;
    CTune(const CTune&) = delete;
    CTune& operator=(const CTune&) = delete;

    bool GetAlignBars() const { return m_alignBars; }
    const std::vector<std::unique_ptr<CSection>>& GetSections() const { return m_sections; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CRect GetRect() const { return CRect{m_x, m_y, m_x + m_width, m_y + m_height}; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetFooterHeight() const { return m_footerHeight; }
    int GetHeaderPage() const { return m_headerPage; }
    void SetHeaderPage(int page) { m_headerPage = page; }
    int GetPrintedWidth() const { return m_printedWidth; }
    int GetPrintedHeight() const { return m_printedHeight; }
    void SetPrintedSize(int width, int height)
    {
        m_printedWidth = width;
        m_printedHeight = height;
    }
    const std::vector<std::unique_ptr<CTextItem>>& GetTextItems() const { return m_textItems; }
    bool IsDaCapo() const { return m_daCapo; }
    int GetTrailingOverhang() const { return m_trailingOverhang; }
    int GetTempo() const { return m_tempo; }
    // The play music setup's tempo, used by the next performance build.
    void SetTempo(int tempo) { m_tempo = tempo; }
    int GetVariationValue() const { return m_variationValue; }
    // Keyboard scrolling steps of the music view.
    int GetTallestStaff() const { return m_tallestStaff; }
    int GetWidestBar() const { return m_widestBar; }

    // The text of the first item with this type letter, empty when there is none.
    std::string GetTextOfType(char type) const;
    CTextItem* GetFirstTextItem(char type) const;
    CTextItem* TextItemAt(CPoint point) const;
    CTextItem* GetFirstSelectedTextItem() const;
    void ClearTextSelection();
    int StaffCount() const;
    // Header, section and footer heights again after a text item changed.
    void RecomputeHeight(CDrawingContext& dc);
    // Header room: the tallest title, type or composer item; footer room: the tallest footer.
    int ComputeHeaderHeight(CDrawingContext& dc) const;
    int ComputeFooterHeight(CDrawingContext& dc) const;
    // Width = widest section + trailing overhang, from the sections as they stand.
    void RecomputeWidth();
    // Moves the tune and everything in it down by d.
    void Shift(int d);
    // Moves only the tune's own top, with the header placed from it (a header carried to the next
    // page together with the first staff, which has moved already).
    void ShiftTop(int d) { m_y += d; }
    // Places every text item for the tune's current geometry.
    void PlaceTextItems(CDrawingContext& dc, int mode);
    // Draws the text items for a page; on a printer in-line items are left to their symbols.
    void DrawTextItems(CDrawingContext& dc, int page);
    // The plan of the header row (title, type, composer) or the footer row, measured once per mode
    // and kept until the items change; it also gives every item of the row its offset.
    const CHeaderRowPlan& HeaderRows(CDrawingContext& dc, int mode, bool footer);
    void ForgetHeaderRows() { m_headerPlanItems[0] = m_headerPlanItems[1] = SIZE_MAX; }

private:
    void PlanHeaderRow(CDrawingContext& dc, int mode, bool footer, CHeaderRowPlan& plan);

    friend class CScoreBuilder;
    friend void LineUpTune(CTune& tune);
    friend void SpreadTuneForPrint(CTune& tune, int printableWidth, int widestTune);
    friend struct CBarBuildState;

    bool m_alignBars = false;
    std::vector<std::unique_ptr<CSection>> m_sections;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    int m_headerPage = 1;
    int m_printedWidth = 0;
    int m_printedHeight = 0;
    std::vector<std::unique_ptr<CTextItem>> m_textItems;
    bool m_daCapo = false;
    int m_trailingOverhang = 0;
    int m_tempo = 0;
    int m_variationValue = 0;
    int m_tallestStaff = 0;
    int m_widestBar = 0;
    // Per measuring mode: the plans of the header and footer rows, and how many items they were made for.
    CHeaderRowPlan m_headerPlans[2][2];
    std::size_t m_headerPlanItems[2] = {SIZE_MAX, SIZE_MAX};
};
