/*
 * Places one symbol on the page and keeps what hangs on it in step. Widen adds room in front of a
 * symbol, Move gives it a new x and ShiftDown a new y. Ordinary symbols shift by a distance and
 * pass it to FollowAnchor, which carries along the mark they position and the in-line texts. Ties,
 * runs, fermatas and similar marks take their place from the symbols they are linked to, so those
 * symbols must stand in their final place before the mark is moved.
 */
#include "model/music_symbol.h"

#include "language/categories.h"
#include "model/text_item.h"

CRect CMusicSymbol::GetInkBox() const
{
    const int left = m_x + m_spaceBefore + m_inkLeft;
    const int top = m_y + m_inkTop;
    return CRect{left, top, left + m_inkWidth, top + m_inkHeight};
}

// Expects this symbol's own anchor to be updated already, because the mark copies it. One level is
// followed: a dependent of the mark itself is not moved.
void CMusicSymbol::FollowAnchor(int shift)
{
    if (m_dependent) {
        // The mark moves as far as the anchor did, so a bar placed again without extra width leaves
        // it where it was even when this symbol's space before changed after the mark was placed.
        CMusicSymbol& mark = *m_dependent;
        mark.m_x += shift;
        mark.m_inkX += shift;
        mark.m_anchorX = m_anchorX;
        if (mark.m_inLineText) {
            mark.m_inLineText->SetAnchor(mark.m_anchorX, mark.m_y);
        }
    }
    if (m_inLineText) {
        m_inLineText->SetAnchor(m_anchorX, m_y);
    }
}

// m_x stays and the extra room goes in front of the ink. With x 100, space before 4 and ink left
// 2, d = 5 moves the ink from 106 to 111, and a width of 30 becomes 35.
void CMusicSymbol::Widen(int d)
{
    m_spaceBefore += d;
    m_inkX += d;
    m_anchorX += d;
    m_width += d;
    FollowAnchor(d);
}

namespace {

bool IsMarkFollowingNext(int category)
{
    return category == CAT_PIOB_OVERNEXT || category == CAT_PIOB_UNDERNEXT || category == CAT_PIOB_UNDERNEXT_CAMACH ||
           category == CAT_SIGN;
}

// The three notes of a run: the linked note and the two it is beamed back to.
bool RunNotes(const CMusicSymbol& mark, const CMusicSymbol*& first, const CMusicSymbol*& third)
{
    // The links lead backwards, so first is the latest note of the run and third the earliest. On
    // false, third is left untouched while first may already be set, so callers use them only on
    // true.
    first = mark.GetLinkedNote();
    if (!first || !first->GetLinkedNote() || !first->GetLinkedNote()->GetLinkedNote()) {
        return false;
    }
    third = first->GetLinkedNote()->GetLinkedNote();
    return true;
}

}  // namespace

void CMusicSymbol::Move(int x)
{
    const auto inkFromX = [this] { m_inkX = m_x + m_spaceBefore + m_inkLeft; };
    const auto shiftTo = [this](int newX) {
        const int shift = newX - m_x;
        m_x += shift;
        m_inkX += shift;
        m_anchorX += shift;
        return shift;
    };
    const CMusicSymbol* first = nullptr;
    const CMusicSymbol* third = nullptr;
    switch (m_category) {
        case CAT_RUNS_OF_3:
            if (RunNotes(*this, first, third)) {
                m_x = third->GetAnchorX();
                m_inkX = first->GetAnchorX();
            }
            break;
        case CAT_TIES:
            if (m_linkedNote) {
                m_x = m_linkedNote->m_anchorX;
            }
            if (m_endNote) {
                m_inkX = m_endNote->m_anchorX;
            }
            break;
        case CAT_RUNS_OF_3_END:
        case CAT_TIES_END:
            // A mark with a known start spans from there to its linked note; without one it is
            // placed like a run of three.
            if (m_spanStart) {
                m_x = m_spanStart->m_anchorX;
                if (m_linkedNote) {
                    m_inkX = m_linkedNote->m_anchorX;
                }
            } else if (RunNotes(*this, first, third)) {
                m_x = third->GetAnchorX();
                m_inkX = first->GetAnchorX();
            }
            break;
        case CAT_END_TIMELINE:
        case CAT_END_TIMELINE_BIS: {
            // Right after the nearest earlier symbol that takes room.
            const CMusicSymbol* before = m_linkedNote;
            while (before && before->m_width == 0 && before->m_height == 0) {
                before = before->m_previousSymbol;
            }
            if (before) {
                m_x = before->m_x + before->m_width;
                m_anchorX = m_x + m_cellWidth / 2;
                inkFromX();
            } else {
                shiftTo(x);
            }
            break;
        }
        case CAT_FERMATA:
            if (m_linkedNote) {
                // Both halves round alike, so the anchor lands exactly on the note's: anchor 150
                // and cell width 21 give x 140 and anchor 150.
                m_x = m_linkedNote->m_anchorX - m_cellWidth / 2;
                m_anchorX = m_x + m_cellWidth / 2;
                inkFromX();
            } else {
                shiftTo(x);
            }
            break;
        case CAT_PIOB_UNDERPREV:
            if (m_linkedNote) {
                m_x = m_linkedNote->m_x + m_linkedNote->m_spaceBefore + m_linkedNote->m_cellWidth / 2 - m_cellWidth / 3;
                m_anchorX = m_x + 2 * (m_cellWidth / 3);
                inkFromX();
            } else {
                shiftTo(x);
            }
            break;
        case CAT_SIGN_REPEAT:
            if (m_linkedNote) {
                m_x = m_linkedNote->m_x + m_linkedNote->m_spaceBefore + m_linkedNote->m_spaceAfter +
                      m_linkedNote->m_cellWidth;
                m_anchorX = m_x + m_cellWidth / 2;
                inkFromX();
            } else {
                shiftTo(x);
            }
            break;
        default:
            // A mark placed by the symbol after it stays with that symbol, which repositions it.
            if (IsMarkFollowingNext(m_category) && m_endNote) {
                break;
            }
            // FollowAnchor also updates the in-line text, so this path returns before the common
            // step below.
            FollowAnchor(shiftTo(x));
            return;
    }
    if (m_inLineText) {
        m_inLineText->SetAnchor(m_anchorX, m_y);
    }
}

void CMusicSymbol::ShiftDown(int d)
{
    m_y += d;
    if (m_inLineText) {
        m_inLineText->SetAnchor(m_anchorX, m_y);
    }
}
