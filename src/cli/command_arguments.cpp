/*
 * Parses a command's arguments against options that the caller registers beforehand in a chain of
 * calls. Each option keeps pointers to the caller's variables, which must outlive Parse because it
 * writes through them. The pointer that is set also tells Parse the kind of option: on marks a
 * flag, text a free value, and otherwise a number is expected.
 */
#include "cli/command_arguments.h"

#include "cli/commands.h"

namespace {

bool ParseWholeNumber(const std::string& text, int low, int high, int& number)
{
    // Four digits at most keep stoi from overflowing. "0042" gives 42, while "-5" and "10000" are
    // refused here.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // Written before the range test, so the caller's variable changes even when the number is
    // refused.
    number = std::stoi(text);
    return number >= low && number <= high;
}

}  // namespace

CCommandArguments& CCommandArguments::Flag(std::string name, bool& on)
{
    COption option;
    option.name = std::move(name);
    option.on = &on;
    m_options.push_back(std::move(option));
    return *this;
}

CCommandArguments& CCommandArguments::Number(std::string name, int low, int high, int& value, std::string problem)
{
    COption option;
    option.name = std::move(name);
    option.value = &value;
    option.low = low;
    option.high = high;
    option.problem = std::move(problem);
    m_options.push_back(std::move(option));
    return *this;
}

CCommandArguments& CCommandArguments::Text(std::string name, std::string& value, bool& given, std::string problem)
{
    COption option;
    option.name = std::move(name);
    option.text = &value;
    option.given = &given;
    option.problem = std::move(problem);
    m_options.push_back(std::move(option));
    return *this;
}

CCommandArguments& CCommandArguments::Zoom(int& zoom)
{
    return Number("--zoom", 1, MAX_CLI_ZOOM, zoom, "--zoom takes a whole number from 1 to 1000");
}

bool CCommandArguments::Parse(const std::vector<std::string>& args, std::vector<std::string>& paths) const
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const COption* known = nullptr;
        for (const COption& option : m_options) {
            if (args[i] == option.name) {
                known = &option;
            }
        }
        if (known != nullptr && known->on != nullptr) {
            *known->on = true;
        } else if (known != nullptr && known->text != nullptr) {
            if (i + 1 >= args.size()) {
                UsageError(m_commandName, known->problem);
                return false;
            }
            *known->text = args[++i];
            *known->given = true;
        } else if (known != nullptr) {
            if (i + 1 >= args.size() || !ParseWholeNumber(args[i + 1], known->low, known->high, *known->value)) {
                UsageError(m_commandName, known->problem);
                return false;
            }
            ++i;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            UsageError(m_commandName, "unknown option " + args[i]);
            return false;
        } else {
            paths.push_back(args[i]);
        }
    }
    return true;
}
