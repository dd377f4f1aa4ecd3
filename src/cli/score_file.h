#pragma once

#include <string>

// The edit buffer's limit; a larger score is refused.
inline constexpr std::size_t MAX_SCORE_TEXT_SIZE = 0xFFFFF;

// Reads a score file byte for byte. On failure the user has been told why.
bool ReadScoreFile(const std::string& path, std::string& text);
// Reads a whole file of at most limit bytes. Only a regular file is opened, and never in a way that
// could wait (a FIFO, a device): anything else is named for what it is. On failure problem says,
// in one line naming the path, what went wrong.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& problem);
// The document title of a score opened from this path: its file name.
std::string DocumentTitleOf(const std::string& path);
