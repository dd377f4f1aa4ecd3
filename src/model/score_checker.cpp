/*
 * Finds problems in a score from two sources: the laid-out tune model, walked symbol by symbol,
 * and the raw text, scanned for clefs and settings lines. The walk measures bars in exact ticks
 * and at the same time tracks open ties, runs and time lines in the checker's members, which are
 * settled when a staff or section ends. Bars gather into runs under one meter, and a run is judged
 * as a whole because its first bar may be a pickup that a closing bar makes up for. The findings
 * collect in one list, sorted by text offset at the end.
 */
#include "model/score_checker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>

#include "language/categories.h"
#include "model/bar.h"
#include "model/bar_builder.h"
#include "model/staff_tokens.h"
#include "model/music_symbol.h"
#include "model/time_line_flags.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "model/tune_settings.h"

namespace {

// The one beat separator name that passes without a glyph font; CheckSymbol reports other such
// names as unknown.
constexpr std::string_view BEAT_SEPARATOR_TOKEN = "_rnc";

// A length of music in ticks of a whole note: enough to hold every note value down to 1/4096, dots,
// and a tuplet within a tuplet, without fractions to reduce on the way. A length that does not fall
// on a tick (an odd value in a settings file) is not exact, and its bar is not judged.
constexpr long long WHOLE = 4096LL * 9 * 5 * 7;

// A quarter note is 322560 ticks and a dotted one 483840. Once a length is inexact, every sum or
// multiple made from it is inexact too.
struct CLength {
    long long ticks = 0;
    bool exact = true;

    static CLength Of(long long n, long long d)
    {
        // The limit on n keeps n * WHOLE far inside 64 bits. A value such as 1/11 fails the
        // remainder test, since WHOLE has no factor 11, and comes back inexact.
        if (d <= 0 || n < 0 || n > (1LL << 20) || (n * WHOLE) % d != 0) {
            return CLength{0, false};
        }
        return CLength{n * WHOLE / d, true};
    }
    CLength operator+(const CLength& o) const { return CLength{ticks + o.ticks, exact && o.exact}; }
    CLength Times(long long n, long long d) const
    {
        // Multiplying before dividing keeps the result whole: a triplet eighth is 161280 * 2 / 3 =
        // 107520 ticks, and three of them make exactly a quarter.
        if ((ticks * n) % d != 0) {
            return CLength{0, false};
        }
        return CLength{ticks * n / d, exact};
    }
    // The comparisons look at ticks alone, so exact has to be tested first: an inexact length
    // holds a number that means nothing.
    bool operator==(const CLength& o) const { return ticks == o.ticks; }
    bool operator<(const CLength& o) const { return ticks < o.ticks; }
    bool IsZero() const { return ticks == 0; }
};

// The length written in the time signature's own unit: 4/4 in 2_4 rather than 1.
std::string Describe(const CLength& length, long long unit)
{
    // With unit 4, a length of 483840 ticks would be one and a half quarters, so it falls through
    // to the reduced fraction 3/8.
    if (unit > 0 && (length.ticks * unit) % WHOLE == 0) {
        return std::to_string(length.ticks * unit / WHOLE) + "/" + std::to_string(unit);
    }
    const long long g = std::gcd(length.ticks, WHOLE);
    return std::to_string(length.ticks / g) + "/" + std::to_string(WHOLE / g);
}

struct CTimeSignature {
    std::string name;
    CLength bar;
    // The lower number of the signature, used only to word messages: 3_4 and 6_8 have equal bars
    // but are described in quarters and eighths.
    long long unit = 0;
};

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// N_D, C (common time) and C_ (cut common); key signatures share the category and are not meters.
std::optional<CTimeSignature> TimeSignatureOf(const std::string& name)
{
    if (name == "C") {
        return CTimeSignature{name, CLength::Of(4, 4), 4};
    }
    if (name == "C_") {
        return CTimeSignature{name, CLength::Of(2, 2), 2};
    }
    const std::size_t cut = name.find('_');
    // Allows at most three characters before the underscore and two after it, so the conversions
    // below cannot overflow; 12_8 passes with cut = 2.
    if (cut == std::string::npos || cut > 3 || name.size() - cut > 3) {
        return std::nullopt;
    }
    const std::string_view beats = std::string_view(name).substr(0, cut);
    const std::string_view unit = std::string_view(name).substr(cut + 1);
    if (!AllDigits(beats) || !AllDigits(unit)) {
        return std::nullopt;
    }
    const long long n = std::stoll(std::string(beats));
    const long long d = std::stoll(std::string(unit));
    if (n <= 0 || d <= 0) {
        return std::nullopt;
    }
    return CTimeSignature{name, CLength::Of(n, d), d};
}

// How a tuplet's closing mark scales the notes it closes: count, then the ratio.
struct CTuplet {
    // Selects the entry. The count alone would not do, as a quadruplet and a quadsex both close
    // four notes with different ratios.
    std::string_view playKind;
    std::size_t count;
    long long num;
    long long den;
};
// Each closed note is multiplied by num / den: five sixteenths under a quintuplet last 3/5 of
// their written length, together three sixteenths.
constexpr std::array<CTuplet, 9> TUPLETS = {{
    {"run_of_3", 3, 2, 3},
    {"duplet", 2, 3, 2},
    {"quadruplet", 4, 3, 4},
    {"quintuplet", 5, 3, 5},
    {"sextuplet", 6, 4, 6},
    {"septuplet", 7, 4, 7},
    {"quadsex", 4, 6, 4},
    {"quinquad", 5, 4, 5},
    {"septsex", 7, 6, 7},
}};

// Rests count as notes here, so they fill the bar and also take a place among the notes a tuplet
// closes.
bool IsNote(int category)
{
    return category == CAT_MELODY_NO_TAIL || category == CAT_MELODY_RIGHT_TAIL || category == CAT_MELODY_LEFT_TAIL ||
           category == CAT_REST;
}

// A symbol without a text offset gives a problem no place in the text to point at.
bool FromText(const CMusicSymbol& s) { return s.GetTextOffset() != NO_TEXT_OFFSET; }

class CChecker {
public:
    explicit CChecker(std::string_view text) : m_text(text) {}

