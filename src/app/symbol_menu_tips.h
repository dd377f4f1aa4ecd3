#pragma once

#include <string>
#include <vector>

// The tooltip of a symbol menu item: the token it inserts and what that is, "dbhg: doubling on high
// G". path holds the labels of the popups above the item, outermost first, without "Symbol".
std::string SymbolMenuTip(int id, const std::vector<std::string>& path, const std::string& label);
