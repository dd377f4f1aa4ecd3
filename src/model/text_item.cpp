#include "model/text_item.h"

#include <algorithm>
#include <climits>
#include <array>
#include <vector>

#include "model/layout_context.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"

// What an attribute list says, read.
struct CTextItemAttributes {
    char type = 'T';
    char alignment = 'L';
    int x = 0;
    int y = 0;
    CFontDesc desc;
    int colour = 0;
};

namespace {

// Indexes run from the type at 0 to the colour at 12; Number and ReadAttributes rely on this
// order.
constexpr std::size_t ATTRIBUTE_COUNT = 13;
// Windows keeps 32 characters for a face name, the closing null among them.
constexpr std::size_t MAX_FACE_LENGTH = 31;
constexpr const char* DEFAULT_FACE = "Times New Roman";
// No surface draws sensible text beyond this height; an absurd size in the text is kept in the
// line but the font made for it is limited.
constexpr long long MAX_FONT_HEIGHT = 32767;

// The attribute texts of a list; a missing attribute has no text at all.
struct CAttributeTexts {
    std::array<std::string_view, ATTRIBUTE_COUNT> text{};
    std::array<bool, ATTRIBUTE_COUNT> present{};
};

// The first twelve attributes end at a comma, the last at the parenthesis. In "(T,C,5)" the slots
// 0 and 1 get T and C, slots 2 to 11 find no comma and stay missing, and the 5 lands in slot 12.
// The result holds views into list.
CAttributeTexts SplitAttributes(std::string_view list)
{
    CAttributeTexts result;
    if (!list.empty() && list.front() == '(') {
        list.remove_prefix(1);
    }
    // An attribute whose comma is missing leaves the rest of the list for the ones after it.
    for (std::size_t i = 0; i + 1 < ATTRIBUTE_COUNT; ++i) {
        const std::size_t comma = list.find(',');
        if (comma == std::string_view::npos) {
            continue;
        }
        result.text[i] = list.substr(0, comma);
        result.present[i] = true;
        list.remove_prefix(comma + 1);
    }
    // Without a closing parenthesis the last attribute counts as missing.
    const std::size_t paren = list.find(')');
    if (paren != std::string_view::npos) {
        result.text[ATTRIBUTE_COUNT - 1] = list.substr(0, paren);
        result.present[ATTRIBUTE_COUNT - 1] = true;
    }
    return result;
}

// Only the first character counts, and case matters: "Footer" gives F, "footer" gives T.
char TypeLetter(const CAttributeTexts& a)
{
    if (a.present[0] && !a.text[0].empty()) {
        const char c = a.text[0].front();
        if (c == 'T' || c == 'Y' || c == 'M' || c == 'F' || c == 'I' || c == 'X') {
            return c;
        }
    }
    return 'T';
}

// N is kept as a letter of its own; Place works out no left edge from it.
char AlignmentLetter(const CAttributeTexts& a)
{
    if (a.present[1] && !a.text[1].empty()) {
        const char c = a.text[1].front();
        if (c == 'L' || c == 'C' || c == 'R' || c == 'N') {
            return c;
        }
    }
    return 'L';
}

// The default stands in only for a missing attribute; one that is present but empty still goes to
// LeadingInteger.
int Number(const CAttributeTexts& a, std::size_t index, int missing)
{
    return a.present[index] ? LeadingInteger(a.text[index]) : missing;
}

// A surface that reports a resolution of 0 gives an extent of 0 instead of a division by zero.
int SafeDiv(long long a, long long b) { return ClampToInt(b == 0 ? 0 : a / b); }

CTextItemAttributes ReadAttributes(std::string_view attributeList)
{
    const CAttributeTexts a = SplitAttributes(attributeList);
    CTextItemAttributes read;
    read.type = TypeLetter(a);
    read.alignment = AlignmentLetter(a);
    read.x = Number(a, 2, 0);
    read.y = Number(a, 3, 0);
    read.desc.faceName = a.present[4] ? std::string(a.text[4].substr(0, MAX_FACE_LENGTH)) : DEFAULT_FACE;
    // Points become tenths: 16 gives 160, and a missing size 140. The product is made in long long
    // so that a huge size is clamped and does not overflow.
    read.desc.height = ClampToInt(static_cast<long long>(Number(a, 5, 14)) * 10);
    read.desc.weight = Number(a, 6, 700);
    read.desc.italic = Number(a, 7, 0) != 0;
    read.desc.underline = Number(a, 8, 0) != 0;
    read.desc.pitchAndFamily = Number(a, 9, 18);
    read.desc.charSet = Number(a, 10, 0);
    read.desc.strikeOut = Number(a, 11, 0) != 0;
    read.colour = Number(a, 12, 0);
    return read;
}

}  // namespace

