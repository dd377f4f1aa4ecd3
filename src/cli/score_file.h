#pragma once

#include <string>

// The edit buffer's limit; a larger score is refused.
inline constexpr std::size_t MAX_SCORE_TEXT_SIZE = 0xFFFFF;

// Reads a score file byte for byte. On failure the user has been told why.
bool ReadScoreFile(const std::string& path, std::string& text);
// The document title of a score opened from this path: its file name.
std::string DocumentTitleOf(const std::string& path);
