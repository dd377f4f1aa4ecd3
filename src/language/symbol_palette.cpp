/*
 * Builds the symbol palette once, as a menu tree plus the text, status-bar prompt and tooltip of
 * its commands, and answers lookups by command id. A table-driven builder walks the rows in a
 * fixed order and hands out consecutive ids, so the order of the calls is what ties an id to its
 * text. The lookup functions share one constant set of tables, created on first use and indexed by
 * the id's distance from ID_SYMBOL_FIRST. Inserting a symbol takes the same path: the id gives a
 * text, and the text goes into the edit buffer, which is then marked as modified.
 */
#include "language/symbol_palette.h"

#include <array>
#include <initializer_list>

#include "language/standard_text_lines.h"
#include "platform/edit_buffer.h"

namespace {

using CColumnHeads = std::initializer_list<const char*>;

// Column heads are matched to a row's cells by position, so a row using these must list its cells
// from Low G up to High A and hold a place with an empty string where a pitch has no symbol.
const CColumnHeads PITCH_HEADS = {"Low G", "Low A", "B", "C", "D", "E", "F", "High G", "High A"};
// D has two columns here, heavy before light, so a row gives two cells for it: "gstd" falls under
// "D heavy" and "lgstd" under "D light". There is no Low G or High A column.
const CColumnHeads STRIKE_HEADS = {"Low A", "B", "C", "D heavy", "D light", "E", "F", "High G"};
// The fifth column is a second form of D, so E is the sixth cell, not the fifth. Low G has no
// column.
const CColumnHeads GRIP_HEADS = {"Low A", "B", "C", "D", "D B gracenote", "E", "F", "High G", "High A"};

// The three arrays run in parallel: slot id - ID_SYMBOL_FIRST belongs to the same command in each.
// With ids 4045 to 4386 that makes 342 slots, and the beat separator, 4284, lies in slot 239. A
// slot that is not filled keeps its empty string, which the lookups hand out as "nothing there".
struct CPaletteTables {
    std::array<std::string, ID_PALETTE_COUNT> texts;
    std::array<std::string, ID_PALETTE_COUNT> prompts;
    std::array<std::string, ID_PALETTE_COUNT> tooltips;
    // The root of the tree; an empty path in the builder means this item. Popups carry id 0, which
    // lies outside the command range.
    CPaletteMenuItem menu{"Symbol", 0, {}};
};

// Fills the tables in command id order: every inserted text takes the next id, so the ids follow
// from the rows exactly as the menu lists them.
class CPaletteBuilder {
public:
    explicit CPaletteBuilder(CPaletteTables& tables) : m_tables(tables) {}

    // One submenu per row, its items labelled by the column heads; an empty cell has no item and no id.
    // A note description gives each item a prompt naming its pitch.
    void Row(std::string_view path, CColumnHeads heads, std::initializer_list<const char*> cells,
             const char* noteDescription = nullptr)
    {
        // The head moves on for empty cells too, before they are skipped, which keeps the later
        // labels in their columns. In the Gracenotes row the empty first cell uses up "Low G", so
        // "ag" is labelled "Low A". Cells beyond the last head get an empty label.
        const auto* head = heads.begin();
        for (const char* cell : cells) {
            const char* label = head != heads.end() ? *head++ : "";
            if (*cell == '\0') {
                continue;
            }
            // The added space separates the symbol from whatever is inserted after it, so the
            // cells are written without one. Texts given straight to Command must bring their own.
            const int id = Command(path, label, std::string(cell) + " ");
            // A description alone is not enough: the id must also lie in the prompt range. The
            // range ends at 4148, so in the last melody row, ids 4144 to 4152, the notes from Low
            // G to D get a prompt and a tooltip and those from E upwards do not.
            if (noteDescription != nullptr && id >= ID_SYMBOL_PROMPT_FIRST && id <= ID_SYMBOL_PROMPT_LAST) {
                const int index = id - ID_SYMBOL_FIRST;
                // For the first command this gives "Insert a whole note on low G", while the
                // tooltip keeps the head as written, "Low G".
                m_tables.prompts[index] = std::string("Insert ") + noteDescription + " on " + PitchPhrase(label);
                m_tables.tooltips[index] = label;
            }
        }
    }

