#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "language/symbol_entry.h"
#include "platform/geometry.h"

class CProfile;

constexpr int FONT_MAP_COUNT = 8;
constexpr int SPACE_AFTER_DEFAULT_EMBELLISHMENT = 3;

struct CSymbolLookup {
    const CSymbolEntry* entry = nullptr;
    int map = 0;  // 1 .. 8, the music font the glyph lies in
    explicit operator bool() const { return entry != nullptr; }
};

// Eight maps from symbol name to entry, one per music font, searched 1 .. 8. Loaded once at
// start-up and read-only afterwards.
class CSymbolDictionary {
public:
    CSymbolDictionary();

    // Reads the Symbols keys and FontMap1 .. FontMap8 from the profile; raises the messages
    // for empty sections. Replaces whatever was loaded before.
    void Load(const CProfile& profile);
    // Loads from INI text directly (tests, tools).
    void LoadFromText(const std::string& iniText);
    void Clear();

    CSymbolLookup Lookup(std::string_view name) const;

    int EmbellishmentDistFactor() const { return m_embellishmentDistFactor; }
    COLORREF HiliteColor() const { return m_hiliteColor; }
    // Space after of a category in spacing units, as the category spacing table has it with the
    // embellishment distance factor in place.
    int SpaceAfter(int category) const;
    int SpaceBefore(int category) const;

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using EntryMap = std::unordered_map<std::string, std::unique_ptr<CSymbolEntry>, StringHash, std::equal_to<>>;

    // Every entry of one map (1 .. 8), for tools and the specimen sheet.
    const EntryMap& Map(int map) const;

    // The dictionary the program loaded at start-up.
    static CSymbolDictionary& Instance();

private:
    void ResetSettings();

    std::array<EntryMap, FONT_MAP_COUNT> m_maps;
    // Each name with the entry of the first map that holds it: a lookup hashes the name once instead of
    // once a map. The names are the keys of m_maps, whose nodes stay put.
    std::unordered_map<std::string_view, CSymbolLookup> m_firstByName;
    int m_embellishmentDistFactor = SPACE_AFTER_DEFAULT_EMBELLISHMENT;
    COLORREF m_hiliteColor = RGB(255, 0, 0);
    std::array<int, CATEGORY_COUNT + 1> m_spaceBefore{};
    std::array<int, CATEGORY_COUNT + 1> m_spaceAfter{};
};
