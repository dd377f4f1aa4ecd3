#pragma once

#include <vector>

#include "cli/cli_message_sink.h"
#include "platform/messages.h"

// Passes messages on to standard error as the command line shows them, except that a second layout (at the asked zoom)
// does not repeat what the layout at open has already said.
class CRepeatFilterSink : public CMessageSink {
public:
    void Show(const CMessage& message) override;
    // From here on, a message like one shown before is swallowed, once for each time it was shown.
    void StartFiltering() { m_filtering = true; }

private:
    CCliMessageSink m_stderr;
    std::vector<CMessage> m_shown;
    bool m_filtering = false;
};
