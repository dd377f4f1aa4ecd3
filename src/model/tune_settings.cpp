/*
 * Moves the score's settings between a record of ints and keyword lines in the score text. Specs
 * lists the values of a line in written order, and reading, formatting and ValueShapes all walk
 * that list, so a value added there reaches all three. Reading finds the keyword, cuts the values
 * out one by one and stores them through pointers into the record. A missing line other than the
 * tempo takes its defaults and is written to the buffer at once, which changes the text for the
 * next read.
 */
#include "model/tune_settings.h"

#include <climits>
#include <optional>
#include <type_traits>
#include <vector>

#include "model/version_header.h"
#include "platform/edit_buffer.h"

namespace {

// What ends a value when read: a comma, a comma or failing that the closing parenthesis, or the
// parenthesis alone.
enum class Terminator { Comma, CommaOrParen, Paren };

// One value of a line. Value is int for reading and const int for formatting, and the pointer
// leads into the record, so a spec must not outlive it.
template <class Value>
struct CValueSpec {
    Value* value;
    bool isCharacter;
    Terminator terminator;
    // The fallbacks for a line that is absent and for a line that lacks just this value; they can
    // differ.
    int lineMissing;
    int valueMissing;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Right after the first LF that follows the anchor's first occurrence; the end of the text when the
// anchor's line is the last one and has no line end.
std::optional<std::size_t> AfterLineOf(const std::string& text, std::string_view anchor)
{
    // This is a plain substring search, so the anchor "FontSize" also finds a "FontSizes" line.
    const std::size_t found = text.find(anchor);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t lineFeed = text.find('\n', found);
    return lineFeed == std::string::npos ? text.size() : lineFeed + 1;
}

// Where a missing line goes: below the line it is kept with, so that a score built from nothing
// holds its lines in one fixed order.
std::size_t InsertionPoint(const std::string& text, TuneSetting setting)
{
    std::optional<std::size_t> point;
    switch (setting) {
        case TuneSetting::TuneTempo:
            // The tempo is the one setting with a second anchor, tried when the text has no
            // TuneFormat line.
            point = AfterLineOf(text, "TuneFormat");
            if (!point) {
                point = AfterLineOf(text, VERSION_HEADER_NAME);
            }
            break;
        case TuneSetting::TuneFormat:
            point = AfterLineOf(text, "FontSize");
            break;
        case TuneSetting::MIDINoteMappings:
            point = AfterLineOf(text, VERSION_HEADER_NAME);
            break;
        case TuneSetting::FrequencyMappings:
            point = AfterLineOf(text, "MIDINoteMappings");
            break;
        case TuneSetting::InstrumentMappings:
            point = AfterLineOf(text, "FrequencyMappings");
            break;
        case TuneSetting::GracenoteDurations:
            point = AfterLineOf(text, "InstrumentMappings");
            break;
        case TuneSetting::FontSizes:
            point = AfterLineOf(text, "GracenoteDurations");
            break;
    }
    // Without its anchor the line goes to the very start of the text.
    return point.value_or(0);
}

}  // namespace

int ReadLeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past INT_MAX, the magnitude of INT_MIN, so that "-2147483648" comes out exactly.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Accumulation stops once the limit is reached. Below it, ten times the value plus a digit
        // fits in long long, so a digit string of any length cannot overflow; the remaining digits
        // are just skipped.
        if (value < limit) {
            value = value * 10 + (text[i] - '0');
        }
        ++i;
    }
    if (negative) {
        return value >= limit ? INT_MIN : static_cast<int>(-value);
    }
    return value >= limit ? INT_MAX : static_cast<int>(value);
}

