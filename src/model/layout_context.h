#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "model/font_set.h"
#include "model/glyph_box.h"

class CBar;
class CSymbolDictionary;

// The spacing percentage of a settings line is taken within 0 .. this, as the zoom is taken within
// its range, so that sums of spaces along a staff stay far from the int range.
inline constexpr int MAX_SPACING_PERCENTAGE = 1000;

// Integer arithmetic that cannot overflow for any staff size or number read from the text.
int ClampToInt(long long value);
// The leading decimal integer of a text (white space, sign, digits), clamped to the int range; 0 without digits.
int LeadingInteger(std::string_view text);

// What the layout of one score shares from tune to tune: fonts, surface, dictionary, sizes, and
// glyph measurements, which every symbol of a font repeats.
class CLayoutContext {
public:
    CLayoutContext(const CFontSet& fonts, CDrawingContext& dc, const CSymbolDictionary& dictionary, int staffSize,
                   int spacingPercentage, int bouncingBallSize);

    const CFontSet& fonts;
    CDrawingContext& dc;
    const CSymbolDictionary& dictionary;
    const int staffSize;
    const int spacingPercentage;
    const int bouncingBallSize;
    const bool printing;

    // The bar built just before on the same staff; cleared when a staff is complete.
    CBar* barBuiltBefore = nullptr;
    // The whole score text the staves are cut from, and where the bar being built begins in it.
    const char* scoreText = nullptr;
    std::size_t barTextOffset = 0;

    // value x size / 130.
    int Units(int value) const;
    // percentage x (value x size / 130) / 100.
    int PercentUnits(int value) const;

    CSize Cell(FontHandle font, unsigned char code);
    const CGlyphBox& Box(FontHandle font, unsigned char code);

private:
    struct Entry {
        bool haveCell = false;
        bool haveBox = false;
        CSize cell;
        CGlyphBox box;
    };
    Entry& EntryOf(FontHandle font, unsigned char code);

    std::unordered_map<FontHandle, std::unique_ptr<std::array<Entry, 256>>> m_glyphs;
};
