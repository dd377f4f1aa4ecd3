/*
 * Places ties and runs of three, whose two ends are kept in m_x and m_inkX. Marks that close a
 * span look for its start in this bar, then in the bar built before it, and fall back to the
 * simpler form when there is none. The height comes from the highest melody note covered, less one
 * staff space. Searches and walks are remembered in the build state, so several end marks in one
 * bar do not repeat them. The marks take no width in the line of symbols.
 */
#include "model/bar_build_state.h"

#include <algorithm>

void CBarBuildState::PlaceConnectingMark(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    // The mark keeps its font for its numeral but is not drawn as a glyph.
    s.m_textFont = s.m_glyphFont;
    s.m_glyphFont = 0;
    s.m_barFont = 0;
    s.m_markPoints.assign(MARK_POINT_COUNT, CPoint{});
    s.m_linkedNote = previousNote ? previousNote : last;
    s.m_x = 0;
    s.m_inkX = 0;
    s.m_spaceBefore = 0;
    s.m_spaceAfter = 0;
    s.m_y = y;
    s.m_width = 0;
    s.m_height = 0;
    switch (s.m_category) {
        case CAT_RUNS_OF_3:
            PlaceRun(s);
            break;
        case CAT_TIES:
            // A tie that opens the bar starts at the last melody note of the bar before. Its far
            // end is filled in by Complete when the next note is placed.
            if (!s.m_linkedNote) {
                s.m_linkedNote = PreviousBarMelody();
            }
            if (s.m_linkedNote) {
                s.m_x = s.m_linkedNote->m_anchorX;
                s.m_y = y + s.m_linkedNote->m_inkTop - StaffSpace();
            }
            break;
        case CAT_RUNS_OF_3_END:
            // Without a start mark the run covers the last three linked notes instead.
            if (!PlaceSpan(s, last, false)) {
                PlaceRun(s);
            }
            break;
        case CAT_TIES_END:
            if (!PlaceSpan(s, last, true)) {
                // With the category changed to a plain tie, Complete will join it to the next
                // note. The link is set again because it may have fallen back to a symbol that is
                // not a note.
                s.m_category = CAT_TIES;
                s.m_linkedNote = previousNote;
                if (previousNote) {
                    s.m_x = previousNote->m_anchorX;
                    s.m_y = y + previousNote->m_inkTop - StaffSpace();
                }
            }
            break;
        default:
            break;
    }
}

// The links lead backwards, so first is the latest note and third the earliest. For anchors at 10,
// 30 and 50 the run goes from m_x 10 to m_inkX 50. With fewer than three linked notes the mark
// keeps the zero position it was given before.
void CBarBuildState::PlaceRun(CMusicSymbol& s)
{
    CMusicSymbol* first = s.m_linkedNote;
    if (!first || !first->m_linkedNote || !first->m_linkedNote->m_linkedNote) {
        return;
    }
    CMusicSymbol* second = first->m_linkedNote;
    CMusicSymbol* third = second->m_linkedNote;
    s.m_x = third->m_anchorX;
    s.m_inkX = first->m_anchorX;
    first->m_runMember = second->m_runMember = third->m_runMember = true;
    s.m_y = y + std::min({first->m_inkTop, second->m_inkTop, third->m_inkTop}) - StaffSpace();
}

CMusicSymbol* CBarBuildState::PreviousBarMelody()
{
    if (!previousMelodySearched) {
        // Set before the search, so that a bar without a melody note is not searched again either.
        previousMelodySearched = true;
        if (const CBar* before = ctx.barBuiltBefore) {
            const auto& symbols = before->GetSymbols();
            for (std::size_t i = symbols.size(); i-- > 0;) {
                if (IsMelody(symbols[i]->m_category)) {
                    previousMelody = symbols[i].get();
                    break;
                }
            }
        }
    }
    return previousMelody;
}

