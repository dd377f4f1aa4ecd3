#include "cli/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/cli_message_sink.h"

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// What a file that is not a regular file is, in words.
const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "it is a directory";
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket";
    }
    return "it is not a regular file";
}

std::string CannotOpen(const std::string& path, const std::string& reason)
{
    return "cannot open " + Quoted(path) + ": " + reason;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& problem)
{
    // Looked at before opening: opening a FIFO or a terminal can wait or act.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        problem = CannotOpen(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = CannotOpen(path, KindOf(info.st_mode));
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = CannotOpen(path, std::strerror(errno));
        return false;
    }
    // The name may have been replaced between the two looks.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = CannotOpen(path, KindOf(info.st_mode));
        close(fd);
        return false;
    }
    // One byte past the limit, so that a larger file is seen without reading all of it; sized from the
    // file, so that a small score does not clear a buffer of the largest size first.
    const std::size_t expected = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    bytes.assign(std::min(limit, expected) + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        if (filled == bytes.size() - 1 && bytes.size() <= limit) {
            // The file grew since it was looked at: read on, up to the limit's one byte past.
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            problem = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    close(fd);
    bytes.resize(filled);
    if (filled > limit) {
        problem = CannotOpen(path, "it is larger than " + std::to_string(limit) + " bytes");
        return false;
    }
    return true;
}

bool ReadScoreFile(const std::string& path, std::string& text)
{
    std::string problem;
    if (!ReadWholeFile(path, MAX_SCORE_TEXT_SIZE, text, problem)) {
        CliError(problem);
        return false;
    }
    return true;
}

std::string DocumentTitleOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
