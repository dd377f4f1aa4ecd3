/*
 * Turns score text into placed tunes, reading it once from front to back. For each tune the
 * builder takes the quoted texts of the header, then cuts the rest into sections and each section
 * into staves, which CStaffBuilder lays out one below the other. m_pos marks where unread text
 * starts and m_y where the next tune goes. Header texts without attributes can be given defaults;
 * these rewrites are gathered during the build and put into the edit buffer in one step by Finish.
 * BuildScore runs it all at once, while CScoreBuild spreads the tunes over several timed steps.
 */
#include "model/score_builder.h"

#include <algorithm>
#include <cstring>

#include "language/categories.h"
#include "language/symbol_dictionary.h"
#include "model/bar_alignment.h"
#include "model/bar_builder.h"
#include "model/layout_context.h"
#include "model/model_walk.h"
#include "model/staff_builder.h"
#include "model/staff_tokens.h"
#include "model/version_header.h"
#include "platform/edit_buffer.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The first occurrence of a pattern at or after a position. Asked with positions that only grow,
// each stretch of text is searched once however often it is asked.
class CForwardFinder {
public:
    CForwardFinder(std::string_view text, std::string_view pattern) : m_text(text), m_pattern(pattern) {}

    std::size_t Find(std::size_t from)
    {
        // The last answer still holds when the new position lies between the old start and the
        // hit. After a hit at 50 asked from 10, every question from 10 to 50 is answered without
        // searching, and 51 searches again. A remembered npos holds for all later positions. A
        // position before the old start is searched anew, so the answer stays right but the saving
        // is lost.
        if (m_searched && from >= m_searchedFrom && (m_found == npos || m_found >= from)) {
            return m_found;
        }
        m_searched = true;
        m_searchedFrom = from;
        m_found = from > m_text.size() ? npos : m_text.find(m_pattern, from);
        return m_found;
    }

private:
    std::string_view m_text;
    std::string_view m_pattern;
    bool m_searched = false;
    std::size_t m_searchedFrom = 0;
    std::size_t m_found = npos;
};

// The product name that starts every tune's header line.
std::string_view ProductName()
{
    const std::string_view header = VERSION_HEADER_NAME;
    return header.substr(0, header.find(':'));
}

// Control characters count as spaces too. The cast keeps bytes of 0x80 and above from turning
// negative, and so passing as spaces, where char is signed.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

// The longest attribute list a bare text is given.
const std::size_t MAX_CONVERSION_DEFAULT = [] {
    std::size_t longest = 0;
    // The range 0 to 3 has to match the cap BuildTune puts on the index, or the room reserved in
    // Rewrite could be too small.
    for (int index = 0; index <= 3; ++index) {
        longest = std::max(longest, std::string_view(ConversionDefault(index)).size());
    }
    return longest;
}();

}  // namespace

// Holds views of the text and references to the parameters and the layout context, so all three
// must outlive it. Finish belongs after the last BuildNext, because the rewrites grow with each
// header read.
class CScoreBuilder {
public:
    CScoreBuilder(std::string_view text, const CLayoutParams& params, CLayoutContext& ctx)
        : m_text(text),
          m_params(params),
          m_ctx(ctx),
          m_amp(text, "&"),
          m_product(text, ProductName()),
          m_repeatEnd(text, "''!I"),
          m_sectionEnd(text, "!I"),
          m_staffEnd(text, "!t"),
          m_sectionStart(text, "I!"),
          m_staffRepeatEnd(text, "''!I"),
          m_staffSectionEnd(text, "!I"),
          m_staffLineEnd(text, "!t"),
          m_closingParen(text, ")")
    {
    }

    std::vector<std::unique_ptr<CTune>> Build();
    // One tune more, placed below those built so far; false when the text is used up.
    bool BuildNext(std::vector<std::unique_ptr<CTune>>& tunes);
    // The text item rewrites of the whole build, once every tune is built.
    void Finish();

private:
    // Item hands over a text for the tune, Skip passes over a quoted comment and goes on reading,
    // and End stops the header.
    enum class HeaderRead { Item, End, Skip };