// Any place other than 0, 1 or 2 gets the footer list.
const char* ConversionDefault(int positionIndex)
{
    switch (positionIndex) {
        case 0:
            return "(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)";
        case 1:
            return "(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
        case 2:
            return "(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)";
        default:
            return "(F,R,0,0,Times New Roman,12,400,0,0,18,0,0,0)";
    }
}

char TextItemTypeOf(std::string_view attributeList) { return TypeLetter(SplitAttributes(attributeList)); }

// An item that never got a font has nothing to delete. Otherwise m_dc must still be alive here.
CTextItem::~CTextItem()
{
    if (m_dc && m_font) {
        m_dc->DeleteFont(m_font);
    }
}

std::unique_ptr<CTextItem> CTextItem::Build(CDrawingContext& dc, std::string_view text, std::string_view attributeList,
                                            CTune* tune, int staffSize)
{
    return BuildFrom(dc, text, ReadAttributes(attributeList), tune, staffSize);
}

std::unique_ptr<CTextItem> CTextItem::BuildConverted(CDrawingContext& dc, std::string_view text, int positionIndex,
                                                     CTune* tune, int staffSize)
{
    // An older score may hold hundreds of thousands of bare texts, all given one of these.
    static const std::array<CTextItemAttributes, 4> defaults = {
        ReadAttributes(ConversionDefault(0)), ReadAttributes(ConversionDefault(1)),
        ReadAttributes(ConversionDefault(2)), ReadAttributes(ConversionDefault(3))};
    // Clamping keeps the index inside the array: a negative place takes the title's attributes,
    // one above 3 the footer's.
    return BuildFrom(dc, text, defaults[static_cast<std::size_t>(std::clamp(positionIndex, 0, 3))], tune, staffSize);
}

// The steps depend on their order: the tune must be set before the font so that its header rows
// are forgotten, and text and font must both stand before Measure. The null script view means no
// line is rewritten.
std::unique_ptr<CTextItem> CTextItem::BuildFrom(CDrawingContext& dc, std::string_view text,
                                                const CTextItemAttributes& read, CTune* tune, int staffSize)
{
    auto item = std::make_unique<CTextItem>();
    item->m_type = read.type;
    item->m_alignment = read.alignment;
    item->m_x = read.x;
    item->m_y = read.y;
    item->m_selected = false;
    item->m_text = std::string(text);
    item->m_tune = tune;
    item->SetFontAndWriteBack(read.desc, nullptr, std::string(), staffSize, read.colour, dc);

    const CSize extent = item->Measure(dc, 0);
    // Thousandths of an inch, like m_x: a text 192 pixels wide at 96 per inch is 2000, so with m_x
    // at 1000 the right extent is 3000.
    item->m_extentRight = ClampToInt(
        item->m_x + static_cast<long long>(SafeDiv(1000LL * extent.cx, dc.GetDeviceCaps(DeviceCap::LogPixelsX))));
    item->m_extentBottom = ClampToInt(
        item->m_y + static_cast<long long>(SafeDiv(1000LL * extent.cy, dc.GetDeviceCaps(DeviceCap::LogPixelsY))));
    return item;
}

