/*
 * Checks the palette's menu tree, the text each command inserts and the edit that puts it into a
 * buffer. Command ids tie these together: a menu item carries an id, and the inserted text, prompt
 * and tooltip are looked up by that same id. The first tests walk the tree from
 * CSymbolPalette::Menu(), by label path or recursively, the next ones ask by id alone, and the
 * last runs InsertSymbol on plain edit buffers. The ids run without a gap from 4045 to 4386, so
 * adding or moving an entry shifts the numbers expected in several tables here.
 */
#include "language/symbol_palette.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/edit_buffer.h"

namespace {

// The popup at a " > " separated path under the palette's root, or nullptr.
const CPaletteMenuItem* PopupAt(const std::string& path)
{
    const CPaletteMenuItem* item = &CSymbolPalette::Menu();
    std::size_t start = 0;
    // Each round goes one level down, and a label that is not found leaves item null, which ends
    // the loop and is returned as it is.
    while (item != nullptr && start <= path.size()) {
        const std::size_t cut = path.find(" > ", start);
        // For "Melody Notes > Half" the first cut is 12, giving "Melody Notes", and the next
        // search starts at 15. No separator is left there, so the rest, "Half", is the last label.
        const std::string label = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        item = item->Find(label);
        // A command has no items to go into, so a path that ends on one or passes through one
        // counts as not found.
        if (item != nullptr && !item->IsPopup()) {
            return nullptr;
        }
        // The 3 is the length of " > ". After the last label start must go past path.size(), since
        // a start equal to the size would run one more round with an empty label.
        start = cut == std::string::npos ? path.size() + 1 : cut + 3;
    }
    return item;
}

// Gives the labels of submenus and commands alike, in menu order. A null popup gives an empty
// list, so a wrong path shows up as a failed comparison and not as a crash.
std::vector<std::string> Labels(const CPaletteMenuItem* popup)
{
    std::vector<std::string> labels;
    if (popup != nullptr) {
        for (const CPaletteMenuItem& item : popup->items) {
            labels.push_back(item.label);
        }
    }
    return labels;
}

// Counts how often each command id occurs at any depth; submenus are entered but not counted
// themselves. The counts add to what the caller's map already holds, so it should start empty.
void CollectCommands(const CPaletteMenuItem& popup, std::map<int, int>& uses)
{
    for (const CPaletteMenuItem& item : popup.items) {
        if (item.IsPopup()) {
            CollectCommands(item, uses);
        } else {
            ++uses[item.id];
        }
    }
}

TEST(SymbolPaletteTest, EveryIdOfTheRangeHasOneMenuEntryAndText)
{
    // The map is sorted by id, so its first and last keys are the lowest and highest ids in the
    // whole menu.
    std::map<int, int> uses;
    CollectCommands(CSymbolPalette::Menu(), uses);
    // The 305 commands of the specified range and the 37 piobaireachd movements after it.
    EXPECT_EQ(uses.size(), 305u + 37u);
    EXPECT_EQ(uses.begin()->first, ID_SYMBOL_FIRST);
    EXPECT_EQ(uses.rbegin()->first, ID_PALETTE_LAST);
    EXPECT_EQ(ID_PIOB_SYMBOL_FIRST, 4350);
    for (const auto& [id, count] : uses) {
        // The beat separator is the one command offered twice: at the top level and as the first
        // item of Staff Formatting, both as "Tab/Next Beat".
        EXPECT_EQ(count, id == ID_SYMBOL_BEAT_SEPARATOR ? 2 : 1) << id;
    }
    // Goes through the numbers themselves and not the menu, so an id without text is found even if
    // no menu item uses it.
    for (int id = ID_SYMBOL_FIRST; id <= ID_PALETTE_LAST; ++id) {
        EXPECT_FALSE(CSymbolPalette::InsertedText(id).empty()) << id;
    }
    // The two neighbours of the range catch a bound that is off by one; 0 and -1 stand for ids far
    // outside it.
    for (const int outside : {0, -1, ID_SYMBOL_FIRST - 1, ID_PALETTE_LAST + 1}) {
        EXPECT_TRUE(CSymbolPalette::InsertedText(outside).empty()) << outside;
        EXPECT_TRUE(CSymbolPalette::Prompt(outside).empty()) << outside;
    }
}

TEST(SymbolPaletteTest, EachSubmenuStartsAtItsIdAndCountsUp)
{
    struct Case {
        const char* path;
        int firstId;
        // Counts direct children, submenus included. "Piobaireachd > Taorluaths" has 4: the
        // commands 4371 and 4372 and two submenus, which start at 4373 and 4376.
        std::size_t items;
    };
    const Case cases[] = {
        {"Melody Notes > Whole", 4045, 9},
        {"Melody Notes > Half", 4054, 9},
        {"Melody Notes > Quarter", 4063, 9},
        {"Melody Notes > Eighth > Curved Tail", 4072, 9},
        {"Melody Notes > Eighth > Left Tail", 4081, 9},
        {"Melody Notes > Eighth > Right Tail", 4090, 9},
        {"Melody Notes > Sixteenth > Curved Tail", 4099, 9},
        {"Melody Notes > Sixteenth > Left Tail", 4108, 9},
        {"Melody Notes > Sixteenth > Right Tail", 4117, 9},
        {"Melody Notes > Thirty-Second > Curved Tail", 4126, 9},
        {"Melody Notes > Thirty-Second > Left Tail", 4135, 9},
        {"Melody Notes > Thirty-Second > Right Tail", 4144, 9},
        {"Dots", 4153, 9},
        {"Single Gracenotes > Gracenotes", 4162, 8},
        {"Single Gracenotes > Strikes", 4170, 9},
        {"Embellishments > Doublings > Regular", 4179, 9},
        {"Embellishments > Doublings > Thumb", 4188, 7},
        {"Embellishments > Doublings > Half", 4195, 7},
        {"Embellishments > Gracenote Strikes > High G", 4202, 7},
        {"Embellishments > Gracenote Strikes > Thumb", 4209, 8},
        {"Embellishments > Gracenote Strikes > Half", 4217, 8},
        {"Embellishments > Peles > Regular", 4225, 7},
        {"Embellishments > Peles > Thumb", 4232, 8},
        {"Embellishments > Peles > Half", 4240, 8},
        {"Embellishments > Birls", 4248, 4},
        {"Embellishments > D Throws", 4252, 2},
        {"Embellishments > Grips > Regular", 4254, 2},
        {"Embellishments > Grips > High G", 4256, 7},
        {"Embellishments > Grips > Thumb", 4263, 8},
        {"Embellishments > Grips > Half", 4271, 9},
        {"Embellishments > Taorluaths", 4280, 2},
        {"Embellishments > Bubblys", 4282, 2},
        {"Staff Formatting", 4284, 8},
        {"Accidentals > Naturals", 4292, 9},
        {"Accidentals > Sharps", 4301, 9},
        {"Time Signatures > Simple-Half", 4310, 3},
        {"Time Signatures > Simple-Quarter", 4313, 7},
        {"Time Signatures > Compound-Eighth", 4320, 5},
        {"Time Lines", 4325, 12},
        {"Ties", 4337, 2},
        {"Runs of 3", 4339, 2},
        {"Text", 4341, 7},
        {"Piobaireachd > Cadences > Regular", 4350, 4},
        {"Piobaireachd > Cadences > With Fermata", 4354, 4},
        {"Piobaireachd > Cadences > Timed from the Note", 4358, 3},
        {"Piobaireachd > Echo Beats", 4361, 9},
        {"Piobaireachd > Taorluaths", 4371, 4},
        {"Piobaireachd > Taorluaths > Fosgailte", 4373, 3},
        {"Piobaireachd > Taorluaths > A Mach", 4376, 3},
        {"Piobaireachd > Crunluaths", 4379, 4},
        {"Piobaireachd > Crunluaths > Fosgailte", 4381, 3},
        {"Piobaireachd > Crunluaths > A Mach", 4384, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CPaletteMenuItem* popup = PopupAt(c.path);
        // The popup is dereferenced from here on, so a wrong path has to stop the test.
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->items.size(), c.items);
        // Submenus inside a group take the ids after the group's own commands.
        int id = c.firstId;
        // Only commands use up an id. In "Piobaireachd > Crunluaths" the loop expects 4379 and
        // 4380 and passes over both submenus, whose rows begin at 4381 and 4384.
        for (const CPaletteMenuItem& item : popup->items) {
            if (!item.IsPopup()) {
                EXPECT_EQ(item.id, id++) << item.label;
            }
        }
    }
    const std::vector<std::string> topLevel = {"Melody Notes",
                                               "Dots",
                                               "Single Gracenotes",
                                               "Embellishments",
                                               "Staff Formatting",
                                               "Accidentals",
                                               "Time Signatures",
                                               "Time Lines",
                                               "Ties",
                                               "Runs of 3",
                                               "Text",
                                               "Piobaireachd",
                                               "Tab/Next Beat",
                                               "New Staff",
                                               "Tempo Change"};
    EXPECT_EQ(Labels(&CSymbolPalette::Menu()), topLevel);
    EXPECT_EQ(CSymbolPalette::Menu().label, "Symbol");
    const auto& root = CSymbolPalette::Menu().items;
    // The indexes below reach 14, so the size has to be right before they are used.
    ASSERT_EQ(root.size(), topLevel.size());
    // The order is twelve submenus followed by three plain commands; index 11 is the last submenu.
    EXPECT_TRUE(root[11].IsPopup());
    EXPECT_EQ(root[12].id, ID_SYMBOL_BEAT_SEPARATOR);
    EXPECT_EQ(root[13].id, 4348);
    EXPECT_EQ(root[14].id, 4349);
    // Found through Find because PopupAt returns null for a command. Its id fills the gap between
    // Echo Beats, which end at 4369, and Taorluaths, which start at 4371.
    EXPECT_EQ(PopupAt("Piobaireachd")->Find("Darodo")->id, 4370);
}

TEST(SymbolPaletteTest, LabelsFollowTheColumnHeadsAndSkipEmptyCells)
{
    using Names = std::vector<std::string>;
    // Doublings, Peles and Grips are submenus here while Birls holds its commands directly, yet
    // all stand side by side in one list.
    EXPECT_EQ(Labels(PopupAt("Embellishments")), (Names{"Doublings", "Gracenote Strikes", "Peles", "Birls", "D Throws",
                                                        "Grips", "Taorluaths", "Bubblys"}));
    EXPECT_EQ(Labels(PopupAt("Melody Notes")),
              (Names{"Whole", "Half", "Quarter", "Eighth", "Sixteenth", "Thirty-Second"}));
    EXPECT_EQ(Labels(PopupAt("Melody Notes > Quarter")),
              (Names{"Low G", "Low A", "B", "C", "D", "E", "F", "High G", "High A"}));
    // There is no Low G here, so ids count from Low A: 4162 is Low A and 4169 is High A. Giving
    // Low G an entry would shift all later ids.
    EXPECT_EQ(Labels(PopupAt("Single Gracenotes > Gracenotes")),
              (Names{"Low A", "B", "C", "D", "E", "F", "High G", "High A"}));
    EXPECT_EQ(Labels(PopupAt("Embellishments > Doublings > Thumb")),
              (Names{"Low G", "Low A", "B", "C", "D", "E", "F"}));
    // D takes two places, heavy and light, so the ids after it move up by one: from 4202, "D
    // light" is 4206 and F is 4208.
    EXPECT_EQ(Labels(PopupAt("Embellishments > Gracenote Strikes > High G")),
              (Names{"Low A", "B", "C", "D heavy", "D light", "E", "F"}));
    // The eight labels cover 4240 to 4247, so the last one, High G, belongs to the id whose
    // inserted text ends in "hg".
    EXPECT_EQ(Labels(PopupAt("Embellishments > Peles > Half")),
              (Names{"Low A", "B", "C", "D heavy", "D light", "E", "F", "High G"}));
    EXPECT_EQ(Labels(PopupAt("Embellishments > Grips")), (Names{"Regular", "High G", "Thumb", "Half"}));
    EXPECT_EQ(Labels(PopupAt("Embellishments > Grips > Thumb")),
              (Names{"Low A", "B", "C", "D", "D B gracenote", "E", "F", "High G"}));
    EXPECT_EQ(Labels(PopupAt("Embellishments > Grips > Regular")), (Names{"with D gracenote", "with B gracenote"}));
    EXPECT_EQ(Labels(PopupAt("Staff Formatting")),
              (Names{"Tab/Next Beat", "G Clef", "Barline", "Terminating Barline", "Start of Part", "End of Part",
                     "Start of Part with Repeats", "End of Part with Repeats"}));
    EXPECT_EQ(Labels(PopupAt("Text")), (Names{"Title", "Type", "Composer", "Footer", "In-Line", "Fixed", "Comment"}));
}

TEST(SymbolPaletteTest, InsertedTexts)
{
    // Most rows are the first or last id of a submenu, where a shifted table shows at once: 4081
    // opens the eighth notes with a left tail and gives "LGl_8 ". Texts mostly end in a space to
    // part them from the next symbol. The tab, "!t", "!I" and "''!I" do not, and Title, Type,
    // Composer and Footer end the line instead.
    const std::pair<int, const char*> cases[] = {
        {4045, "LG_1 "},
        {4071, "HA_4 "},
        {4081, "LGl_8 "},
        {4152, "HAr_32 "},
        {4153, "'lg "},
        {4162, "ag "},
        {4169, "tg "},
        {4188, "tdblg "},
        {4194, "tdbf "},
        {4195, "hdblg "},
        {4206, "lgstd "},
        {4208, "gstf "},
        {4216, "tsthg "},
        {4247, "hpelhg "},
        {4248, "brl "},
        {4253, "hvthrd "},
        {4255, "grpb "},
        {4260, "ggrpdb "},
        {4279, "hgrpha "},
        {4283, "hbubly "},
        {4284, "\t"},
        {4285, "& "},
        {4287, "!t"},
        {4289, "!I"},
        {4290, "I!'' "},
        {4291, "''!I"},
        {4292, "naturallg "},
        {4309, "sharpha "},
        {4312, "C_ "},
        {4319, "C "},
        {4324, "21_8 "},
        {4334, "'224 "},
        {4336, "_' "},
        {4340, "^3e "},
        {4341, "\"Title\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\r\n"},
        {4342, "\"Type\",(Y,C,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n"},
        {4343, "\"Composer/Arranger\",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)\r\n"},
        {4344, "\"Footer\",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)\r\n"},
        {4345, "\"In-Line\",(I,L,0,0,Times New Roman,11,700,0,0,0,0,0,0) "},
        {4346, "\"Fixed\",(X,L,1000,1000,Times New Roman,12,400,0,0,0,0,0,0) "},
        {4347, "\"Comment\" "},
        {4348, "& sharpf sharpc "},
        {4349, "TuneTempo,90 "},
    };
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(CSymbolPalette::InsertedText(id), text) << id;
    }
}

