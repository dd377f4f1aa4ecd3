/*
 * Moves a section together with its staves, and derives its size from sizes the staves already
 * hold.
 */
#include "model/section.h"

#include <algorithm>

void CSection::Shift(int d)
{
    m_y += d;
    for (const auto& staff : m_staves) {
        staff->Shift(d);
    }
}

void CSection::RecomputeSize()
{
    m_width = 0;
    m_height = 0;
    for (const auto& staff : m_staves) {
        m_width = std::max(m_width, staff->GetWidth());
        m_height += staff->GetHeight();
    }
}
