#include "model/bar_builder.h"

#include <algorithm>
#include <array>

#include "language/categories.h"
#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/bar_source_map.h"
#include "model/layout_context.h"
#include "model/music_symbol.h"
#include "model/staff.h"
#include "model/text_item.h"
#include "model/time_line_flags.h"
#include "model/tune.h"
#include "platform/messages.h"

namespace {

constexpr std::string_view BEAT_SEPARATOR_TOKEN = "_rnc";
constexpr std::array<std::string_view, 3> REPEAT_WORDS = {"dalsegno", "dacapoalfine", "dacapoalcoda"};

struct TimeLineName {
    std::string_view name;
    std::uint16_t bit;
};
constexpr std::array<TimeLineName, 14> TIME_LINES = {{
    {"'1", TL_FIRST},
    {"'2", TL_SECOND},
    {"'22", TL_PART_2},
    {"'23", TL_PART_3},
    {"'24", TL_PART_4},
    {"'224", TL_PARTS_2_AND_4},
    {"'25", TL_PART_5},
    {"'26", TL_PART_6},
    {"'27", TL_PART_7},
    {"'28", TL_PART_8},
    {"'si", TL_SEGNO_FIRST},
    {"'do", TL_SEGNO_SECOND},
    {"'intro", TL_INTRO},
    {"'bis", TL_BIS},
}};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool IsMelody(int c) { return c == CAT_MELODY_NO_TAIL || c == CAT_MELODY_RIGHT_TAIL || c == CAT_MELODY_LEFT_TAIL; }

bool IsBeamableTail(int tail) { return tail == TAIL_L || tail == TAIL_R; }

// Embellishments, gracenotes, strikes and cadences: the gracenote groups a note may follow.
bool IsGraceGroup(int c)
{
    return c == CAT_EMBELISHMENTS || c == CAT_GRACENOTES || c == CAT_STRIKES || c == CAT_CADENCE;
}

bool TakesPercentBefore(int c) { return IsGraceGroup(c) || c == CAT_REST; }

bool TakesPercentAfter(int c) { return IsMelody(c) || c == CAT_DOTS || c == CAT_NOTE_CHANGE; }

bool IsBarLine(int c) { return c == CAT_START_SECTION || c == CAT_END_SECTION || c == CAT_BAR; }

bool JoinsChain(int c) { return c != CAT_BEAT_SEPARATOR && c != CAT_TEMPO; }

}  // namespace

bool NextBar(std::string_view& staffText, std::string& barText)
{
    if (staffText.empty()) {
        return false;
    }
    barText.clear();
    const std::size_t n = staffText.size();
    std::size_t i = 0;
    bool previousWasTab = false;
    for (; i < n && staffText[i] != '!'; ++i) {
        const char c = staffText[i];
        barText += c;
        if (c == '\t') {
            // A run of tabs is one beat separator.
            if (!previousWasTab) {
                barText += BEAT_SEPARATOR_TOKEN;
                barText += '\t';
            }
            previousWasTab = true;
        } else {
            previousWasTab = false;
        }
    }
    if (i < n) {
        barText += '!';
        ++i;
        if (i < n) {
            if (staffText[i] == '\'') {
                barText += staffText[i++];
                if (i < n) {
                    barText += staffText[i++];
                }
            } else if (staffText[i] == 'I' || staffText[i] == 't') {
                barText += staffText[i++];
            }
        }
    }
    const std::size_t end = RepeatWordsEnd(staffText, i);
    barText.append(staffText.substr(i, end - i));
    staffText.remove_prefix(end);
    return true;
}

std::size_t RepeatWordsEnd(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    std::size_t next = from;
    for (const std::string_view word : REPEAT_WORDS) {
        std::size_t q = next;
        while (q < text.size() && static_cast<unsigned char>(text[q]) <= 32) {
            ++q;
        }
        if (text.substr(q, word.size()) == word) {
            next = q + word.size();
            end = next;
        }
    }
    return end;
}

std::vector<std::string_view> BarTokens(std::string_view barText)
{
    std::vector<std::string_view> tokens;
    bool insideText = false;
    std::size_t start = 0;
    const auto flush = [&](std::size_t end) {
        if (end > start) {
            tokens.push_back(barText.substr(start, end - start));
        }
        start = end + 1;
    };
    for (std::size_t i = 0; i < barText.size(); ++i) {
        const char c = barText[i];
        if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && !insideText)) {
            flush(i);
            continue;
        }
        if (c == '"') {
            // A quote followed by a comma closes the text but not the item: its attributes follow.
            insideText = !insideText || (i + 1 < barText.size() && barText[i + 1] == ',');
        } else if (c == ')') {
            insideText = false;
        }
    }
    flush(barText.size());
    return tokens;
}