    // One command taking the next id; gives that id.
    int Command(std::string_view path, const char* label, std::string text)
    {
        // Nothing else advances the counter, so adding, removing or moving a command shifts the
        // ids of those built after it.
        const int id = m_nextId++;
        // Keeps the write inside the array. An id past the last one still gets its menu item, but
        // no text is stored for it.
        if (id <= ID_PALETTE_LAST) {
            m_tables.texts[id - ID_SYMBOL_FIRST] = std::move(text);
        }
        // The text is used as it comes, with no space added, which lets the tab and the closing
        // bar lines go in bare.
        Popup(path).items.push_back(CPaletteMenuItem{label, id, {}});
        return id;
    }

    // An empty popup at its place in the menu, to be filled later.
    void Group(std::string_view path) { Popup(path); }

    // A further menu entry for a command that already has its id.
    void Repeat(std::string_view path, const char* label, int id)
    {
        // Takes no new id and stores no text, so both menu entries lead to the same slot in the
        // tables and the numbering after it is undisturbed.
        Popup(path).items.push_back(CPaletteMenuItem{label, id, {}});
    }

private:
    // Puts a head into the middle of a sentence: "High A" becomes "high A", while a single letter
    // such as "B" stays a capital because it is the note's name.
    static std::string PitchPhrase(std::string_view head)
    {
        std::string phrase(head);
        if (head.starts_with("Low ") || head.starts_with("High ")) {
            phrase[0] = static_cast<char>(phrase[0] - 'A' + 'a');
        }
        return phrase;
    }

    // The popup at a " > " separated path under the root, made on first use; an empty path is the root.
    CPaletteMenuItem& Popup(std::string_view path)
    {
        // The blanks belong to the separator, so a path must be written with exactly one on each
        // side or it is taken as a single label.
        constexpr std::string_view SEPARATOR = " > ";
        // Goes down one level per label. "Melody Notes > Eighth > Left Tail" finds the first two
        // popups already made by the Curved Tail row and adds only the third. Callers use the
        // returned reference at once and look the path up again for the next item, so none has to
        // outlast the growth of the tree.
        CPaletteMenuItem* popup = &m_tables.menu;
        while (!path.empty()) {
            const std::size_t cut = path.find(SEPARATOR);
            const std::string_view label = path.substr(0, cut);
            // The last label has no separator after it; the path is then emptied, which ends the
            // loop.
            path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + SEPARATOR.size());
            CPaletteMenuItem* child = nullptr;
            for (CPaletteMenuItem& item : popup->items) {
                // Only popups match, so a command with the same label is not mistaken for a
                // submenu and given children.
                if (item.IsPopup() && item.label == label) {
                    child = &item;
                    break;
                }
            }
            if (child == nullptr) {
                // New popups go at the end, so submenus appear in the order in which their paths
                // are first named.
                popup->items.push_back(CPaletteMenuItem{std::string(label), 0, {}});
                child = &popup->items.back();
            }
            popup = child;
        }
        return *popup;
    }

    CPaletteTables& m_tables;
    // The id the next command will get.
    int m_nextId = ID_SYMBOL_FIRST;
};

