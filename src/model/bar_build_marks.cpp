/*
 * Positions the marks that hang on a neighbouring symbol, and attaches in-line texts. A mark that
 * belongs to the following symbol is finished by Complete once that symbol has its place; the
 * others are set against the symbol before them. Fermatas, marks under a note and repeat signs get
 * width 0, so they take no room in the line of symbols. Overhang below the staff is reported to
 * the staff when there is one.
 */
#include "model/bar_build_state.h"

#include <algorithm>
#include <utility>

#include "model/staff_tokens.h"
#include "model/text_item.h"
#include "model/tune.h"

// Called while s is being placed, with last as the symbol just before it. The position, anchor and
// space before of s must already be set, because the waiting mark copies its place from them.
void CBarBuildState::Complete(CMusicSymbol& s, CMusicSymbol* last)
{
    if (!last) {
        return;
    }
    switch (last->m_category) {
        case CAT_TIES:
            // For a tie m_inkX holds the far end of the curve, not the left edge of a glyph; m_x
            // holds the near end.
            last->m_inkX = s.m_anchorX;
            last->m_endNote = &s;
            s.m_tieEnd = true;
            last->m_y = std::max(last->m_y, s.m_y + s.m_inkTop - StaffSpace());
            break;
        case CAT_PIOB_OVERNEXT:
        case CAT_PIOB_UNDERNEXT:
        case CAT_PIOB_UNDERNEXT_CAMACH:
            last->m_x = s.m_anchorX - last->m_cellWidth / 2;
            last->m_y = s.m_y;
            last->m_anchorX = s.m_anchorX;
            last->m_inkX = last->m_x + last->m_inkLeft;
            last->m_endNote = &s;
            s.m_dependent = last;
            if (last->m_category != CAT_PIOB_OVERNEXT && staff) {
                const int inkBottom = s.GetInkBottom();
                const int markTop = s.m_y + last->m_inkTop;
                // If the ink of the note reaches down to 52 and the mark starts at 48, the staff
                // is asked for the overlap of 4 plus three units of clearance.
                if (inkBottom > markTop) {
                    staff->RaiseBottomOverhang(inkBottom - markTop + ctx.Units(3));
                }
            }
            break;
        case CAT_SIGN:
            last->m_x = s.m_x + s.m_spaceBefore;
            // Rests the ink of the sign on the ink of the symbol. With s at y 100 and ink top 20,
            // a sign with ink top 2 and ink height 10 gets y 108, so its ink runs from 110 to 120.
            last->m_y = s.m_y + s.m_inkTop - last->m_inkHeight - last->m_inkTop;
            last->m_anchorX = s.m_anchorX;
            last->m_inkX = last->m_x + last->m_inkLeft;
            last->m_endNote = &s;
            s.m_dependent = last;
            break;
        default:
            return;
    }
    // The text was anchored when its mark was first placed, before the final position was known,
    // so it has to follow the mark here.
    if (last->m_inLineText) {
        last->m_inLineText->SetAnchor(last->m_anchorX, last->m_y);
    }
}

void CBarBuildState::PlaceFermata(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    // PlaceDot follows this link to reach the note when a dot comes after the fermata.
    s.m_linkedNote = last ? last : previousNote;
    s.m_y = y;
    if (!last) {
        s.m_x = currentX;
    } else {
        s.m_x = last->m_anchorX - s.m_cellWidth / 2;
        // Clear of the ink of the symbol it stands over and of the two before it.
        const CMusicSymbol* under = last;
        for (int i = 0; i < 3 && under; ++i, under = under->m_previousSymbol) {
            if (s.GetInkBox().Intersects(under->GetInkBox())) {
                // The bottom of the fermata's ink ends three units above the top of the ink it ran
                // into.
                s.m_y = under->m_y + under->m_inkTop - ctx.Units(3) - s.m_inkTop - s.m_inkHeight;
            }
        }
    }
    s.m_anchorX = s.m_x + s.m_cellWidth / 2;
    s.m_inkX = s.m_x + s.m_inkLeft;
    s.m_width = 0;
    s.m_height = s.m_cellHeight;
}