// Finds the last start mark of the wanted kind in the bar before, then the first symbol after it
// that joins the chain. An earlier start mark is not tried, so the start stays null if nothing
// suitable follows the last one.
CBarBuildState::PreviousBarSpan& CBarBuildState::PreviousBarStart(bool tie)
{
    PreviousBarSpan& span = tie ? previousTie : previousRun;
    if (span.searched) {
        return span;
    }
    span.searched = true;
    const CBar* before = ctx.barBuiltBefore;
    if (!before) {
        return span;
    }
    const int startCategory = tie ? CAT_TIES_START : CAT_RUNS_OF_3_START;
    const auto& symbols = before->GetSymbols();
    for (std::size_t i = symbols.size(); i-- > 0;) {
        if (symbols[i]->m_category != startCategory) {
            continue;
        }
        for (std::size_t j = i + 1; j < symbols.size(); ++j) {
            if (JoinsChain(symbols[j]->m_category)) {
                span.start = symbols[j].get();
                span.startIndex = j;
                break;
            }
        }
        break;
    }
    return span;
}

bool CBarBuildState::PlaceSpan(CMusicSymbol& s, CMusicSymbol* last, bool tie)
{
    const StartMark& mark = tie ? tieStart : runStart;
    CMusicSymbol* start = nullptr;
    PreviousBarSpan* previous = nullptr;
    // A start mark in this bar wins even while nothing follows it yet; the span then fails rather
    // than reaching into the bar before.
    if (mark.mark) {
        start = mark.follower;
    } else {
        previous = &PreviousBarStart(tie);
        start = previous->start;
    }
    if (!start || !last) {
        // Returns before s is changed, so the fallback works on the values PlaceConnectingMark has
        // set.
        return false;
    }
    s.m_spanStart = start;
    s.m_x = start->m_anchorX;
    s.m_inkX = last->m_anchorX;

    SpanCache& cache = tie ? tieSpan : runSpan;
    // Results gathered from another start do not apply to this span.
    if (cache.start != start) {
        cache = SpanCache{};
        cache.start = start;
    }
    bool haveTop = false;
    int minTop = 0;
    CMusicSymbol* firstNote = nullptr;
    const auto visit = [&](CMusicSymbol& member) {
        if (!IsMelody(member.m_category)) {
            return;
        }
        minTop = haveTop ? std::min(minTop, member.m_inkTop) : member.m_inkTop;
        haveTop = true;
        // The walk goes backwards, so this is the melody note nearest to the end mark, not the
        // first in the bar.
        if (!firstNote) {
            firstNote = &member;
        }
        if (!tie) {
            member.m_runMember = true;
        }
    };
    // Only what joined the chain since the last end mark of this span is new.
    for (CMusicSymbol* p = last; p && p != cache.walkedFrom; p = p->m_previousSymbol) {
        visit(*p);
        if (p == start) {
            break;
        }
    }
    if (cache.haveTop) {
        // If the earlier walk found a top of 8 and the new notes give 10, the span keeps 8, the
        // higher place, since y grows downwards.
        minTop = haveTop ? std::min(minTop, cache.minTop) : cache.minTop;
        haveTop = true;
    }
    if (!firstNote) {
        firstNote = cache.firstNote;
    }
    // Stored before the bar before is merged in, so the cache describes this bar's notes alone.
    cache.walkedFrom = last;
    cache.haveTop = haveTop;
    cache.minTop = minTop;
    cache.firstNote = firstNote;

    if (previous) {
        if (!previous->walked) {
            previous->walked = true;
            const auto& symbols = ctx.barBuiltBefore->GetSymbols();
            // Runs from the end of that bar down to and including the start symbol. The bar exists
            // here, because the start was found in it.
            for (std::size_t i = symbols.size(); i-- > previous->startIndex;) {
                CMusicSymbol& member = *symbols[i];
                if (!IsMelody(member.m_category)) {
                    continue;
                }
                previous->minTop = previous->haveTop ? std::min(previous->minTop, member.m_inkTop) : member.m_inkTop;
                previous->haveTop = true;
                if (!previous->firstNote) {
                    previous->firstNote = &member;
                }
                if (!tie) {
                    member.m_runMember = true;
                }
            }
        }
        if (previous->haveTop) {
            minTop = haveTop ? std::min(minTop, previous->minTop) : previous->minTop;
            haveTop = true;
        }
        if (!firstNote) {
            firstNote = previous->firstNote;
        }
    }
    if (tie && firstNote) {
        // Marks the note on which the tie ends, as Complete does for plain ties.
        firstNote->m_tieEnd = true;
    }
    // The flag tells a real top of 0 from no melody note at all; without one the mark sits one
    // staff space above y.
    s.m_y = y + (haveTop ? minTop : 0) - StaffSpace();
    return true;
}
