/*
 * Draws the marks that join or divide notes: staff lines, bar lines, flags, beams, ties, run
 * brackets and time lines. Apart from the arc and its numeral, everything is a filled rectangle
 * whose measures come from the staff or from the symbol's bar font. The functions keep no state
 * between calls; they read positions that must already be laid out, and those that look up a
 * symbol's staff draw nothing when it has none.
 */
#include "render/connecting_marks.h"

#include <algorithm>
#include <string_view>

#include "language/categories.h"
#include "model/glyph_box.h"
#include "model/layout_context.h"
#include "model/music_symbol.h"
#include "model/staff.h"
#include "model/tie_arc.h"
#include "platform/drawing_context.h"

namespace {

constexpr unsigned char THIN_BAR_GLYPH = 33;
constexpr unsigned char THICK_BAR_GLYPH = 34;
constexpr unsigned char END_BAR_GLYPH = 35;
constexpr std::string_view BIS_NAME = "'bis";
// Flag and beam levels the staff has metrics for: eighths, sixteenths, thirty-seconds.
constexpr int LEVEL_COUNT = 3;

// Coordinates are computed wide, so that no layout value, however large, can overflow on the way.
CRect Rect(long long left, long long top, long long right, long long bottom)
{
    return CRect{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
}

// The beam level of a value: how often 8 doubles up to it (8 gives 0, 16 gives 1, 32 gives 2).
int LevelOf(int value)
{
    int level = 0;
    // The wide type keeps the doubling from overflowing for a value near the top of int. A value
    // of 32 passes 16 and 32 and gives 2; anything below 16 gives 0.
    for (long long reach = 16; reach <= value; reach *= 2) {
        ++level;
    }
    return level;
}

bool HasJoinedTail(const CMusicSymbol& note) { return note.GetTail() == TAIL_L || note.GetTail() == TAIL_R; }

int BarWidth(CDrawingContext& dc, FontHandle barFont, unsigned char code)
{
    const int width = MeasureGlyphBox(dc, barFont, code).inkWidth;
    // A glyph that measures no ink still yields a bar one unit wide, so the line does not vanish.
    return width == 0 ? 1 : width;
}

// Measures of one kind of time line: th is the thickness of the horizontal bar, hw and hh are the
// ink size of its hook, hx and hy the offset of the hook's ink from the symbol's position.
struct CTimeLineMetrics {
    long long th = 0;
    long long hw = 0;
    long long hh = 0;
    long long hx = 0;
    long long hy = 0;
};

CTimeLineMetrics MetricsOf(const CStaff& staff, ETimeLine line)
{
    const CGlyphBox& bar = line == ETimeLine::Bis ? staff.GetBisLineBar() : staff.GetTimeLineBar();
    const CGlyphBox& hook = line == ETimeLine::Bis ? staff.GetBisLineHook() : staff.GetTimeLineHook();
    return CTimeLineMetrics{bar.inkHeight, hook.inkWidth, hook.inkHeight, hook.inkLeft, hook.inkTop};
}

bool IsOfKind(const CMusicSymbol& symbol, ETimeLine line)
{
    // Comparing the two tests makes any name other than the bis name count as the ordinary kind.
    return (symbol.GetName() == BIS_NAME) == (line == ETimeLine::Bis);
}

// The short upright at the left end of a time line, at the start symbol's x; y is the drawing
// symbol's y, since the line runs at the height of the symbols under it.
void DrawStartHook(CDrawingContext& dc, const CMusicSymbol& start, long long y, const CTimeLineMetrics& m,
                   COLORREF colour)
{
    const long long sx = start.GetX();
    dc.FillRect(Rect(sx, y + m.hy, sx + m.th, y + m.hy + m.hh - m.th), colour);
}

}  // namespace

void DrawStaffLines(CDrawingContext& dc, const CStaff& staff)
{
    const long long thickness = staff.GetLineThickness();
    // At least 1, so the lines stay clear of the staff's edges even at thickness 1, where halving
    // gives 0.
    const long long inset = thickness / 2 == 0 ? 1 : thickness / 2;
    const long long left = static_cast<long long>(staff.GetX()) + inset;
    const long long right = static_cast<long long>(staff.GetX()) + staff.GetWidth() - inset;
    for (const int line : staff.GetStaffLines()) {
        dc.FillRect(Rect(left, line, right, line + thickness), RGB(0, 0, 0));
    }
}

void DrawBarLine(CDrawingContext& dc, const CMusicSymbol& symbol, COLORREF colour)
{
    const CStaff* staff = symbol.GetStaff();
    if (!staff) {
        return;
    }
    const std::string& name = symbol.GetName();
    const bool thinOnly = name == "!" || name == "!!";
    const bool startRepeat = name == "I!" || name == "I!''";
    const bool endRepeat = name == "!I" || name == "''!I";
    if (!thinOnly && !startRepeat && !endRepeat && name != "!t") {
        return;
    }
    const FontHandle barFont = symbol.GetBarFont();
    const long long w = BarWidth(dc, barFont, THIN_BAR_GLYPH);
    const long long w1 = BarWidth(dc, barFont, THICK_BAR_GLYPH);
    const long long w2 = w;
    const long long w3 = BarWidth(dc, barFont, END_BAR_GLYPH);
    // The bars run from the upper edge of the first staff line to the lower edge of the fifth, so
    // the staff must hold five lines.
    const long long top = staff->GetStaffLines()[0];
    const long long bottom = static_cast<long long>(staff->GetStaffLines()[4]) + staff->GetLineThickness();
    // Bars that open a cell are placed from L, past the space before the symbol; bars that close
    // it are placed back from R.
    const long long L = static_cast<long long>(symbol.GetX()) + symbol.GetSpaceBefore();
    const long long R = static_cast<long long>(symbol.GetX()) + symbol.GetWidth();
    const auto fill = [&](long long left, long long right) { dc.FillRect(Rect(left, top, right, bottom), colour); };

    if (name == "!") {
        fill(L, L + w);
    } else if (name == "!t") {
        fill(R - w3, R);
    } else if (startRepeat) {
        // The thin bar stands half a thick width clear of the thick one.
        fill(L, L + w1);
        const long long thinLeft = L + w1 + w1 / 2;
        fill(thinLeft, thinLeft + w2);
    } else if (endRepeat) {
        fill(R - w1, R);
        // With R 100, a thick width of 6 and a thin width of 2, the thick bar covers 94 to 100 and
        // the thin one 89 to 91.
        fill(R - w1 - w1 / 2 - w2, R - w1 - w1 / 2);
    } else {
        fill(L, L + w);
        // The second bar of the pair goes to the left of L, into the space before: with L 50 and w
        // 2 the bars cover 50 to 52 and 47 to 49.
        fill(L - w / 2 - w, L - w / 2);
    }
}

void DrawFlags(CDrawingContext& dc, const CMusicSymbol& note, COLORREF colour)
{
    const CStaff* staff = note.GetStaff();
    if (!staff || !HasJoinedTail(note)) {
        return;
    }
    const long long ix = note.GetInkX();
    const long long y = note.GetY();
    // One flag for each halving down to 8: 32 draws levels 2, 1 and 0, while 4 draws none. A 64
    // starts at level 3, for which there are no metrics; skipping that level instead of stopping
    // still draws the lower three.
    for (int v = note.GetValue(); v / 8 >= 1; v /= 2) {
        const int level = LevelOf(v);
        if (level >= LEVEL_COUNT) {
            continue;
        }
        const CGlyphBox& m = staff->GetFlagMetrics()[static_cast<std::size_t>(level)];
        if (note.GetTail() == TAIL_R) {
            dc.FillRect(Rect(ix - m.inkLeft, y + m.inkTop, ix + m.inkWidth + 1, y + m.inkTop + m.inkHeight + 1),
                        colour);
        } else {
            dc.FillRect(Rect(ix - m.inkWidth, y + m.inkTop, ix + 1, y + m.inkTop + m.inkHeight), colour);
        }
    }
}

void DrawBeam(CDrawingContext& dc, const CMusicSymbol& note, COLORREF colour)
{
    const CStaff* staff = note.GetStaff();
    const CMusicSymbol* linked = note.GetLinkedNote();
    if (!staff || !linked) {
        return;
    }
    const long long ix = note.GetInkX();
    const long long lx = linked->GetInkX();
    const long long y = note.GetY();
    // The smaller value decides, so only the beams both notes share are drawn: a 16 linked to a 32
    // gets two.
    for (int v = std::min(note.GetValue(), linked->GetValue()); v / 8 >= 1; v /= 2) {
        const int level = LevelOf(v);
        if (level >= LEVEL_COUNT) {
            continue;
        }
        const CGlyphBox& m = staff->GetFlagMetrics()[static_cast<std::size_t>(level)];
        // The beam is level, at this note's height, and runs from the linked note to this one, so
        // the linked note has to be the left one of the pair.
        dc.FillRect(Rect(lx - m.inkLeft, y + m.inkTop, ix + 1, y + m.inkTop + m.inkHeight + 1), colour);
    }
}

void DrawTieOrRunBracket(CDrawingContext& dc, CMusicSymbol& symbol, COLORREF colour)
{
    if (!symbol.HasMarkPoints() || symbol.GetX() == 0) {
        return;
    }
    // The arc is computed on the symbol first, which is why the symbol is not const; the polygon
    // then reads its mark points.
    ComputeTieArc(symbol);
    dc.Polygon(symbol.GetMarkPoints(), colour);

    const int category = symbol.GetCategory();
    if (category != CAT_RUNS_OF_3 && category != CAT_RUNS_OF_3_END) {
        return;
    }
    // The numeral stands over the middle of the arc: its ink ends half the arc's thickness above
    // the arc's nominal top, which lies above the drawn crest, so it never touches the arc.
    const long long size = symbol.GetSize();
    // Both measures scale from a size of 130, where a is 18 and b is 4. The lower bound matters
    // for small sizes: at 10, b would otherwise be 0.
    const long long a = std::max(1LL, size * 18 / 130);
    const long long b = std::max(1LL, size * 4 / 130);
    const long long x0 = symbol.GetX();
    const long long x1 = symbol.GetEndX();
    const long long left = x0 + (x1 - x0) / 2 - symbol.GetInkWidth() / 2;
    // The text is placed by its top, so the ink's own offset and height come off too. With y 200,
    // a 18, b 4, ink top 5 and ink height 20 the text goes at 155 and its ink covers 160 to 180.
    const long long top =
        static_cast<long long>(symbol.GetY()) - a - b / 2 - symbol.GetInkTop() - symbol.GetInkHeight();
    const FontHandle previousFont = dc.SelectFont(symbol.GetTextFont());
    const COLORREF previousColour = dc.SetTextColor(colour);
    // There is no terminating null, so the view below is given its length of 1 explicitly.
    const char numeral[1] = {static_cast<char>(symbol.GetGlyphCode())};
    dc.TextOut(ClampToInt(left), ClampToInt(top), std::string_view(numeral, 1));
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

void DrawTimeLineSegment(CDrawingContext& dc, const CMusicSymbol& symbol, ETimeLine line, COLORREF colour)
{
    const CStaff* staff = symbol.GetStaff();
    if (!staff) {
        return;
    }
    const CTimeLineMetrics m = MetricsOf(*staff, line);
    const long long x = symbol.GetX();
    const long long y = symbol.GetY();
    const CMusicSymbol* previous = symbol.GetPreviousSymbol();
    // The segment right after a start symbol also draws that symbol's hook, provided both belong
    // to the same kind of line.
    if (previous && previous->GetCategory() == CAT_START_TIMELINE && IsOfKind(*previous, line)) {
        DrawStartHook(dc, *previous, y, m, colour);
    }
    // Covers the symbol's full width, so that segments over adjoining symbols meet without a gap.
    dc.FillRect(Rect(x, y + m.hy, x + symbol.GetWidth(), y + m.hy + m.th), colour);
}

void DrawTimeLineEnd(CDrawingContext& dc, const CMusicSymbol& symbol, ETimeLine line, COLORREF colour)
{
    const CStaff* staff = symbol.GetStaff();
    if (!staff) {
        return;
    }
    const CTimeLineMetrics m = MetricsOf(*staff, line);
    const long long x = symbol.GetX();
    const long long y = symbol.GetY();
    const CMusicSymbol* linked = symbol.GetLinkedNote();
    const CMusicSymbol* previous = symbol.GetPreviousSymbol();
    if (linked && linked->GetCategory() == CAT_START_TIMELINE && previous && IsOfKind(*previous, line)) {
        DrawStartHook(dc, *linked, y, m, colour);
    }
    if (linked) {
        // The line runs from the right edge of the linked symbol to where the closing hook's ink
        // begins. Without a linked symbol only the closing hook is drawn.
        const long long from = static_cast<long long>(linked->GetX()) + linked->GetWidth();
        dc.FillRect(Rect(from, y + m.hy, x + m.hx, y + m.hy + m.th), colour);
    }
    // With y 100, hy -40, hh 20 and th 2 the upright covers 60 to 78, the same height as the start
    // hook.
    dc.FillRect(Rect(x + m.hx, y + m.hy, x + m.hx + m.hw, y + m.hy + m.hh - m.th), colour);
}
