#pragma once

#include <string>
#include <vector>

class QString;

// Registers every TrueType file of a folder with the process, so the music fonts shipped beside the
// program work without being installed. An empty folder means the program's data folder. Returns
// the face names that were loaded, each once; files that are not fonts are skipped. A file already
// registered by an earlier call is not registered again, but its faces are still reported.
std::vector<std::string> LoadFontFiles(const QString& folder);
std::vector<std::string> LoadFontFiles();

// Whether a face that the font system resolved a request to may stand for the requested face. Only
// the face itself will do, except for a few text faces that have a metric-compatible free substitute
// (the layout measures text, so a substitute with other widths would move everything).
bool IsAcceptedFace(const QString& requested, const QString& resolved);