    std::unique_ptr<CTune> BuildTune(int x, int y);
    HeaderRead ReadHeaderItem(CTune& tune, std::size_t& pos, std::size_t headerEnd, int index,
                              std::unique_ptr<CTextItem>& item);
    void Rewrite(std::size_t start, std::size_t end, std::string_view itemText, int index, bool afterEmptyLine,
                 std::size_t headerEnd);
    bool FollowsEmptyLine(std::size_t quote) const;
    void ReadTempo(CTune& tune, std::size_t start, std::size_t headerEnd) const;
    std::size_t StaffStart(std::size_t amp, std::size_t lowerBound) const;
    bool NextSection(std::size_t& start, std::size_t& end, bool firstOfTune);
    std::unique_ptr<CSection> BuildSection(std::size_t start, std::size_t end, int x, int y, CTune& tune);
    bool NextStaff(std::size_t pos, std::size_t sectionEnd, std::size_t& staffEnd);
    std::size_t WordsEnd(std::size_t from, std::size_t limit) const
    {
        return RepeatWordsEnd(m_text.substr(0, limit), from);
    }

    std::string_view m_text;
    const CLayoutParams& m_params;
    CLayoutContext& m_ctx;
    // Where the remaining text starts.
    std::size_t m_pos = 0;
    // Where the next tune starts down the page.
    int m_y = 0;
    // The rewrites of this build, joined with the text between them: one replacement of
    // [m_rewriteStart, m_rewriteEnd) at the end keeps a score of many old items linear.
    std::size_t m_rewriteStart = npos;
    std::size_t m_rewriteEnd = 0;
    std::string m_rewriteText;
    int m_itemCounter = 0;

    CForwardFinder m_amp;
    CForwardFinder m_product;
    CForwardFinder m_repeatEnd;
    CForwardFinder m_sectionEnd;
    CForwardFinder m_staffEnd;
    CForwardFinder m_sectionStart;
    // The staves have finders of their own although the patterns repeat those of the sections.
    // NextSection looks beyond a section's end before BuildSection goes back to its start, and a
    // shared finder would lose its remembered hit on each such jump.
    CForwardFinder m_staffRepeatEnd;
    CForwardFinder m_staffSectionEnd;
    CForwardFinder m_staffLineEnd;
    CForwardFinder m_closingParen;
};

std::vector<std::unique_ptr<CTune>> CScoreBuilder::Build()
{
    std::vector<std::unique_ptr<CTune>> tunes;
    while (BuildNext(tunes)) {
    }
    Finish();
    return tunes;
}

// The caller must pass the same list every time: its size picks the tune's left edge, and an empty
// list resets y to the top. The loop over the tunes ends because the first NextSection of a tune
// either takes a section or moves m_pos to the end of the text.
bool CScoreBuilder::BuildNext(std::vector<std::unique_ptr<CTune>>& tunes)
{
    if (m_pos >= m_text.size()) {
        return false;
    }
    if (tunes.empty()) {
        m_y = m_params.topY;
    }
    const std::size_t index = tunes.size();
    // Tunes beyond the end of the list of left edges fall back on the common leftX.
    const bool placed = m_params.tuneLeftX && index < m_params.tuneLeftX->size();
    auto tune = BuildTune(placed ? (*m_params.tuneLeftX)[index] : m_params.leftX, m_y);
    m_y += tune->GetHeight();
    tunes.push_back(std::move(tune));
    return true;
}

void CScoreBuilder::Finish()
{
    // The range was measured in m_text, so it fits the edit buffer only while that still holds the
    // same text.
    if (m_params.scriptView && m_rewriteStart != npos) {
        ReplaceRange(*m_params.scriptView, m_rewriteStart, m_rewriteEnd, m_rewriteText);
    }
}

