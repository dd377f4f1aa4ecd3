#include "language/symbol_dictionary.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "platform/profile.h"

namespace {

constexpr const char* SYMBOLS_SECTION = "Symbols";
constexpr const char* FACTOR_KEY = "EmbellishmentDistFactor";
constexpr const char* HILITE_KEY = "HiliteColor";
constexpr int FIRST_GLYPH_KEY = 32;
// The first font carries the extended character range; the others stop at the ASCII range.
constexpr int LAST_GLYPH_KEY_FIRST_MAP = 171;
constexpr int LAST_GLYPH_KEY_OTHER_MAPS = 127;
// The eighth font is optional: an empty section there is not reported.
constexpr int LAST_MAP_REQUIRING_ENTRIES = 7;
constexpr int TOKENS_PER_VALUE = 4;

struct CSpacing {
    int before;
    int after;
};

// Spacing units per category at the staff size of 130; index 32 is the tempo tokens. The space
// after gracenote-like symbols is replaced by the embellishment distance factor on load.
constexpr CSpacing DEFAULT_SPACING[CATEGORY_COUNT + 1] = {
    {0, 10},                                  // 0 melody note without tail
    {0, 10},                                  // 1 melody note, right tail
    {0, 10},                                  // 2 melody note, left tail
    {4, 10},                                  // 3 dots
    {10, SPACE_AFTER_DEFAULT_EMBELLISHMENT},  // 4 embellishments
    {10, SPACE_AFTER_DEFAULT_EMBELLISHMENT},  // 5 gracenotes
    {10, SPACE_AFTER_DEFAULT_EMBELLISHMENT},  // 6 strikes
    {0, 0},                                   // 7
    {0, 0},                                   // 8
    {0, 0},                                   // 9
    {0, 0},                                   // 10
    {0, 10},                                  // 11 time signature
    {0, 5},                                   // 12 start of section
    {0, 0},                                   // 13
    {0, 10},                                  // 14 clef
    {0, 0},                                   // 15
    {0, 5},                                   // 16 bar
    {0, 0},                                   // 17
    {0, 0},                                   // 18
    {0, 0},                                   // 19
    {0, 0},                                   // 20
    {0, 0},                                   // 21
    {0, 0},                                   // 22
    {0, 0},                                   // 23
    {0, 0},                                   // 24
    {0, 0},                                   // 25
    {0, 10},                                  // 26 note change
    {10, SPACE_AFTER_DEFAULT_EMBELLISHMENT},  // 27 cadence
    {0, 0},                                   // 28
    {0, 0},                                   // 29
    {10, 3},                                  // 30 rest: keeps its own space after whatever the factor is
    {0, 0},                                   // 31
    {0, 10},                                  // 32 tempo tokens
};

constexpr int FACTOR_CATEGORIES[] = {CAT_EMBELISHMENTS, CAT_GRACENOTES, CAT_STRIKES, CAT_CADENCE};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optionally signed decimal integer at pos, after any white space. Gives false when no digit
// follows. The magnitude is clamped to the int range; the unclamped value's low 32 bits go to
// wrapped for callers that only want low-order bits.
bool ReadInteger(std::string_view text, std::size_t& pos, int& clamped, unsigned& wrapped)
{
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !IsDigit(text[pos])) {
        return false;
    }
    long long magnitude = 0;
    unsigned low = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    while (pos < text.size() && IsDigit(text[pos])) {
        const int digit = text[pos] - '0';
        low = low * 10u + static_cast<unsigned>(digit);
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + digit;
        }
        ++pos;
    }
    if (magnitude > limit) {
        magnitude = limit;
    }
    clamped = static_cast<int>(negative ? -magnitude : magnitude);
    wrapped = negative ? 0u - low : low;
    return true;
}

// The leading decimal integer of a text, 0 when it starts with none.
int LeadingInteger(std::string_view text)
{
    std::size_t pos = 0;
    int value = 0;
    unsigned wrapped = 0;
    return ReadInteger(text, pos, value, wrapped) ? value : 0;
}