// The order of the calls is the id assignment and must agree with the constants in command_ids.h:
// the beat separator has to come out as 4284, New Staff as 4348, Tempo Change as 4349 and the last
// piobaireachd command as 4386. An item added in the middle would move the ones behind it off
// those values.
void BuildPalette(CPaletteTables& tables)
{
    CPaletteBuilder b(tables);

    b.Row("Melody Notes > Whole", PITCH_HEADS, {"LG_1", "LA_1", "B_1", "C_1", "D_1", "E_1", "F_1", "HG_1", "HA_1"},
          "a whole note");
    b.Row("Melody Notes > Half", PITCH_HEADS, {"LG_2", "LA_2", "B_2", "C_2", "D_2", "E_2", "F_2", "HG_2", "HA_2"},
          "a half note");
    b.Row("Melody Notes > Quarter", PITCH_HEADS, {"LG_4", "LA_4", "B_4", "C_4", "D_4", "E_4", "F_4", "HG_4", "HA_4"},
          "a quarter note");
    b.Row("Melody Notes > Eighth > Curved Tail", PITCH_HEADS,
          {"LG_8", "LA_8", "B_8", "C_8", "D_8", "E_8", "F_8", "HG_8", "HA_8"}, "an eighth note with a curved tail");
    b.Row("Melody Notes > Eighth > Left Tail", PITCH_HEADS,
          {"LGl_8", "LAl_8", "Bl_8", "Cl_8", "Dl_8", "El_8", "Fl_8", "HGl_8", "HAl_8"},
          "an eighth note with a left tail");
    b.Row("Melody Notes > Eighth > Right Tail", PITCH_HEADS,
          {"LGr_8", "LAr_8", "Br_8", "Cr_8", "Dr_8", "Er_8", "Fr_8", "HGr_8", "HAr_8"},
          "an eighth note with a right tail");
    b.Row("Melody Notes > Sixteenth > Curved Tail", PITCH_HEADS,
          {"LG_16", "LA_16", "B_16", "C_16", "D_16", "E_16", "F_16", "HG_16", "HA_16"},
          "a sixteenth note with a curved tail");
    b.Row("Melody Notes > Sixteenth > Left Tail", PITCH_HEADS,
          {"LGl_16", "LAl_16", "Bl_16", "Cl_16", "Dl_16", "El_16", "Fl_16", "HGl_16", "HAl_16"},
          "a sixteenth note with a left tail");
    b.Row("Melody Notes > Sixteenth > Right Tail", PITCH_HEADS,
          {"LGr_16", "LAr_16", "Br_16", "Cr_16", "Dr_16", "Er_16", "Fr_16", "HGr_16", "HAr_16"},
          "a sixteenth note with a right tail");
    b.Row("Melody Notes > Thirty-Second > Curved Tail", PITCH_HEADS,
          {"LG_32", "LA_32", "B_32", "C_32", "D_32", "E_32", "F_32", "HG_32", "HA_32"},
          "a thirty-second note with a curved tail");
    b.Row("Melody Notes > Thirty-Second > Left Tail", PITCH_HEADS,
          {"LGl_32", "LAl_32", "Bl_32", "Cl_32", "Dl_32", "El_32", "Fl_32", "HGl_32", "HAl_32"},
          "a thirty-second note with a left tail");
    b.Row("Melody Notes > Thirty-Second > Right Tail", PITCH_HEADS,
          {"LGr_32", "LAr_32", "Br_32", "Cr_32", "Dr_32", "Er_32", "Fr_32", "HGr_32", "HAr_32"},
          "a thirty-second note with a right tail");

    b.Row("Dots", PITCH_HEADS, {"'lg", "'la", "'b", "'c", "'d", "'e", "'f", "'hg", "'ha"});
    // Eight ids for nine columns, 4162 to 4169, as the empty Low G cell takes none.
    b.Row("Single Gracenotes > Gracenotes", PITCH_HEADS, {"", "ag", "bg", "cg", "dg", "eg", "fg", "gg", "tg"});
    b.Row("Single Gracenotes > Strikes", PITCH_HEADS,
          {"strlg", "strla", "strb", "strc", "strd", "stre", "strf", "strhg", "strha"});

    b.Row("Embellishments > Doublings > Regular", PITCH_HEADS,
          {"dblg", "dbla", "dbb", "dbc", "dbd", "dbe", "dbf", "dbhg", "dbha"});
    // The two empty cells at the end could be left out without changing the ids; they show that
    // High G and High A have no thumb form.
    b.Row("Embellishments > Doublings > Thumb", PITCH_HEADS,
          {"tdblg", "tdbla", "tdbb", "tdbc", "tdbd", "tdbe", "tdbf", "", ""});
    b.Row("Embellishments > Doublings > Half", PITCH_HEADS,
          {"hdblg", "hdbla", "hdbb", "hdbc", "hdbd", "hdbe", "hdbf", "", ""});
    b.Row("Embellishments > Gracenote Strikes > High G", STRIKE_HEADS,
          {"gstla", "gstb", "gstc", "gstd", "lgstd", "gste", "gstf", ""});
    b.Row("Embellishments > Gracenote Strikes > Thumb", STRIKE_HEADS,
          {"tstla", "tstb", "tstc", "tstd", "ltstd", "tste", "tstf", "tsthg"});
    b.Row("Embellishments > Gracenote Strikes > Half", STRIKE_HEADS,
          {"hstla", "hstb", "hstc", "hstd", "lhstd", "hste", "hstf", "hsthg"});
    b.Row("Embellishments > Peles > Regular", STRIKE_HEADS,
          {"pella", "pelb", "pelc", "peld", "lpeld", "pele", "pelf", ""});
    b.Row("Embellishments > Peles > Thumb", STRIKE_HEADS,
          {"tpella", "tpelb", "tpelc", "tpeld", "ltpeld", "tpele", "tpelf", "tpelhg"});
    b.Row("Embellishments > Peles > Half", STRIKE_HEADS,
          {"hpella", "hpelb", "hpelc", "hpeld", "lhpeld", "hpele", "hpelf", "hpelhg"});
    // These are not laid out by pitch, so they are single commands, each text with its own closing
    // space.
    b.Command("Embellishments > Birls", "Regular", "brl ");
    b.Command("Embellishments > Birls", "With Low A", "abr ");
    b.Command("Embellishments > Birls", "With High G", "gbr ");
    b.Command("Embellishments > Birls", "With Thumb", "tbr ");
    b.Command("Embellishments > D Throws", "Light", "thrd ");
    b.Command("Embellishments > D Throws", "Heavy", "hvthrd ");
    b.Command("Embellishments > Grips > Regular", "with D gracenote", "grp ");
    b.Command("Embellishments > Grips > Regular", "with B gracenote", "grpb ");
    b.Row("Embellishments > Grips > High G", GRIP_HEADS,
          {"ggrpla", "ggrpb", "ggrpc", "ggrpd", "ggrpdb", "ggrpe", "ggrpf", "", ""});
    b.Row("Embellishments > Grips > Thumb", GRIP_HEADS,
          {"tgrpla", "tgrpb", "tgrpc", "tgrpd", "tgrpdb", "tgrpe", "tgrpf", "tgrphg", ""});
    b.Row("Embellishments > Grips > Half", GRIP_HEADS,
          {"hgrpla", "hgrpb", "hgrpc", "hgrpd", "hgrpdb", "hgrpe", "hgrpf", "hgrphg", "hgrpha"});
    b.Command("Embellishments > Taorluaths", "with D gracenote", "tar ");
    b.Command("Embellishments > Taorluaths", "with B gracenote", "tarb ");
    b.Command("Embellishments > Bubblys", "Regular", "bubly ");
    b.Command("Embellishments > Bubblys", "Half", "hbubly ");

    // The beat separator is a tab, which the tokenizer reads as a beat. Closing bar lines carry no
    // space, so whatever is inserted next follows them directly.
    b.Command("Staff Formatting", "Tab/Next Beat", "\t");
    b.Command("Staff Formatting", "G Clef", "& ");
    b.Command("Staff Formatting", "Barline", "! ");
    b.Command("Staff Formatting", "Terminating Barline", "!t");
    b.Command("Staff Formatting", "Start of Part", "I! ");
    b.Command("Staff Formatting", "End of Part", "!I");
    b.Command("Staff Formatting", "Start of Part with Repeats", "I!'' ");
    b.Command("Staff Formatting", "End of Part with Repeats", "''!I");

    b.Row("Accidentals > Naturals", PITCH_HEADS,
          {"naturallg", "naturalla", "naturalb", "naturalc", "naturald", "naturale", "naturalf", "naturalhg",
           "naturalha"});
    b.Row("Accidentals > Sharps", PITCH_HEADS,
          {"sharplg", "sharpla", "sharpb", "sharpc", "sharpd", "sharpe", "sharpf", "sharphg", "sharpha"});

    b.Command("Time Signatures > Simple-Half", "2_2", "2_2 ");
    b.Command("Time Signatures > Simple-Half", "3_2", "3_2 ");
    b.Command("Time Signatures > Simple-Half", "Cut Common", "C_ ");
    b.Command("Time Signatures > Simple-Quarter", "2_4", "2_4 ");
    b.Command("Time Signatures > Simple-Quarter", "3_4", "3_4 ");
    b.Command("Time Signatures > Simple-Quarter", "4_4", "4_4 ");
    b.Command("Time Signatures > Simple-Quarter", "5_4", "5_4 ");
    b.Command("Time Signatures > Simple-Quarter", "6_4", "6_4 ");
    b.Command("Time Signatures > Simple-Quarter", "7_4", "7_4 ");
    b.Command("Time Signatures > Simple-Quarter", "Common", "C ");
    b.Command("Time Signatures > Compound-Eighth", "6_8", "6_8 ");
    b.Command("Time Signatures > Compound-Eighth", "9_8", "9_8 ");
    b.Command("Time Signatures > Compound-Eighth", "12_8", "12_8 ");
    b.Command("Time Signatures > Compound-Eighth", "15_8", "15_8 ");
    b.Command("Time Signatures > Compound-Eighth", "21_8", "21_8 ");

    b.Command("Time Lines", "1st", "'1 ");
    b.Command("Time Lines", "2nd", "'2 ");
    b.Command("Time Lines", "2nd of 2nd pt", "'22 ");
    b.Command("Time Lines", "2nd of 3rd pt", "'23 ");
    b.Command("Time Lines", "2nd of 4th pt", "'24 ");
    b.Command("Time Lines", "2nd of 5th pt", "'25 ");
    b.Command("Time Lines", "2nd of 6th pt", "'26 ");
    b.Command("Time Lines", "2nd of 7th pt", "'27 ");
    b.Command("Time Lines", "2nd of 8th pt", "'28 ");
    b.Command("Time Lines", "2nd of 2nd and 4th pts", "'224 ");
    b.Command("Time Lines", "Introduction", "'intro ");
    b.Command("Time Lines", "End of time line", "_' ");

    b.Command("Ties", "Start", "^ts ");
    b.Command("Ties", "End", "^te ");
    b.Command("Runs of 3", "Start", "^3s ");
    b.Command("Runs of 3", "End", "^3e ");

    // Header items stand on lines of their own; in-line and fixed items sit among the symbols.
    b.Command("Text", "Title", std::string(STANDARD_TITLE_LINE) + "\r\n");
    b.Command("Text", "Type", std::string(STANDARD_TYPE_LINE) + "\r\n");
    b.Command("Text", "Composer", std::string(STANDARD_COMPOSER_LINE) + "\r\n");
    b.Command("Text", "Footer", std::string(STANDARD_FOOTER_LINE) + "\r\n");
    b.Command("Text", "In-Line", std::string(STANDARD_INLINE_LINE) + " ");
    b.Command("Text", "Fixed", std::string(STANDARD_FIXED_LINE) + " ");
    b.Command("Text", "Comment", std::string(STANDARD_COMMENT_TEXT) + " ");

    // The piobaireachd group stands after the other groups, but its ids follow all of theirs.
    b.Group("Piobaireachd");
    // Reuses the id given under Staff Formatting. A new command here would take 4348 and push New
    // Staff and Tempo Change one further.
    b.Repeat("", "Tab/Next Beat", ID_SYMBOL_BEAT_SEPARATOR);
    // One command may insert several symbols: this is the text of the G Clef command followed by
    // two from the Sharps row.
    b.Command("", "New Staff", "& sharpf sharpc ");
    b.Command("", "Tempo Change", "TuneTempo,90 ");

    // The heads live until the function returns; Row receives a light view of them, not a copy,
    // and is done with it before then.
    const CColumnHeads CADENCE_HEADS = {"G E D", "G E", "E D", "E"};
    // The first id after the Tempo Change command, 4350, goes to "cadged", which is
    // ID_PIOB_SYMBOL_FIRST.
    b.Row("Piobaireachd > Cadences > Regular", CADENCE_HEADS, {"cadged", "cadge", "caded", "cade"});
    b.Row("Piobaireachd > Cadences > With Fermata", CADENCE_HEADS, {"fcadged", "fcadge", "fcaded", "fcade"});
    // Three cells for four heads: the row ends with the cells, so "E" gets no item here.
    b.Row("Piobaireachd > Cadences > Timed from the Note", CADENCE_HEADS, {"ocadged", "ocadge", "ocaded"});
    b.Row("Piobaireachd > Echo Beats", PITCH_HEADS,
          {"echolg", "echola", "echob", "echoc", "echod", "echoe", "echof", "echohg", "echoha"});
    b.Command("Piobaireachd", "Darodo", "darodo ");
    const CColumnHeads FOSGAILTE_HEADS = {"Low A", "B", "C"};
    const CColumnHeads A_MACH_HEADS = {"B", "C", "D"};
    b.Command("Piobaireachd > Taorluaths", "Regular", "taor ");
    b.Command("Piobaireachd > Taorluaths", "Breabach", "taorb ");
    b.Row("Piobaireachd > Taorluaths > Fosgailte", FOSGAILTE_HEADS, {"taorfosla", "taorfosb", "taorfosc"});
    b.Row("Piobaireachd > Taorluaths > A Mach", A_MACH_HEADS, {"taormachb", "taormachc", "taormachd"});
    b.Command("Piobaireachd > Crunluaths", "Regular", "crun ");
    b.Command("Piobaireachd > Crunluaths", "Breabach", "crunb ");
    b.Row("Piobaireachd > Crunluaths > Fosgailte", FOSGAILTE_HEADS, {"crunfosla", "crunfosb", "crunfosc"});
    // "crunmachd" takes 4386, the last id with a slot. A command added after it needs
    // ID_PIOB_SYMBOL_LAST raised first, or its text is not stored.
    b.Row("Piobaireachd > Crunluaths > A Mach", A_MACH_HEADS, {"crunmachb", "crunmachc", "crunmachd"});
}