// Walks backwards from the & and returns the opening quote of such a text, or amp itself as soon
// as something does not fit. In "x",(I,1)& with the first quote at 0, the & is at 9, the closing
// parenthesis at 8 and the opening one at 4; the quote before the comma is at 2 and the result is
// 0. Nothing before lowerBound is taken.
std::size_t CScoreBuilder::StaffStart(std::size_t amp, std::size_t lowerBound) const
{
    // A staff may open with an in-line text for its clef: "text",(I,...) right before the &.
    std::size_t i = amp;
    while (i > lowerBound && IsSpace(m_text[i - 1])) {
        --i;
    }
    if (i == lowerBound || m_text[i - 1] != ')') {
        return amp;
    }
    const std::size_t close = i - 1;
    std::size_t open = close;
    while (open > lowerBound && m_text[open] != '(' && m_text[open] != '"') {
        --open;
    }
    // The comparison with lowerBound + 3 comes before the two reads in front of the parenthesis,
    // so they cannot leave the range, and it leaves room for an opening quote as well.
    if (m_text[open] != '(' || open < lowerBound + 3 || m_text[open - 1] != ',' || m_text[open - 2] != '"') {
        return amp;
    }
    std::size_t quote = open - 2;
    while (quote > lowerBound && m_text[quote - 1] != '"') {
        --quote;
    }
    if (quote == lowerBound) {
        return amp;
    }
    if (TextItemTypeOf(m_text.substr(open, close - open + 1)) != 'I') {
        return amp;
    }
    return quote - 1;
}

// True when at least two CR LF pairs stand before the quote with nothing but space between them. A
// line feed without its carriage return is passed over uncounted.
bool CScoreBuilder::FollowsEmptyLine(std::size_t quote) const
{
    int lineEnds = 0;
    for (std::size_t i = quote; i > 0 && IsSpace(m_text[i - 1]); --i) {
        if (m_text[i - 1] == '\n' && i >= 2 && m_text[i - 2] == '\r') {
            if (++lineEnds == 2) {
                return true;
            }
            // Together with the step of the loop this skips both characters of the pair.
            --i;
        }
    }
    return false;
}

void CScoreBuilder::ReadTempo(CTune& tune, std::size_t start, std::size_t headerEnd) const
{
    const std::string_view header = m_text.substr(start, headerEnd - start);
    const std::size_t tuneTempo = header.find("TuneTempo");
    const std::size_t variationTempo = header.find("VariationTempo");
    const auto digitsAt = [this](std::size_t p, int& value) {
        long long number = 0;
        bool any = false;
        for (; p < m_text.size() && m_text[p] >= '0' && m_text[p] <= '9'; ++p) {
            // Capping at 2^40 on each digit keeps the next multiplication by ten inside long long,
            // so a very long number ends up clamped instead of wrapping round.
            number = std::min(number * 10 + (m_text[p] - '0'), 1LL << 40);
            any = true;
        }
        value = ClampToInt(number);
        return any;
    };
    if (tuneTempo != npos) {
        int tempo = 0;
        // The + 1 steps over the one character between the word and its number, whichever it is.
        // Without digits there the tempo becomes 0.
        digitsAt(start + tuneTempo + std::strlen("TuneTempo") + 1, tempo);
        tune.m_tempo = tempo;
    }
    if (variationTempo != npos) {
        // VariationTempo,(tempo,variation)
        std::size_t p = start + variationTempo + std::strlen("VariationTempo");
        const auto expect = [&](char c) {
            if (p < m_text.size() && m_text[p] == c) {
                ++p;
                return true;
            }
            return false;
        };
        const auto number = [&](int& value) {
            while (p < m_text.size() && IsSpace(m_text[p])) {
                ++p;
            }
            const std::size_t signStart = p;
            if (p < m_text.size() && (m_text[p] == '-' || m_text[p] == '+')) {
                ++p;
            }
            if (p >= m_text.size() || m_text[p] < '0' || m_text[p] > '9') {
                return false;
            }
            // The slice begins at the sign and is limited to 24 characters; the loop after it
            // steps over all the digits, however many there are.
            value = LeadingInteger(m_text.substr(signStart, std::min<std::size_t>(m_text.size() - signStart, 24)));
            while (p < m_text.size() && m_text[p] >= '0' && m_text[p] <= '9') {
                ++p;
            }
            return true;
        };
        int first = 0;
        int second = 0;
        if (expect(',') && expect('(') && number(first)) {
            // When both words are present, the one standing later in the header sets the tempo.
            // VariationTempo,(90,4) after TuneTempo,80 gives tempo 90 and variation 4. The first
            // number counts even if the second cannot be read.
            if (tuneTempo == npos || variationTempo > tuneTempo) {
                tune.m_tempo = first;
            }
            if (expect(',') && number(second)) {
                tune.m_variationValue = second;
            }
        }
    }
}

