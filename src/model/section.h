#pragma once

#include <memory>
#include <vector>

#include "model/staff.h"

// A part of a tune: the staves up to and including the one that closes it.
class CSection {
public:
    CSection() = default;
    CSection(const CSection&) = delete;
    CSection& operator=(const CSection&) = delete;

    const std::vector<std::unique_ptr<CStaff>>& GetStaves() const { return m_staves; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CRect GetRect() const { return CRect{m_x, m_y, m_x + m_width, m_y + m_height}; }
    int GetBottomOverhang() const { return m_bottomOverhang; }
    int GetTrailingOverhang() const { return m_trailingOverhang; }
    bool IsCodaSection() const { return m_codaSection; }

    void Shift(int d);
    // Width = widest staff, height = sum of staff heights.
    void RecomputeSize();

private:
    friend class CScoreBuilder;

    std::vector<std::unique_ptr<CStaff>> m_staves;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bottomOverhang = 0;
    int m_trailingOverhang = 0;
    bool m_codaSection = false;
};