// Replaces the item's font. The old one is deleted first, while m_dc still names the surface that
// made it.
void CTextItem::CreateItemFont(CDrawingContext& dc, int staffSize)
{
    if (m_dc && m_font) {
        m_dc->DeleteFont(m_font);
    }
    // Tenths of a point, zoomed with the music on screen, then a character height for the device.
    long long tenths = m_fontDesc.height;
    // A staff size of 130 is full size: at 65, a font of 160 tenths shrinks to 80. Printing keeps
    // the size as written.
    if (!dc.IsPrinting()) {
        tenths = static_cast<long long>(staffSize) * tenths / 130;
    }
    CFontDesc request = m_fontDesc;
    // An inch has 720 tenths of a point, so 160 tenths at 96 pixels per inch is 21. The minus sign
    // asks Windows for a character height and not a cell height.
    request.height = static_cast<int>(
        std::clamp(-(tenths * dc.GetDeviceCaps(DeviceCap::LogPixelsY) / 720), -MAX_FONT_HEIGHT, MAX_FONT_HEIGHT));
    m_dc = &dc;
    m_font = dc.CreateFont(request);
    // The cached extent and height belong to the font just replaced.
    m_measured = false;
}

// Place reads the anchor for in-line items only: y is the bottom of the text, x its left edge,
// middle or right edge by alignment.
void CTextItem::SetAnchor(int x, int y)
{
    m_anchorX = x;
    m_anchorY = y;
}

// Only the rectangle moves. The anchor stays, so the next Place starts from the old position
// unless SetAnchor is called as well.
void CTextItem::ShiftDown(int d)
{
    m_top += d;
    m_bottom += d;
}

// Another surface may give the same text other widths, so the cache answers for m_dc alone. The
// first call fills both m_extent and m_fontHeight, which lets Measure and FontHeight share one
// measurement.
bool CTextItem::MeasureOnOwnSurface(CDrawingContext& dc) const
{
    if (&dc != m_dc) {
        return false;
    }
    if (!m_measured) {
        const FontHandle previous = dc.SelectFont(m_font);
        m_extent = dc.GetTextExtent(m_text);
        const CTextMetrics tm = dc.GetTextMetrics();
        m_fontHeight = tm.height + tm.externalLeading;
        // The surface is shared, so its earlier font goes back before returning.
        dc.SelectFont(previous);
        m_measured = true;
    }
    return true;
}

CSize CTextItem::Measure(CDrawingContext& dc, int mode) const
{
    // Mode 1 is worked out afresh on every call, even on the item's own surface.
    if (mode == 0 && MeasureOnOwnSurface(dc)) {
        return m_extent;
    }
    const FontHandle previous = dc.SelectFont(m_font);
    CSize size;
    if (mode == 0) {
        size = dc.GetTextExtent(m_text);
    } else {
        long long width = 0;
        // As unsigned char, characters above 127 are passed as 128 to 255 and not as negative
        // numbers.
        for (const unsigned char c : m_text) {
            width += dc.GetCharWidth(c);
        }
        const CTextMetrics tm = dc.GetTextMetrics();
        size.cx = ClampToInt(width);
        size.cy = tm.height + tm.externalLeading;
    }
    dc.SelectFont(previous);
    return size;
}

int CTextItem::FontHeight(CDrawingContext& dc) const
{
    if (MeasureOnOwnSurface(dc)) {
        return m_fontHeight;
    }
    const FontHandle previous = dc.SelectFont(m_font);
    const CTextMetrics tm = dc.GetTextMetrics();
    dc.SelectFont(previous);
    return tm.height + tm.externalLeading;
}