// Calls must come in text order without overlap, since the distance from the previous end is
// unsigned. Each call adds the untouched text since that end and then the new item, so
// m_rewriteText stands for the whole range up to m_rewriteEnd.
void CScoreBuilder::Rewrite(std::size_t start, std::size_t end, std::string_view itemText, int index,
                            bool afterEmptyLine, std::size_t headerEnd)
{
    const std::string_view attributes = ConversionDefault(index);
    const std::size_t gap = m_rewriteStart == npos ? 0 : start - m_rewriteEnd;
    // The 8 covers the at most seven characters added around the item: a line break and quote
    // before it, a quote and comma after it, and the closing line break.
    const std::size_t line = gap + itemText.size() + attributes.size() + 8;
    if (m_rewriteText.capacity() - m_rewriteText.size() < line) {
        // Room for the rest of this header with every text in it rewritten too (one per two quotes at
        // most), so that the megabytes an older score of bare texts becomes are not copied over and
        // over as they grow.
        const std::size_t last = std::max(end, headerEnd);
        const std::size_t quotes =
            static_cast<std::size_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(end),
                                                m_text.begin() + static_cast<std::ptrdiff_t>(last), '"'));
        const std::size_t from = m_rewriteStart == npos ? start : m_rewriteEnd;
        const std::size_t room = last - from + (quotes / 2 + 1) * (MAX_CONVERSION_DEFAULT + 8);
        // Taking at least twice the old capacity keeps the number of copies small even when many
        // headers each ask for a little more.
        m_rewriteText.reserve(std::max(m_rewriteText.size() + room, 2 * m_rewriteText.capacity()));
    }
    if (m_rewriteStart == npos) {
        m_rewriteStart = start;
    } else {
        m_rewriteText += m_text.substr(m_rewriteEnd, start - m_rewriteEnd);
    }
    // An item that does not follow an empty line gets a line break of its own in front.
    m_rewriteText += afterEmptyLine ? "\"" : "\r\n\"";
    m_rewriteText += itemText;
    m_rewriteText += "\",";
    m_rewriteText += attributes;
    m_rewriteText += "\r\n";
    m_rewriteEnd = end;
}

CScoreBuilder::HeaderRead CScoreBuilder::ReadHeaderItem(CTune& tune, std::size_t& pos, std::size_t headerEnd, int index,
                                                        std::unique_ptr<CTextItem>& item)
{
    if (pos >= headerEnd) {
        return HeaderRead::End;
    }
    // The search stops at headerEnd, so a header without further quotes does not cost a scan
    // through the rest of the score.
    const void* found = std::memchr(m_text.data() + pos, '"', headerEnd - pos);
    if (!found) {
        return HeaderRead::End;
    }
    const std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
    const bool afterEmptyLine = FollowsEmptyLine(quote);
    const std::size_t close = m_text.find('"', quote + 1);
    if (close == npos) {
        return HeaderRead::End;
    }
    const std::string_view itemText = m_text.substr(quote + 1, close - quote - 1);
    // pos moves past the item before its kind is known, so a skipped comment is not read a second
    // time.
    pos = close + 1;
    CDrawingContext& dc = *m_params.dc;
    if (pos < m_text.size() && m_text[pos] == ',') {
        ++pos;
        const std::size_t paren = m_closingParen.Find(pos);
        if (paren != npos) {
            item = CTextItem::Build(dc, itemText, m_text.substr(pos, paren - pos + 1), &tune, m_params.staffSize);
        } else {
            // Without any closing parenthesis the list cannot be read: the item gets its default.
            Rewrite(quote, close + 1, itemText, index, afterEmptyLine, headerEnd);
            item = CTextItem::BuildConverted(dc, itemText, index, &tune, m_params.staffSize);
        }
    } else if (!m_params.rewrite) {
        // A quoted text alone is a comment.
        return HeaderRead::Skip;
    } else {
        Rewrite(quote, close + 1, itemText, index, afterEmptyLine, headerEnd);
        item = CTextItem::BuildConverted(dc, itemText, index, &tune, m_params.staffSize);
    }
    // An in-line text belongs to the staff that follows, so it is dropped here and ends the
    // header. Nothing is lost, because BuildTune continues from headerEnd and not from pos.
    if (item->GetType() == 'I') {
        item.reset();
        return HeaderRead::End;
    }
    return HeaderRead::Item;
}

