#include "model/tune.h"

#include <algorithm>

void CTune::ClearTextSelection()
{
    for (const auto& item : m_textItems) {
        item->SetSelected(false);
    }
}

std::string CTune::GetTextOfType(char type) const
{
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
    const int bottom = m_sections.empty() ? 0 : m_sections.back()->GetBottomOverhang();
    m_height = m_headerHeight + sections + m_footerHeight + bottom;
}

void CTune::RecomputeWidth()
{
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
