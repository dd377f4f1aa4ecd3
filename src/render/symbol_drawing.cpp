#include "render/symbol_drawing.h"

#include <string_view>

#include "language/categories.h"
#include "model/layout_context.h"
#include "model/music_symbol.h"
#include "model/text_item.h"
#include "model/time_line_flags.h"
#include "model/tune.h"
#include "platform/drawing_context.h"
#include "render/connecting_marks.h"

namespace {

// The reference note head of music font 3, drawn with its ledger line over beamed high A notes.
constexpr unsigned char REFERENCE_HEAD_GLYPH = 77;

bool IsConnectingMark(int category)
{
    return category == CAT_RUNS_OF_3 || category == CAT_TIES || category == CAT_RUNS_OF_3_END ||
           category == CAT_TIES_END;
}

bool IsBarLine(int category)
{
    return category == CAT_START_SECTION || category == CAT_END_SECTION || category == CAT_BAR;
}

// Bar symbols that are nothing but their bar lines; the repeats and the double bar also draw their
// glyph, which carries the repeat dots.
bool IsPlainBarLine(const std::string& name) { return name == "!I" || name == "I!" || name == "!" || name == "!t"; }

bool IsMelody(int category) { return category == CAT_MELODY_RIGHT_TAIL || category == CAT_MELODY_LEFT_TAIL; }

bool HasJoinedTail(const CMusicSymbol& symbol)
{
    return IsMelody(symbol.GetCategory()) && (symbol.GetTail() == TAIL_L || symbol.GetTail() == TAIL_R);
}

void DrawChar(CDrawingContext& dc, long long x, long long y, unsigned char code)
{
    const char text[1] = {static_cast<char>(code)};
    dc.TextOut(ClampToInt(x), ClampToInt(y), std::string_view(text, 1));
}

// The note a mark under a note is measured against: the linked note for a mark under the previous
// symbol, the end note for a mark under the next one.
const CMusicSymbol* NoteAbove(const CMusicSymbol& symbol)
{
    switch (symbol.GetCategory()) {
        case CAT_PIOB_UNDERPREV:
            return symbol.GetLinkedNote();
        case CAT_PIOB_UNDERNEXT:
        case CAT_PIOB_UNDERNEXT_CAMACH:
            return symbol.GetEndNote();
        default:
            return nullptr;
    }
}

void DrawTimeLinesOver(CDrawingContext& dc, const CMusicSymbol& symbol, COLORREF colour)
{
    const std::uint16_t flags = symbol.GetTimeLineFlags();
    if ((flags & TL_BIS) != 0) {
        DrawTimeLineSegment(dc, symbol, ETimeLine::Bis, colour);
    }
    if ((flags & ~TL_BIS) != 0) {
        DrawTimeLineSegment(dc, symbol, ETimeLine::Ordinary, colour);
    }
}

void DrawGlyph(CDrawingContext& dc, CMusicSymbol& symbol, COLORREF colour)
{
    const int category = symbol.GetCategory();
    const FontHandle font = symbol.GetGlyphFont();
    const unsigned char glyph = symbol.GetGlyphCode();

    const FontHandle previousFont = dc.SelectFont(font);
    const long long w = dc.GetCharWidth(glyph);
    const long long left = static_cast<long long>(symbol.GetX()) + symbol.GetSpaceBefore();
    long long top = symbol.GetY();

    if (const CMusicSymbol* note = NoteAbove(symbol)) {
        // The mark's ink starts 3/130 of the staff size below the note's ink.
        const long long d = static_cast<long long>(note->GetInkTop()) + note->GetInkHeight();
        const long long t = symbol.GetInkTop();
        if (d > t) {
            top += static_cast<long long>(symbol.GetSize()) * 3 / 130 - t + d;
        }
    }

    if (HasJoinedTail(symbol)) {
        if (symbol.GetPitch() == PITCH_HA) {
            // Beamed high A notes carry no ledger of their own: the reference head brings it,
            // centred on the note's cell.
            dc.SelectFont(symbol.GetNoteHeadFont());
            const long long m = dc.GetCharWidth(REFERENCE_HEAD_GLYPH);
            DrawChar(dc, left - (m / 2 - w / 2), symbol.GetY(), REFERENCE_HEAD_GLYPH);
        }
        DrawFlags(dc, symbol, colour);
    }

    dc.SelectFont(font);
    DrawChar(dc, left, top, glyph);

    if (IsMelody(category) && symbol.GetLinkedNote()) {
        DrawBeam(dc, symbol, colour);
    }
    dc.SelectFont(previousFont);
}

}  // namespace

void DrawSymbol(CDrawingContext& dc, CMusicSymbol& symbol, const CDrawStyle& style)
{
    const int category = symbol.GetCategory();
    const COLORREF colour = symbol.IsHighlighted() ? style.hiliteColour : RGB(0, 0, 0);

    if (dc.IsPrinting()) {
        if (CTextItem* text = symbol.GetInLineText()) {
            const CTune* tune = text->GetTune();
            text->PlaceAndDraw(dc, style.page, tune ? tune->GetHeaderPage() : 1, 0);
        }
    }

    if (symbol.GetGlyphFont() == 0) {
        if (IsConnectingMark(category)) {
            DrawTieOrRunBracket(dc, symbol, colour);
        }
        DrawTimeLinesOver(dc, symbol, colour);
        return;
    }

    const COLORREF previousColour = dc.SetTextColor(colour);
    if (IsBarLine(category)) {
        DrawBarLine(dc, symbol, colour);
        if (IsPlainBarLine(symbol.GetName())) {
            DrawTimeLinesOver(dc, symbol, colour);
            return;
        }
    }
    if (category == CAT_END_TIMELINE) {
        DrawTimeLineEnd(dc, symbol, ETimeLine::Ordinary, colour);
        DrawTimeLinesOver(dc, symbol, colour);
        return;
    }
    if (category == CAT_END_TIMELINE_BIS) {
        DrawTimeLineEnd(dc, symbol, ETimeLine::Bis, colour);
        DrawTimeLinesOver(dc, symbol, colour);
        return;
    }

    DrawGlyph(dc, symbol, colour);
    dc.SetTextColor(previousColour);
    DrawTimeLinesOver(dc, symbol, colour);
}
