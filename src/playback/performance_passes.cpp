// The order in which the bars of a tune are heard: repeats, 'bis sections, endings for other parts,
// dal segno and da capo.

#include <algorithm>
#include <limits>

#include "language/categories.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/time_line_flags.h"
#include "model/tune.h"
#include "playback/performance_build.h"

namespace {

// Turns a tune into bars in the order they are heard. BuildTune goes through the sections,
// BuildSection walks the bars of one section and jumps back for 'bis parts and repeats, and
// BuildBarEvents sounds the symbols of one bar; the last two talk to each other through the flags
// of CWalk. Tempo and beat are kept in the builder and carry over from bar to bar, so the bars
// have to be built in the order of hearing. Once the sections stand, TransferEndings,
// DropFirstEndings and DaCapo rework the finished lists, in that order.
constexpr std::size_t NO_BAR = std::numeric_limits<std::size_t>::max();
constexpr std::string_view START_REPEAT = "I!''";
constexpr std::string_view END_REPEAT = "''!I";
constexpr std::string_view BIS = "'bis";

template <class Test>
bool SectionHolds(const CSection& section, Test test)
{
    return FindSymbol(section, test) != nullptr;
}

bool BarHoldsName(const CBar& bar, std::string_view name)
{
    return FindSymbol(bar, [&](const CMusicSymbol& symbol) { return symbol.GetName() == name; }) != nullptr;
}

bool StaffHoldsDaCapoAlFine(const CStaff& staff)
{
    return FindSymbol(staff, [](const CMusicSymbol& symbol) {
               return symbol.GetCategory() == CAT_SIGN_REPEAT && symbol.GetName() == "dacapoalfine";
           }) != nullptr;
}

bool IsFirstEnding(const CSoundEvent& event) { return (event.timeLineFlags & TL_FIRST) != 0; }

}  // namespace

// Where the walk through a section stands.
struct CTuneBuilder::CWalk {
    // Goes to 2 at the end sign of a repeat and never back, so a section is repeated once at most.
    int pass = 1;
    // In pass 2 this is a gate: symbols stay silent until it opens at the start sign, or at once
    // in a bar without one.
    bool startRepeatSeen = false;
    bool endRepeatSeen = false;
    // At 2 the end of a 'bis part no longer sends the walk back; entering the second pass sets it
    // to 1 again, so the part is doubled there too.
    int bisPass = 1;
    bool bisSeen = false;
    // Raised by BuildBarEvents and cleared by BuildSection when it jumps back.
    bool bisEndReached = false;
    // Worked out on entering pass 2; while it is set, first endings are silent in that pass.
    bool secondEndingPresent = false;
    int part = 1;
    bool segnoMode = false;
    int dalSegnoPass = 1;
};

// With the sign in the second section and the dal segno in the third, the sections are heard as 1,
// 2, 3, 2, 3 and then 4. The replayed sections are built anew rather than copied, because dal
// segno pass 2 can choose other notes and the variation tempo.
std::vector<CSectionPerformance> CTuneBuilder::BuildTune(const CTune& tune)
{
    std::vector<CSectionPerformance> performances;
    const auto& sections = tune.GetSections();
    int part = 1;
    bool segnoMode = false;
    bool daCapoStop = false;
    std::size_t segnoStart = 0;
    for (std::size_t i = 0; i < sections.size() && !daCapoStop; ++i) {
        const CSection& section = *sections[i];
        // The start follows the current section until one holds a sign, then stays put until the
        // dal segno has been played.
        if (!segnoMode) {
            segnoStart = i;
            segnoMode = SectionHolds(section, [](const CMusicSymbol& s) { return s.GetCategory() == CAT_SIGN; });
        }
        // A stop reported here ends the loop after this round, so the sections behind a da capo al
        // fine are not built.
        performances.push_back(BuildSection(section, part, segnoMode, 1, daCapoStop));
        if (segnoMode && SectionHolds(section, [](const CMusicSymbol& s) { return s.GetName() == "dalsegno"; })) {
            segnoMode = false;
            for (std::size_t j = segnoStart; j <= i; ++j) {
                performances.push_back(BuildSection(*sections[j], part, true, 2, daCapoStop));
            }
        }
        ++part;
    }
    // The order matters: transferred endings have to be in place, and events set aside put back
    // into their lists, before first endings are filtered out, and the da capo copies what is left
    // after both.
    TransferEndings(tune, performances);
    DropFirstEndings(performances);
    if (tune.IsDaCapo()) {
        DaCapo(performances);
    }
    return performances;
}