    void Run(const std::vector<std::unique_ptr<CTune>>& tunes);
    // Moves the list out, so it is meant to be called once, after Run.
    std::vector<CScoreProblem> Take() { return std::move(m_problems); }

private:
    // A bar as far as its length goes: the sum per ending (the notes outside any ending count in each).
    struct CMeasuredBar {
        // One entry when the bar has no endings, otherwise one per ending found in it. Each must
        // fill the meter by itself.
        std::vector<CLength> totals;
        // Set where an ending or a part stops; only such a bar may be short by the length of the
        // pickup.
        bool closing = false;
        // Text range from the first note to the end of the last symbol that has text, used to mark
        // the bar in a problem.
        std::size_t offset = 0;
        std::size_t end = 0;
    };

    void Add(EProblemSeverity severity, std::string message, std::size_t offset, std::size_t length)
    {
        m_problems.push_back(CScoreProblem{severity, std::move(message), offset, length});
    }
    void AddAt(EProblemSeverity severity, std::string message, const CMusicSymbol& s)
    {
        Add(severity, std::move(message), s.GetTextOffset(), s.GetTextLength());
    }

    // One walk over the symbols of a section does every check that reads them, the model being far
    // larger than the caches.
    void CheckSymbol(const CMusicSymbol& s);
    void CloseStaff();
    void CloseSection();
    void CheckSection(const CSection& section, std::optional<CTimeSignature>& meter);
    std::optional<CMeasuredBar> Measure(const CBar& bar, std::optional<CTimeSignature>& meter);
    void CheckLengths(const std::vector<CMeasuredBar>& bars, const CTimeSignature& meter);
    void CheckStaffEnds();
    void CheckSettings();
    void CheckSetting(TuneSetting setting);

