// How one symbol sounds: notes, gracenotes, dots, fermatas and tuplets, and the time that gracenotes
// take from the notes around them.

#include <algorithm>
#include <climits>
#include <cmath>

#include "language/categories.h"
#include "model/music_symbol.h"
#include "model/time_line_flags.h"
#include "playback/performance_build.h"

namespace {

// Turns one symbol into sound events at the end of a bar's list, or changes events already there.
// Sound picks the way by play kind: melody notes and gracenotes add events, while dots, fermatas
// and tuplets rescale the latest ones, so they must follow their notes. Gracenotes take time from
// a neighbouring note; how much comes from the summed length of their group, which CBarEvents
// works out and caches. Time signature and tempo tokens set the values that the notes after them
// are timed by.
constexpr std::string_view TUNE_TEMPO_WORD = "TuneTempo";
constexpr std::string_view VARIATION_TEMPO_WORD = "VariationTempo";

// Tells whether the event before a note should cost that note time. An event without a symbol,
// such as the lead made in SoundEmbellishment, does not. Under-previous movements are left out
// because they charge the note in front of them themselves.
bool IsGracenoteGroup(const CMusicSymbol* symbol, bool withCamach)
{
    if (!symbol) {
        return false;
    }
    const int category = symbol->GetCategory();
    return category == CAT_EMBELISHMENTS || category == CAT_PIOB_OVERNEXT || category == CAT_PIOB_UNDERNEXT ||
           (withCamach && category == CAT_PIOB_UNDERNEXT_CAMACH);
}

// A note loses the gracenote time charged to it, but never sounds shorter than a squeeze allows.
std::uint64_t Squeeze(std::uint64_t duration, std::int64_t loss)
{
    // A negative loss must fail this test before the cast would turn it into a huge number;
    // subtracting it then lengthens the note.
    if (loss >= 0 && static_cast<std::uint64_t>(loss) >= duration) {
        return SQUEEZED_NOTE_DURATION;
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(duration) - loss);
}

// factor × total / 100, held at the limits of the type rather than wrapping.
std::int64_t Percent(int factor, std::uint64_t total)
{
    // Small enough that adding a note's duration to it in Squeeze cannot overflow.
    const std::int64_t limit = INT64_MAX / 101;
    const std::int64_t bounded =
        static_cast<std::int64_t>(std::min<std::uint64_t>(total, static_cast<std::uint64_t>(limit)));
    // Dividing the limit tests for overflow without multiplying first. The factor is widened
    // before the sign change, since the lowest int has no positive counterpart. In the plain case
    // a factor of 50 and a total of 120 give 60.
    if (factor != 0 && bounded > limit / (factor < 0 ? -static_cast<std::int64_t>(factor) : factor)) {
        return factor < 0 ? -limit : limit;
    }
    return static_cast<std::int64_t>(factor) * bounded / 100;
}

// A note of the group gets (duration × multiplier + addend) / divisor, in whole numbers; count is
// how many events at the end of the bar belong to the group.
struct CTupletRule {
    std::string_view kind;
    std::size_t count;
    std::uint64_t multiplier;
    std::uint64_t addend;
    std::uint64_t divisor;
};

// A quintuplet of notes of 100 gives 60 each, so five fill the time of three. A run of 3 gets two
// thirds, and its addend of half the divisor rounds to the nearest: 250 becomes 1003 / 6 = 167,
// where the others cut the fraction off.
constexpr CTupletRule TUPLET_RULES[] = {
    {"run_of_3", 3, 4, 3, 6},   {"duplet", 2, 3, 0, 2},    {"quadruplet", 4, 3, 0, 4},
    {"quintuplet", 5, 3, 0, 5}, {"sextuplet", 6, 4, 0, 6}, {"septuplet", 7, 4, 0, 7},
    {"quadsex", 4, 6, 0, 4},    {"quinquad", 5, 4, 0, 5},  {"septsex", 7, 6, 0, 7},
};

// Null for a kind not in the table; ApplyTuplet then leaves the bar alone.
const CTupletRule* FindTuplet(std::string_view kind)
{
    for (const CTupletRule& rule : TUPLET_RULES) {
        if (rule.kind == kind) {
            return &rule;
        }
    }
    return nullptr;
}

bool IsDurationCodeChar(char c) { return (c >= '0' && c <= '9') || c == '~' || c == '*'; }

// The note value written after the letter E in the play data of the note after a camach movement.
const char* CamachPlayData(int value)
{
    // SoundMelody reads the first character as the pitch letter and the rest as the note value, so
    // e8 is an eighth on the letter e. A value not listed is played as a whole note.
    switch (value) {
        case 2:
            return "e2";
        case 4:
            return "e4";
        case 8:
            return "e8";
        case 16:
            return "e16";
        case 32:
            return "e32";
        default:
            return "e1";
    }
}

}  // namespace

