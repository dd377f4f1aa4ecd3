#pragma once

#include "platform/messages.h"

// What the command line says goes to standard error as one line behind one prefix, whichever layer
// raised it: "tolvane-cli: " and the caption when it is not the program's own.
class CCliMessageSink : public CMessageSink {
public:
    void Show(const CMessage& message) override;
};

// Prints "tolvane-cli: problem" on standard error.
void CliError(const std::string& problem);
// What the system said about the last failed call (errno), or fallback when it said nothing.
std::string SystemReason(const char* fallback);
