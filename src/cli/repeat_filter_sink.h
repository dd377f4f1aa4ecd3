#pragma once

#include <vector>

#include "platform/messages.h"

// Passes messages on to standard error, except that a second layout (at the asked zoom) does not repeat
// what the layout at open has already said.
class CRepeatFilterSink : public CMessageSink {
public:
    void Show(const CMessage& message) override;
    // From here on, a message like one shown before is swallowed, once for each time it was shown.
    void StartFiltering() { m_filtering = true; }

private:
    CStderrMessageSink m_stderr;
    std::vector<CMessage> m_shown;
    bool m_filtering = false;
};