// Holds at the ends of the range: a plain cast would turn a negative duration into a very long one
// and an oversized one into an arbitrary short one.
std::uint32_t SaturateDuration(std::int64_t duration)
{
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(duration, 0, UINT32_MAX));
}

// Decides whether a symbol inside a time line is heard in this pass. The tests run in order and
// the first flag that matches settles it, so their order matters for a symbol with several flags.
bool ShouldSound(std::uint16_t flags, int pass, int part, bool secondEndingPresent, bool segnoMode, int dalSegnoPass)
{
    // A 'bis line alone never silences a symbol; the walk over the bars does the doubling.
    const std::uint16_t f = flags & static_cast<std::uint16_t>(~TL_BIS);
    if (f == 0) {
        return true;
    }
    const bool segnoFirst = !segnoMode || dalSegnoPass == 1;
    const bool segnoSecond = !segnoMode || dalSegnoPass == 2;
    if (pass == 2) {
        if (f & (TL_SECOND | TL_OTHER_PARTS | TL_INTRO)) {
            return true;
        }
        if (f & TL_FIRST) {
            return !secondEndingPresent;
        }
        if (f & TL_SEGNO_FIRST) {
            return segnoFirst;
        }
        if (f & TL_SEGNO_SECOND) {
            return segnoSecond;
        }
        return false;
    }
    if (f & (TL_FIRST | TL_INTRO)) {
        return true;
    }
    // In the first pass an ending for a given part is heard in the other parts and left out in the
    // part it is meant for.
    if (f & TL_PART_2) {
        return part != 2;
    }
    if (f & TL_PART_3) {
        return part != 3;
    }
    if (f & TL_PART_4) {
        return part != 4;
    }
    if (f & TL_PARTS_2_AND_4) {
        return part != 2 && part != 4;
    }
    if (f & TL_PART_5) {
        return part != 5;
    }
    if (f & TL_PART_6) {
        return part != 6;
    }
    if (f & TL_PART_7) {
        return part != 7;
    }
    if (f & TL_PART_8) {
        return part != 8;
    }
    if (f & TL_SEGNO_FIRST) {
        return segnoFirst;
    }
    if (f & TL_SEGNO_SECOND) {
        return segnoSecond;
    }
    // A symbol marked only for the second ending ends up here and is silent in the first pass.
    return false;
}

// The result is a slot from 0 to 12 in the settings' gracenote durations: 0 without a code, 1 for
// an asterisk, 2 to 10 for the digits 1 to 9, 11 for zero and 12 for a tilde. The digit 4 gives 5.
// A code longer than one character falls back to 0.
int GracenoteDurationIndex(std::string_view code)
{
    if (code.empty()) {
        return 0;
    }
    if (code.size() == 1) {
        const char c = code[0];
        if (c == '*') {
            return 1;
        }
        if (c >= '1' && c <= '9') {
            return 2 + (c - '1');
        }
        if (c == '0') {
            return 11;
        }
        if (c == '~') {
            return 12;
        }
    }
    return 0;
}

