#pragma once

#include <memory>
#include <vector>

#include "model/music_symbol.h"

class CDrawingContext;

// One bar of a staff: the tokens after the previous bar line up to its own bar line and the
// repeat words that follow it.
class CBar {
public:
    CBar() = default;
    CBar(const CBar&) = delete;
    CBar& operator=(const CBar&) = delete;

    const std::vector<std::unique_ptr<CMusicSymbol>>& GetSymbols() const { return m_symbols; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetTrailingSignWidth() const { return m_trailingSignWidth; }
    bool IsCodaSection() const { return m_codaSection; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CRect GetRect() const { return CRect{m_x, m_y, m_x + m_width, m_y + m_height}; }

    // Places where extra width may go: notes and gracenote groups, a note counted once together
    // with the gracenotes before it. Rests count only when withRests is set (bar placement does,
    // the decision whether a bar can be stretched does not).
    int SpacingUnits(bool withRests) const;
    // Moves the bar to (x, y) and shares the extra width among its symbols.
    void Place(int x, int y, int extraWidth);
    void ShiftDown(int d);
    // Height of the tallest in-line text item carried by the bar's symbols (mode 0 extent).
    int TallestInLineText(CDrawingContext& dc) const;

private:
    friend struct CBarBuildState;
    friend class CStaff;
    friend class CStaffBuilder;

    bool CountsAsUnit(std::size_t index, bool withRests) const;

    std::vector<std::unique_ptr<CMusicSymbol>> m_symbols;
    int m_x = 0;
    int m_y = 0;
    int m_trailingSignWidth = 0;
    bool m_codaSection = false;
    int m_width = 0;
    int m_height = 0;
};
