/*
 * Turns the text of one bar into a CBar. BuildBar makes the bar and a CBarBuildState that lasts
 * for that one call; Run then walks the tokens in text order. For each symbol, BuildSymbol looks
 * it up, measures it, has Place position it and links it into the chain, and Append adds it to the
 * bar and moves currentX on. A few tokens are built twice, because what must stand before them is
 * known only once their category is. The time-line flags belong to the caller, so a line opened in
 * one bar runs on into the next bar built with the same variable.
 */
#include "model/bar_builder.h"

#include <algorithm>
#include <string>

#include "language/symbol_dictionary.h"
#include "model/bar_build_state.h"
#include "model/bar_source_map.h"
#include "model/staff_tokens.h"
#include "platform/messages.h"

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool IsBarLine(int c) { return c == CAT_START_SECTION || c == CAT_END_SECTION || c == CAT_BAR; }

}  // namespace

// The symbol returned is already in the chain but not yet in the bar. The caller must either
// Append it or call Discard and ResetChain before it is destroyed, or the state would keep
// pointers to a dead symbol. previousNote is null when no note or tie has come since the last beat
// separator.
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
    // These are the flags from before this token. Run changes the running value afterwards, so an
    // end mark still carries the line it ends, while a start mark has to be given its own bit
    // there.
    s.m_timeLineFlags = flags;
    s.m_noteHeadFont = ctx.fonts.Music(3);
    s.m_textFont = ctx.fonts.Text();
    s.m_barFont = ctx.fonts.Music(1);

    // Tempo tokens are known by their text, so they get their category even when the dictionary
    // has no entry for them.
    const bool tempo = Contains(token, "TuneTempo") || Contains(token, "VariationTempo");
    const CSymbolLookup found = ctx.dictionary.Lookup(token);
    if (!found) {
        if (tempo) {
            s.m_category = CAT_TEMPO;
        } else if (token != BEAT_SEPARATOR_TOKEN && !ctx.printing) {
            // The unknown symbol is still returned and appended; having been given no glyph, it is
            // neither measured nor placed.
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
        // Only the name and the glyph change. Category, value and play data stay those of the
        // token as written, so an end mark is still an end mark.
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

    // Start marks draw nothing and are not placed, but they do join the chain, where JoinChain
    // remembers them for the end mark to come.
    if (s.m_category == CAT_RUNS_OF_3_START || s.m_category == CAT_TIES_START) {
        s.m_glyphFont = 0;
    } else if (s.m_glyphFont) {
        Place(s, previousNote);
    }
    // Joining comes after placing: Place reads chainEnd as the symbol before this one, and would
    // otherwise find the symbol itself.
    if (JoinsChain(s.m_category)) {
        JoinChain(s);
    }
    return symbol;
}

// Chooses the placement rule by category. last is null for the first symbol of a chain, and
// previousNote can be null as well. Melody notes without a tail take the default rule, as they
// cannot be beamed.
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

// Links s behind chainEnd. The start marks are compared with the old chainEnd, so this must happen
// before it moves. With a start mark, note A and note B, A finds the mark at the end of the chain
// and becomes its follower; B finds A there and changes nothing.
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
        // A later start mark replaces the earlier one together with its follower, which keeps the
        // nearest mark.
        runStart = StartMark{&s, nullptr};
    } else if (s.m_category == CAT_TIES_START) {
        tieStart = StartMark{&s, nullptr};
    }
    if (s.m_playKind == "melody" || s.m_playKind == "embellishment") {
        lastPlayable = &s;
    }
    chainEnd = &s;
}

// The span caches go too, as they point at symbols of the dropped chain. What was found in the
// previous bar is kept, because that bar does not change while this one is built.
void CBarBuildState::ResetChain()
{
    chainEnd = nullptr;
    lastPlayable = nullptr;
    runStart = StartMark{};
    tieStart = StartMark{};
    runSpan = SpanCache{};
    tieSpan = SpanCache{};
}

// Undoes only the link from the symbol before. Restoring currentX and calling ResetChain are left
// to the caller.
void CBarBuildState::Discard(CMusicSymbol& s)
{
    // The symbol before it may have been completed by it; nothing may point at a discarded symbol.
    if (CMusicSymbol* before = s.m_previousSymbol) {
        if (before->m_endNote == &s) {
            before->m_endNote = nullptr;
        }
    }
}

// xBefore is currentX from before the symbol was built, so the bar also grows by whatever
// placement moved currentX. If it went from 100 to 104 and the symbol is 20 wide, the bar gains 24
// and currentX becomes 124. The width must be added before currentX advances.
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
    // beatNote is the last note or tie of the current beat and is cleared by a separator; barNote
    // is the last melody note of the whole bar. Both stay valid after Append, since moving the
    // unique_ptr does not move the symbol.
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
                    // The symbol copied the flags before the bit was set, so it needs the bit as
                    // well as the running value.
                    symbol->m_timeLineFlags = static_cast<std::uint16_t>(symbol->m_timeLineFlags | bit);
                } else {
                    // A start mark without a bit of its own clears every running time line.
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
                // The bar line has no text of its own, so it takes the clef's position in the
                // score.
                barLine->m_textOffset = span.offset;
                Append(std::move(barLine), xBefore);
                // Without this, Append would count the bar line's advance a second time in the bar
                // width.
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
        // Quoted text waits past beat separators for the next real symbol.
        if (havePending && symbol->m_category != CAT_BEAT_SEPARATOR) {
            AttachInLineText(*symbol, pending);
            havePending = false;
        }
        symbol->m_textOffset = span.offset;
        symbol->m_textLength = span.length;
        Append(std::move(symbol), xBefore);
    }
}

// The symbols keep a pointer to the bar, which stays valid when the returned unique_ptr is moved.
std::unique_ptr<CBar> BuildBar(CLayoutContext& ctx, std::string_view barText, int x, int y, std::uint16_t& flags,
                               CStaff* staff, CTune* tune)
{
    auto bar = std::make_unique<CBar>();
    CBarBuildState state(ctx, *bar, staff, tune, flags, x, y);
    state.Run(barText);
    return bar;
}
