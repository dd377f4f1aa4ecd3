/*
 * Gives notes and other symbols their place in the line at currentX, with the space before and
 * after them. Placing a symbol can also change an earlier one: a dot takes back its note's space
 * after, and a high A widens the gracenote group before it. Whenever the width of an earlier
 * symbol changes, currentX moves by the same amount, so that the widths still add up to the
 * position. None of these methods advances currentX past the symbol just placed.
 */
#include "model/bar_build_state.h"

#include "language/symbol_dictionary.h"

namespace {

bool IsBeamableTail(int tail) { return tail == TAIL_L || tail == TAIL_R; }

// Embellishments, gracenotes, strikes and cadences: the gracenote groups a note may follow.
bool IsGraceGroup(int c)
{
    return c == CAT_EMBELISHMENTS || c == CAT_GRACENOTES || c == CAT_STRIKES || c == CAT_CADENCE;
}

bool TakesPercentBefore(int c) { return IsGraceGroup(c) || c == CAT_REST; }

bool TakesPercentAfter(int c) { return CBarBuildState::IsMelody(c) || c == CAT_DOTS || c == CAT_NOTE_CHANGE; }

}  // namespace

// The dictionary value is scaled in one of two ways depending on the category. The categories
// scaled by percent before a symbol differ from those scaled after it, so the two lookups cannot
// share one test.
int CBarBuildState::SpaceBefore(int category) const
{
    const int value = ctx.dictionary.SpaceBefore(category);
    return TakesPercentBefore(category) ? ctx.PercentUnits(value) : ctx.Units(value);
}

int CBarBuildState::SpaceAfter(int category) const
{
    const int value = ctx.dictionary.SpaceAfter(category);
    return TakesPercentAfter(category) ? ctx.PercentUnits(value) : ctx.Units(value);
}

void CBarBuildState::GracenoteSpacing(CMusicSymbol& s, const CMusicSymbol* last) const
{
    // Gracenotes sit close after a note that still has its full space after.
    if (!TakesPercentBefore(s.m_category) || !last) {
        return;
    }
    const int c = last->m_category;
    // Comparing with the full value finds out whether the space is still there. If so, it already
    // separates the two symbols and the second space is dropped. The caller must have set the
    // space before and must compute the width afterwards. Rests are treated the same way as
    // gracenotes.
    if ((IsMelody(c) || c == CAT_DOTS || c == CAT_NOTE_CHANGE) && last->m_spaceAfter == SpaceAfter(c)) {
        s.m_spaceBefore = 0;
    }
}

void CBarBuildState::PlaceBeamable(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    // The beam joins the nearest earlier melody note, reached through ties.
    CMusicSymbol* note = previousNote;
    while (note && !IsMelody(note->m_category)) {
        note = note->m_linkedNote;
    }
    // Without two beamable tails the note gets no link here. PlaceRun relies on these links to
    // find its three notes.
    if (note && IsBeamableTail(note->m_tail) && IsBeamableTail(s.m_tail)) {
        s.m_linkedNote = note;
    }
    int reference = 0;
    if (s.m_pitch == PITCH_HA) {
        // High A's ledger line needs the width of a full head; a gracenote group before it makes room.
        reference = ReferenceHeadWidth();
        if (last && IsGraceGroup(last->m_category)) {
            // With a reference width of 12 and ink 8 wide, the note starts 2 further right and the
            // group before it grows by 2.
            const int d = (reference - s.m_inkWidth) / 2;
            currentX += d;
            last->m_width += d;
        }
    }
    s.m_x = currentX;
    s.m_y = y;
    s.m_spaceBefore = SpaceBefore(s.m_category);
    s.m_spaceAfter = SpaceAfter(s.m_category);
    s.m_inkX = s.m_x + s.m_spaceBefore + s.m_inkLeft;
    s.m_anchorX = s.m_x + s.m_spaceBefore + (s.m_inkLeft + s.m_inkWidth) / 2;
    const int glyphWidth = s.m_pitch == PITCH_HA ? reference : s.m_inkLeft + s.m_inkWidth;
    s.m_width = s.m_spaceBefore + glyphWidth + s.m_spaceAfter;
    s.m_height = s.m_cellHeight;
    // Comes last because a waiting tie or mark reads the position, anchor and spacing set above.
    Complete(s, last);
}

void CBarBuildState::PlaceDefault(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    s.m_x = currentX;
    s.m_y = y;
    s.m_spaceBefore = SpaceBefore(s.m_category);
    s.m_spaceAfter = SpaceAfter(s.m_category);
    GracenoteSpacing(s, last);
    if (s.m_pitch == PITCH_HA && last && IsGraceGroup(last->m_category)) {
        const int d = (ReferenceHeadWidth() - s.m_inkWidth) / 2;
        currentX += d;
        last->m_width += d;
    }
    s.m_anchorX = s.m_x + s.m_spaceBefore + s.m_cellWidth / 2;
    Complete(s, last);
    if (previousNote &&
        (previousNote->m_category == CAT_MELODY_RIGHT_TAIL || previousNote->m_category == CAT_MELODY_LEFT_TAIL)) {
        // Replaces the space chosen above, even the zero from GracenoteSpacing. The width and ink
        // position are computed after it and so include it.
        s.m_spaceBefore = ctx.Units(4);
    }
    s.m_width = s.m_spaceBefore + s.m_spaceAfter + s.m_cellWidth;
    s.m_height = s.m_cellHeight;
    s.m_inkX = s.m_x + s.m_spaceBefore + s.m_inkLeft;
}

void CBarBuildState::PlaceDot(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    CMusicSymbol* note = previousNote;
    // A fermata may stand between the note and its dot; the note is then the one the fermata is
    // linked to.
    if (last && last->m_category == CAT_FERMATA) {
        note = last->m_linkedNote;
    }
    // The dot takes the place of its note's space after.
    if (note && note->m_spaceAfter > 0) {
        // A note 20 wide with 6 after it shrinks to 14 and currentX goes back by 6. The space is
        // then zero, so it cannot be taken a second time.
        note->m_width -= note->m_spaceAfter;
        currentX -= note->m_spaceAfter;
        note->m_spaceAfter = 0;
    }
    s.m_x = currentX;
    s.m_y = y;
    s.m_spaceBefore = SpaceBefore(s.m_category);
    s.m_spaceAfter = SpaceAfter(s.m_category);
    s.m_anchorX = s.m_x + s.m_spaceBefore + s.m_cellWidth / 2;
    s.m_width = s.m_spaceBefore + s.m_cellWidth + s.m_spaceAfter;
    s.m_height = s.m_cellHeight;
    s.m_inkX = s.m_x + s.m_spaceBefore + s.m_inkLeft;
}
