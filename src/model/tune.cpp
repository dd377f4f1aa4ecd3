/*
 * Lays out and measures one tune from the text items and sections it owns. Lookups walk the text
 * items in list order, so the first match wins. RecomputeHeight and RecomputeWidth add up child
 * sizes as they stand, so sections must be up to date beforehand. Header and footer rows are
 * planned on demand by HeaderRows, which keeps the result per mode until the number of items
 * changes or the plans are forgotten.
 */
#include "model/tune.h"

#include <algorithm>
#include <array>

void CTune::ClearTextSelection()
{
    for (const auto& item : m_textItems) {
        item->SetSelected(false);
    }
}

std::string CTune::GetTextOfType(char type) const
{
    // An empty result can mean either no such item or an item whose text is empty;
    // GetFirstTextItem tells the two apart.
    const CTextItem* item = GetFirstTextItem(type);
    return item ? item->GetText() : std::string();
}

CTextItem* CTune::GetFirstTextItem(char type) const
{
    for (const auto& item : m_textItems) {
        if (item->GetType() == type) {
            return item.get();
        }
    }
    return nullptr;
}

CTextItem* CTune::TextItemAt(CPoint point) const
{
    for (const auto& item : m_textItems) {
        // Where items overlap, the earlier one in the list is hit.
        if (item->Contains(point)) {
            return item.get();
        }
    }
    return nullptr;
}

CTextItem* CTune::GetFirstSelectedTextItem() const
{
    for (const auto& item : m_textItems) {
        if (item->IsSelected()) {
            return item.get();
        }
    }
    return nullptr;
}

int CTune::StaffCount() const
{
    int count = 0;
    for (const auto& section : m_sections) {
        count += static_cast<int>(section->GetStaves().size());
    }
    return count;
}

int CTune::ComputeHeaderHeight(CDrawingContext& dc) const
{
    // Items share one row, so the tallest font counts and not the sum; with no matching item the
    // room is 0.
    int height = 0;
    for (const auto& item : m_textItems) {
        const char type = item->GetType();
        if (type == 'T' || type == 'Y' || type == 'M') {
            height = std::max(height, item->FontHeight(dc));
        }
    }
    return height;
}

int CTune::ComputeFooterHeight(CDrawingContext& dc) const
{
    int height = 0;
    for (const auto& item : m_textItems) {
        if (item->GetType() == 'F') {
            height = std::max(height, item->FontHeight(dc));
        }
    }
    return height;
}

void CTune::RecomputeHeight(CDrawingContext& dc)
{
    m_headerHeight = ComputeHeaderHeight(dc);
    m_footerHeight = ComputeFooterHeight(dc);
    int sections = 0;
    for (const auto& section : m_sections) {
        sections += section->GetHeight();
    }
    // Only the last section's overhang adds height. The guard is needed because back() on an empty
    // vector is undefined.
    const int bottom = m_sections.empty() ? 0 : m_sections.back()->GetBottomOverhang();
    m_height = m_headerHeight + sections + m_footerHeight + bottom;
}

void CTune::RecomputeWidth()
{
    // Without sections the width comes down to the trailing overhang alone.
    int widest = 0;
    for (const auto& section : m_sections) {
        widest = std::max(widest, section->GetWidth());
    }
    m_width = widest + m_trailingOverhang;
}

void CTune::Shift(int d)
{
    m_y += d;
    for (const auto& section : m_sections) {
        section->Shift(d);
    }
    for (const auto& item : m_textItems) {
        item->ShiftDown(d);
    }
}

void CTune::PlaceTextItems(CDrawingContext& dc, int mode)
{
    for (const auto& item : m_textItems) {
        item->Place(dc, mode);
    }
}

const CHeaderRowPlan& CTune::HeaderRows(CDrawingContext& dc, int mode, bool footer)
{
    // Every nonzero mode shares the second slot.
    const int m = mode == 0 ? 0 : 1;
    // The item count is the only sign of change checked here. An edit that keeps the count, such
    // as a new text or font, needs ForgetHeaderRows first. SIZE_MAX matches no real count, so the
    // first call plans.
    if (m_headerPlanItems[m] != m_textItems.size()) {
        // Both rows are planned together because one stored count vouches for both.
        for (const bool footerRow : {false, true}) {
            PlanHeaderRow(dc, mode, footerRow, m_headerPlans[m][footerRow ? 1 : 0]);
        }
        m_headerPlanItems[m] = m_textItems.size();
    }
    return m_headerPlans[m][footer ? 1 : 0];
}

// On a tune wide enough for a row its items stand at the tune's left edge, middle and right edge. A
// tune narrower than its header has the row laid out on the width the header needs, from the tune's
// left edge, so that no item runs into another or off the page. Items of one alignment stand side by
// side, the right-aligned ones from the right edge inwards, half a line apart.
void CTune::PlanHeaderRow(CDrawingContext& dc, int mode, bool footer, CHeaderRowPlan& plan)
{
    const CTextItem::EHeaderRow row = footer ? CTextItem::EHeaderRow::Footer : CTextItem::EHeaderRow::Top;
    const auto slot = [](char alignment) {
        // Any other alignment gives -1, which keeps the item out of the row and leaves its row
        // offset untouched.
        return alignment == 'L' ? 0 : alignment == 'C' ? 1 : alignment == 'R' ? 2 : -1;
    };
    struct CEntry {
        CTextItem* item;
        long long width;
    };
    std::vector<CEntry> entries;
    entries.reserve(m_textItems.size());
    long long rowHeight = 0;
    for (const auto& item : m_textItems) {
        if (item->HeaderRowOf() != row || slot(item->GetAlignment()) < 0) {
            continue;
        }
        entries.push_back(CEntry{item.get(), item->Measure(dc, mode).cx});
        rowHeight = std::max<long long>(rowHeight, item->FontHeight(dc));
    }
    const long long gap = std::max(1LL, rowHeight / 2);
    std::array<long long, 3> sum{};
    std::array<int, 3> count{};
    for (const CEntry& entry : entries) {
        const auto k = static_cast<std::size_t>(slot(entry.item->GetAlignment()));
        if (count[k] > 0) {
            sum[k] += gap;
        }
        // The offset is the room taken before this item: widths 50 and 30 with a gap of 10 give
        // offsets 0 and 60 and a sum of 90.
        entry.item->SetRowOffset(mode, sum[k]);
        sum[k] += entry.width;
        ++count[k];
    }
    // Centred items stay in the middle only if both sides reserve the wider side's room. With left
    // 60, centre 100, right 40 and gap 10 the sides want 70 and 50, so the row needs 100 + 2 * 70
    // = 240.
    if (count[1] > 0) {
        const long long sideLeft = count[0] > 0 ? sum[0] + gap : 0;
        const long long sideRight = count[2] > 0 ? sum[2] + gap : 0;
        plan.needed = sum[1] + 2 * std::max(sideLeft, sideRight);
    } else {
        plan.needed = sum[0] + sum[2] + (count[0] > 0 && count[2] > 0 ? gap : 0);
    }
    plan.centreWidth = sum[1];
}

void CTune::DrawTextItems(CDrawingContext& dc, int page)
{
    for (const auto& item : m_textItems) {
        // On paper an in-line text is drawn by the symbol that carries it.
        if (dc.IsPrinting() && item->GetType() == 'I') {
            continue;
        }
        item->PlaceAndDraw(dc, page, m_headerPage, 0);
    }
}
