#include "cli/cli_message_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

void CCliMessageSink::Show(const CMessage& message)
{
    std::string line =
        message.caption.empty() || message.caption == APP_CAPTION ? std::string() : message.caption + ": ";
    // A box may break its text over lines; a terminal line stays one line, so that each message is one.
    for (const char c : message.text) {
        line += c == '\n' || c == '\r' ? ' ' : c;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    CliError(line);
}

void CliError(const std::string& problem) { std::fprintf(stderr, "tolvane-cli: %s\n", problem.c_str()); }

std::string SystemReason(const char* fallback) { return errno != 0 ? std::strerror(errno) : fallback; }