std::uint16_t TimeLineBit(std::string_view name)
{
    for (const TimeLineName& line : TIME_LINES) {
        if (line.name == name) {
            return line.bit;
        }
    }
    return 0;
}

void ApplyTimeLineEnd(std::uint16_t& flags)
{
    if ((flags & TL_BIS) != 0) {
        flags = static_cast<std::uint16_t>(flags & ~TL_BIS);
        // The 'bis line runs on over the endings that close inside it.
        if (flags != 0) {
            flags = TL_BIS;
        }
    } else {
        flags = 0;
    }
}

// The state of one bar while it is built: the current x, the previous-symbol chain and what the
// placement rules look up along it.
struct CBarBuildState {
    CBarBuildState(CLayoutContext& context, CBar& builtBar, CStaff* builtStaff, CTune* ownerTune,
                   std::uint16_t& runningFlags, int x, int barY)
        : ctx(context), bar(builtBar), staff(builtStaff), tune(ownerTune), flags(runningFlags), currentX(x), y(barY)
    {
        bar.m_x = x;
        bar.m_y = barY;
    }

    void Run(std::string_view barText);

private:
    // The nearest start mark (18 or 20) along the chain and the chain member that followed it.
    struct StartMark {
        CMusicSymbol* mark = nullptr;
        CMusicSymbol* follower = nullptr;
    };
    // What earlier end marks already gathered of a span, so that each symbol is visited once.
    struct SpanCache {
        const CMusicSymbol* start = nullptr;
        const CMusicSymbol* walkedFrom = nullptr;
        bool haveTop = false;
        int minTop = 0;
        CMusicSymbol* firstNote = nullptr;
    };
    // The part of a span that lies in the bar built just before.
    struct PreviousBarSpan {
        bool searched = false;
        CMusicSymbol* start = nullptr;
        std::size_t startIndex = 0;
        bool walked = false;
        bool haveTop = false;
        int minTop = 0;
        CMusicSymbol* firstNote = nullptr;
    };

