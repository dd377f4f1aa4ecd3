/*
 * Scales lengths to the staff size, reads integers from text and remembers glyph measurements.
 * Products are formed in long long and clamped, so extreme sizes stop at the int limits instead of
 * wrapping. Cell and Box share one entry per character, and each measures only on its first
 * request.
 */
#include "model/layout_context.h"

#include <algorithm>
#include <climits>

#include "language/symbol_dictionary.h"
#include "platform/drawing_context.h"

int ClampToInt(long long value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int LeadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Further digits are skipped, which keeps the product inside long long; a value this large
        // is clamped anyway.
        if (value < 1LL << 40) {
            value = value * 10 + (text[i] - '0');
        }
    }
    return ClampToInt(negative ? -value : value);
}

CLayoutContext::CLayoutContext(const CFontSet& fontSet, CDrawingContext& surface, const CSymbolDictionary& dict,
                               int size, int percentage, int ballSize)
    : fonts(fontSet),
      dc(surface),
      dictionary(dict),
      staffSize(size),
      spacingPercentage(std::clamp(percentage, 0, MAX_SPACING_PERCENTAGE)),
      bouncingBallSize(ballSize),
      printing(surface.IsPrinting())
{
}

int CLayoutContext::Units(int value) const { return ClampToInt(static_cast<long long>(value) * staffSize / 130); }

int CLayoutContext::PercentUnits(int value) const
{
    // Units rounds before the percentage is taken: value 25 at staffSize 65 gives 12, and 50
    // percent of that gives 6.
    return ClampToInt(static_cast<long long>(spacingPercentage) * Units(value) / 100);
}

CLayoutContext::Entry& CLayoutContext::EntryOf(FontHandle font, unsigned char code)
{
    // Tables are made on first use and never removed, so a reference returned by Box lasts as long
    // as the context.
    auto& table = m_glyphs[font];
    if (!table) {
        table = std::make_unique<std::array<Entry, 256>>();
    }
    return (*table)[code];
}

CSize CLayoutContext::Cell(FontHandle font, unsigned char code)
{
    Entry& entry = EntryOf(font, code);
    if (!entry.haveCell) {
        entry.cell = MeasureGlyphCell(dc, font, code);
        entry.haveCell = true;
    }
    return entry.cell;
}

const CGlyphBox& CLayoutContext::Box(FontHandle font, unsigned char code)
{
    Entry& entry = EntryOf(font, code);
    if (!entry.haveBox) {
        entry.box = MeasureGlyphBox(dc, font, code);
        entry.haveBox = true;
    }
    return entry.box;
}