// "RGB(r,g,b)": gives false unless all three numbers are there.
bool ScanRgb(std::string_view text, COLORREF& colour)
{
    constexpr std::string_view PREFIX = "RGB(";
    if (text.substr(0, PREFIX.size()) != PREFIX) {
        return false;
    }
    std::size_t pos = PREFIX.size();
    unsigned parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != ',') {
                return false;
            }
            ++pos;
        }
        int clamped = 0;
        if (!ReadInteger(text, pos, clamped, parts[i])) {
            return false;
        }
    }
    colour =
        RGB(static_cast<int>(parts[0] & 0xFFu), static_cast<int>(parts[1] & 0xFFu), static_cast<int>(parts[2] & 0xFFu));
    return true;
}

// Name, attributes, play kind and play data; anything after the fourth token is not part of the entry.
int SplitValue(std::string_view value, std::string_view (&tokens)[TOKENS_PER_VALUE])
{
    int count = 0;
    std::size_t pos = 0;
    while (count < TOKENS_PER_VALUE) {
        while (pos < value.size() && IsBlank(value[pos])) {
            ++pos;
        }
        if (pos >= value.size()) {
            break;
        }
        const std::size_t start = pos;
        while (pos < value.size() && !IsBlank(value[pos])) {
            ++pos;
        }
        tokens[count++] = value.substr(start, pos - start);
    }
    return count;
}

// The glyph code a key of a font map names: a plain decimal number from the first glyph key to the last,
// written as the number is (no sign, no leading zero); -1 for any other key, which is never looked at.
int GlyphKeyOf(std::string_view key, int lastKey)
{
    if (key.empty() || key.size() > 3 || key[0] == '0') {
        return -1;
    }
    int code = 0;
    for (const char c : key) {
        if (!IsDigit(c)) {
            return -1;
        }
        code = code * 10 + (c - '0');
    }
    return code >= FIRST_GLYPH_KEY && code <= lastKey ? code : -1;
}

int CategoryFromName(std::string_view name)
{
    for (int category = 0; category < CATEGORY_COUNT; ++category) {
        if (name == CategoryName(category)) {
            return category;
        }
    }
    return CAT_END_SECTION;
}

int PitchFromName(std::string_view name)
{
    for (int pitch = PITCH_LG; pitch <= PITCH_HA; ++pitch) {
        if (name == PitchName(pitch)) {
            return pitch;
        }
    }
    return PITCH_LG;
}

int TailFromLetter(std::string_view letter)
{
    if (letter == "N") {
        return TAIL_N;
    }
    if (letter == "L") {
        return TAIL_L;
    }
    if (letter == "R") {
        return TAIL_R;
    }
    return TAIL_A;
}

// "(category,pitch,tail,value)". Each field is taken only when its comma is there, so a short or
// malformed token degrades to the fallbacks field by field instead of being rejected.
void ParseAttributes(std::string_view token, CSymbolEntry& entry)
{
    std::string_view rest = token;
    if (const std::size_t open = rest.find('('); open != std::string_view::npos) {
        rest.remove_prefix(open + 1);
    }
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const std::size_t comma = rest.find(',');
        if (comma != std::string_view::npos) {
            field = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
    }
    // Without a closing parenthesis the value is left at 0.
    if (const std::size_t close = rest.find(')'); close != std::string_view::npos) {
        entry.value = LeadingInteger(rest.substr(0, close));
    }
    entry.category = CategoryFromName(fields[0]);
    entry.pitch = PitchFromName(fields[1]);
    entry.tail = TailFromLetter(fields[2]);
}

}  // namespace

CSymbolDictionary::CSymbolDictionary() { ResetSettings(); }

void CSymbolDictionary::ResetSettings()
{
    m_embellishmentDistFactor = SPACE_AFTER_DEFAULT_EMBELLISHMENT;
    m_hiliteColor = RGB(255, 0, 0);
    for (int category = 0; category <= CATEGORY_COUNT; ++category) {
        m_spaceBefore[category] = DEFAULT_SPACING[category].before;
        m_spaceAfter[category] = DEFAULT_SPACING[category].after;
    }
}