// The order matters: the header height fixes where the first section goes, the sections must exist
// before their bars can be lined up, and the texts are placed after the height has been
// recomputed.
std::unique_ptr<CTune> CScoreBuilder::BuildTune(int x, int y)
{
    auto tune = std::make_unique<CTune>();
    tune->m_alignBars = m_params.alignBars;
    tune->m_x = x;
    tune->m_y = y;
    CDrawingContext& dc = *m_params.dc;

    const std::size_t start = m_pos;
    const std::size_t amp = m_amp.Find(start);
    // Without another & the whole remaining text counts as header, and NextSection then finds no
    // staff and uses the text up.
    const std::size_t headerEnd = amp == npos ? m_text.size() : StaffStart(amp, start);
    ReadTempo(*tune, start, headerEnd);

    std::size_t pos = start;
    int index = 0;
    for (;;) {
        std::unique_ptr<CTextItem> item;
        // The first four texts have indexes 0 to 3 and later ones share 3. Skipped comments do not
        // advance the index, so they do not change the defaults of the texts after them.
        const HeaderRead read = ReadHeaderItem(*tune, pos, headerEnd, std::min(index, 3), item);
        if (read == HeaderRead::End) {
            break;
        }
        if (read == HeaderRead::Skip) {
            continue;
        }
        // The counter belongs to the builder, so numbers run on from one tune to the next.
        item->SetNumber(m_itemCounter++);
        tune->m_textItems.push_back(std::move(item));
        ++index;
    }
    tune->m_headerHeight = tune->ComputeHeaderHeight(dc);
    m_pos = headerEnd;

    int currentY = y + tune->m_headerHeight;
    int widest = 0;
    int sectionHeights = 0;
    int lastBottom = 0;
    std::size_t sectionStart = 0;
    std::size_t sectionEnd = 0;
    bool first = true;
    while (NextSection(sectionStart, sectionEnd, first)) {
        first = false;
        auto section = BuildSection(sectionStart, sectionEnd, x, currentY, *tune);
        currentY += section->m_height;
        sectionHeights += section->m_height;
        widest = std::max(widest, section->m_width);
        tune->m_trailingOverhang = std::max(tune->m_trailingOverhang, section->m_trailingOverhang);
        lastBottom = section->m_bottomOverhang;
        tune->m_sections.push_back(std::move(section));
    }
    tune->m_footerHeight = tune->ComputeFooterHeight(dc);
    // Only the overhang of the last section is added. A header of 40, sections of 100 and 120, a
    // footer of 20 and an overhang of 5 give 285.
    tune->m_height = tune->m_headerHeight + sectionHeights + tune->m_footerHeight + lastBottom;
    tune->m_width = widest + tune->m_trailingOverhang;

    tune->m_daCapo = FindSymbol(*tune, [](const CMusicSymbol& s) {
                         return s.GetCategory() == CAT_SIGN_REPEAT &&
                                (s.GetName() == "dacapoalfine" || s.GetName() == "dacapoalcoda");
                     }) != nullptr;

    LineUpTune(*tune);
    tune->RecomputeHeight(dc);
    tune->PlaceTextItems(dc, 0);
    return tune;
}

