/*
 * Ties every command name to its usage text and the function that runs it, and gives the commands
 * their common ways to finish. The same table serves the look-up and listing at program start and
 * UsageError, which quotes the entry of one command. Results go to standard output and complaints
 * to standard error, so redirected output holds no messages.
 */
#include "cli/commands.h"

#include <cstdio>
#include <cstdlib>

#include "cli/image_commands.h"
#include "cli/performance_commands.h"
#include "cli/play_commands.h"
#include "cli/print_command.h"

const std::vector<CCliCommand>& CliCommands()
{
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static const std::vector<CCliCommand> commands = {
        {"normalize", "SCORE | --new", "prints the text as opening leaves it; --new: a new score's text", RunNormalize},
        {"model", "SCORE [--zoom N]", "the laid-out screen model as JSON (zoom 1 .. 1000, default 100)", RunModel},
        {"image", "SCORE OUT [--zoom N]", "the engraving as .pcx/.bmp (one-bit), .png, .svg or .pdf", RunImage},
        {"specimen", "OUT.pdf|OUT.png", "every dictionary symbol engraved once, by font", RunSpecimen},
        {"performance", "SCORE [--speaker]", "the sound events as JSON lines", RunPerformance},
        {"midi", "SCORE OUT.mid", "the score as a MIDI file", RunMidi},
        {"devices", "", "the output devices as the player bar lists them", RunDevices},
        {"play", "SCORE [--device N]", "plays in real time, printing each element as it sounds", RunPlay},
        {"wav", "SCORE OUT.wav [--speaker]", "one play rendered into a WAV file", RunWav},
        {"check", "SCORE [--warnings-as-errors]", "each problem of the score as FILE:LINE:COLUMN: error: MESSAGE",
         RunCheck},
        {"print", "SCORE OUT.pdf [--paper A4|Letter|...] [--landscape] [--dpi N] [--script [--header T] [--footer T]]",
         "the music, or the script, printed into a PDF file (600 dpi unless told)", RunPrint},
    };
    return commands;
}

int UsageError(const std::string& commandName, const std::string& problem)
{
    std::fprintf(stderr, "tolvane-cli: %s\n", problem.c_str());
    // A name that is not in the table gets the problem line alone, with no usage line after it.
    for (const CCliCommand& command : CliCommands()) {
        if (commandName == command.name) {
            std::fprintf(stderr, "usage: tolvane-cli [--ini PATH] %s %s\n", command.name, command.arguments);
        }
    }
    return EXIT_USAGE;
}

int WriteOutput(const std::string& bytes)
{
    // The flush belongs to the test: fwrite may only fill the buffer, and a full disk then shows
    // up only when the buffer is written out.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tolvane-cli: could not write the output\n");
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

#if defined(__SANITIZE_ADDRESS__)
#define TLV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TLV_LEAK_CHECKED 1
#endif
#endif

void EndRun(int code)
{
#ifdef TLV_LEAK_CHECKED
    (void)code;
#else
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so whatever is
    // still buffered has to go out first.
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}
