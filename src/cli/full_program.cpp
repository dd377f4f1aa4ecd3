#include "cli/full_program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"

namespace {

constexpr const char* FULL_PROGRAM = "tolvane-cli-full";

// The commands whose work needs no fonts or drawing: their sound does not depend on how the
// glyphs measure.
constexpr const char* LEAN_COMMANDS[] = {"performance", "midi", "devices", "play", "wav"};
// The commands that lay out with the faces read straight from their files, as the program measures
// them, without a display system.
constexpr const char* FACE_COMMANDS[] = {"model", "normalize", "check", "image"};
}  // namespace

bool RunsHere(const std::vector<std::string>& args)
{
#ifdef TLV_LEAN_CLI
    std::size_t command = 0;
    if (command < args.size() && args[command] == "--ini") {
        command += 2;
    }
    if (command >= args.size()) {
        return true;  // the usage, which either build prints alike
    }
    for (const char* lean : LEAN_COMMANDS) {
        if (args[command] == lean) {
            return true;
        }
    }
#ifdef TLV_HAVE_FT
    for (const char* faces : FACE_COMMANDS) {
        if (args[command] == faces) {
            return true;
        }
    }
#endif
    return false;
#else
    (void)args;
    (void)LEAN_COMMANDS;
    (void)FACE_COMMANDS;
    return true;
#endif
}

int RunInFullProgram(char** argv)
{
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = ".";
    if (length > 0) {
        folder.assign(exe, static_cast<std::size_t>(length));
        // rfind gives npos when there is no slash, and min then makes the erase remove nothing.
        // "/usr/bin/tolvane-cli" has its last slash at 8, which leaves "/usr/bin".
        folder.erase(std::min(folder.size(), folder.rfind('/')));
    }
    const std::string full = folder + "/" + FULL_PROGRAM;
    // Text still in the stream buffers would be lost when execv replaces the process.
    std::fflush(nullptr);
    execv(full.c_str(), argv);
    std::fprintf(stderr, "tolvane-cli: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return EXIT_FAILED;
}
