/*
 * Starts the program: sets up messages, answers general help and version, picks the build that
 * runs the command, then finds the command and passes it the remaining arguments. The order
 * matters, because the dictionary loads from the application profile, and commands rely on both
 * being set. Wrong calls end with EXIT_USAGE; otherwise the exit code comes from the command or
 * from the attempt to start the full program.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_message_sink.h"
#include "cli/commands.h"
#include "cli/opened_score.h"
#include "cli/score_file.h"
#include "cli/short_run_heap.h"
#include "cli/full_program.h"
#include "language/symbol_dictionary.h"
#include "platform/data_folder.h"
#include "platform/profile.h"

namespace {

// A settings file larger than this is not one of ours.
constexpr std::size_t MAX_SETTINGS_FILE_SIZE = 64u << 20;

// Goes through the table twice, first to find the widest name and argument text, then to print the
// columns padded to those widths. Help that was asked for goes to standard output, usage after an
// error to standard error.
void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: tolvane-cli [--ini PATH] COMMAND ...\n       tolvane-cli --help | --version\n");
    std::fprintf(out, "commands:\n");
    int nameWidth = 0;
    int argumentsWidth = 0;
    for (const CCliCommand& command : CliCommands()) {
        nameWidth = std::max(nameWidth, static_cast<int>(std::string(command.name).size()));
        argumentsWidth = std::max(argumentsWidth, static_cast<int>(std::string(command.arguments).size()));
    }
    for (const CCliCommand& command : CliCommands()) {
        std::fprintf(out, "  %-*s  %-*s  %s\n", nameWidth, command.name, argumentsWidth, command.arguments,
                     command.summary);
    }
    std::fprintf(out,
                 "options:\n"
                 "  --ini PATH  read the settings file and symbol dictionary from PATH\n"
                 "  --help, -h  print this help\n"
                 "  --version   print the program's name and version\n");
}

// Loads the symbol dictionary; what its loading said is kept for the commands that lay out, which refuse
// to run without it, while the others (devices) run as usual.
void LoadDictionary()
{
    CCapturingMessageSink said;
    {
        // The capture covers the loading alone and ends with this block, so later messages reach
        // the normal sink again.
        const CScopedMessageSink scope(&said);
        CSymbolDictionary::Instance().Load(AppProfile());
    }
    // Silence counts as success. When several messages were captured, only the first is kept as
    // the reason.
    if (!said.Messages().empty()) {
        SetDictionaryProblem("cannot load the symbol dictionary from \"" + AppProfile().ReadPath() +
                             "\": " + said.Messages().front().text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    CCliMessageSink sink;
    SetMessageSink(&sink);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help and version are answered before the choice of build, so neither has to start the other
    // program.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(stdout);
        return EXIT_OK;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("tolvane-cli %s\n", TLV_VERSION);
        return EXIT_OK;
    }
    // Comes before the heap and the profile are set up, since replacing the process would throw
    // that work away. The full program gets the untouched argv and reads --ini again itself.
    if (!RunsHere(args)) {
        return RunInFullProgram(argv);
    }
    UseHugePagesForHeap();
    std::string iniPath;
    std::size_t next = 0;
    if (next < args.size() && args[next] == "--ini") {
        if (next + 1 >= args.size()) {
            CliError("--ini needs the path of a settings file");
            PrintUsage(stderr);
            return EXIT_USAGE;
        }
        iniPath = args[next + 1];
        // For "--ini my.ini midi a b.mid" next becomes 2, name is "midi" and rest holds the two
        // paths.
        next += 2;
    }
    if (next >= args.size()) {
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    const std::string name = args[next];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next) + 1, args.end());
    for (const CCliCommand& command : CliCommands()) {
        if (name == command.name) {
            // Help for one command is given only when it is the sole argument, and before the
            // settings file is touched, so it works even with a bad --ini path.
            if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
                std::printf("usage: tolvane-cli [--ini PATH] %s %s\n  %s\n", command.name, command.arguments,
                            command.summary);
                return EXIT_OK;
            }
            if (!iniPath.empty()) {
                // A settings file that cannot be read would leave an empty dictionary: every symbol unknown.
                std::string text;
                std::string problem;
                // The text read here is dropped; the read only proves that the file can be opened
                // and is within the limit. CProfile is given the path, not this text.
                if (!ReadWholeFile(iniPath, MAX_SETTINGS_FILE_SIZE, text, problem)) {
                    CliError(problem);
                    return EXIT_USAGE;
                }
            }
            // Has to precede LoadDictionary, which reads through AppProfile().
            SetAppProfile(iniPath.empty() ? CProfile::ForExecutableDir(ProgramDataFolder()) : CProfile(iniPath));
            LoadDictionary();
            return command.run(rest);
        }
    }
    CliError("unknown command \"" + name + "\"");
    PrintUsage(stderr);
    return EXIT_USAGE;
}
