#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/drawing_context.h"
#include "platform/geometry.h"

class CTune;
class CEditBuffer;
struct CTextItemAttributes;

// The line every text item is written as: text, type, alignment, x, y, face, size in points,
// weight, italic, underline, pitch and family, character set, strike-out, colour.
inline constexpr const char* TEXT_ITEM_LINE_FORMAT = "\"%s\",(%c,%c,%d,%d,%s,%d,%d,%1d,%1d,%d,%d,%d,%d)";

inline constexpr const char* STANDARD_TITLE_LINE = "\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_TYPE_LINE = "\"Type\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_COMPOSER_LINE =
    "\"Composer/Arranger\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_FOOTER_LINE = "\"Footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)";
inline constexpr const char* STANDARD_INLINE_LINE = "\"In-Line\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0)";
inline constexpr const char* STANDARD_FIXED_LINE = "\"Fixed\",(X,L,1000,1000,Times New Roman,12,400,0,0,0,0,0,0)";

// Attribute lists given to header items written without one, by their place among the header items.
const char* ConversionDefault(int positionIndex);
// The type letter an attribute list gives (T for any letter not known).
char TextItemTypeOf(std::string_view attributeList);

// One title, type, composer/arranger, footer, in-line or fixed text of a tune.
class CTextItem {
public:
    CTextItem() = default;
    ~CTextItem();
    CTextItem(const CTextItem&) = delete;
    CTextItem& operator=(const CTextItem&) = delete;

    // Parses the attribute list (starting at its opening parenthesis), creates the font and
    // measures the text. The surface must outlive the item: the item deletes its font on it.
    static std::unique_ptr<CTextItem> Build(CDrawingContext& dc, std::string_view text, std::string_view attributeList,
                                            CTune* tune, int staffSize);
    // The same with the attribute list ConversionDefault gives for the place, read only once.
    static std::unique_ptr<CTextItem> BuildConverted(CDrawingContext& dc, std::string_view text, int positionIndex,
                                                     CTune* tune, int staffSize);

    CTune* GetTune() const { return m_tune; }
    int GetLeft() const { return m_left; }
    int GetTop() const { return m_top; }
    int GetRight() const { return m_right; }
    int GetBottom() const { return m_bottom; }
    CRect GetRect() const { return CRect{m_left, m_top, m_right, m_bottom}; }
    const std::string& GetText() const { return m_text; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    FontHandle GetFont() const { return m_font; }
    // Height in tenths of a point; the face name at most 31 characters.
    const CFontDesc& GetFontDesc() const { return m_fontDesc; }
    char GetType() const { return m_type; }
    char GetAlignment() const { return m_alignment; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetExtentRight() const { return m_extentRight; }
    int GetExtentBottom() const { return m_extentBottom; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    int GetAnchorX() const { return m_anchorX; }
    int GetAnchorY() const { return m_anchorY; }
    void SetAnchor(int x, int y);
    // What the text setup dialog changes besides the font; the line is written by SetFontAndWriteBack.
    void SetText(std::string text)
    {
        m_text = std::move(text);
        m_measured = false;
    }
    void SetPlacement(char type, char alignment, int x, int y)
    {
        m_type = type;
        m_alignment = alignment;
        m_x = x;
        m_y = y;
    }
    // Moves the placed rectangle down with its tune.
    void ShiftDown(int d);
    int GetColour() const { return m_colour; }
    // Size in points as the line writes it.
    int GetPointSize() const { return m_fontDesc.height / 10; }

    // Width and height of the text: mode 0 the text extent, mode 1 the sum of the character
    // widths and the font height plus external leading.
    CSize Measure(CDrawingContext& dc, int mode) const;
    // Font height plus external leading (header and footer room).
    int FontHeight(CDrawingContext& dc) const;
    // Sets the rectangle for the tune's current geometry.
    void Place(CDrawingContext& dc, int mode);
    // Places the item and draws it, unless printing a page other than the tune's header page
    // where only footers and in-line items appear.
    void PlaceAndDraw(CDrawingContext& dc, int page, int headerPage, int mode);
    bool Contains(CPoint point) const
    {
        return m_left <= point.x && point.x <= m_right && m_top <= point.y && point.y <= m_bottom;
    }
    // Identifies the item's line in the score text.
    std::string Prefix() const;
    // The whole line for the item as it stands.
    std::string FormatLine() const;
    // Takes a new font and colour; with a script view, rewrites the line that starts with prefix.
    void SetFontAndWriteBack(const CFontDesc& fontDesc, CEditBuffer* scriptView, const std::string& prefix,
                             int staffSize, int colour, CDrawingContext& dc);

    // The header row an item stands in: title, type and composer above the music, footers below it.
    enum class EHeaderRow { None, Top, Footer };
    static EHeaderRow HeaderRowOfType(char type);
    EHeaderRow HeaderRowOf() const { return HeaderRowOfType(m_type); }
    // Where the tune's header plan puts the item from its group's edge, per measuring mode.
    void SetRowOffset(int mode, long long offset)
    {
        m_rowOffset[mode == 0 ? 0 : 1] = offset;
        m_inRowPlan[mode == 0 ? 0 : 1] = true;
    }

private:
    static std::unique_ptr<CTextItem> BuildFrom(CDrawingContext& dc, std::string_view text,
                                                const CTextItemAttributes& read, CTune* tune, int staffSize);
    void PlaceInHeaderRow(CDrawingContext& dc, int mode, int w);
    void CreateItemFont(CDrawingContext& dc, int staffSize);
    // Measures on the surface the font was made on, once; false on any other surface.
    bool MeasureOnOwnSurface(CDrawingContext& dc) const;

    // The members go from the widest to the narrowest: a score may hold 200,000 items, and the
    // padding between mixed sizes made each one a size class larger.
    CFontDesc m_fontDesc;
    std::string m_text;
    long long m_rowOffset[2] = {0, 0};
    CTune* m_tune = nullptr;
    CDrawingContext* m_dc = nullptr;
    // The text extent and font height on the item's own surface, for as long as its text and font
    // stay: the layout asks for them several times per item.
    mutable CSize m_extent;
    mutable int m_fontHeight = 0;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    FontHandle m_font = 0;
    int m_x = 0;
    int m_y = 0;
    int m_extentRight = 0;
    int m_extentBottom = 0;
    int m_number = 0;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_colour = 0;
    char m_type = 'T';
    char m_alignment = 'L';
    bool m_selected = false;
    bool m_inRowPlan[2] = {false, false};
    mutable bool m_measured = false;
};