// Flags for part 3 and for parts 2 and 4 give 2, 3, 4. A part named by two flags is listed once,
// otherwise TransferEndings would replace its ending twice.
std::vector<int> TargetParts(std::uint16_t flags)
{
    static constexpr struct {
        std::uint16_t bit;
        int part;
    } BIT_PARTS[] = {{TL_PART_2, 2}, {TL_PART_3, 3}, {TL_PART_4, 4}, {TL_PARTS_2_AND_4, 2}, {TL_PARTS_2_AND_4, 4},
                     {TL_PART_5, 5}, {TL_PART_6, 6}, {TL_PART_7, 7}, {TL_PART_8, 8}};
    std::vector<int> parts;
    for (const auto& entry : BIT_PARTS) {
        if ((flags & entry.bit) && std::find(parts.begin(), parts.end(), entry.part) == parts.end()) {
            parts.push_back(entry.part);
        }
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// Adding at the end needs no Invalidate: a group sum depends only on events up to its own index.
void CBarEvents::Append(CSoundEvent event) { m_events.push_back(std::move(event)); }

void CBarEvents::Insert(std::size_t index, CSoundEvent event)
{
    m_events.insert(m_events.begin() + static_cast<std::ptrdiff_t>(index), std::move(event));
    Invalidate(index);
}

// The index must be below Size. Sums from this index on may include the old duration, so they are
// dropped.
void CBarEvents::SetDuration(std::size_t index, std::uint64_t duration)
{
    m_events[index].duration = static_cast<std::uint32_t>(std::min<std::uint64_t>(duration, UINT32_MAX));
    Invalidate(index);
}

// Sums in front of the changed event stay valid; keeping them spares GroupDuration from starting
// over.
void CBarEvents::Invalidate(std::size_t from)
{
    if (m_groupDurations.size() > from) {
        m_groupDurations.resize(from);
    }
}

// The caller may change anything through the reference, so all sums go. Edits made after a later
// GroupDuration call would not be noticed.
std::vector<CSoundEvent>& CBarEvents::EditEvents()
{
    m_groupDurations.clear();
    return m_events;
}

// Events set aside sound after the main list and are stored back to front, so the first one stored
// is the last one heard.
const CSoundEvent* CBarEvents::FinalEvent() const
{
    if (!m_setAsideReversed.empty()) {
        return &m_setAsideReversed.front();
    }
    return m_events.empty() ? nullptr : &m_events.back();
}

// Length of the run of equally named events that closes the bar. It reaches into the main list
// only if all events set aside belong to the run and the main list ends on the same name.
std::uint64_t CBarEvents::FinalGroupDuration() const
{
    if (m_setAsideReversed.empty()) {
        return m_events.empty() ? 0 : GroupDuration(m_events.size() - 1);
    }
    std::uint64_t total = m_setAsideRunDuration;
    if (m_setAsideRunLength == m_setAsideReversed.size() && !m_events.empty() &&
        m_events.back().name == m_setAsideReversed.back().name) {
        total += GroupDuration(m_events.size() - 1);
    }
    return total;
}

// Setting aside A of 100, B of 30 and B of 20 stores them as B, B, A with a run length of 2 and a
// run duration of 50. From then on the run is shorter than the list, so events added later cannot
// extend it.
void CBarEvents::SetAside(std::vector<CSoundEvent> events)
{
    // They go in front of what was set aside before.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const bool extendsRun = m_setAsideRunLength == m_setAsideReversed.size() &&
                                (m_setAsideReversed.empty() || it->name == m_setAsideReversed.front().name);
        if (extendsRun) {
            ++m_setAsideRunLength;
            m_setAsideRunDuration += it->duration;
        }
        m_setAsideReversed.push_back(std::move(*it));
    }
}

// Walking the reversed list backwards restores the order of hearing. The cached sums stay good, as
// events are only added at the end.
void CBarEvents::PutBackSetAside()
{
    for (auto it = m_setAsideReversed.rbegin(); it != m_setAsideReversed.rend(); ++it) {
        m_events.push_back(std::move(*it));
    }
    m_setAsideReversed.clear();
    m_setAsideRunLength = 0;
    m_setAsideRunDuration = 0;
    m_checkedLength = 0;
}

// Sums the run of equally named events that ends at index. Names x, x, y with durations 30, 30, 40
// give 30, 60, 40. The gracenotes of one movement share its name, so the sum at the last of them
// is the length of the whole movement.
std::uint64_t CBarEvents::GroupDuration(std::size_t index) const
{
    // One entry an event: room for all of them at once rather than growing with each note.
    m_groupDurations.reserve(m_events.capacity());
    // Only the sums missing from the cache are worked out, each from the one before it.
    for (std::size_t i = m_groupDurations.size(); i <= index; ++i) {
        std::uint64_t sum = m_events[i].duration;
        if (i > 0 && m_events[i - 1].name == m_events[i].name) {
            sum += m_groupDurations[i - 1];
        }
        m_groupDurations.push_back(sum);
    }
    return m_groupDurations[index];
}

// The beat length is a fraction of a whole note and the beat unit a power of two: 3_4 gives 3
// beats, unit 2 and 0.25. The tests are not exclusive, so a later match overrides an earlier one;
// a name that matches none keeps the beat in force.
void CTuneBuilder::ApplyTimeSignature(const std::string& name)
{
    const std::size_t underscore = name.find('_');
    const int n = ReadLeadingInt(std::string_view(name).substr(0, underscore));
    auto set = [this](int beats, int unit, double length) {
        m_values.beatsPerBar = beats;
        m_values.beatUnit = unit;
        m_values.beatLength = length;
    };
    const auto contains = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (name == "C") {
        set(4, 2, 0.25);
    }
    if (contains("_4")) {
        set(n, 2, 0.25);
    }
    // Eighths are counted in dotted quarters: 6_8 gives 6 beats, unit 3 and a beat of 3/8 = 0.375.
    if (contains("_8")) {
        set(n, 3, 0.375);
    }
    if (name == "C_") {
        set(2, 1, 0.5);
    }
    if (contains("_2")) {
        set(n, 1, 0.5);
    }
    if (contains("_16")) {
        set(n, 4, 0.1875);
    }
}

// TuneTempo,80 sets the tune tempo to 80; VariationTempo,(60,75) sets the tune tempo to 60 and the
// variation tempo to 75. A token without a comma sets the tune tempo to 0, which TempoFor replaces
// with the fallback.
void CTuneBuilder::ApplyTempoToken(const std::string& name)
{
    const std::string_view whole(name);
    std::size_t start = whole.find(TUNE_TEMPO_WORD);
    if (start != std::string_view::npos) {
        const std::string_view token = whole.substr(start);
        const std::size_t comma = token.find(',');
        m_tuneTempo = comma == std::string_view::npos ? 0 : ReadLeadingInt(token.substr(comma + 1));
        return;
    }
    start = whole.find(VARIATION_TEMPO_WORD);
    if (start == std::string_view::npos) {
        return;
    }
    const std::string_view token = whole.substr(start);
    const std::size_t comma = token.find(',');
    if (comma == std::string_view::npos) {
        m_tuneTempo = 0;
        return;
    }
    // The character after the comma is the opening parenthesis.
    std::string_view rest = token.substr(std::min(token.size(), comma + 2));
    int first = 0;
    const std::size_t second = rest.find(',');
    if (second != std::string_view::npos) {
        first = ReadLeadingInt(rest.substr(0, second));
        rest = rest.substr(second + 1);
    }
    // Without the closing parenthesis the variation tempo keeps its earlier value.
    const std::size_t close = rest.find(')');
    if (close != std::string_view::npos) {
        m_values.variationTempo = ReadLeadingInt(rest.substr(0, close));
    }
    m_tuneTempo = first;
}

// The variation tempo counts only in the second dal segno pass and only when it is not 0. The
// result is above 0 in all cases, as SoundMelody divides by it.
int CTuneBuilder::TempoFor(int dalSegnoPass) const
{
    const int tempo = dalSegnoPass == 2 && m_values.variationTempo != 0 ? m_values.variationTempo : m_tuneTempo;
    return tempo > 0 ? tempo : FALLBACK_TEMPO;
}

// The event takes a copy of the beat in force now, so a later time signature leaves it alone.
// Without a symbol, name and flags are left for the caller to fill in.
CSoundEvent CTuneBuilder::MakeEvent(int pitch, std::uint64_t duration, CMusicSymbol* symbol, int tempo) const
{
    CSoundEvent event;
    event.pitch = pitch;
    event.duration = static_cast<std::uint32_t>(std::min<std::uint64_t>(duration, UINT32_MAX));
    event.beatsPerBar = m_values.beatsPerBar;
    event.beatUnit = m_values.beatUnit;
    event.beatLength = m_values.beatLength;
    event.tempo = tempo;
    if (symbol) {
        event.name = symbol->GetName();
        event.timeLineFlags = symbol->GetTimeLineFlags();
        event.symbol = symbol;
    }
    return event;
}

// The first two characters are looked up as one name and the pitch is stored under the second, the
// letter. The lookup goes to the tune's own map, not the bar's, so accidentals do not pile up: the
// last one for a letter wins. Short data or an unknown name changes nothing.
void CTuneBuilder::ApplyAccidental(const CMusicSymbol& symbol, CPitchMap& barMap) const
{
    const std::string& data = symbol.GetPlayData();
    if (data.size() <= 1) {
        return;
    }
    int value = 0;
    if (m_pitchMap.Lookup(std::string_view(data).substr(0, 2), value)) {
        barMap.SetLetter(data[1], value);
    }
}

void CTuneBuilder::Sound(CMusicSymbol& symbol, CBarEvents& bar, const CBarEvents* previous, int dalSegnoPass)
{
    const std::string& kind = symbol.GetPlayKind();
    if (kind == "melody") {
        SoundMelody(symbol, bar, previous, dalSegnoPass);
    } else if (kind == "embellishment") {
        SoundEmbellishment(symbol, bar, dalSegnoPass);
    } else if (kind == "dot" || kind == "doubledot" || kind == "fermata") {
        // These work on the last event of the bar, after any squeeze it has had. A duration of 500
        // becomes 750 with a dot, 875 with a double dot and 875 with a fermata of 75 percent. In
        // an empty bar there is nothing to lengthen.
        if (bar.IsEmpty()) {
            return;
        }
        const std::uint64_t duration = bar.Back().duration;
        std::int64_t longer = 0;
        if (kind == "dot") {
            longer = static_cast<std::int64_t>(duration * 3 / 2);
        } else if (kind == "doubledot") {
            longer = static_cast<std::int64_t>(duration * 7 / 4);
        } else {
            longer = static_cast<std::int64_t>(duration) + static_cast<std::int64_t>(m_settings.fermataPercentage) *
                                                               static_cast<std::int64_t>(duration) / 100;
        }
        bar.SetDuration(bar.Size() - 1, SaturateDuration(longer));
    } else {
        ApplyTuplet(kind, bar);
    }
}

void CTuneBuilder::SoundMelody(CMusicSymbol& symbol, CBarEvents& bar, const CBarEvents* previous, int dalSegnoPass)
{
    const std::string& data = symbol.GetPlayData();
    int pitch = 0;
    if (data.empty() || !bar.Map().Lookup(std::string_view(data).substr(0, 1), pitch)) {
        return;
    }
    // A note without a usable value has no length; like a note without a usable letter it makes no event.
    const int value = ReadLeadingInt(std::string_view(data).substr(1));
    const int tempo = TempoFor(dalSegnoPass);
    // A quarter at tempo 60 in 3_4 gives 4 × 0.25 × 60 = 60, and 60000 / 60 = 1000 milliseconds.
    // In 6_8 the same note gives 90 and lasts 666, as the beat is a dotted quarter.
    const double divisor = static_cast<double>(value) * m_values.beatLength * tempo;
    if (value <= 0 || !(divisor > 0.0)) {
        return;
    }
    const double exact = std::floor(60000.0 / divisor);
    // Compared before the cast, since converting a double that does not fit the integer type is
    // undefined.
    std::uint64_t duration = exact >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint64_t>(exact);
    if (m_settings.speaker && symbol.GetCategory() == CAT_REST) {
        pitch = SPEAKER_REST_PITCH;
    }

    // Gracenotes at the end of the bar heard before still take time from the first note of this
    // one.
    const CSoundEvent* before = !bar.IsEmpty() ? &bar.Back() : (previous ? previous->FinalEvent() : nullptr);
    // Run members are left alone here, because ApplyTuplet spreads the gracenotes in front of a
    // group over its notes.
    if (before && IsGracenoteGroup(before->symbol, true) && !symbol.IsRunMember()) {
        const std::uint64_t total = !bar.IsEmpty() ? bar.GroupDuration(bar.Size() - 1) : previous->FinalGroupDuration();
        // With smoothing 50, gracenotes of 120 in total and a note of 500, the loss is 60 and the
        // note keeps 440.
        duration = Squeeze(duration, Percent(m_settings.smoothingA, total));
    }
    bar.Append(MakeEvent(pitch, duration, &symbol, tempo));
}

// The play data is a row of letters, each with an optional duration code behind it: in gd*e the d
// uses slot 1 and the others slot 0. The events carry the movement's symbol and name, by which the
// following note finds and totals them.
void CTuneBuilder::SoundEmbellishment(CMusicSymbol& symbol, CBarEvents& bar, int dalSegnoPass)
{
    const int tempo = TempoFor(dalSegnoPass);
    const int category = symbol.GetCategory();
    // Only an under-previous movement holds its gracenotes apart: its lead goes in before them, and
    // without a note before it none of them sounds. The others go straight into the bar.
    const bool underPrevious = category == CAT_PIOB_UNDERPREV;
    std::vector<CSoundEvent> gracenotes;
    const std::string& data = symbol.GetPlayData();
    if (underPrevious) {
        // Every gracenote takes a letter of the data at least.
        gracenotes.reserve(data.size());
    }
    std::size_t pos = 0;
    while (pos < data.size()) {
        char letter = data[pos++];
        if (letter == 'q') {
            letter = 'g';
        }
        const std::size_t codeStart = pos;
        while (pos < data.size() && IsDurationCodeChar(data[pos])) {
            ++pos;
        }
        int pitch = 0;
        // An unknown letter drops that gracenote only; the rest of the movement still sounds.
        if (!bar.Map().Lookup(std::string_view(&letter, 1), pitch)) {
            continue;
        }
        const int index = GracenoteDurationIndex(std::string_view(data).substr(codeStart, pos - codeStart));
        CSoundEvent gracenote =
            MakeEvent(pitch, m_settings.gracenoteDurations[static_cast<std::size_t>(index)], &symbol, tempo);
        if (underPrevious) {
            gracenotes.push_back(std::move(gracenote));
        } else {
            bar.Append(std::move(gracenote));
        }
    }

    if (underPrevious) {
        if (bar.IsEmpty()) {
            return;
        }
        // The note in front of the movement gives up the time. Its index has to be kept right, as
        // the lead goes in before it and the gracenotes after it.
        std::size_t noteIndex = bar.Size() - 1;
        const CMusicSymbol* linked = symbol.GetLinkedNote();
        if (!linked || linked->GetPitch() != PITCH_HA) {
            const bool fromHighG = linked && linked->GetPitch() == PITCH_HG;
            int pitch = 0;
            bar.Map().Lookup(fromHighG ? "A" : "G", pitch);
            // Made without a symbol, so the lead never counts as a gracenote group; name and flags
            // are set by hand.
            CSoundEvent lead = MakeEvent(pitch, m_settings.gracenoteDurations[0], nullptr, tempo);
            lead.name = fromHighG ? "tg" : "gg";
            lead.timeLineFlags = symbol.GetTimeLineFlags();
            bar.Insert(noteIndex, std::move(lead));
            ++noteIndex;
        }
        std::uint64_t total = 0;
        for (CSoundEvent& gracenote : gracenotes) {
            total += gracenote.duration;
            bar.Append(std::move(gracenote));
        }
        // With smoothing 100, three gracenotes of 40 take 120 from a note of 600 and leave 480.
        // The lead is not part of the total.
        bar.SetDuration(noteIndex, Squeeze(bar.Events()[noteIndex].duration, Percent(m_settings.smoothingB, total)));
        return;
    }

    if (category == CAT_PIOB_UNDERNEXT_CAMACH) {
        // Changes the next note's symbol itself, so this must happen before that note is sounded;
        // it then plays the letter e with its own note value.
        if (CMusicSymbol* next = symbol.GetEndNote()) {
            next->SetPlayData(CamachPlayData(next->GetValue()));
        }
    }
}

// The tuplet symbol comes after its notes and works back over the last events of the bar. With
// fewer events than the rule needs, the bar stays as it is.
void CTuneBuilder::ApplyTuplet(const std::string& kind, CBarEvents& bar)
{
    const CTupletRule* rule = FindTuplet(kind);
    if (!rule || bar.Size() < rule->count) {
        return;
    }
    const std::size_t first = bar.Size() - rule->count;
    for (std::size_t i = first; i < bar.Size(); ++i) {
        const std::uint64_t duration = bar.Events()[i].duration;
        bar.SetDuration(i, (duration * rule->multiplier + rule->addend) / rule->divisor);
    }
    if (first == 0 || !IsGracenoteGroup(bar.Events()[first - 1].symbol, false)) {
        return;
    }
    // The cost of the gracenotes in front is split evenly: smoothing 50 and a total of 120 take 20
    // from each note of a run of 3, so 167 becomes 147.
    const std::int64_t share =
        Percent(m_settings.smoothingA, bar.GroupDuration(first - 1)) / static_cast<std::int64_t>(rule->count);
    for (std::size_t i = first; i < bar.Size(); ++i) {
        const std::uint64_t duration = bar.Events()[i].duration;
        // A note no longer than its share gets the squeezed duration instead of dropping to 0. A
        // negative share skips this and lengthens the note.
        const bool squeezed = share >= 0 && duration <= static_cast<std::uint64_t>(share);
        bar.SetDuration(
            i, squeezed ? SQUEEZED_NOTE_DURATION : SaturateDuration(static_cast<std::int64_t>(duration) - share));
    }
}