// Finds the next section as [start, end) and moves m_pos behind it. False means the tune is
// finished, either because no further staff can be taken or because another tune's header comes
// first.
bool CScoreBuilder::NextSection(std::size_t& start, std::size_t& end, bool firstOfTune)
{
    const std::size_t n = m_text.size();
    const std::size_t rest = m_pos;
    const std::size_t repeatEnd = m_repeatEnd.Find(rest);
    const std::size_t sectionEnd = m_sectionEnd.Find(rest);
    std::size_t endBar;
    // With no section end left in the text, the first line end closes the section instead.
    if (repeatEnd == npos && sectionEnd == npos) {
        const std::size_t staffEnd = m_staffEnd.Find(rest);
        if (staffEnd == npos) {
            m_pos = n;
            return false;
        }
        endBar = staffEnd + 2;
    } else if (sectionEnd != npos && (repeatEnd == npos || sectionEnd < repeatEnd)) {
        endBar = sectionEnd + 2;
    } else {
        endBar = repeatEnd + 4;
    }
    endBar = WordsEnd(endBar, n);

    const std::size_t amp = m_amp.Find(rest);
    if (amp == npos) {
        m_pos = n;
        return false;
    }
    // The header line of the next tune ends this one. The first section of a tune starts at its
    // staff, so the name can only stand inside the staff's in-line text there, which belongs to the staff.
    if (!firstOfTune) {
        const std::size_t product = m_product.Find(rest);
        if (product != npos && product < amp) {
            // m_pos is left where it is, so the next tune starts reading here and gets its whole
            // header.
            return false;
        }
    }
    start = rest;
    end = endBar;
    m_pos = endBar;

    const std::size_t nextAmp = m_amp.Find(m_pos);
    if (nextAmp == npos) {
        // With no staff to come, the trailing text is used up here; otherwise it would start a
        // tune without any music.
        m_pos = n;
        return true;
    }
    const std::size_t nextProduct = m_product.Find(m_pos);
    if (nextProduct != npos && nextProduct < nextAmp) {
        return true;
    }
    // A second ending after a repeat belongs to the section it ends.
    const std::size_t nextRepeatEnd = m_repeatEnd.Find(m_pos);
    const std::size_t nextSectionEnd = m_sectionEnd.Find(m_pos);
    std::size_t closeStart = npos;
    std::size_t closeEnd = npos;
    if (nextRepeatEnd != npos && (nextSectionEnd == npos || nextRepeatEnd < nextSectionEnd)) {
        closeStart = nextRepeatEnd;
        closeEnd = nextRepeatEnd + 4;
    } else if (nextSectionEnd != npos) {
        closeStart = nextSectionEnd;
        closeEnd = nextSectionEnd + 2;
    }
    const std::size_t openStart = m_sectionStart.Find(m_pos);
    // A closing mark that comes before the next opening one has no section of its own. In I! ...
    // ''!I ... !I I! the first search stops at the repeat, and this step stretches the section to
    // the plain end.
    if (closeStart != npos && (openStart == npos || closeStart < openStart)) {
        end = closeEnd;
        m_pos = closeEnd;
    }
    return true;
}

// Takes the earliest of the three end marks that lies wholly inside the section. False ends the
// section's staves, so text behind the last mark makes no staff.
bool CScoreBuilder::NextStaff(std::size_t pos, std::size_t sectionEnd, std::size_t& staffEnd)
{
    const auto within = [sectionEnd](std::size_t p, std::size_t length) {
        return p != npos && p + length <= sectionEnd;
    };
    const std::size_t lineEnd = m_staffLineEnd.Find(pos);
    const std::size_t repeatEnd = m_staffRepeatEnd.Find(pos);
    const std::size_t sectionClose = m_staffSectionEnd.Find(pos);
    std::size_t best = npos;
    std::size_t bestEnd = npos;
    if (within(lineEnd, 2)) {
        best = lineEnd;
        bestEnd = lineEnd + 2;
    }
    // npos is the largest value, so this comparison also holds when no line end was found.
    if (within(repeatEnd, 4) && repeatEnd < best) {
        best = repeatEnd;
        bestEnd = repeatEnd + 4;
    }
    // A plain end counts only if it comes before the repeat, since every repeat contains one. With
    // a repeat at 30, a plain end at 32 and a line end at 40, the staff ends at 34.
    if (within(sectionClose, 2) && (!within(repeatEnd, 4) || sectionClose < repeatEnd) && sectionClose < best) {
        best = sectionClose;
        bestEnd = sectionClose + 2;
    }
    if (best == npos) {
        return false;
    }
    staffEnd = WordsEnd(bestEnd, sectionEnd);
    return true;
}