    struct CNote {
        // Time line flags of the note without the bis bit; 0 means it lies outside any ending.
        std::uint16_t ending;
        CLength length;
    };

    // A view, not a copy: the text must outlive the checker. The symbol pointers below likewise
    // point into the tunes passed to Run.
    std::string_view m_text;
    std::vector<CScoreProblem> m_problems;
    // Kept from bar to bar so that measuring allocates nothing.
    std::vector<CNote> m_notes;
    std::vector<std::pair<std::uint16_t, CLength>> m_endings;
    // Counts the changes of meter, so that a run of bars can tell it changed.
    int m_meterChanges = 0;
    // Ties and runs close on the staff they open on; a later opening leaves the earlier one open.
    const CMusicSymbol* m_openTie = nullptr;
    const CMusicSymbol* m_openRun = nullptr;
    // The running endings of the section and the start of each.
    std::uint16_t m_flags = 0;
    std::vector<std::pair<std::uint16_t, const CMusicSymbol*>> m_openLines;
};

void CChecker::Run(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    for (const auto& tune : tunes) {
        // A tune states its own meter; without one its bars are not measured.
        std::optional<CTimeSignature> meter;
        for (const auto& section : tune->GetSections()) {
            CheckSection(*section, meter);
        }
    }
    CheckStaffEnds();
    CheckSettings();
    // The checks run one after another, so their findings are not in text order yet. The stable
    // sort keeps findings at the same offset in the order they were made.
    std::stable_sort(m_problems.begin(), m_problems.end(),
                     [](const CScoreProblem& a, const CScoreProblem& b) { return a.offset < b.offset; });
}

void CChecker::CheckSymbol(const CMusicSymbol& s)
{
    const auto unclosed = [this](const CMusicSymbol* start, const char* what) {
        if (start) {
            AddAt(EProblemSeverity::Error, std::string(what) + " " + start->GetName() + " is never closed", *start);
        }
    };
    switch (s.GetCategory()) {
        case CAT_BEAT_SEPARATOR:
            if (s.GetGlyphFontNumber() == 0 && s.GetName() != BEAT_SEPARATOR_TOKEN && FromText(s)) {
                AddAt(EProblemSeverity::Error, "unknown symbol " + s.GetName(), s);
            }
            break;
        case CAT_TIES_START:
            // The earlier opening must be reported before the pointer is overwritten, because
            // nothing else remembers it.
            unclosed(m_openTie, "tie");
            m_openTie = &s;
            break;
        case CAT_TIES_END:
            m_openTie = nullptr;
            break;
        case CAT_RUNS_OF_3_START:
            unclosed(m_openRun, "run");
            m_openRun = &s;
            break;
        case CAT_RUNS_OF_3_END:
            m_openRun = nullptr;
            break;
        case CAT_START_TIMELINE: {
            const std::uint16_t bit = TimeLineBit(s.GetName());
            // A start whose name maps to no bit ends the tracking of all running lines, without
            // reporting them.
            if (bit == 0) {
                m_flags = 0;
                m_openLines.clear();
            } else {
                m_flags = static_cast<std::uint16_t>(m_flags | bit);
                // Starting a line that is already running replaces its entry, so each bit has at
                // most one start symbol, the latest.
                std::erase_if(m_openLines, [bit](const auto& line) { return line.first == bit; });
                m_openLines.emplace_back(bit, &s);
            }
            break;
        }
        case CAT_END_TIMELINE:
        case CAT_END_TIMELINE_BIS:
            // Changes m_flags in place; the entries whose bits it cleared are then dropped as
            // properly closed.
            ApplyTimeLineEnd(m_flags);
            std::erase_if(m_openLines, [this](const auto& line) { return (line.first & m_flags) == 0; });
            break;
        default:
            break;
    }
}

void CChecker::CloseStaff()
{
    // Whatever is still held here had no closing mark before the staff ended. Clearing both
    // pointers afterwards keeps a mark on the next staff from being paired with it.
    for (const CMusicSymbol* start : {m_openTie, m_openRun}) {
        if (start && FromText(*start)) {
            AddAt(EProblemSeverity::Error,
                  std::string(start == m_openTie ? "tie " : "run ") + start->GetName() + " is never closed", *start);
        }
    }
    m_openTie = nullptr;
    m_openRun = nullptr;
}

void CChecker::CloseSection()
{
    // The running endings belong to the section: what is still open at its end was never closed.
    std::sort(m_openLines.begin(), m_openLines.end());
    for (const auto& [bit, start] : m_openLines) {
        if (FromText(*start)) {
            AddAt(EProblemSeverity::Error, "time line " + start->GetName() + " is never closed", *start);
        }
    }
    m_openLines.clear();
    m_flags = 0;
}

// Adds up the notes of one bar, or returns nothing if it has none. It also passes every symbol to
// CheckSymbol and updates the meter, so it must be called for each bar in order, even where the
// result is not needed.
std::optional<CChecker::CMeasuredBar> CChecker::Measure(const CBar& bar, std::optional<CTimeSignature>& meter)
{
    std::vector<CNote>& notes = m_notes;
    notes.clear();
    CMeasuredBar measured;
    bool first = true;
    for (const auto& symbol : bar.GetSymbols()) {
        const CMusicSymbol& s = *symbol;
        // Comes before any continue, so that symbols that play no part in the length are still
        // checked.
        CheckSymbol(s);
        const int c = s.GetCategory();
        if (c == CAT_TIME_SIGNATURE) {
            if (auto signature = TimeSignatureOf(s.GetName())) {
                // Compares names, not lengths: going from 3_4 to 6_8 counts as a change although
                // both bars last 967680 ticks. Repeating the same signature does not start a new
                // run.
                if (!meter || meter->name != signature->name) {
                    ++m_meterChanges;
                }
                meter = std::move(signature);
            }
            continue;
        }
        if (c == CAT_END_TIMELINE || c == CAT_END_TIMELINE_BIS ||
            (c == CAT_END_SECTION && (s.GetName() == "!I" || s.GetName() == "''!I"))) {
            measured.closing = true;
        }
        if (FromText(s) && s.GetTextLength() > 0) {
            measured.end = s.GetTextOffset() + s.GetTextLength();
        }
        if (IsNote(c) && s.GetValue() > 0) {
            // A 'bis line repeats what it spans; only the endings are alternatives.
            const auto ending = static_cast<std::uint16_t>(s.GetTimeLineFlags() & ~TL_BIS);
            // The value is the denominator of the note: 8 gives 1/8, or 161280 ticks.
            notes.push_back(CNote{ending, CLength::Of(1, s.GetValue())});
            if (first && FromText(s)) {
                measured.offset = s.GetTextOffset();
                first = false;
            }
        } else if (c == CAT_DOTS && !notes.empty()) {
            // A dot belongs to the note just before it, so it changes the last entry: 1/4 becomes
            // 3/8 with one dot and 7/16 with two.
            if (s.GetPlayKind() == "dot") {
                notes.back().length = notes.back().length.Times(3, 2);
            } else if (s.GetPlayKind() == "doubledot") {
                notes.back().length = notes.back().length.Times(7, 4);
            }
        } else if (c == CAT_RUNS_OF_3 || c == CAT_RUNS_OF_3_END) {
            for (const CTuplet& tuplet : TUPLETS) {
                // The mark comes after its notes, so the last count entries are rescaled. The size
                // test keeps the subtraction below from wrapping when the bar holds fewer notes
                // than that. For nested tuplets the ratios multiply as each mark is met.
                if (s.GetPlayKind() == tuplet.playKind && notes.size() >= tuplet.count) {
                    for (std::size_t i = notes.size() - tuplet.count; i < notes.size(); ++i) {
                        notes[i].length = notes[i].length.Times(tuplet.num, tuplet.den);
                    }
                }
            }
        }
    }
    if (notes.empty()) {
        return std::nullopt;
    }
    CLength common;
    std::vector<std::pair<std::uint16_t, CLength>>& endings = m_endings;
    endings.clear();
    for (const CNote& note : notes) {
        // Three quarters outside the endings, then one quarter under each of two endings, give
        // common = 3/4 and two totals of 4/4, not one bar of 5/4.
        if (note.ending == 0) {
            common = common + note.length;
            continue;
        }
        auto found = std::find_if(endings.begin(), endings.end(),
                                  [&note](const auto& entry) { return entry.first == note.ending; });
        if (found == endings.end()) {
            endings.emplace_back(note.ending, note.length);
        } else {
            found->second = found->second + note.length;
        }
    }
    // Without endings the common notes are the whole bar; with endings they are added to each one
    // below.
    if (endings.empty()) {
        measured.totals.push_back(common);
    }
    for (const auto& [ending, length] : endings) {
        measured.totals.push_back(common + length);
    }
    // Keeps end - offset, an unsigned difference, from wrapping when the problem is reported.
    measured.end = std::max(measured.end, measured.offset);
    return measured;
}

void CChecker::CheckSection(const CSection& section, std::optional<CTimeSignature>& meter)
{
    // Bars are measured against the meter in force when they were written; a change of meter starts
    // a new run with its own pickup.
    std::vector<CMeasuredBar> bars;
    // Kept apart from meter, which Measure may already have moved on to the new signature while
    // the bars gathered so far still belong to the old one.
    std::optional<CTimeSignature> runMeter = meter;
    const auto flush = [&] {
        if (runMeter && !bars.empty()) {
            CheckLengths(bars, *runMeter);
        }
        bars.clear();
    };
    for (const auto& staff : section.GetStaves()) {
        for (const auto& bar : staff->GetBars()) {
            // The counter shows a change even when the bar has no notes and Measure returns
            // nothing.
            const int changesBefore = m_meterChanges;
            std::optional<CMeasuredBar> measured = Measure(*bar, meter);
            if (m_meterChanges != changesBefore) {
                // Judges the earlier bars before the current one is added, so the bar holding the
                // new signature becomes the first of the new run.
                flush();
                runMeter = meter;
            }
            if (measured) {
                bars.push_back(std::move(*measured));
            }
        }
        // Runs once per staff, while the bars go on gathering across the staves of the section.
        CloseStaff();
    }
    CloseSection();
    if (!bars.empty()) {
        // The last bar of a section may make up for the pickup even when no closing mark stands in
        // it. This must be set before the final flush.
        bars.back().closing = true;
    }
    flush();
}

// Reports at most one problem per bar. A short first bar is taken as the pickup and not reported,
// while a first bar that is too long is.
void CChecker::CheckLengths(const std::vector<CMeasuredBar>& bars, const CTimeSignature& meter)
{
    const CLength full = meter.bar;
    if (!full.exact) {
        return;
    }
    // A part may open with a pickup, and the bars that end it (the last one, the last of each ending)
    // then hold what the pickup took from them.
    CLength pickup;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const CMeasuredBar& bar = bars[i];
        // One length that is not exact leaves the whole bar unjudged. If that bar is the first, no
        // pickup is recorded for the run.
        if (std::any_of(bar.totals.begin(), bar.totals.end(), [](const CLength& t) { return !t.exact; })) {
            continue;
        }
        for (const CLength& total : bar.totals) {
            if (total == full) {
                continue;
            }
            if (full < total) {
                Add(EProblemSeverity::Warning,
                    "bar is too long: it holds " + Describe(total, meter.unit) + " where " + meter.name + " asks for " +
                        Describe(full, meter.unit),
                    bar.offset, bar.end - bar.offset);
                break;
            }
            if (i == 0) {
                pickup = total;
                continue;
            }
            // In 6_8 with a pickup of 1/8, a closing bar of 5/8 passes: 161280 + 806400 = 967680
            // ticks. The same bar in the middle of the run is reported.
            if (bar.closing && !pickup.IsZero() && total + pickup == full) {
                continue;
            }
            Add(EProblemSeverity::Warning,
                "bar is too short: it holds " + Describe(total, meter.unit) + " where " + meter.name + " asks for " +
                    Describe(full, meter.unit),
                bar.offset, bar.end - bar.offset);
            break;
        }
    }
}

