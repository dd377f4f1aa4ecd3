#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "language/symbol_dictionary.h"
#include "platform/qt/font_files.h"
#include "support/paths.h"

// Loads the music fonts and the dictionary of the settings file that the build put beside the test
// program. Returns why the tests cannot run when they are missing, else an empty text.
inline std::string LoadShippedFontsAndDictionary(CSymbolDictionary& dictionary)
{
    const std::vector<std::string> faces = LoadFontFiles();
    for (int n = 1; n <= 8; ++n) {
        if (std::find(faces.begin(), faces.end(), "TLV" + std::to_string(n)) == faces.end()) {
            return "the music fonts have not been built beside the test program";
        }
    }
    const std::string ini = ReadFileBytes(BinaryPath("bin/TLV32.INI"));
    if (ini.empty()) {
        return "the settings file has not been built beside the test program";
    }
    dictionary.LoadFromText(ini);
    return std::string();
}