// Sets left and right from the alignment first, then top and bottom from the type. The rectangle
// is good only for the geometry and mode it was made with, so it must be set again when the tune
// moves or changes size.
void CTextItem::Place(CDrawingContext& dc, int mode)
{
    const CSize size = Measure(dc, mode);
    const int w = size.cx;
    const int h = size.cy;
    const bool inLine = m_type == 'I';
    const int tuneX = m_tune ? m_tune->GetX() : 0;
    const int tuneY = m_tune ? m_tune->GetY() : 0;
    const int tuneWidth = m_tune ? m_tune->GetWidth() : 0;

    // Title, type, composer and footer texts share a row, so the tune's plan places them side by
    // side. Without a tune they fall through to plain alignment around 0.
    if (HeaderRowOf() != EHeaderRow::None && m_tune) {
        PlaceInHeaderRow(dc, mode, w);
    } else {
        switch (m_alignment) {
            case 'C':
                // A tune at 10 that is 400 wide puts a text 101 wide at 10 + 200 - 50 = 160.
                m_left = inLine ? m_anchorX - w / 2 : tuneX + tuneWidth / 2 - w / 2;
                break;
            case 'L':
                m_left = inLine ? m_anchorX : tuneX;
                break;
            case 'R':
                m_left = (inLine ? m_anchorX : tuneX + tuneWidth) - w;
                break;
            default:
                break;
        }
    }
    m_right = m_left + w;

    switch (m_type) {
        case 'F': {
            // A footer ends at the tune's lower edge, and the tune has a separate height for
            // paper.
            const int height = m_tune ? (dc.IsPrinting() ? m_tune->GetPrintedHeight() : m_tune->GetHeight()) : 0;
            m_bottom = tuneY + height;
            m_top = m_bottom - h;
            break;
        }
        case 'I':
            m_bottom = m_anchorY;
            m_top = m_bottom - h;
            break;
        case 'X': {
            // Thousandths of an inch from the paper's edges; a printer cannot reach its physical margin.
            const bool printing = dc.IsPrinting();
            const int offsetX = printing ? dc.GetDeviceCaps(DeviceCap::PhysicalOffsetX) : 0;
            const int offsetY = printing ? dc.GetDeviceCaps(DeviceCap::PhysicalOffsetY) : 0;
            // At 600 pixels per inch, an x of 1500 is 900 pixels from the paper's edge; with a
            // physical offset of 100 the text starts at 800.
            m_left = ClampToInt(static_cast<long long>(m_x) * dc.GetDeviceCaps(DeviceCap::LogPixelsX) / 1000 - offsetX);
            m_top = ClampToInt(static_cast<long long>(m_y) * dc.GetDeviceCaps(DeviceCap::LogPixelsY) / 1000 - offsetY);
            // The edges set from the alignment above do not apply to a fixed text, so the right
            // one is made again.
            m_right = m_left + w;
            m_bottom = m_top + h;
            break;
        }
        case 'T':
        case 'Y':
        case 'M':
            // All three rest on the bottom of the header, so texts of different sizes end at the
            // same y.
            m_bottom = tuneY + (m_tune ? m_tune->GetHeaderHeight() : 0);
            m_top = m_bottom - h;
            break;
        // SetPlacement takes any letter unchecked; an unknown one is put at the tune's top.
        default:
            m_top = tuneY;
            m_bottom = m_top + h;
            break;
    }
}

CTextItem::EHeaderRow CTextItem::HeaderRowOfType(char type)
{
    switch (type) {
        case 'T':
        case 'Y':
        case 'M':
            return EHeaderRow::Top;
        case 'F':
            return EHeaderRow::Footer;
        default:
            return EHeaderRow::None;
    }
}

// Needs a tune, which Place has checked. Offsets count from the left edge for L, from the left of
// the centred group for C, and from the right edge for R.
void CTextItem::PlaceInHeaderRow(CDrawingContext& dc, int mode, int w)
{
    // All modes but 0 share slot 1, just as in SetRowOffset.
    const int m = mode == 0 ? 0 : 1;
    const CHeaderRowPlan& plan = m_tune->HeaderRows(dc, mode, HeaderRowOf() == EHeaderRow::Footer);
    // An item that is not one of the tune's own stands alone at the tune's edges.
    const bool planned = m_inRowPlan[m];
    const long long offset = planned ? m_rowOffset[m] : 0;
    // An unplanned item is a group of its own, so it is centred by its own width.
    const long long centreWidth = planned ? plan.centreWidth : w;
    const long long tuneX = m_tune->GetX();
    // A row that needs more than the tune's width spreads past its right edge. With tune width 400
    // and 500 needed, a right-hand item 80 wide at offset 20 starts at 400 from the tune's left,
    // and a centred one at offset 30 in a group of 120 at 250 - 60 + 30 = 220.
    const long long box = std::max<long long>(m_tune->GetWidth(), planned ? plan.needed : 0);
    switch (m_alignment) {
        case 'L':
            m_left = ClampToInt(tuneX + offset);
            break;
        case 'C':
            m_left = ClampToInt(tuneX + box / 2 - centreWidth / 2 + offset);
            break;
        case 'R':
            m_left = ClampToInt(tuneX + box - offset - w);
            break;
        default:
            break;
    }
}

