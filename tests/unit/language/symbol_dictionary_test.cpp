/*
 * Checks how settings text in sections becomes symbols found by name, spacing numbers and a
 * highlight colour. The loading tests build such a text, pass it to LoadFromText and read the
 * result back through Lookup, Map and the spacing and colour getters. A capturing sink is put in
 * place before each dictionary, so messages raised while loading land in a list the test can
 * count. The last test needs no dictionary and asks only for the words that belong to category and
 * pitch numbers.
 */
#include "language/symbol_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/messages.h"

namespace {

// Every map holds one filler entry so that only the cases under test are missing from it.
std::string FilledSections(const std::string& extra = std::string())
{
    // Key 100 is inside the accepted range of the maps, so a text made here raises no message. For
    // map 3 the loop writes "[FontMap3]" and then "100=filler3".
    std::string text;
    for (int map = 1; map <= FONT_MAP_COUNT; ++map) {
        text += "[FontMap" + std::to_string(map) + "]\r\n";
        text += "100=filler" + std::to_string(map) + "\r\n";
    }
    // The extra text lands after the last map section, so it has to open with its own section
    // header. Without one, its lines would count as keys of that last map.
    return text + extra;
}

TEST(SymbolDictionaryTest, ReadsEntriesAndFallsBackOnUnknownWords)
{
    // The keys probe both ends of each range: map 1 refuses 31 and 172 but takes 171, and map 2
    // takes 127 but refuses 128. The name "both" stands in maps 2 and 5, and "dup" stands twice in
    // map 3, to show which entry wins.
    const std::string ini =
        "[FontMap1]\r\n"
        "65=LG_4 (CAT_MELODY_RIGHT_TAIL,LG,R,4) melody g4\r\n"
        "66=onlyname\r\n"
        "67=odd (CAT_NOPE,XX,Q,7) trill\r\n"
        "68=bare CAT_BAR,HA,L,2)\r\n"
        "69=open (CAT_TIES,D,R,5\r\n"
        "70=short (CAT_DOTS,E)\r\n"
        "71=tabbed\t(CAT_REST,F,A,16)\tno_sound\tG8\textra\r\n"
        "72=lower (cat_bar,hg,r,8)\r\n"
        "31=belowrange (CAT_BAR,C,N,1)\r\n"
        "171=lastkey (CAT_END_TIMELINE_BIS,HG,N,1)\r\n"
        "172=pastlast (CAT_BAR,C,N,1)\r\n"
        "[FontMap2]\r\n"
        "127=top2 (CAT_SIGN,B,L,3)\r\n"
        "128=past2 (CAT_SIGN,B,L,3)\r\n"
        "40=both (CAT_GRACENOTES,C,N,1)\r\n"
        // Only keys written as plain numbers name glyphs.
        "065=zeroled (CAT_SIGN,B,L,3)\r\n"
        "+41=signed (CAT_SIGN,B,L,3)\r\n"
        "4x=mixed (CAT_SIGN,B,L,3)\r\n"
        "[FontMap3]\r\n"
        "60=dup (CAT_STRIKES,E,N,60)\r\n"
        "33=dup (CAT_STRIKES,E,N,33)\r\n"
        "[fontMAP4]\r\n"
        " 44 =cased (CAT_BAR,C,N,1)\r\n"
        "[FontMap5]\r\n"
        "50=both (CAT_CADENCE,D,N,5)\r\n";
    CCapturingMessageSink sink;
    // The scope is given the sink's address, so the sink is declared first and, by C++ destruction
    // order, outlives it.
    CScopedMessageSink scope(&sink);
    CSymbolDictionary dictionary;
    dictionary.LoadFromText(ini);

    struct Case {
        const char* name;
        int map;
        int glyph;
        int category;
        int pitch;
        int tail;
        int value;
        const char* playKind;
        const char* playData;
    };
    // An unknown or missing category becomes CAT_END_SECTION, a pitch PITCH_LG, a tail TAIL_A and
    // a value 0. Each part falls back alone: "odd" loses all three words but keeps 7 and "trill".
    // A missing "(" does no harm to "bare", while "open" has no ")" and so gets 0 instead of 5. In
    // "short" the pitch E has no comma after it and is not taken.
    const Case cases[] = {
        {"LG_4", 1, 65, CAT_MELODY_RIGHT_TAIL, PITCH_LG, TAIL_R, 4, "melody", "g4"},
        {"onlyname", 1, 66, CAT_END_SECTION, PITCH_LG, TAIL_A, 0, "", ""},
        {"odd", 1, 67, CAT_END_SECTION, PITCH_LG, TAIL_A, 7, "trill", ""},
        {"bare", 1, 68, CAT_BAR, PITCH_HA, TAIL_L, 2, "", ""},
        {"open", 1, 69, CAT_TIES, PITCH_D, TAIL_R, 0, "", ""},
        {"short", 1, 70, CAT_DOTS, PITCH_LG, TAIL_A, 0, "", ""},
        {"tabbed", 1, 71, CAT_REST, PITCH_F, TAIL_A, 16, "no_sound", "G8"},
        // Words are matched exactly, so lower case is not recognised.
        {"lower", 1, 72, CAT_END_SECTION, PITCH_LG, TAIL_A, 8, "", ""},
        {"lastkey", 1, 171, CAT_END_TIMELINE_BIS, PITCH_HG, TAIL_N, 1, "", ""},
        {"top2", 2, 127, CAT_SIGN, PITCH_B, TAIL_L, 3, "", ""},
        {"both", 2, 40, CAT_GRACENOTES, PITCH_C, TAIL_N, 1, "", ""},
        {"dup", 3, 60, CAT_STRIKES, PITCH_E, TAIL_N, 60, "", ""},
        // Section and key names match as the settings file matches them: in any case, blanks trimmed.
        {"cased", 4, 44, CAT_BAR, PITCH_C, TAIL_N, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lookup gets no map number, so the result has to tell which map the name came from. For
        // "both" that is map 2, the lower of the two.
        const CSymbolLookup found = dictionary.Lookup(c.name);
        // The lines below go through found.entry, so a failed lookup must end the test here.
        ASSERT_TRUE(found);
        EXPECT_EQ(found.map, c.map);
        EXPECT_EQ(found.entry->name, c.name);
        EXPECT_EQ(found.entry->glyphCode, c.glyph);
        EXPECT_EQ(found.entry->category, c.category);
        EXPECT_EQ(found.entry->pitch, c.pitch);
        EXPECT_EQ(found.entry->tail, c.tail);
        EXPECT_EQ(found.entry->value, c.value);
        EXPECT_EQ(found.entry->playKind, c.playKind);
        EXPECT_EQ(found.entry->playData, c.playData);
    }
    // The first three names have keys outside their map's range, and "extra" is a fourth
    // tab-separated part, which is not kept as a name. "LG_4 " and "lg_4" show that a lookup
    // neither trims blanks nor ignores case.
    for (const char* unread :
         {"belowrange", "pastlast", "past2", "extra", "LG_4 ", "lg_4", "zeroled", "signed", "mixed"}) {
        EXPECT_FALSE(dictionary.Lookup(unread)) << unread;
    }
    // The later map still holds its own entry; it is only shadowed.
    ASSERT_EQ(dictionary.Map(5).count("both"), 1u);
    EXPECT_EQ(dictionary.Map(5).at("both")->category, CAT_CADENCE);
    // A map is keyed by name, so the two "dup" lines leave one entry, the one with glyph 60 found
    // above.
    EXPECT_EQ(dictionary.Map(3).size(), 1u);
    // The text has no section for map 0 or 9, and asking for them gives an empty map, not a
    // failure.
    EXPECT_TRUE(dictionary.Map(0).empty());
    EXPECT_TRUE(dictionary.Map(9).empty());

    // Loading again replaces every name: none of the earlier ones is still found.
    dictionary.LoadFromText(FilledSections());
    EXPECT_FALSE(dictionary.Lookup("LG_4"));
    EXPECT_FALSE(dictionary.Lookup("both"));
    ASSERT_TRUE(dictionary.Lookup("filler3"));
    EXPECT_EQ(dictionary.Lookup("filler3").map, 3);

    dictionary.Clear();
    EXPECT_FALSE(dictionary.Lookup("LG_4"));
    EXPECT_FALSE(dictionary.Lookup("filler3"));
}

TEST(SymbolDictionaryTest, SymbolsSettingsGiveFactorColourAndSpacing)
{
    struct Case {
        const char* symbols;  // the [Symbols] section's lines
        int factor;
        COLORREF colour;
    };
    // The first row shows the defaults, 3 and red. A factor is read up to the first character that
    // is not a digit, so "12 units" gives 12, and blanks before a colour number are skipped. In
    // RGB(256,-1,511) the parts become 0, 255 and 255.
    const Case cases[] = {
        {"", 3, RGB(255, 0, 0)},
        {"EmbellishmentDistFactor=6\r\nHiliteColor=RGB(0,128,0)\r\n", 6, RGB(0, 128, 0)},
        {"EmbellishmentDistFactor=12 units\r\nHiliteColor=RGB( 1, 2, 3)\r\n", 12, RGB(1, 2, 3)},
        // Each colour part keeps its low eight bits.
        {"HiliteColor=RGB(256,-1,511)\r\n", 3, RGB(0, 255, 255)},
        // Anything that does not give all three numbers after an exact prefix leaves the highlight red.
        {"HiliteColor=rgb(0,128,0)\r\n", 3, RGB(255, 0, 0)},
        {"HiliteColor=RGB(0,128)\r\n", 3, RGB(255, 0, 0)},
        {"HiliteColor=RGB(0;128;0)\r\n", 3, RGB(255, 0, 0)},
        {"HiliteColor= (0,128,0)\r\n", 3, RGB(255, 0, 0)},
    };
    // One dictionary for all cases: every load starts again from the defaults.
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CSymbolDictionary dictionary;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbols);
        dictionary.LoadFromText(FilledSections(std::string("[Symbols]\r\n") + c.symbols));
        EXPECT_EQ(dictionary.EmbellishmentDistFactor(), c.factor);
        EXPECT_EQ(dictionary.HiliteColor(), c.colour);
        // For these four categories the factor is the space after the symbol, while the space
        // before stays at 10 whatever the factor is.
        for (const int category : {CAT_EMBELISHMENTS, CAT_GRACENOTES, CAT_STRIKES, CAT_CADENCE}) {
            EXPECT_EQ(dictionary.SpaceAfter(category), c.factor) << category;
            EXPECT_EQ(dictionary.SpaceBefore(category), 10) << category;
        }
        // A rest's 3 equals the default factor, so only the rows with 6 and 12 prove that it does
        // not follow the setting.
        EXPECT_EQ(dictionary.SpaceAfter(CAT_REST), 3);
        EXPECT_EQ(dictionary.SpaceBefore(CAT_REST), 10);
        EXPECT_EQ(dictionary.SpaceAfter(CAT_MELODY_NO_TAIL), 10);
        EXPECT_EQ(dictionary.SpaceBefore(CAT_DOTS), 4);
        EXPECT_EQ(dictionary.SpaceAfter(CAT_START_SECTION), 5);
        EXPECT_EQ(dictionary.SpaceAfter(CAT_END_SECTION), 0);
        EXPECT_EQ(dictionary.SpaceAfter(CAT_TEMPO), 10);
        // Categories below zero or past CAT_TEMPO take no space, while CAT_TEMPO itself still has
        // 10.
        EXPECT_EQ(dictionary.SpaceAfter(-1), 0);
        EXPECT_EQ(dictionary.SpaceBefore(CAT_TEMPO + 1), 0);
    }
    // Checked after all the loads, so unreadable colours are proved to raise no message either.
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(SymbolDictionaryTest, EmptySectionsOneToSevenAreReported)
{
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CSymbolDictionary dictionary;

    dictionary.LoadFromText("");
    // The count must hold before the loop reads messages 0 to 6 by index.
    ASSERT_EQ(sink.Messages().size(), 7u);
    for (int map = 1; map <= 7; ++map) {
        const CMessage& message = sink.Messages()[map - 1];
        EXPECT_EQ(message.text, "Could not load symbol mappings for FontMap" + std::to_string(map) + "!");
        EXPECT_EQ(message.caption, "Initialization Error!");
    }
    for (int map = 1; map <= FONT_MAP_COUNT; ++map) {
        EXPECT_TRUE(dictionary.Map(map).empty()) << map;
    }

    // A section whose only value lies past its last key counts as empty; an empty eighth is not reported.
    sink.Clear();
    std::string ini = FilledSections();
    // Gives a section's filler entry another key by replacing the header together with "100=". The
    // pair must be present, because replace throws when find returns npos. With "FontMap2" and
    // "128", "100=filler2" becomes "128=filler2".
    const auto moveKey = [&ini](const std::string& section, const std::string& key) {
        const std::string from = "[" + section + "]\r\n100=";
        ini.replace(ini.find(from), from.size(), "[" + section + "]\r\n" + key + "=");
    };
    moveKey("FontMap2", "128");
    moveKey("FontMap8", "999");
    dictionary.LoadFromText(ini);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Could not load symbol mappings for FontMap2!");
    EXPECT_TRUE(dictionary.Map(2).empty());
    EXPECT_TRUE(dictionary.Map(8).empty());
    EXPECT_TRUE(dictionary.Lookup("filler7"));
}

TEST(SymbolDictionaryTest, WordsOfOutOfRangeValuesAreEmpty)
{
    EXPECT_STREQ(CategoryName(CAT_EMBELISHMENTS), "CAT_EMBELISHMENTS");
    EXPECT_STREQ(CategoryName(CAT_END_TIMELINE_BIS), "CAT_END_TIMELINE_BIS");
    EXPECT_STREQ(PitchName(PITCH_HG), "HG");
    // CAT_TEMPO has spacing but no word. EXPECT_STREQ tells a null pointer from "", so the result
    // has to be a real empty string.
    for (const int outside : {-1, int{CAT_TEMPO}, 1000}) {
        EXPECT_STREQ(CategoryName(outside), "") << outside;
    }
    for (const int outside : {-1, int{PITCH_HA} + 1}) {
        EXPECT_STREQ(PitchName(outside), "") << outside;
    }
}

}  // namespace