// The accidentals in the first bar of a staff act as its key: they are applied to a copy of the
// tune's map, and the bars of the staff start from that copy. Accidentals in later bars change
// only the map of their own bar.
CPitchMap CTuneBuilder::KeyMapOf(const CStaff& staff) const
{
    CPitchMap keyMap = m_pitchMap;
    if (!staff.GetBars().empty()) {
        for (const auto& symbol : staff.GetBars().front()->GetSymbols()) {
            if (symbol->GetCategory() == CAT_NOTE_CHANGE) {
                ApplyAccidental(*symbol, keyMap);
            }
        }
    }
    return keyMap;
}

CSectionPerformance CTuneBuilder::BuildSection(const CSection& section, int part, bool segnoMode, int dalSegnoPass,
                                               bool& daCapoStop)
{
    // The bars of all staves in one row, so that a repeat or a 'bis part may start on one staff
    // and end on another and a jump is just a new index.
    struct CBarPlace {
        const CBar* bar;
        std::size_t staff;
        bool lastOfStaff;
    };
    const auto& staves = section.GetStaves();
    std::vector<CBarPlace> places;
    std::vector<bool> staffEndsDaCapo(staves.size(), false);
    std::size_t barCount = 0;
    for (const auto& staff : staves) {
        barCount += staff->GetBars().size();
    }
    places.reserve(barCount);
    for (std::size_t s = 0; s < staves.size(); ++s) {
        const auto& bars = staves[s]->GetBars();
        for (std::size_t b = 0; b < bars.size(); ++b) {
            places.push_back({bars[b].get(), s, b + 1 == bars.size()});
        }
        staffEndsDaCapo[s] = StaffHoldsDaCapoAlFine(*staves[s]);
    }

    CSectionPerformance performance;
    // A pass holds each bar once, or twice where a 'bis part is played again.
    performance.passes.reserve(2);
    performance.passes.emplace_back().bars.reserve(places.size());
    CWalk walk;
    walk.part = part;
    walk.segnoMode = segnoMode;
    walk.dalSegnoPass = dalSegnoPass;
    std::size_t repeatStart = NO_BAR;
    std::size_t bisStart = NO_BAR;
    // The bar heard last is remembered by its indexes, since a pointer would dangle when a list of
    // passes or bars grows.
    std::size_t previousPass = 0;
    std::size_t previousBar = NO_BAR;
    CPitchMap keyMap;
    bool enteringStaff = true;

    // Each bar is walked at most four times: a 'bis part twice in each of the two passes.
    std::size_t i = 0;
    while (i < places.size()) {
        const CBarPlace& place = places[i];
        if (enteringStaff) {
            keyMap = KeyMapOf(*staves[place.staff]);
        }
        // Without a start sign the repeat goes back to the first bar of the section; the 'bis
        // start below has the same default.
        if (repeatStart == NO_BAR) {
            repeatStart = i;
        }
        if (bisStart == NO_BAR) {
            bisStart = i;
        }
        // Copies from before the bar is built; comparing them afterwards shows whether this very
        // bar raised the flag and is therefore the place to jump back to.
        const bool bisSeenBefore = walk.bisSeen;
        const bool startRepeatSeenBefore = walk.startRepeatSeen;
        // The bar heard before, not the one written before: after a jump back it is the bar the
        // walk left. Its last gracenotes may shorten the first note of this one.
        const CBarEvents* previous =
            previousBar == NO_BAR ? nullptr : &performance.passes[previousPass].bars[previousBar];
        CBarEvents events = BuildBarEvents(*place.bar, keyMap, walk, previous);
        performance.passes.back().bars.push_back(std::move(events));
        previousPass = performance.passes.size() - 1;
        previousBar = performance.passes.back().bars.size() - 1;

        std::size_t next = i + 1;
        bool moved = false;
        if (!bisSeenBefore && walk.bisSeen) {
            bisStart = i;
        }
        // With 'bis in bar 4 and its end in bar 5, the bars are heard as 4, 5, 4, 5. Setting
        // bisPass to 2 keeps the end mark from sending the walk back for ever.
        if (walk.bisEndReached) {
            walk.bisEndReached = false;
            walk.bisSeen = false;
            walk.bisPass = 2;
            next = bisStart;
            moved = true;
        }
        if (!startRepeatSeenBefore && walk.startRepeatSeen) {
            repeatStart = i;
        }
        // Bars 0 to 3 with the start sign in bar 1 and the end sign in bar 3 give a first pass of
        // 0, 1, 2, 3 and a second of 1, 2, 3. The test for pass 1 keeps the end sign from starting
        // a third.
        if (walk.endRepeatSeen && walk.pass == 1) {
            walk.bisEndReached = false;
            walk.bisSeen = false;
            walk.bisPass = 1;
            performance.passes.emplace_back().bars.reserve(places.size());
            walk.secondEndingPresent =
                SectionHolds(section, [](const CMusicSymbol& s) { return (s.GetTimeLineFlags() & TL_SECOND) != 0; });
            // Closes the gate again, so that symbols in front of the start sign are not heard a
            // second time.
            walk.startRepeatSeen = false;
            walk.endRepeatSeen = false;
            walk.pass = 2;
            next = repeatStart;
            moved = true;
        }
        // A bar that sends the walk back does not stop it, so a repeat ending on this staff is
        // played out before the da capo takes over.
        if (!moved && place.lastOfStaff && staffEndsDaCapo[place.staff]) {
            daCapoStop = true;
            break;
        }
        // A walk moved back keeps the key of the staff it left until it enters the next staff.
        enteringStaff = !moved && next < places.size() && places[next].staff != place.staff;
        i = next;
    }
    return performance;
}