TEST(SymbolPaletteTest, MelodyNotesUpTo4148HavePromptAndTooltip)
{
    struct Case {
        int id;
        const char* prompt;
        const char* tooltip;
    };
    // The note is the id's distance from the start of its submenu: 4085 is 4081 + 4, and counting
    // from low G gives D. The tooltip is just the note's name, as in the menu. Prompts stop after
    // 4148, in the middle of the last group of notes, so 4149 has neither text although it does
    // insert a note.
    const Case cases[] = {
        {4045, "Insert a whole note on low G", "Low G"},
        {4063, "Insert a quarter note on low G", "Low G"},
        {4070, "Insert a quarter note on high G", "High G"},
        {4085, "Insert an eighth note with a left tail on D", "D"},
        {4143, "Insert a thirty-second note with a left tail on high A", "High A"},
        {4148, "Insert a thirty-second note with a right tail on D", "D"},
        {4149, "", ""},
        {4153, "", ""},
        {4349, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSymbolPalette::Prompt(c.id), c.prompt) << c.id;
        EXPECT_EQ(CSymbolPalette::Tooltip(c.id), c.tooltip) << c.id;
    }
}

TEST(SymbolPaletteTest, InsertSymbolReplacesTheSelection)
{
    // The caret inside a word splits it: the palette does not look at its surroundings.
    CPlainEditBuffer buffer("LA_4 B_4 ");
    // Equal ends select nothing and put the caret after "LA". The new "LG_4 " goes in there, and
    // "_4" is left behind it.
    buffer.SetSel(2, 2);
    EXPECT_TRUE(InsertSymbol(buffer, 4063));
    EXPECT_EQ(buffer.Text(), "LALG_4 _4 B_4 ");
    EXPECT_TRUE(buffer.IsModified());

    // A closing bar line carries no space, so the clef follows it directly.
    CPlainEditBuffer staff("LA_4 B_4 ");
    // The end is exclusive: 5 to 9 covers "B_4 " with its space, so nothing is left after the "!I"
    // that replaces it.
    staff.SetSel(5, 9);
    EXPECT_TRUE(InsertSymbol(staff, 4289));
    // No selection is set in between, so this relies on the first insertion leaving the caret
    // behind its own text. A selection left on "!I" would be overwritten by the clef.
    EXPECT_TRUE(InsertSymbol(staff, 4285));
    EXPECT_EQ(staff.Text(), "LA_4 !I& ");

    CPlainEditBuffer untouched("LA_4 ");
    // Text is selected on purpose: an unknown id must be refused before the selection is removed,
    // or "LA_4" would be lost.
    untouched.SetSel(0, 4);
    EXPECT_FALSE(InsertSymbol(untouched, ID_PALETTE_LAST + 1));
    EXPECT_FALSE(InsertSymbol(untouched, ID_SYMBOL_FIRST - 1));
    EXPECT_EQ(untouched.Text(), "LA_4 ");
    // A refused id must not mark the buffer as changed either.
    EXPECT_FALSE(untouched.IsModified());
}

}  // namespace