void CSymbolDictionary::Load(const CProfile& profile)
{
    const CProfile::CReadBatch batch(profile);
    Clear();
    ResetSettings();

    const std::string factor = profile.GetProfileString(SYMBOLS_SECTION, FACTOR_KEY);
    if (!factor.empty()) {
        m_embellishmentDistFactor = LeadingInteger(factor);
    }
    // A colour text without all three numbers leaves the highlight red.
    const std::string hilite = profile.GetProfileString(SYMBOLS_SECTION, HILITE_KEY);
    if (!hilite.empty()) {
        ScanRgb(hilite, m_hiliteColor);
    }
    for (const int category : FACTOR_CATEGORIES) {
        m_spaceAfter[category] = m_embellishmentDistFactor;
    }

    for (int map = 1; map <= FONT_MAP_COUNT; ++map) {
        const std::string section = "FontMap" + std::to_string(map);
        const int lastKey = map == 1 ? LAST_GLYPH_KEY_FIRST_MAP : LAST_GLYPH_KEY_OTHER_MAPS;
        EntryMap& entries = m_maps[map - 1];
        // The section is walked once rather than asked for each of its possible keys; the values stay in
        // the profile while the batch lasts.
        std::vector<std::pair<int, std::string_view>> keyed;
        profile.ForEachKey(section, [&keyed, lastKey](const std::string& key, const std::string& value) {
            const int code = GlyphKeyOf(key, lastKey);
            if (code >= 0) {
                keyed.emplace_back(code, value);
            }
        });
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        bool stored = false;
        for (const auto& [key, value] : keyed) {
            std::string_view tokens[TOKENS_PER_VALUE];
            // A value of white space only names nothing.
            if (SplitValue(value, tokens) == 0) {
                continue;
            }
            auto entry = std::make_unique<CSymbolEntry>();
            entry->name = std::string(tokens[0]);
            entry->glyphCode = key;
            ParseAttributes(tokens[1], *entry);
            entry->playKind = std::string(tokens[2]);
            entry->playData = std::string(tokens[3]);
            // Keys are read upwards, so a name given twice keeps its higher key.
            std::string name = entry->name;
            entries.insert_or_assign(std::move(name), std::move(entry));
            stored = true;
        }
        if (!stored && map <= LAST_MAP_REQUIRING_ENTRIES) {
            ShowMessage("Could not load symbol mappings for " + section + "!", "Initialization Error!");
        }
    }
    for (int map = 1; map <= FONT_MAP_COUNT; ++map) {
        for (const auto& [name, entry] : m_maps[map - 1]) {
            m_firstByName.try_emplace(name, CSymbolLookup{entry.get(), map});
        }
    }
}

void CSymbolDictionary::LoadFromText(const std::string& iniText) { Load(CProfile::FromText(iniText)); }

void CSymbolDictionary::Clear()
{
    m_firstByName.clear();
    for (EntryMap& entries : m_maps) {
        entries.clear();
    }
}

CSymbolLookup CSymbolDictionary::Lookup(std::string_view name) const
{
    const auto found = m_firstByName.find(name);
    return found == m_firstByName.end() ? CSymbolLookup{} : found->second;
}

int CSymbolDictionary::SpaceAfter(int category) const
{
    if (category < 0 || category > CATEGORY_COUNT) {
        return 0;
    }
    return m_spaceAfter[category];
}

int CSymbolDictionary::SpaceBefore(int category) const
{
    if (category < 0 || category > CATEGORY_COUNT) {
        return 0;
    }
    return m_spaceBefore[category];
}

const CSymbolDictionary::EntryMap& CSymbolDictionary::Map(int map) const
{
    static const EntryMap EMPTY;
    if (map < 1 || map > FONT_MAP_COUNT) {
        return EMPTY;
    }
    return m_maps[map - 1];
}

CSymbolDictionary& CSymbolDictionary::Instance()
{
    static CSymbolDictionary dictionary;
    return dictionary;
}
