#pragma once

#include <string>
#include <utility>
#include <vector>

// The zoom a command lays a score out at, limited as the zoom box would take it.
inline constexpr int DEFAULT_CLI_ZOOM = 100;
inline constexpr int MAX_CLI_ZOOM = 1000;

// The options one command takes after its name, and the paths among them, read in the order given.
class CCommandArguments {
public:
    explicit CCommandArguments(std::string commandName) : m_commandName(std::move(commandName)) {}

    // An option standing alone that sets on when given.
    CCommandArguments& Flag(std::string name, bool& on);
    // An option followed by a whole number of at most four digits from low to high; problem is what the
    // user is told when it is missing or does not fit.
    CCommandArguments& Number(std::string name, int low, int high, int& value, std::string problem);
    // An option followed by any text (which may start with a dash); problem is told when it is missing.
    CCommandArguments& Text(std::string name, std::string& value, bool& given, std::string problem);
    // --zoom N, from 1 to MAX_CLI_ZOOM.
    CCommandArguments& Zoom(int& zoom);

    // Sorts args into the options and the paths. An unknown option or a number that does not fit is told
    // with the command's usage, and false returned: the command then ends with EXIT_USAGE.
    bool Parse(const std::vector<std::string>& args, std::vector<std::string>& paths) const;

private:
    struct COption {
        std::string name;
        bool* on = nullptr;
        int* value = nullptr;
        std::string* text = nullptr;
        bool* given = nullptr;
        int low = 0;
        int high = 0;
        std::string problem;
    };

    std::string m_commandName;
    std::vector<COption> m_options;
};
