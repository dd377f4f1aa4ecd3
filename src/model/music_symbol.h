#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drawing_context.h"
#include "platform/geometry.h"

class CBar;
class CStaff;
class CTextItem;
struct CBarBuildState;

// Room for the closed outline of a tie or run arc: two sampled curves of 129 points, their two
// joining corners and the closing point.
constexpr int MARK_POINT_COUNT = 261;

// The text offset of a symbol that no token of the score text wrote (the bar line in front of a clef
// has its clef's offset and no length; this marks a symbol built outside a score).
constexpr std::size_t NO_TEXT_OFFSET = static_cast<std::size_t>(-1);

// One token of a bar resolved through the symbol dictionary and placed on the page.
class CMusicSymbol {
public:
    CMusicSymbol() = default;
    CMusicSymbol(const CMusicSymbol&) = delete;
    CMusicSymbol& operator=(const CMusicSymbol&) = delete;

    FontHandle GetNoteHeadFont() const { return m_noteHeadFont; }
    int GetSize() const { return m_size; }
    // The font the symbol was built with; connecting marks keep their glyph font here.
    FontHandle GetTextFont() const { return m_textFont; }
    FontHandle GetBarFont() const { return m_barFont; }
    int GetInkWidth() const { return m_inkWidth; }
    int GetInkHeight() const { return m_inkHeight; }
    int GetInkLeft() const { return m_inkLeft; }
    int GetInkTop() const { return m_inkTop; }
    int GetSpacingPercentage() const { return m_spacingPercentage; }
    const std::string& GetName() const { return m_name; }
    int GetSpaceBefore() const { return m_spaceBefore; }
    int GetSpaceAfter() const { return m_spaceAfter; }
    int GetCategory() const { return m_category; }
    unsigned char GetGlyphCode() const { return m_glyphCode; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetPitch() const { return m_pitch; }
    int GetTail() const { return m_tail; }
    int GetValue() const { return m_value; }
    // For glyphs the left edge of the black box; for connecting marks the x where the mark ends.
    int GetInkX() const { return m_inkX; }
    int GetEndX() const { return m_inkX; }
    int GetAnchorX() const { return m_anchorX; }
    std::uint16_t GetTimeLineFlags() const { return m_timeLineFlags; }
    CMusicSymbol* GetLinkedNote() const { return m_linkedNote; }
    CMusicSymbol* GetEndNote() const { return m_endNote; }
    CMusicSymbol* GetSpanStart() const { return m_spanStart; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    // Only ties and run marks carry a points buffer (MARK_POINT_COUNT points, zeroed when built).
    bool HasMarkPoints() const { return !m_markPoints.empty(); }
    std::vector<CPoint>& MarkPoints() { return m_markPoints; }
    const std::vector<CPoint>& GetMarkPoints() const { return m_markPoints; }
    CMusicSymbol* GetPreviousSymbol() const { return m_previousSymbol; }
    // 0 when the symbol is not drawn as a glyph.
    FontHandle GetGlyphFont() const { return m_glyphFont; }
    // The dictionary map (1 .. 8) the glyph came from; 0 when the token was not found.
    int GetGlyphFontNumber() const { return m_glyphMap; }
    CTextItem* GetInLineText() const { return m_inLineText; }
    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool highlighted) { m_highlighted = highlighted; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFineOrCoda() const { return m_fineOrCoda; }
    CStaff* GetStaff() const { return m_staff; }
    CBar* GetBar() const { return m_bar; }
    bool IsTieEnd() const { return m_tieEnd; }
    bool IsRunMember() const { return m_runMember; }
    const std::string& GetPlayKind() const { return m_playKind; }
    const std::string& GetPlayData() const { return m_playData; }
    // Where the token that made the symbol stands in the score text, in bytes.
    std::size_t GetTextOffset() const { return m_textOffset; }
    std::size_t GetTextLength() const { return m_textLength; }
    // A movement that sounds the following note as another pitch rewrites that note's play data; the
    // change lasts until the next layout rebuilds the symbols.
    void SetPlayData(std::string data) { m_playData = std::move(data); }

    // The black box on the page.
    CRect GetInkBox() const;
    int GetInkBottom() const { return m_y + m_inkTop + m_inkHeight; }

    // Layout operations used when bars are aligned and spread.
    void Widen(int d);
    void Move(int x);
    void ShiftDown(int d);

private:
    friend struct CBarBuildState;
    friend class CBar;

    void FollowAnchor(int shift);

    FontHandle m_noteHeadFont = 0;
    int m_size = 130;
    FontHandle m_textFont = 0;
    FontHandle m_barFont = 0;
    int m_inkWidth = 0;
    int m_inkHeight = 0;
    int m_inkLeft = 0;
    int m_inkTop = 0;
    int m_spacingPercentage = 80;
    std::string m_name;
    int m_spaceBefore = 0;
    int m_spaceAfter = 0;
    int m_category = 15;
    unsigned char m_glyphCode = 0;
    int m_x = 0;
    int m_y = 0;
    int m_pitch = 0;
    int m_tail = 0;
    int m_value = 0;
    int m_inkX = 0;
    int m_anchorX = 0;
    std::uint16_t m_timeLineFlags = 0;
    CMusicSymbol* m_linkedNote = nullptr;
    CMusicSymbol* m_endNote = nullptr;
    CMusicSymbol* m_spanStart = nullptr;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    std::vector<CPoint> m_markPoints;
    CMusicSymbol* m_previousSymbol = nullptr;
    FontHandle m_glyphFont = 0;
    int m_glyphMap = 0;
    CTextItem* m_inLineText = nullptr;
    bool m_highlighted = false;
    int m_width = 0;
    int m_height = 0;
    int m_fineOrCoda = 0;
    CStaff* m_staff = nullptr;
    bool m_tieEnd = false;
    bool m_runMember = false;
    std::string m_playKind;
    std::string m_playData;

    CBar* m_bar = nullptr;
    std::size_t m_textOffset = NO_TEXT_OFFSET;
    std::size_t m_textLength = 0;
    // The mark (22, 24, 25, 28) that this symbol positions; it follows this symbol's anchor.
    CMusicSymbol* m_dependent = nullptr;
};
