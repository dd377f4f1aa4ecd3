/*
 * Builds a tooltip from the text a symbol command inserts and a description of it. A palette
 * prompt that starts with "Insert " supplies the description; otherwise the popup labels are
 * looked up in the tables for a kind and form, which are joined to the item's own label.
 */
#include "app/symbol_menu_tips.h"

#include <array>
#include <string_view>
#include <utility>

#include "language/command_ids.h"
#include "language/symbol_palette.h"

namespace {

// A popup of kinds named in the plural, and what one of them is called.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> KINDS = {{
    {"Dots", "dot"},
    {"Gracenotes", "gracenote"},
    {"Strikes", "strike"},
    {"Doublings", "doubling"},
    {"Gracenote Strikes", "gracenote strike"},
    {"Peles", "pele"},
    {"Birls", "birl"},
    {"D Throws", "D throw"},
    {"Grips", "grip"},
    {"Taorluaths", "taorluath"},
    {"Bubblys", "bubbly"},
    {"Naturals", "natural"},
    {"Sharps", "sharp"},
    {"Time Signatures", "time signature"},
    {"Time Lines", "time line"},
    {"Ties", "tie"},
    {"Runs of 3", "run of 3"},
    {"Text", "text line"},
}};

// Popups that say which form of a kind their items are.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> FORMS = {{
    {"Thumb", "thumb "},
    {"Half", "half "},
    {"High G", "high G "},
}};

// A letter from A to G standing alone as a word is kept and other ASCII capitals are lowered:
// "High G" becomes "high G", "D Heavy" becomes "D heavy".
std::string Lower(std::string text)
{
    // "Low A" and "High G" keep the capital of the note.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool noteLetter = (i + 1 == text.size() || text[i + 1] == ' ') && (i == 0 || text[i - 1] == ' ') &&
                                text[i] >= 'A' && text[i] <= 'G';
        if (!noteLetter && text[i] >= 'A' && text[i] <= 'Z') {
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
        }
    }
    return text;
}

// These labels name what the symbol is played on, so Description joins them with "on" instead of a
// comma.
bool IsPitchHead(std::string_view label)
{
    constexpr std::array<std::string_view, 12> HEADS = {
        "Low G", "Low A", "B", "C", "D", "E", "F", "High G", "High A", "D heavy", "D light", "D B gracenote"};
    for (std::string_view head : HEADS) {
        if (!head.empty() && head == label) {
            return true;
        }
    }
    return false;
}

std::string Token(int id)
{
    std::string text(CSymbolPalette::InsertedText(id));
    // A tab would be invisible in the tooltip, so it is named in words.
    if (text == "\t") {
        return "Tab";
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

std::string Description(int id, const std::vector<std::string>& path, const std::string& label)
{
    const std::string_view prompt = CSymbolPalette::Prompt(id);
    constexpr std::string_view INSERT = "Insert ";
    if (prompt.starts_with(INSERT)) {
        return std::string(prompt.substr(INSERT.size()));
    }
    std::string kind;
    std::string form;
    // The path runs from the outside in, and a later match replaces an earlier one. A form counts
    // only once a kind is known: "Doublings", then "Thumb", with the label "High A" gives "thumb
    // doubling on high A".
    for (const std::string& popup : path) {
        for (const auto& [plural, single] : KINDS) {
            if (popup == plural) {
                kind = single;
            }
        }
        if (!kind.empty()) {
            for (const auto& [name, words] : FORMS) {
                if (popup == name) {
                    form = words;
                }
            }
        }
    }
    // No popup named a kind, so the label has to describe the item alone.
    if (kind.empty()) {
        return Lower(label);
    }
    if (IsPitchHead(label)) {
        return form + kind + " on " + Lower(label);
    }
    // When the label is just the token, repeating it would give "4/4: time signature, 4/4"; this
    // leaves "4/4: time signature".
    if (kind == "time signature" && label == Token(id)) {
        return kind;
    }
    return form + kind + ", " + Lower(label);
}

}  // namespace

std::string SymbolMenuTip(int id, const std::vector<std::string>& path, const std::string& label)
{
    // Commands that insert no symbol get an empty tip.
    if (!IsSymbolCommand(id)) {
        return {};
    }
    return Token(id) + ": " + Description(id, path, label);
}