// The same keyword is used to find a line and to write it, so changing one would orphan the lines
// in existing scores. The view refers to a string literal and stays valid.
std::string_view CTuneSettings::Keyword(TuneSetting setting)
{
    switch (setting) {
        case TuneSetting::TuneTempo:
            return "TuneTempo";
        case TuneSetting::TuneFormat:
            return "TuneFormat";
        case TuneSetting::FontSizes:
            return "FontSizes";
        case TuneSetting::MIDINoteMappings:
            return "MIDINoteMappings";
        case TuneSetting::FrequencyMappings:
            return "FrequencyMappings";
        case TuneSetting::InstrumentMappings:
            return "InstrumentMappings";
        case TuneSetting::GracenoteDurations:
            return "GracenoteDurations";
    }
    return {};
}

// Deducing Self lets one list serve both a mutable record and a const one. The order of the calls
// below is the order of the values in the text and must stay fixed.
template <class Self>
auto CTuneSettings::Specs(Self& self, TuneSetting setting)
{
    using Value = std::conditional_t<std::is_const_v<Self>, const int, int>;
    std::vector<CValueSpec<Value>> specs;
    auto number = [&specs](Value& value, int lineMissing, int valueMissing, Terminator terminator = Terminator::Comma) {
        specs.push_back({&value, false, terminator, lineMissing, valueMissing});
    };
    auto character = [&specs](Value& value, int lineMissing, int valueMissing) {
        specs.push_back({&value, true, Terminator::Comma, lineMissing, valueMissing});
    };
    // Each entry falls back to its own default in both cases; defaults must be at least as long as
    // values.
    auto table = [&number](auto& values, const auto& defaults) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            number(values[i], defaults[i], defaults[i]);
        }
    };

    switch (setting) {
        case TuneSetting::TuneTempo:
            number(self.m_tuneTempo, DEFAULT_TUNE_TEMPO, DEFAULT_TUNE_TEMPO);
            break;
        case TuneSetting::TuneFormat: {
            auto& format = self.m_format;
            number(format.spreadHorizontally, 1, 1);
            number(format.spreadVertically, 0, 0);
            // With no TuneFormat line the scale mode becomes 'M', but a line that stops before
            // this value gives 'F'. alignBars and reserved differ in the same way, 0 against 1.
            character(format.scaleMode, 'M', 'F');
            character(format.justify, 'L', 'L');
            number(format.leftMargin, 500, 500);
            number(format.topMargin, 500, 500);
            number(format.rightMargin, 500, 500);
            number(format.bottomMargin, 500, 500);
            character(format.orientation, 'P', 'P');
            number(format.alignBars, 0, 1);
            number(format.reserved, 0, 1);
            break;
        }
        case TuneSetting::FontSizes: {
            // Older scores wrote only the first three values; the zoom then ends the line.
            auto& sizes = self.m_fontSizes;
            number(sizes.symbolScaleX, 90, 90);
            number(sizes.symbolScaleY, 100, 100);
            // A line such as (90,100,120) ends here: no comma is left, so the parenthesis closes
            // the zoom at 120, and the two later values take 80 and 250.
            number(sizes.viewZoom, 100, 100, Terminator::CommaOrParen);
            number(sizes.spacingPercentage, 80, 80, Terminator::CommaOrParen);
            number(sizes.staffHeight, 250, 250);
            break;
        }
        case TuneSetting::MIDINoteMappings:
            table(self.m_midiNoteMappings, DEFAULT_MIDI_NOTE_MAPPINGS);
            break;
        case TuneSetting::FrequencyMappings:
            table(self.m_frequencyMappings, DEFAULT_FREQUENCY_MAPPINGS);
            break;
        case TuneSetting::InstrumentMappings: {
            auto& instruments = self.m_instruments;
            number(instruments.droneInstrument, 71, 71);
            number(instruments.chanterInstrument, 71, 71);
            number(instruments.tenorDroneNote, 45, 45);
            number(instruments.bassDroneNote, 33, 33);
            number(instruments.droneIntroduction, 1000, 1000, Terminator::CommaOrParen);
            number(instruments.smoothingFactorA, 60, 60, Terminator::CommaOrParen);
            number(instruments.smoothingFactorB, 70, 70);
            break;
        }
        case TuneSetting::GracenoteDurations:
            table(self.m_gracenoteDurations, DEFAULT_GRACENOTE_DURATIONS);
            break;
    }
    // Whatever was set above, the last value of a line runs to the closing parenthesis. This needs
    // a non-empty list, which each setting provides.
    specs.back().terminator = Terminator::Paren;
    return specs;
}

