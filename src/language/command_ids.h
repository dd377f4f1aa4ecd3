#pragma once

// Command ids of the symbol palette. Every id in the range inserts one fixed piece of score text;
// the ids count up through the palette's rows, so a row's first id fixes all the ones after it.
constexpr int ID_SYMBOL_FIRST = 4045;
constexpr int ID_SYMBOL_LAST = 4349;
constexpr int ID_SYMBOL_COUNT = ID_SYMBOL_LAST - ID_SYMBOL_FIRST + 1;

// The piobaireachd movements, a group of the palette of our own: their ids follow the range above,
// so that the ids of every other command stay as they are.
constexpr int ID_PIOB_SYMBOL_FIRST = ID_SYMBOL_LAST + 1;
constexpr int ID_PIOB_SYMBOL_LAST = 4386;
// Every command of the palette, the specified range and the piobaireachd group.
constexpr int ID_PALETTE_LAST = ID_PIOB_SYMBOL_LAST;
constexpr int ID_PALETTE_COUNT = ID_PALETTE_LAST - ID_SYMBOL_FIRST + 1;

// The melody notes that carry a status-bar prompt and a tooltip.
constexpr int ID_SYMBOL_PROMPT_FIRST = ID_SYMBOL_FIRST;
constexpr int ID_SYMBOL_PROMPT_LAST = 4148;

// The beat separator, offered both under Staff Formatting and at the top of the menu.
constexpr int ID_SYMBOL_BEAT_SEPARATOR = 4284;
constexpr int ID_SYMBOL_NEW_STAFF = 4348;
constexpr int ID_SYMBOL_TEMPO_CHANGE = 4349;

constexpr bool IsSymbolCommand(int id) { return id >= ID_SYMBOL_FIRST && id <= ID_PALETTE_LAST; }