// Builds one bar and reports through the walk what it met. Breaking out of the loop cuts the bar
// short at a 'bis end or repeat end; the symbols behind that point get their turn when the bar is
// walked again.
CBarEvents CTuneBuilder::BuildBarEvents(const CBar& bar, const CPitchMap& keyMap, CWalk& walk,
                                        const CBarEvents* previous)
{
    CBarEvents events(keyMap, bar.IsCodaSection());
    // Room for a note and a gracenote a symbol, so that an ordinary bar does not grow its list again and again.
    events.Reserve(2 * bar.GetSymbols().size());
    // Pass 2 may begin in a bar without a start sign, the default first bar; then there is nothing
    // to wait for and the bar sounds from its first symbol.
    if (walk.pass == 2 && !walk.startRepeatSeen && !BarHoldsName(bar, START_REPEAT)) {
        walk.startRepeatSeen = true;
    }
    for (const auto& owned : bar.GetSymbols()) {
        CMusicSymbol& symbol = *owned;
        const int category = symbol.GetCategory();
        // Time signatures, tempos and accidentals take effect before the question whether the
        // symbol sounds, so they also count inside an ending that is silent in this pass.
        if (category == CAT_TIME_SIGNATURE) {
            ApplyTimeSignature(symbol.GetName());
        } else if (category == CAT_TEMPO) {
            ApplyTempoToken(symbol.GetName());
        } else if (category == CAT_NOTE_CHANGE) {
            ApplyAccidental(symbol, events.Map());
        }
        // Breaking here leaves an end sign later in the same bar unread, so the 'bis part is
        // played twice before the repeat begins.
        if (category == CAT_END_TIMELINE_BIS && walk.bisPass == 1) {
            walk.bisEndReached = true;
            break;
        }
        const std::string& name = symbol.GetName();
        const bool sounds = ShouldSound(symbol.GetTimeLineFlags(), walk.pass, walk.part, walk.secondEndingPresent,
                                        walk.segnoMode, walk.dalSegnoPass);
        if (walk.pass == 1) {
            if (sounds) {
                Sound(symbol, events, previous, walk.dalSegnoPass);
            }
            if (name == START_REPEAT) {
                walk.startRepeatSeen = true;
            }
            if (name == END_REPEAT) {
                walk.endRepeatSeen = true;
                break;
            }
        } else if (walk.startRepeatSeen) {
            if (sounds) {
                Sound(symbol, events, previous, walk.dalSegnoPass);
            }
        } else if (name == START_REPEAT) {
            walk.startRepeatSeen = true;
        }
        if (name == BIS) {
            walk.bisSeen = true;
        }
    }
    return events;
}

