/*
 * Makes the music fonts and the text font of a score, all derived from one height. CreateFontSet
 * first settles that height by trial on music font 1, then makes the other fonts at the height
 * found, so a caller has to go on with the H it gets back. Measuring needs the font selected in
 * the drawing context, and the previous one is put back before the measured font may be deleted.
 */
#include "render/font_set_builder.h"

#include <string>

#include "platform/messages.h"

namespace {

constexpr const char* TEXT_FACE = "Times New Roman";

CFontDesc MusicFontDesc(int n, int height, int width)
{
    CFontDesc desc;
    desc.height = height;
    desc.width = width;
    desc.weight = FW_NORMAL;
    desc.charSet = SYMBOL_CHARSET;
    desc.outPrecision = OUT_TT_PRECIS;
    desc.quality = 1;
    desc.pitchAndFamily = 4;
    desc.faceName = "TLV" + std::to_string(n);
    return desc;
}

void ReportMissing(const std::string& face)
{
    ShowMessage("Could not load the " + face + " font!\nInstall this font to proceed.");
}

int AverageCharWidth(CDrawingContext& dc, FontHandle font)
{
    const FontHandle previous = dc.SelectFont(font);
    const int width = dc.GetTextMetrics().aveCharWidth;
    dc.SelectFont(previous);
    return width;
}

// Every music font is condensed or widened by Hx / H against its own natural width.
FontHandle CreateScaled(CDrawingContext& dc, int n, int H, int Hx, FontHandle natural)
{
    if (Hx == 0 || H == 0 || natural == 0) {
        return natural;
    }
    // With H 130, Hx 65 and a natural average width of 60, the new width is 65 * 60 / 130 = 30.
    // The natural font has to be measured before it is deleted, and the caller must not use its
    // handle afterwards.
    const long long width = static_cast<long long>(Hx) * AverageCharWidth(dc, natural) / H;
    dc.DeleteFont(natural);
    return dc.CreateFont(MusicFontDesc(n, H, static_cast<int>(width)));
}

}  // namespace

int MeasureStaffGlyph(CDrawingContext& dc, FontHandle font)
{
    const FontHandle previous = dc.SelectFont(font);
    dc.GetTextMetrics();
    CGlyphMetrics metrics;
    int height = 0;
    if (dc.GetGlyphMetrics(33, metrics)) {
        height = metrics.blackBoxY;
    }
    dc.SelectFont(previous);
    // A glyph that cannot be measured counts as 1 high, which is no multiple of 4, so
    // CreateFontSet goes on lowering H instead of accepting a height of 0.
    return height < 1 ? 1 : height;
}

int StaffGlyphHeightAt(CDrawingContext& dc, int H)
{
    const FontHandle font = dc.CreateFont(MusicFontDesc(1, H, 0));
    if (font == 0) {
        return 0;
    }
    const int height = MeasureStaffGlyph(dc, font);
    dc.DeleteFont(font);
    return height;
}

void DestroyFontSet(CDrawingContext& dc, CFontSet& set)
{
    for (FontHandle& font : set.fonts) {
        if (font != 0) {
            dc.DeleteFont(font);
            // Zeroing the slot keeps a second call from deleting the same font again.
            font = 0;
        }
    }
}

bool CreateFontSet(CDrawingContext& dc, int& H, int Hx, CFontSet& set)
{
    // The set must come in holding live handles or zeros, since its old fonts are deleted here.
    DestroyFontSet(dc, set);
    bool complete = true;

    // The staff glyph must be a multiple of 4 high so that its four spaces are equal whole units.
    const int requested = H;
    FontHandle first = dc.CreateFont(MusicFontDesc(1, H, 0));
    // A staff 42 high fails with 42 % 4 = 2, so H drops by one and the font is made anew until the
    // staff fits, at 40 for instance. A font that cannot be made ends the loop with handle 0.
    while (first != 0 && MeasureStaffGlyph(dc, first) % 4 != 0) {
        dc.DeleteFont(first);
        if (H <= 1) {
            // A font that never gives a whole staff keeps the height asked for.
            H = requested;
            first = dc.CreateFont(MusicFontDesc(1, H, 0));
            break;
        }
        --H;
        first = dc.CreateFont(MusicFontDesc(1, H, 0));
    }
    first = CreateScaled(dc, 1, H, Hx, first);
    if (first == 0) {
        ReportMissing("TLV1");
        complete = false;
    }
    set.MusicSlot(1) = first;

    for (int n = 2; n <= 8; ++n) {
        const FontHandle font = CreateScaled(dc, n, H, Hx, dc.CreateFont(MusicFontDesc(n, H, 0)));
        if (font == 0) {
            ReportMissing("TLV" + std::to_string(n));
            complete = false;
        }
        set.MusicSlot(n) = font;
    }

    CFontDesc text;
    // Text follows the height settled above, not the one asked for: H 130 gives 18, H 100 gives
    // 13.
    text.height = static_cast<int>(static_cast<long long>(H) * 18 / 130);
    text.weight = FW_BOLD;
    text.charSet = ANSI_CHARSET;
    text.outPrecision = OUT_TT_PRECIS;
    text.quality = 1;
    text.pitchAndFamily = 4;
    text.faceName = TEXT_FACE;
    set.TextSlot() = dc.CreateFont(text);
    if (set.TextSlot() == 0) {
        ReportMissing(TEXT_FACE);
        complete = false;
    }
    return complete;
}
