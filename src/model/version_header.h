#pragma once

#include <string>
#include <string_view>

class CEditBuffer;

// The first line of a score in the current file format: the product name, a colon, the version.
inline constexpr const char* VERSION_HEADER_NAME = "Tolvane:";
inline constexpr double FILE_FORMAT_VERSION = 1.0;
// The staff opening of a new score; every staff of an older score is given it too, since the current
// format writes the key signature out.
inline constexpr const char* CONVERTED_STAFF_START = "& sharpf sharpc";
// What follows the title in the notice that an older score is converted.
inline constexpr const char* CONVERSION_NOTICE = " will be converted to the new file format.";

// "Tolvane:1.0" with its CR LF.
std::string VersionHeaderLine();
// True when the first "Tolvane:" of the text is followed by the current version number.
bool HoldsCurrentVersion(std::string_view text);

// The version check of the first update. Leaves the version flag alone for an empty text; otherwise
// sets it from the header and, for an opened score without a current header, tells the user and
// converts the staves.
void CheckVersionHeader(CEditBuffer& buffer, bool newScore, const std::string& title, bool& versionFlag);
// Every "&" becomes "& sharpf sharpc".
void ConvertOlderScore(CEditBuffer& buffer);
// Puts the header in front of the text.
void InsertVersionHeader(CEditBuffer& buffer);

// The tune a new score starts with: title, type, composer and footer lines and the opening of a staff.
std::string DefaultTuneText();
void AppendDefaultTune(CEditBuffer& buffer);
