#include "cli/full_program.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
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
constexpr const char* FACE_COMMANDS[] = {"model", "normalize", "check"};
// The pictures drawn the same way.
constexpr const char* FACE_PICTURES[] = {".svg", ".pdf", ".png", ".bmp", ".pcx"};

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    if (text.size() < ending.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i]) {
            return false;
        }
    }
    return true;
}

// Whether the picture the image command is asked for is drawn from the faces: its second file.
bool DrawsFromFaces(const std::vector<std::string>& args, std::size_t command)
{
    int file = 0;
    for (std::size_t i = command + 1; i < args.size(); ++i) {
        if (args[i] == "--zoom") {
            ++i;
            continue;
        }
        if (++file == 2) {
            for (const char* ending : FACE_PICTURES) {
                if (EndsWithNoCase(args[i], ending)) {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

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
    if (args[command] == "image") {
        return DrawsFromFaces(args, command);
    }
#endif
    return false;
#else
    (void)args;
    (void)LEAN_COMMANDS;
    (void)FACE_COMMANDS;
    (void)DrawsFromFaces;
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
        folder.erase(std::min(folder.size(), folder.rfind('/')));
    }
    const std::string full = folder + "/" + FULL_PROGRAM;
    std::fflush(nullptr);
    execv(full.c_str(), argv);
    std::fprintf(stderr, "tolvane-cli: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
    return EXIT_FAILED;
}
