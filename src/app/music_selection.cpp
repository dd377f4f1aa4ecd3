/*
 * Decides which symbols a rectangle takes in and sets their highlight flags. The state lives in
 * the symbols alone, so each call walks the tunes afresh. IsHit is the one test for a hit, and
 * RedrawBox gives the wider area a repaint must cover. ClearAll, Update and HighlightHits call
 * changed after the flag has flipped, and only for symbols whose flag did flip; changed may be
 * empty.
 */
#include "app/music_selection.h"

#include <algorithm>

#include "language/categories.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"

namespace MusicSelection {

namespace {

// A negative width or height is allowed: x 100 with width -20 gives 80 to 100 once normalised.
CRect Box(int x, int y, int width, int height) { return CRect{x, y, x + width, y + height}.Normalized(); }

bool IsConnectingMark(int category)
{
    return category == CAT_RUNS_OF_3 || category == CAT_TIES || category == CAT_RUNS_OF_3_END ||
           category == CAT_TIES_END;
}

bool IsCellMark(int category)
{
    switch (category) {
        case CAT_START_TIMELINE:
        case CAT_FERMATA:
        case CAT_PIOB_OVERNEXT:
        case CAT_PIOB_UNDERPREV:
        case CAT_PIOB_UNDERNEXT:
        case CAT_PIOB_UNDERNEXT_CAMACH:
        case CAT_SIGN:
        case CAT_SIGN_REPEAT:
            return true;
        default:
            return false;
    }
}

CRect Union(const CRect& a, const CRect& b)
{
    return CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

template <typename Visit>
void ForEachSymbolInArea(const CTuneList& tunes, const CRect& area, Visit visit)
{
    ForEachStaff(tunes, [&](const CStaff& staff) {
        if (!staff.GetRect().Intersects(area)) {
            return;
        }
        ForEachBar(staff, [&](const CBar& bar) {
            if (bar.GetRect().Intersects(area)) {
                ForEachSymbol(bar, visit);
            }
        });
    });
}

}  // namespace

bool IsHit(const CMusicSymbol& symbol, const CRect& rect)
{
    // A drag up or to the left gives a rectangle with its sides swapped.
    const CRect band = rect.Normalized();
    if (Box(symbol.GetX(), symbol.GetY(), symbol.GetWidth(), symbol.GetHeight()).Intersects(band)) {
        return true;
    }
    const int category = symbol.GetCategory();
    if (IsConnectingMark(category)) {
        if (const CMusicSymbol* linked = symbol.GetLinkedNote()) {
            // Across, the mark's own start to end; down, the cell of its linked note. With x 100,
            // end 160, note y 40 and cell height 20 this is 100 to 160 by 40 to 60, wherever the
            // mark's own box lies.
            const CRect stretch =
                CRect{symbol.GetX(), linked->GetY(), symbol.GetEndX(), linked->GetY() + linked->GetCellHeight()}
                    .Normalized();
            if (stretch.Intersects(band)) {
                return true;
            }
        }
    }
    if (IsCellMark(category) &&
        Box(symbol.GetX(), symbol.GetY(), symbol.GetCellWidth(), symbol.GetCellHeight()).Intersects(band)) {
        return true;
    }
    return false;
}

CRect RedrawBox(const CMusicSymbol& symbol)
{
    CRect box = Box(symbol.GetX(), symbol.GetY(), symbol.GetWidth(), symbol.GetHeight());
    box = Union(box, Box(symbol.GetX(), symbol.GetY(), symbol.GetCellWidth(), symbol.GetCellHeight()));
    box = Union(box, symbol.GetInkBox().Normalized());
    if (const CMusicSymbol* linked = symbol.GetLinkedNote()) {
        box =
            Union(box, CRect{symbol.GetX(), linked->GetY(), symbol.GetEndX(), linked->GetY() + linked->GetCellHeight()}
                           .Normalized());
        box = Union(box, Box(linked->GetX(), linked->GetY(), linked->GetCellWidth(), linked->GetCellHeight()));
    }
    if (symbol.HasMarkPoints()) {
        for (const CPoint& p : symbol.GetMarkPoints()) {
            // A point at 0,0 is left out; taken in, it would stretch the box to the layout's
            // origin.
            if (p.x != 0 || p.y != 0) {
                box = Union(box, CRect{p.x, p.y, p.x + 1, p.y + 1});
            }
        }
    }
    if (const CStaff* staff = symbol.GetStaff()) {
        // Beams, stems and time lines reach from the note up into the staff's room above.
        box.top = std::min(box.top, staff->GetY());
        // The box is thus at least as tall as the staff: a note at 250 to 280 on a staff at 200
        // with height 120 gives 200 to 320, and 198 to 322 with the margin below.
        box.bottom = std::max(box.bottom, staff->GetY() + staff->GetHeight());
    }
    // Smoothed edges reach a little beyond the measured boxes.
    return CRect{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
}

void ClearAll(const CTuneList& tunes, const CChanged& changed)
{
    ForEachSymbol(tunes, [&](CMusicSymbol& symbol) {
        if (symbol.IsHighlighted()) {
            symbol.SetHighlighted(false);
            if (changed) {
                changed(symbol);
            }
        }
    });
}

void Update(const CTuneList& tunes, const CRect& area, const CRect& band, const CChanged& changed)
{
    const CRect normalArea = area.Normalized();
    // The area has to cover the old band as well as the new one. If a band shrinks from 200 to
    // 120, a symbol at 150 is cleared only when its staff and bar still meet the area.
    ForEachSymbolInArea(tunes, normalArea, [&](CMusicSymbol& symbol) {
        const bool hit = IsHit(symbol, band);
        if (hit != symbol.IsHighlighted()) {
            symbol.SetHighlighted(hit);
            if (changed) {
                changed(symbol);
            }
        }
    });
}

void HighlightHits(const CTuneList& tunes, const CRect& rect, const CChanged& changed)
{
    ForEachSymbol(tunes, [&](CMusicSymbol& symbol) {
        // Testing the flag first skips the geometry for symbols already highlighted.
        if (!symbol.IsHighlighted() && IsHit(symbol, rect)) {
            symbol.SetHighlighted(true);
            if (changed) {
                changed(symbol);
            }
        }
    });
}

int CountHighlighted(const CTuneList& tunes)
{
    int count = 0;
    ForEachSymbol(tunes, [&](CMusicSymbol& symbol) { count += symbol.IsHighlighted() ? 1 : 0; });
    return count;
}

}  // namespace MusicSelection
