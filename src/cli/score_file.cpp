#include "cli/score_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/messages.h"

bool ReadScoreFile(const std::string& path, std::string& text)
{
    std::error_code error;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, error)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        ShowMessage("Failed to open document.");
        return false;
    }
    // Read one byte past the limit so that a larger file is seen without reading all of it; in
    // pieces, so that a small score does not clear a buffer of the largest size first.
    text.clear();
    char piece[65536];
    while (text.size() <= MAX_SCORE_TEXT_SIZE && in) {
        const std::size_t want = std::min(sizeof piece, MAX_SCORE_TEXT_SIZE + 1 - text.size());
        in.read(piece, static_cast<std::streamsize>(want));
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        ShowMessage("Failed to open document.");
        return false;
    }
    if (text.size() > MAX_SCORE_TEXT_SIZE) {
        ShowMessage("The file is too large to open.");
        return false;
    }
    return true;
}

std::string DocumentTitleOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