const CPaletteTables& Tables()
{
    // Built on the first call and constant from then on. The language runs this initialization
    // once even if several threads arrive together, and the views handed out below point into
    // these strings, so they stay valid while the program runs.
    static const CPaletteTables tables = [] {
        CPaletteTables built;
        BuildPalette(built);
        return built;
    }();
    return tables;
}

}  // namespace

// Looks at the direct children only, commands and popups alike, and gives the first whose label is
// exactly equal, or null. Deeper items are reached by calling it again on the result.
const CPaletteMenuItem* CPaletteMenuItem::Find(std::string_view itemLabel) const
{
    for (const CPaletteMenuItem& item : items) {
        if (item.label == itemLabel) {
            return &item;
        }
    }
    return nullptr;
}

std::string_view CSymbolPalette::InsertedText(int id)
{
    // The range is tested before the subtraction, as an id outside it would index beyond the
    // array. Such an id gives an empty view.
    return IsSymbolCommand(id) ? std::string_view(Tables().texts[id - ID_SYMBOL_FIRST]) : std::string_view();
}

const CPaletteMenuItem& CSymbolPalette::Menu() { return Tables().menu; }

// Empty for commands outside the prompt range as well as for ids that are not palette commands, so
// the caller cannot tell the two apart from the result.
std::string_view CSymbolPalette::Prompt(int id)
{
    return IsSymbolCommand(id) ? std::string_view(Tables().prompts[id - ID_SYMBOL_FIRST]) : std::string_view();
}

std::string_view CSymbolPalette::Tooltip(int id)
{
    return IsSymbolCommand(id) ? std::string_view(Tables().tooltips[id - ID_SYMBOL_FIRST]) : std::string_view();
}

// False means that the id has no text and the buffer was left untouched, its modified flag
// included.
bool InsertSymbol(CEditBuffer& buffer, int id)
{
    const std::string_view text = CSymbolPalette::InsertedText(id);
    // Must come before the buffer calls: going on with an empty text would replace the selection
    // with nothing and mark the score as changed.
    if (text.empty()) {
        return false;
    }
    buffer.ReplaceSel(std::string(text));
    buffer.SetModifiedFlag(true);
    return true;
}
