#pragma once

#include <string>

// The folder of the running executable (".", when it cannot be told).
std::string ExecutableFolder();

// Where the program's data lies (the settings file TLV32.INI, the music fonts, the examples): beside
// the executable in a build tree, or in ../share/tolvane beside an installed bin folder. The folder
// that holds TLV32.INI wins, the executable's own first; with neither, the executable's folder.
std::string ProgramDataFolder();
std::string ProgramDataFolderFor(const std::string& executableFolder);