    std::unique_ptr<CMusicSymbol> BuildSymbol(std::string_view token, CMusicSymbol* previousNote);
    void Place(CMusicSymbol& s, CMusicSymbol* previousNote);
    void PlaceBeamable(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceDefault(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceDot(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceFermata(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceUnderPrevious(CMusicSymbol& s, CMusicSymbol* last);
    void PlaceRepeatSign(CMusicSymbol& s, CMusicSymbol* last);
    void PlaceTimeLine(CMusicSymbol& s, CMusicSymbol* last);
    void PlaceConnectingMark(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceRun(CMusicSymbol& s);
    bool PlaceSpan(CMusicSymbol& s, CMusicSymbol* last, bool tie);
    void Complete(CMusicSymbol& s, CMusicSymbol* last);

    int SpaceBefore(int category) const;
    int SpaceAfter(int category) const;
    void GracenoteSpacing(CMusicSymbol& s, const CMusicSymbol* last) const;
    int StaffSpace() const { return staff ? staff->GetStaffSpace() : 0; }
    int ReferenceHeadWidth() { return ctx.Box(ctx.fonts.Music(3), 77).inkWidth; }
    CMusicSymbol* PreviousBarMelody();
    PreviousBarSpan& PreviousBarStart(bool tie);

    void JoinChain(CMusicSymbol& s);
    void ResetChain();
    void Discard(CMusicSymbol& s);
    void Append(std::unique_ptr<CMusicSymbol> symbol, int xBefore);
    void AttachInLineText(CMusicSymbol& s, std::string_view token);

    CLayoutContext& ctx;
    CBar& bar;
    CStaff* staff;
    CTune* tune;
    std::uint16_t& flags;
    int currentX;
    int y;

    CMusicSymbol* chainEnd = nullptr;
    CMusicSymbol* lastPlayable = nullptr;
    StartMark runStart;
    StartMark tieStart;
    SpanCache runSpan;
    SpanCache tieSpan;
    PreviousBarSpan previousRun;
    PreviousBarSpan previousTie;
    bool previousMelodySearched = false;
    CMusicSymbol* previousMelody = nullptr;
};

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
    if ((IsMelody(c) || c == CAT_DOTS || c == CAT_NOTE_CHANGE) && last->m_spaceAfter == SpaceAfter(c)) {
        s.m_spaceBefore = 0;
    }
}

void CBarBuildState::JoinChain(CMusicSymbol& s)
{
    s.m_previousSymbol = chainEnd;
    if (runStart.mark && runStart.mark == chainEnd) {
        runStart.follower = &s;
    }
    if (tieStart.mark && tieStart.mark == chainEnd) {
        tieStart.follower = &s;
    }
    if (s.m_category == CAT_RUNS_OF_3_START) {
        runStart = StartMark{&s, nullptr};
    } else if (s.m_category == CAT_TIES_START) {
        tieStart = StartMark{&s, nullptr};
    }
    if (s.m_playKind == "melody" || s.m_playKind == "embellishment") {
        lastPlayable = &s;
    }
    chainEnd = &s;
}

void CBarBuildState::ResetChain()
{
    chainEnd = nullptr;
    lastPlayable = nullptr;
    runStart = StartMark{};
    tieStart = StartMark{};
    runSpan = SpanCache{};
    tieSpan = SpanCache{};
}

void CBarBuildState::Discard(CMusicSymbol& s)
{
    // The symbol before it may have been completed by it; nothing may point at a discarded symbol.
    if (CMusicSymbol* before = s.m_previousSymbol) {
        if (before->m_endNote == &s) {
            before->m_endNote = nullptr;
        }
    }
}

std::unique_ptr<CMusicSymbol> CBarBuildState::BuildSymbol(std::string_view token, CMusicSymbol* previousNote)
{
    auto symbol = std::make_unique<CMusicSymbol>();
    CMusicSymbol& s = *symbol;
    s.m_name = std::string(token);
    s.m_size = ctx.staffSize;
    s.m_spacingPercentage = ctx.spacingPercentage;
    s.m_staff = staff;
    s.m_bar = &bar;
    s.m_x = currentX;
    s.m_y = y;
    s.m_timeLineFlags = flags;
    s.m_noteHeadFont = ctx.fonts.Music(3);
    s.m_textFont = ctx.fonts.Text();
    s.m_barFont = ctx.fonts.Music(1);

    const bool tempo = Contains(token, "TuneTempo") || Contains(token, "VariationTempo");
    const CSymbolLookup found = ctx.dictionary.Lookup(token);
    if (!found) {
        if (tempo) {
            s.m_category = CAT_TEMPO;
        } else if (token != BEAT_SEPARATOR_TOKEN && !ctx.printing) {
            ShowMessage("Symbol " + s.m_name + " could not be found in map!\n", "Symbol Error");
        }
    } else {
        const CSymbolEntry& entry = *found.entry;
        s.m_glyphFont = ctx.fonts.Music(found.map);
        s.m_glyphMap = found.map;
        s.m_glyphCode = static_cast<unsigned char>(entry.glyphCode);
        s.m_playKind = entry.playKind;
        s.m_playData = entry.playData;
        s.m_tail = 0;
        if (token == BEAT_SEPARATOR_TOKEN) {
            s.m_category = CAT_BEAT_SEPARATOR;
        } else if (tempo) {
            s.m_category = CAT_TEMPO;
        } else {
            s.m_value = entry.value;
            s.m_category = entry.category;
            s.m_pitch = entry.pitch;
            s.m_tail = entry.tail;
        }
    }

    // Every run mark shows the one numeral glyph.
    if ((s.m_category == CAT_RUNS_OF_3 || s.m_category == CAT_RUNS_OF_3_END) && Contains(s.m_name, "^3")) {
        s.m_name = "^3e";
        const CSymbolLookup run = ctx.dictionary.Lookup(s.m_name);
        if (run) {
            s.m_glyphFont = ctx.fonts.Music(run.map);
            s.m_glyphMap = run.map;
            s.m_glyphCode = static_cast<unsigned char>(run.entry->glyphCode);
        }
    }

    if (s.m_glyphFont) {
        const CSize cell = ctx.Cell(s.m_glyphFont, s.m_glyphCode);
        s.m_cellWidth = cell.cx;
        s.m_cellHeight = cell.cy;
        // Bar lines are drawn as rectangles over the staff, so their ink is the staff's.
        const CGlyphBox& box =
            IsBarLine(s.m_category) ? ctx.Box(ctx.fonts.Music(1), 33) : ctx.Box(s.m_glyphFont, s.m_glyphCode);
        s.m_inkWidth = box.inkWidth;
        s.m_inkHeight = box.inkHeight;
        s.m_inkLeft = box.inkLeft;
        s.m_inkTop = box.inkTop;
    }

    if (s.m_category == CAT_RUNS_OF_3_START || s.m_category == CAT_TIES_START) {
        s.m_glyphFont = 0;
    } else if (s.m_glyphFont) {
        Place(s, previousNote);
    }
    if (JoinsChain(s.m_category)) {
        JoinChain(s);
    }
    return symbol;
}

void CBarBuildState::Place(CMusicSymbol& s, CMusicSymbol* previousNote)
{
    CMusicSymbol* last = chainEnd;
    switch (s.m_category) {
        case CAT_MELODY_RIGHT_TAIL:
        case CAT_MELODY_LEFT_TAIL:
            PlaceBeamable(s, previousNote, last);
            break;
        case CAT_DOTS:
            PlaceDot(s, previousNote, last);
            break;
        case CAT_FERMATA:
            PlaceFermata(s, previousNote, last);
            break;
        case CAT_PIOB_UNDERPREV:
            PlaceUnderPrevious(s, last);
            break;
        case CAT_SIGN_REPEAT:
            PlaceRepeatSign(s, last);
            break;
        case CAT_PIOB_OVERNEXT:
        case CAT_PIOB_UNDERNEXT:
        case CAT_PIOB_UNDERNEXT_CAMACH:
        case CAT_SIGN:
            // Placed by the symbol that follows.
            break;
        case CAT_START_TIMELINE:
        case CAT_END_TIMELINE:
        case CAT_END_TIMELINE_BIS:
            PlaceTimeLine(s, last);
            break;
        case CAT_RUNS_OF_3:
        case CAT_TIES:
        case CAT_RUNS_OF_3_END:
        case CAT_TIES_END:
            PlaceConnectingMark(s, previousNote, last);
            break;
        default:
            PlaceDefault(s, previousNote, last);
            break;
    }
}

void CBarBuildState::Complete(CMusicSymbol& s, CMusicSymbol* last)
{
    if (!last) {
        return;
    }
    switch (last->m_category) {
        case CAT_TIES:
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
                if (inkBottom > markTop) {
                    staff->RaiseBottomOverhang(inkBottom - markTop + ctx.Units(3));
                }
            }
            break;
        case CAT_SIGN:
            last->m_x = s.m_x + s.m_spaceBefore;
            last->m_y = s.m_y + s.m_inkTop - last->m_inkHeight - last->m_inkTop;
            last->m_anchorX = s.m_anchorX;
            last->m_inkX = last->m_x + last->m_inkLeft;
            last->m_endNote = &s;
            s.m_dependent = last;
            break;
        default:
            return;
    }
    if (last->m_inLineText) {
        last->m_inLineText->SetAnchor(last->m_anchorX, last->m_y);
    }
}

void CBarBuildState::PlaceBeamable(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    // The beam joins the nearest earlier melody note, reached through ties.
    CMusicSymbol* note = previousNote;
    while (note && !IsMelody(note->m_category)) {
        note = note->m_linkedNote;
    }
    if (note && IsBeamableTail(note->m_tail) && IsBeamableTail(s.m_tail)) {
        s.m_linkedNote = note;
    }
    int reference = 0;
    if (s.m_pitch == PITCH_HA) {
        // High A's ledger line needs the width of a full head; a gracenote group before it makes room.
        reference = ReferenceHeadWidth();
        if (last && IsGraceGroup(last->m_category)) {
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
        s.m_spaceBefore = ctx.Units(4);
    }
    s.m_width = s.m_spaceBefore + s.m_spaceAfter + s.m_cellWidth;
    s.m_height = s.m_cellHeight;
    s.m_inkX = s.m_x + s.m_spaceBefore + s.m_inkLeft;
}

void CBarBuildState::PlaceDot(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
    CMusicSymbol* note = previousNote;
    if (last && last->m_category == CAT_FERMATA) {
        note = last->m_linkedNote;
    }
    // The dot takes the place of its note's space after.
    if (note && note->m_spaceAfter > 0) {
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

void CBarBuildState::PlaceFermata(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last)
{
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
    s.m_linkedNote = last;
    ApplyTimeLineEnd(s.m_timeLineFlags);
    s.m_width = s.m_cellWidth;
    s.m_height = s.m_cellHeight;
}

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
    if (mark.mark) {
        start = mark.follower;
    } else {
        previous = &PreviousBarStart(tie);
        start = previous->start;
    }
    if (!start || !last) {
        return false;
    }
    s.m_spanStart = start;
    s.m_x = start->m_anchorX;
    s.m_inkX = last->m_anchorX;

    SpanCache& cache = tie ? tieSpan : runSpan;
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
        minTop = haveTop ? std::min(minTop, cache.minTop) : cache.minTop;
        haveTop = true;
    }
    if (!firstNote) {
        firstNote = cache.firstNote;
    }
    cache.walkedFrom = last;
    cache.haveTop = haveTop;
    cache.minTop = minTop;
    cache.firstNote = firstNote;

    if (previous) {
        if (!previous->walked) {
            previous->walked = true;
            const auto& symbols = ctx.barBuiltBefore->GetSymbols();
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
        firstNote->m_tieEnd = true;
    }
    s.m_y = y + (haveTop ? minTop : 0) - StaffSpace();
    return true;
}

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
            if (!s.m_linkedNote) {
                s.m_linkedNote = PreviousBarMelody();
            }
            if (s.m_linkedNote) {
                s.m_x = s.m_linkedNote->m_anchorX;
                s.m_y = y + s.m_linkedNote->m_inkTop - StaffSpace();
            }
            break;
        case CAT_RUNS_OF_3_END:
            if (!PlaceSpan(s, last, false)) {
                PlaceRun(s);
            }
            break;
        case CAT_TIES_END:
            if (!PlaceSpan(s, last, true)) {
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
    s.m_inLineText = item.get();
    item->SetAnchor(s.m_anchorX, s.m_y);
    tune->m_textItems.push_back(std::move(item));
}

void CBarBuildState::Append(std::unique_ptr<CMusicSymbol> symbol, int xBefore)
{
    CMusicSymbol& s = *symbol;
    bar.m_width += s.m_width + (currentX - xBefore);
    currentX += s.m_width;
    bar.m_height = std::max(bar.m_height, s.m_height);
    if (s.m_name == "codasection") {
        bar.m_codaSection = true;
    }
    bar.m_symbols.push_back(std::move(symbol));
}

void CBarBuildState::Run(std::string_view barText)
{
    CMusicSymbol* beatNote = nullptr;
    CMusicSymbol* barNote = nullptr;
    std::string_view pending;
    bool havePending = false;
    CBarSourceMap source(barText, ctx.barTextOffset);
    for (const std::string_view token : BarTokens(barText)) {
        const CTextSpan span = source.SpanOf(token);
        if (token.front() == '"') {
            pending = token;
            havePending = true;
            continue;
        }
        int xBefore = currentX;
        auto symbol = BuildSymbol(token, beatNote);
        switch (symbol->m_category) {
            case CAT_MELODY_NO_TAIL:
            case CAT_MELODY_RIGHT_TAIL:
            case CAT_MELODY_LEFT_TAIL:
                beatNote = barNote = symbol.get();
                break;
            case CAT_TIES:
                if (!beatNote) {
                    // A tie after a beat separator starts from the last note of the bar.
                    Discard(*symbol);
                    currentX = xBefore;
                    ResetChain();
                    symbol = BuildSymbol(token, barNote);
                }
                beatNote = symbol.get();
                break;
            case CAT_START_TIMELINE: {
                const std::uint16_t bit = TimeLineBit(symbol->m_name);
                if (bit != 0) {
                    flags = static_cast<std::uint16_t>(flags | bit);
                    symbol->m_timeLineFlags = static_cast<std::uint16_t>(symbol->m_timeLineFlags | bit);
                } else {
                    flags = 0;
                    symbol->m_timeLineFlags = 0;
                }
                break;
            }
            case CAT_END_TIMELINE:
            case CAT_END_TIMELINE_BIS:
                ApplyTimeLineEnd(flags);
                break;
            case CAT_G_CLEF: {
                // Every staff opens with a bar line in front of its clef.
                Discard(*symbol);
                currentX = xBefore;
                ResetChain();
                auto barLine = BuildSymbol("!", beatNote);
                barLine->m_textOffset = span.offset;
                Append(std::move(barLine), xBefore);
                xBefore = currentX;
                symbol = BuildSymbol(token, beatNote);
                break;
            }
            case CAT_BEAT_SEPARATOR:
                beatNote = nullptr;
                break;
            default:
                break;
        }
        if (havePending && symbol->m_category != CAT_BEAT_SEPARATOR) {
            AttachInLineText(*symbol, pending);
            havePending = false;
        }
        symbol->m_textOffset = span.offset;
        symbol->m_textLength = span.length;
        Append(std::move(symbol), xBefore);
    }
}

std::unique_ptr<CBar> BuildBar(CLayoutContext& ctx, std::string_view barText, int x, int y, std::uint16_t& flags,
                               CStaff* staff, CTune* tune)
{
    auto bar = std::make_unique<CBar>();
    CBarBuildState state(ctx, *bar, staff, tune, flags, x, y);
    state.Run(barText);
    return bar;
}