std::vector<CSettingValueShape> CTuneSettings::ValueShapes(TuneSetting setting)
{
    // A default record merely gives the specs something to point at; only flags are copied out, so
    // no pointer outlives it.
    const CTuneSettings record;
    std::vector<CSettingValueShape> shapes;
    for (const auto& spec : Specs(record, setting)) {
        shapes.push_back({spec.isCharacter, spec.terminator != Terminator::Comma});
    }
    return shapes;
}

std::string CTuneSettings::FormatLine(TuneSetting setting) const
{
    std::string line = "\r\n";
    line += Keyword(setting);
    // The tempo line has no parentheses: "TuneTempo,90". The others look like
    // "TuneFormat,(1,0,M,L,500,500,500,500,P,0,0)".
    if (setting == TuneSetting::TuneTempo) {
        line += ',' + std::to_string(m_tuneTempo) + "\r\n";
        return line;
    }
    line += ",(";
    bool first = true;
    for (const auto& spec : Specs(*this, setting)) {
        if (!first) {
            line += ',';
        }
        first = false;
        if (!spec.isCharacter) {
            line += std::to_string(*spec.value);
        } else if (*spec.value != 0) {
            // An empty character value reads back as 0; writing it as nothing keeps the line intact.
            line += static_cast<char>(*spec.value);
        }
    }
    line += ")\r\n";
    return line;
}

void CTuneSettings::ReadTempo(const std::string& text)
{
    const std::size_t keyword = text.find(Keyword(TuneSetting::TuneTempo));
    // The comma is looked for from the keyword onwards; without a keyword or a comma the default
    // tempo is taken and flagged.
    const std::size_t comma = keyword == std::string::npos ? std::string::npos : text.find(',', keyword);
    if (comma == std::string::npos) {
        m_tuneTempo = DEFAULT_TUNE_TEMPO;
        m_tempoDefaulted = true;
        return;
    }
    // Parsing stops at the first character that is not a digit, so the line end need not be found.
    // A comma with no number after it gives 0, not the default.
    m_tuneTempo = ReadLeadingInt(std::string_view(text).substr(comma + 1));
}

void CTuneSettings::ReadLine(CEditBuffer& buffer, TuneSetting setting)
{
    ReadLineIn(buffer, buffer.GetText(), setting);
}

// The text must be the buffer's current content, because positions found in it are used to replace
// a range of the buffer.
void CTuneSettings::ReadLineIn(CEditBuffer& buffer, const std::string& text, TuneSetting setting)
{
    if (setting == TuneSetting::TuneTempo) {
        ReadTempo(text);
        return;
    }

    // A score that holds "FontSize" anywhere takes it as its font sizes line.
    const std::string_view search = setting == TuneSetting::FontSizes ? std::string_view("FontSize") : Keyword(setting);
    const std::size_t keyword = text.find(search);
    const std::size_t comma = keyword == std::string::npos ? std::string::npos : text.find(',', keyword);
    // Each search depends on the one before, so a missing keyword, comma or parenthesis all end as
    // npos and count as a missing line.
    const std::size_t close = comma == std::string::npos ? std::string::npos : text.find(')', comma + 1);
    auto specs = Specs(*this, setting);
    if (close == std::string::npos) {
        for (const auto& spec : specs) {
            *spec.value = spec.lineMissing;
        }
        // The record must hold the defaults before this call, since the line is formatted from it.
        WriteLineIn(buffer, text, setting);
        return;
    }

    // The character after the comma is normally the opening parenthesis.
    std::string_view rest = std::string_view(text).substr(comma + 2, close - comma - 1);
    // Each value found is cut off the front of rest together with its terminator. For TuneFormat
    // (1,0) the first value is 1; those from spreadVertically to alignBars find no comma and take
    // their fallbacks, and reserved reads the 0 before the parenthesis.
    for (const auto& spec : specs) {
        std::size_t end = std::string_view::npos;
        switch (spec.terminator) {
            case Terminator::Comma:
                end = rest.find(',');
                break;
            case Terminator::CommaOrParen:
                end = rest.find(',');
                if (end == std::string_view::npos) {
                    end = rest.find(')');
                }
                break;
            case Terminator::Paren:
                end = rest.find(')');
                break;
        }
        if (end == std::string_view::npos) {
            // The following values are looked for in the same text.
            *spec.value = spec.valueMissing;
            continue;
        }
        // An empty value between two commas counts as present: it reads as 0 and not as the
        // fallback.
        const std::string_view value = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        // A character is the first byte as it stands, with no blanks skipped, so " M" gives a
        // space. Going through unsigned char keeps codes above 127 positive.
        if (spec.isCharacter) {
            *spec.value = value.empty() ? 0 : static_cast<unsigned char>(value.front());
        } else {
            *spec.value = ReadLeadingInt(value);
        }
    }
}