void CChecker::CheckStaffEnds()
{
    // Every clef opens a staff, and the text must close it before the next one; a staff without its
    // end bar is not laid out at all, or runs on into the next staff.
    // Tokens cut as a bar's are, quoted text whole; only their first characters are looked at.
    std::vector<std::size_t> clefs;
    bool insideText = false;
    bool tokenStart = true;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const char c = m_text[i];
        // A space inside quoted text does not split a token, but a tab or a line end always does.
        if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && !insideText)) {
            tokenStart = true;
            continue;
        }
        // An ampersand counts as a clef only as the first character of a token, not inside a word.
        if (tokenStart && c == '&') {
            clefs.push_back(i);
        }
        tokenStart = false;
        if (c == '"') {
            // A quote followed by a comma keeps the state on, so spaces in the attributes after
            // the text do not split the token either; the closing parenthesis then ends it.
            insideText = !insideText || (i + 1 < m_text.size() && m_text[i + 1] == ',');
        } else if (c == ')') {
            insideText = false;
        }
    }
    for (std::size_t i = 0; i < clefs.size(); ++i) {
        // The last clef's stretch runs to the end of the text. Text before the first clef belongs
        // to no staff and is not looked at.
        const std::size_t end = i + 1 < clefs.size() ? clefs[i + 1] : m_text.size();
        const std::string_view staff = m_text.substr(clefs[i], end - clefs[i]);
        if (staff.find("!t") == std::string_view::npos && staff.find("!I") == std::string_view::npos) {
            Add(EProblemSeverity::Error, "staff has no closing bar line (!t, !I or ''!I)", clefs[i], 1);
        }
    }
}

