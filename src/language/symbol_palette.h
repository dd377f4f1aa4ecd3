#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "language/command_ids.h"

class CEditBuffer;

// One entry of the palette menu: a command, or a popup holding further entries in menu order.
struct CPaletteMenuItem {
    std::string label;
    int id = 0;  // the command id; 0 for a popup
    std::vector<CPaletteMenuItem> items;

    bool IsPopup() const { return id == 0; }
    // The first direct entry with this label, or nullptr.
    const CPaletteMenuItem* Find(std::string_view itemLabel) const;
};

// The catalogue of score text the user can insert from the script editor's context menu.
class CSymbolPalette {
public:
    // The text a command inserts; empty for ids outside the palette.
    static std::string_view InsertedText(int id);
    // The popup "Symbol": its groups, then the commands offered at its top level.
    static const CPaletteMenuItem& Menu();
    // Status-bar prompt and tooltip of a command; empty for the commands that have none.
    static std::string_view Prompt(int id);
    static std::string_view Tooltip(int id);
};

// Replaces the buffer's current selection (the caret when nothing is selected) with the command's
// text and marks the document modified. Gives false, and leaves the buffer alone, for ids outside
// the palette.
bool InsertSymbol(CEditBuffer& buffer, int id);