std::unique_ptr<CSection> CScoreBuilder::BuildSection(std::size_t start, std::size_t end, int x, int y, CTune& tune)
{
    auto section = std::make_unique<CSection>();
    section->m_x = x;
    section->m_y = y;
    // One variable serves all staves of the section and starts at 0 for each new section.
    std::uint16_t flags = 0;
    bool coda = false;
    int currentY = y;
    std::size_t pos = start;
    std::size_t staffEnd = 0;
    while (NextStaff(pos, end, staffEnd)) {
        auto staff =
            CStaffBuilder::Build(m_ctx, m_text.substr(pos, staffEnd - pos), x, currentY, flags, &tune, section.get());
        pos = staffEnd;
        if (staff->IsCodaSection()) {
            coda = true;
        }
        // Once a staff is a coda, the staves after it count as coda too: if the second of three is
        // one, the marks are false, true, true, and the section is marked as well.
        staff->m_codaSection = coda;
        currentY += staff->GetHeight();
        section->m_height += staff->GetHeight();
        section->m_width = std::max(section->m_width, staff->GetWidth());
        section->m_trailingOverhang = std::max(section->m_trailingOverhang, staff->GetTrailingSigns());
        // Overwritten by each staff, so the lowest one decides, while the widths and trailing
        // signs keep their maximum.
        section->m_bottomOverhang = staff->GetBottomOverhang();
        section->m_staves.push_back(std::move(staff));
    }
    section->m_codaSection = coda;
    return section;
}

std::vector<std::unique_ptr<CTune>> BuildScore(const std::string& scoreText, const CLayoutParams& params)
{
    // Without fonts or a drawing context nothing can be measured, so the result is empty.
    if (!params.fonts || !params.dc) {
        return {};
    }
    const CSymbolDictionary& dictionary = params.dictionary ? *params.dictionary : CSymbolDictionary::Instance();
    CLayoutContext ctx(*params.fonts, *params.dc, dictionary, params.staffSize, params.spacingPercentage,
                       params.bouncingBallSize);
    ctx.scoreText = scoreText.data();
    CScoreBuilder builder(scoreText, params, ctx);
    return builder.Build();
}

CScoreBuild::CScoreBuild(std::string text, const CLayoutParams& params) : m_text(std::move(text)), m_params(params)
{
    // Marking the build complete lets Step return at once without touching the builder, which
    // stays null here.
    if (!m_params.fonts || !m_params.dc) {
        m_complete = true;
        return;
    }
    const CSymbolDictionary& dictionary = m_params.dictionary ? *m_params.dictionary : CSymbolDictionary::Instance();
    m_ctx = std::make_unique<CLayoutContext>(*m_params.fonts, *m_params.dc, dictionary, m_params.staffSize,
                                             m_params.spacingPercentage, m_params.bouncingBallSize);
    m_ctx->scoreText = m_text.data();
    // The builder works on the members and not on the constructor's arguments, because it goes on
    // reading them in later steps. The text must not be changed or relocated while the builder
    // lives.
    m_builder = std::make_unique<CScoreBuilder>(m_text, m_params, *m_ctx);
}

// Defined here because destroying the builder needs the full CScoreBuilder class, which exists
// only in this source.
CScoreBuild::~CScoreBuild() = default;

// The clock is read after a tune, so each call on an unfinished build makes progress even if the
// deadline has passed, and one long tune can overrun it. The end is noticed by the BuildNext that
// finds no text, so a call that just built the last tune may still return false.
bool CScoreBuild::Step(std::chrono::steady_clock::time_point deadline)
{
    while (!m_complete) {
        if (!m_builder->BuildNext(m_tunes)) {
            m_complete = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    return m_complete;
}

// Meant for a build that Step has reported complete, since this is what writes the gathered
// rewrites to the edit buffer. Dropping the builder keeps a second call from writing them again.
std::vector<std::unique_ptr<CTune>> CScoreBuild::Take()
{
    if (m_builder) {
        m_builder->Finish();
        m_builder.reset();
    }
    return std::move(m_tunes);
}

// Hands over the tunes built so far and discards the rewrites, so the edit buffer stays unchanged.
// An unfinished build cannot be stepped further afterwards, as its builder is gone.
std::vector<std::unique_ptr<CTune>> CScoreBuild::TakePartial()
{
    m_builder.reset();
    return std::move(m_tunes);
}