void CBarBuildState::PlaceUnderPrevious(CMusicSymbol& s, CMusicSymbol* last)
{
    s.m_y = y;
    if (!last) {
        s.m_x = currentX;
    } else {
        s.m_linkedNote = last;
        // A cell 30 wide under an anchor at 100 starts at 90, and its own anchor, two thirds
        // along, lies at 110.
        s.m_x = last->m_anchorX - s.m_cellWidth / 3;
        const int markTop = s.m_y + s.m_inkTop;
        const int inkBottom = last->GetInkBottom();
        if (inkBottom > markTop && staff) {
            staff->RaiseBottomOverhang(inkBottom - markTop + ctx.Units(3));
        }
    }
    s.m_anchorX = s.m_x + 2 * (s.m_cellWidth / 3);
    s.m_inkX = s.m_x + s.m_inkLeft;
    s.m_width = 0;
    s.m_height = s.m_cellHeight;
}

void CBarBuildState::PlaceRepeatSign(CMusicSymbol& s, CMusicSymbol* last)
{
    s.m_y = y;
    if (!last) {
        s.m_x = currentX;
    } else {
        s.m_linkedNote = last;
        // The playable symbol remembers the word as 1 for fine and 2 for coda.
        if ((s.m_name == "fine" || s.m_name == "coda") && lastPlayable) {
            lastPlayable->m_fineOrCoda = s.m_name == "fine" ? 1 : 2;
        }
        s.m_x = last->m_x + last->m_spaceBefore + last->m_spaceAfter + last->m_cellWidth;
    }
    s.m_anchorX = s.m_x + s.m_cellWidth / 2;
    s.m_inkX = s.m_x + s.m_inkLeft;
    s.m_width = 0;
    s.m_height = s.m_cellHeight;
}

void CBarBuildState::PlaceTimeLine(CMusicSymbol& s, CMusicSymbol* last)
{
    s.m_x = currentX;
    s.m_y = y;
    s.m_anchorX = s.m_x + s.m_cellWidth / 2;
    s.m_inkX = s.m_x + s.m_inkLeft;
    if (s.m_category == CAT_START_TIMELINE) {
        // Only the 'bis label stands in the line of symbols; other labels ride above it.
        if (s.m_name == "'bis") {
            s.m_width = s.m_cellWidth;
            s.m_height = s.m_cellHeight;
        }
        return;
    }
    // An end takes its cell width in the line whatever its name, unlike a start. The link stays
    // null when the end opens the bar.
    s.m_linkedNote = last;
    ApplyTimeLineEnd(s.m_timeLineFlags);
    s.m_width = s.m_cellWidth;
    s.m_height = s.m_cellHeight;
}

// Expects a quoted text, a comma and a list closed by a parenthesis. From "Slow",(I,x) it cuts
// Slow and (I,x), keeping both parentheses. A token of another shape, or an item whose type is not
// I, leaves the symbol without text.
void CBarBuildState::AttachInLineText(CMusicSymbol& s, std::string_view token)
{
    if (!tune) {
        return;
    }
    const std::size_t close = token.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= token.size() || token[close + 1] != ',') {
        return;
    }
    const std::size_t paren = token.find(')', close + 2);
    if (paren == std::string_view::npos) {
        return;
    }
    auto item = CTextItem::Build(ctx.dc, token.substr(1, close - 1), token.substr(close + 2, paren - close - 1), tune,
                                 ctx.staffSize);
    if (item->GetType() != 'I') {
        return;
    }
    // The symbol only borrows the item, and the tune owns it. The pointer is taken before the move
    // empties the local owner, and it stays valid when the tune's list grows.
    s.m_inLineText = item.get();
    item->SetAnchor(s.m_anchorX, s.m_y);
    tune->m_textItems.push_back(std::move(item));
}
