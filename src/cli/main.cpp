#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/full_program.h"
#include "language/symbol_dictionary.h"
#include "platform/profile.h"

namespace {

void PrintUsage()
{
    std::fprintf(stderr, "usage: tolvane-cli [--ini PATH] COMMAND ...\ncommands:\n");
    for (const CCliCommand& command : CliCommands()) {
        std::fprintf(stderr, "  %-10s %-18s %s\n", command.name, command.arguments, command.summary);
    }
}

// The folder of the running executable, where the settings file is shipped.
std::string ExecutableDir()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string exe(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!RunsHere(args)) {
        return RunInFullProgram(argv);
    }
    std::string iniPath;
    std::size_t next = 0;
    if (next < args.size() && args[next] == "--ini") {
        if (next + 1 >= args.size()) {
            PrintUsage();
            return EXIT_USAGE;
        }
        iniPath = args[next + 1];
        next += 2;
    }
    if (next >= args.size()) {
        PrintUsage();
        return EXIT_USAGE;
    }
    const std::string name = args[next];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next) + 1, args.end());
    for (const CCliCommand& command : CliCommands()) {
        if (name == command.name) {
            SetAppProfile(iniPath.empty() ? CProfile::ForExecutableDir(ExecutableDir()) : CProfile(iniPath));
            CSymbolDictionary::Instance().Load(AppProfile());
            return command.run(rest);
        }
    }
    std::fprintf(stderr, "tolvane-cli: unknown command \"%s\"\n", name.c_str());
    PrintUsage();
    return EXIT_USAGE;
}
