// The settings file the build ships, read by the program's own dictionary loader: every symbol the
// palette inserts must be found, and the names the layout and playback match must be there.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/categories.h"
#include "language/command_ids.h"
#include "language/symbol_dictionary.h"
#include "language/symbol_palette.h"
#include "support/paths.h"

namespace {

class ShippedDictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_text = ReadFileBytes(BinaryPath("bin/TLV32.INI"));
        s_dictionary.LoadFromText(s_text);
    }

    static std::string s_text;
    static CSymbolDictionary s_dictionary;
};

std::string ShippedDictionary::s_text;
CSymbolDictionary ShippedDictionary::s_dictionary;

// The symbol names in a palette text: text items and tempo tokens are not dictionary symbols.
std::vector<std::string> SymbolNames(std::string_view text)
{
    std::vector<std::string> names;
    if (!text.empty() && text.front() == '"') {
        return names;
    }
    std::string word;
    for (const char c : std::string(text) + " ") {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!word.empty() && word.find("TuneTempo") == std::string::npos) {
                names.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return names;
}

TEST_F(ShippedDictionary, EveryPaletteSymbolIsFound)
{
    ASSERT_FALSE(s_text.empty()) << "the build did not generate " << BinaryPath("bin/TLV32.INI");
    int checked = 0;
    for (int id = ID_SYMBOL_FIRST; id <= ID_PALETTE_LAST; ++id) {
        for (const std::string& name : SymbolNames(CSymbolPalette::InsertedText(id))) {
            EXPECT_TRUE(s_dictionary.Lookup(name)) << "command " << id << " inserts " << name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 250);
}

TEST_F(ShippedDictionary, NamesTheProgramReliesOn)
{
    const CSymbolLookup bar = s_dictionary.Lookup("!");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar.entry->category == CAT_BAR || bar.entry->category == CAT_START_SECTION);
    EXPECT_EQ(bar.map, 1);
    EXPECT_EQ(bar.entry->glyphCode, 33);

    ASSERT_TRUE(s_dictionary.Lookup("&"));
    EXPECT_EQ(s_dictionary.Lookup("&").entry->category, CAT_G_CLEF);
    ASSERT_TRUE(s_dictionary.Lookup("^3e"));
    EXPECT_EQ(s_dictionary.Lookup("^3e").entry->category, CAT_RUNS_OF_3_END);
    for (const char* name : {"fine", "coda", "dalsegno", "dacapoalfine", "dacapoalcoda", "codasection"}) {
        EXPECT_TRUE(s_dictionary.Lookup(name)) << name;
    }
    EXPECT_FALSE(s_dictionary.Lookup("_rnc"));

    // The key signature of every staff makes the chanter's F and C sharp.
    for (const auto& [name, key] : {std::pair{"sharpf", "#f"}, std::pair{"sharpc", "#c"}}) {
        const CSymbolLookup accidental = s_dictionary.Lookup(name);
        ASSERT_TRUE(accidental) << name;
        EXPECT_EQ(accidental.entry->category, CAT_NOTE_CHANGE);
        EXPECT_EQ(accidental.entry->playData, key);
    }

    EXPECT_EQ(s_dictionary.EmbellishmentDistFactor(), 3);
    EXPECT_EQ(s_dictionary.HiliteColor(), RGB(255, 0, 0));
}

TEST_F(ShippedDictionary, NoEntryFallsBackToAnUnknownCategory)
{
    // A misspelt category word reads as CAT_END_SECTION; only the bars that close a part are that.
    for (int map = 1; map <= FONT_MAP_COUNT; ++map) {
        EXPECT_FALSE(s_dictionary.Map(map).empty()) << "FontMap" << map;
        for (const auto& [name, entry] : s_dictionary.Map(map)) {
            if (entry->category == CAT_END_SECTION) {
                EXPECT_TRUE(name == "!t" || name == "!I" || name == "''!I") << name;
            }
            const bool note = entry->category <= CAT_MELODY_LEFT_TAIL;
            EXPECT_EQ(note, entry->playKind == "melody" && entry->category != CAT_REST) << name;
            if (note) {
                EXPECT_NE(entry->tail, TAIL_A) << name;
            }
        }
    }
}

}  // namespace