void CTuneSettings::WriteLine(CEditBuffer& buffer, TuneSetting setting) const
{
    WriteLineIn(buffer, buffer.GetText(), setting);
}

void CTuneSettings::WriteLineIn(CEditBuffer& buffer, const std::string& text, TuneSetting setting) const
{
    const std::string line = FormatLine(setting);
    std::size_t start = 0;
    std::size_t end = 0;
    // The replaced range takes in the CR LF on both sides, so repeated writes add no blank lines.
    // In "A\r\nTuneTempo,90\r\nB" the keyword is at 3 and the range is 1 to 17, leaving A and B
    // untouched. A keyword within the first two characters starts the range at 0, as the unsigned
    // subtraction would wrap.
    const std::size_t keyword = text.find(Keyword(setting));
    if (keyword != std::string::npos) {
        // From the line end before the keyword through its own line end; the new text brings both back.
        start = keyword >= 2 ? keyword - 2 : 0;
        const std::size_t lineFeed = text.find('\n', keyword);
        end = lineFeed == std::string::npos ? text.size() : lineFeed + 1;
    } else {
        // An empty range makes the replacement a pure insertion.
        start = end = InsertionPoint(text, setting);
    }
    ReplaceRange(buffer, start, end, line);
}

void CTuneSettings::ReadAllAtOpen(CEditBuffer& buffer)
{
    // The order matters when lines are missing, as each is placed by anchors already in the text.
    // From an empty text the result is MIDINoteMappings, FrequencyMappings, InstrumentMappings,
    // GracenoteDurations, FontSizes, TuneFormat.
    for (TuneSetting setting : {TuneSetting::TuneFormat, TuneSetting::TuneTempo, TuneSetting::MIDINoteMappings,
                                TuneSetting::FrequencyMappings, TuneSetting::InstrumentMappings,
                                TuneSetting::GracenoteDurations, TuneSetting::FontSizes}) {
        // The text is fetched anew for each setting, because the previous read may have inserted a
        // line and shifted every position.
        ReadLineIn(buffer, buffer.GetText(), setting);
    }
}

void CTuneSettings::ReadAllAtRefresh(CEditBuffer& buffer)
{
    // TuneTempo is left out, so the tempo in the record and its defaulted flag survive a refresh
    // even if the text's tempo line was edited.
    for (TuneSetting setting :
         {TuneSetting::TuneFormat, TuneSetting::MIDINoteMappings, TuneSetting::FrequencyMappings,
          TuneSetting::InstrumentMappings, TuneSetting::GracenoteDurations, TuneSetting::FontSizes}) {
        ReadLineIn(buffer, buffer.GetText(), setting);
    }
}