// An ending written in one section can belong to other parts. Its notes are sounded again into the
// second pass of those parts, at the same bar position; a part that was not built, has no second
// pass or has fewer bars is passed over.
void CTuneBuilder::TransferEndings(const CTune& tune, std::vector<CSectionPerformance>& performances)
{
    const auto forOtherPart = [](const CMusicSymbol& symbol) {
        return (symbol.GetTimeLineFlags() & TL_OTHER_PARTS) != 0;
    };
    for (const auto& section : tune.GetSections()) {
        // Bars are counted from 0 across the section's staves: the position names the same bar in the target part.
        std::size_t barIndex = 0;
        ForEachBar(*section, [&](const CBar& bar) {
            const std::size_t position = barIndex++;
            // The first marked symbol decides the target parts for the whole bar.
            const CMusicSymbol* marker = FindSymbol(bar, forOtherPart);
            if (!marker) {
                return;
            }
            for (const int part : TargetParts(marker->GetTimeLineFlags())) {
                // Parts count from 1 and performances from 0: part 2 is performances[1].
                const std::size_t target = static_cast<std::size_t>(part - 1);
                if (target >= performances.size() || performances[target].passes.size() != 2) {
                    continue;
                }
                std::vector<CBarEvents>& bars = performances[target].passes[1].bars;
                if (position >= bars.size()) {
                    continue;
                }
                const CBarEvents* previous = position > 0 ? &bars[position - 1] : nullptr;
                bars[position].ReplaceEnding([&](CBarEvents& events) {
                    ForEachSymbol(bar, [&](CMusicSymbol& symbol) {
                        if (forOtherPart(symbol)) {
                            // Dal segno pass 1 times these notes by the tune tempo, not the
                            // variation tempo.
                            Sound(symbol, events, previous, 1);
                        }
                    });
                });
            }
        });
    }
    // Runs over all bars, touched or not; the later steps edit and read only the main list, so
    // events still set aside would be lost to them.
    for (CSectionPerformance& performance : performances) {
        for (CPass& pass : performance.passes) {
            for (CBarEvents& events : pass.bars) {
                events.PutBackSetAside();
            }
        }
    }
}

// ShouldSound lets a first ending into pass 2 when the section has no second ending. Those events
// are there while TransferEndings works and go now; a section with a single pass keeps its first
// ending.
void CTuneBuilder::DropFirstEndings(std::vector<CSectionPerformance>& performances)
{
    for (CSectionPerformance& performance : performances) {
        if (performance.passes.size() != 2) {
            continue;
        }
        for (CBarEvents& events : performance.passes[1].bars) {
            std::vector<CSoundEvent>& list = events.EditEvents();
            list.erase(std::remove_if(list.begin(), list.end(), IsFirstEnding), list.end());
        }
    }
}

// Collects the events from the start of the tune up to the fine, or up to the coda mark and then
// from the coda section, and appends them to the last bar. The marked event itself is still
// collected; the first event with another name, or the end of the bar, closes the mark.
void CTuneBuilder::DaCapo(std::vector<CSectionPerformance>& performances)
{
    enum { NO_MARK = 0, FINE_MARK = 1, CODA_MARK = 2 };
    bool copying = true;
    bool inMark = false;
    bool done = false;
    int markKind = NO_MARK;
    std::string markName;
    std::vector<CSoundEvent> collection;
    for (const CSectionPerformance& performance : performances) {
        for (const CPass& pass : performance.passes) {
            for (const CBarEvents& events : pass.bars) {
                for (const CSoundEvent& event : events.Events()) {
                    const int mark = event.symbol ? event.symbol->GetFineOrCoda() : NO_MARK;
                    if (mark != NO_MARK) {
                        inMark = true;
                        markName = event.name;
                        markKind = mark;
                    } else if (events.IsCodaSection()) {
                        copying = true;
                    }
                    if (inMark && event.name != markName) {
                        if (markKind == FINE_MARK) {
                            done = true;
                            break;
                        }
                        inMark = false;
                        copying = false;
                    } else if (copying) {
                        collection.push_back(event);
                    }
                }
                if (done) {
                    break;
                }
                if (markKind == FINE_MARK) {
                    done = true;
                    break;
                }
                if (markKind == CODA_MARK) {
                    inMark = false;
                    copying = false;
                }
                markKind = NO_MARK;
            }
            if (done) {
                break;
            }
        }
        if (done) {
            break;
        }
    }

    // Without a fine the coda belongs after the replay only, so it is removed from the first
    // hearing; the collection already holds its copies. This has to precede the append, because
    // the last bar may be a coda bar and clearing it later would wipe the replay.
    if (!done) {
        for (CSectionPerformance& performance : performances) {
            for (CPass& pass : performance.passes) {
                for (CBarEvents& events : pass.bars) {
                    if (events.IsCodaSection()) {
                        events.EditEvents().clear();
                    }
                }
            }
        }
    }
    if (performances.empty() || collection.empty()) {
        return;
    }
    CPass& lastPass = performances.back().passes.back();
    // A last section without bars still needs one to carry the replay.
    if (lastPass.bars.empty()) {
        lastPass.bars.emplace_back(m_pitchMap, false);
    }
    CBarEvents& last = lastPass.bars.back();
    for (CSoundEvent& event : collection) {
        last.Append(std::move(event));
    }
}