void CChecker::CheckSettings()
{
    for (TuneSetting setting :
         {TuneSetting::TuneTempo, TuneSetting::TuneFormat, TuneSetting::FontSizes, TuneSetting::MIDINoteMappings,
          TuneSetting::FrequencyMappings, TuneSetting::InstrumentMappings, TuneSetting::GracenoteDurations}) {
        CheckSetting(setting);
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What the settings reader makes a number of: an optional sign and digits, blanks around them.
bool IsNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return AllDigits(text);
}

// Checks one settings line and stops at the first fault in its form; once the form is right, each
// bad value gets its own problem. A setting that does not occur in the text is no problem.
void CChecker::CheckSetting(TuneSetting setting)
{
    const std::string keyword(CTuneSettings::Keyword(setting));
    // The reader takes the first place the word occurs, and finds the font sizes by "FontSize".
    const std::string_view search = setting == TuneSetting::FontSizes ? std::string_view("FontSize") : keyword;
    const std::size_t at = m_text.find(search);
    if (at == std::string_view::npos) {
        return;
    }
    std::size_t lineEnd = m_text.find_first_of("\r\n", at);
    if (lineEnd == std::string_view::npos) {
        lineEnd = m_text.size();
    }
    const std::string_view line = m_text.substr(at, lineEnd - at);
    const auto lineProblem = [&](const std::string& why) {
        Add(EProblemSeverity::Error, "settings line " + keyword + " cannot be read: " + why, at, line.size());
    };
    // Can only differ for the font sizes, which are searched by a shorter word than their full
    // keyword. Passing it also ensures that the line is at least as long as the keyword, which the
    // substr calls below need.
    if (line.substr(0, keyword.size()) != keyword) {
        lineProblem("the keyword is misspelt");
        return;
    }
    if (setting == TuneSetting::TuneTempo) {
        if (line.size() <= keyword.size() || line[keyword.size()] != ',') {
            lineProblem("a comma must follow the keyword");
            return;
        }
        const std::size_t start = at + keyword.size() + 1;
        std::size_t end = start;
        // The cast matters where char is signed: bytes above 127 would be negative there and end
        // the value early.
        while (end < m_text.size() && static_cast<unsigned char>(m_text[end]) > ' ') {
            ++end;
        }
        const std::string_view value = m_text.substr(start, end - start);
        if (!IsNumber(value)) {
            Add(EProblemSeverity::Error, "the tempo of " + keyword + " is not a number: \"" + std::string(value) + "\"",
                start, value.size());
        }
        return;
    }
    if (line.substr(keyword.size(), 2) != ",(") {
        lineProblem("\",(\" must follow the keyword");
        return;
    }
    const std::size_t open = keyword.size() + 2;
    const std::size_t close = line.find(')', open);
    if (close == std::string_view::npos) {
        lineProblem("the values have no closing parenthesis on their line");
        return;
    }
    // Start of each value within the line, so that adding at gives its offset in the text.
    std::vector<std::pair<std::size_t, std::string_view>> values;
    std::size_t from = open;
    for (;;) {
        const std::size_t comma = line.find(',', from);
        // A comma beyond the parenthesis is not a separator. The list is never empty: () gives one
        // empty value, and (1,,3) gives three with an empty one in the middle.
        if (comma == std::string_view::npos || comma > close) {
            values.emplace_back(from, line.substr(from, close - from));
            break;
        }
        values.emplace_back(from, line.substr(from, comma - from));
        from = comma + 1;
    }
    const std::vector<CSettingValueShape> shapes = CTuneSettings::ValueShapes(setting);
    // Returning here also keeps the index i below within shapes.
    if (values.size() > shapes.size()) {
        Add(EProblemSeverity::Error,
            keyword + " has " + std::to_string(values.size()) + " values where " + std::to_string(shapes.size()) +
                " are read",
            at, line.size());
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& [position, value] = values[i];
        const std::string number = std::to_string(i + 1);
        if (shapes[i].character) {
            if (value.size() != 1) {
                Add(EProblemSeverity::Error,
                    "value " + number + " of " + keyword + " is not one letter: \"" + std::string(value) + "\"",
                    at + position, value.size());
            }
        } else if (!IsNumber(value)) {
            Add(EProblemSeverity::Error,
                "value " + number + " of " + keyword + " is not a number: \"" + std::string(value) + "\"",
                at + position, value.size());
        }
    }
    // Older scores end some lines early on purpose; anywhere else the missing values are defaulted.
    if (values.size() < shapes.size() && !shapes[values.size() - 1].mayEndLine) {
        // Judged by the last value given: with three values, it is shapes[2] that says whether the
        // line may stop there.
        Add(EProblemSeverity::Warning,
            keyword + " has " + std::to_string(values.size()) + " values where " + std::to_string(shapes.size()) +
                " are read; the others take their defaults",
            at, line.size());
    }
}

}  // namespace

// Each call uses a new checker, so no open mark or running ending carries over from an earlier
// one.
std::vector<CScoreProblem> CScoreChecker::Check(std::string_view text, const std::vector<std::unique_ptr<CTune>>& tunes)
{
    CChecker checker(text);
    checker.Run(tunes);
    return checker.Take();
}

CTextLineColumn CScoreChecker::LineColumnOf(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    CTextLineColumn position;
    position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    position.column = 1 + offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return position;
}

std::size_t CScoreChecker::CountErrors(const std::vector<CScoreProblem>& problems)
{
    return static_cast<std::size_t>(
        std::count_if(problems.begin(), problems.end(), [](const CScoreProblem& p) { return p.IsError(); }));
}