void CTextItem::PlaceAndDraw(CDrawingContext& dc, int page, int headerPage, int mode)
{
    if (dc.IsPrinting() && page != headerPage && m_type != 'F' && m_type != 'I') {
        return;
    }
    Place(dc, mode);
    if (!dc.IsPrinting()) {
        // Only what the paint reaches is drawn: a score may hold a great many texts. The ink may leave
        // the cell (a slanted face, a tall glyph), so a cell's height to spare on every side.
        const auto clamp = [](long long value) {
            return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
        };
        const long long spare = std::max<long long>(static_cast<long long>(m_bottom) - m_top, 1);
        const CRect reach{clamp(m_left - spare), clamp(m_top - spare), clamp(m_right + spare), clamp(m_bottom + spare)};
        if (!dc.RectVisible(reach)) {
            return;
        }
    }
    const COLORREF colour = static_cast<COLORREF>(m_colour);
    const COLORREF previousColour = dc.SetTextColor(colour);
    if (m_selected && !dc.IsPrinting() && mode == 0) {
        dc.FrameRect(GetRect(), colour, RGB(255, 255, 255));
    }
    const FontHandle previousFont = dc.SelectFont(m_font);
    dc.TextOut(m_left, m_top, m_text);
    dc.SelectFont(previousFont);
    dc.SetTextColor(previousColour);
}

// Ends right after the alignment letter, for example "Title",(T,L with no comma behind it. Take it
// before changing text, type or alignment: the line in the score still starts the old way, and the
// new prefix would not find it.
std::string CTextItem::Prefix() const
{
    std::string prefix = "\"";
    prefix += m_text;
    prefix += "\",(";
    prefix += m_type;
    prefix += ',';
    prefix += m_alignment;
    return prefix;
}

// Carries on from Prefix, so a line written here is found again by it. The fields follow the order
// SplitAttributes reads.
std::string CTextItem::FormatLine() const
{
    const auto number = [](long long value) { return std::to_string(value); };
    std::string line = Prefix();
    line += ',' + number(m_x);
    line += ',' + number(m_y);
    line += ',' + m_fontDesc.faceName;
    // Whole points only: 145 tenths is written as 14.
    line += ',' + number(m_fontDesc.height / 10);
    line += ',' + number(m_fontDesc.weight);
    line += ',' + number(m_fontDesc.italic ? 1 : 0);
    line += ',' + number(m_fontDesc.underline ? 1 : 0);
    line += ',' + number(m_fontDesc.pitchAndFamily);
    line += ',' + number(m_fontDesc.charSet);
    line += ',' + number(m_fontDesc.strikeOut ? 1 : 0);
    line += ',' + number(m_colour);
    line += ')';
    return line;
}

void CTextItem::SetFontAndWriteBack(const CFontDesc& fontDesc, CEditBuffer* scriptView, const std::string& prefix,
                                    int staffSize, int colour, CDrawingContext& dc)
{
    m_fontDesc = fontDesc;
    // The written line has no place for these fields, so they are cleared and an item read back
    // gets the same font.
    m_fontDesc.width = 0;
    m_fontDesc.escapement = 0;
    m_fontDesc.orientation = 0;
    m_fontDesc.outPrecision = 0;
    m_fontDesc.clipPrecision = 0;
    m_fontDesc.quality = 0;
    if (m_fontDesc.faceName.size() > MAX_FACE_LENGTH) {
        m_fontDesc.faceName.resize(MAX_FACE_LENGTH);
    }
    m_colour = colour;
    // Comes before the early returns below: the item takes its new font even when no line is
    // rewritten.
    CreateItemFont(dc, staffSize);
    if (m_tune) {
        // The rows were planned with the old font's widths.
        m_tune->ForgetHeaderRows();
    }
    if (!scriptView) {
        return;
    }
    const std::string& text = scriptView->GetText();
    // The first match is the one replaced. If the prefix or a closing parenthesis is not found,
    // the score text stays as it is.
    const std::size_t start = text.find(prefix);
    if (start == std::string::npos) {
        return;
    }
    const std::size_t paren = text.find(')', start);
    if (paren == std::string::npos) {
        return;
    }
    ReplaceRange(*scriptView, start, paren + 1, FormatLine());
}
