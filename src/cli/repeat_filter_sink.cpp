/*
 * Forwards messages to standard error and, once filtering starts, drops repeats.
 */
#include "cli/repeat_filter_sink.h"

#include <algorithm>

void CRepeatFilterSink::Show(const CMessage& message)
{
    if (m_filtering) {
        auto seen = std::find_if(m_shown.begin(), m_shown.end(), [&message](const CMessage& shown) {
            return shown.caption == message.caption && shown.text == message.text;
        });
        if (seen != m_shown.end()) {
            // Each remembered copy swallows one repeat; a further one is shown.
            m_shown.erase(seen);
            return;
        }
    } else {
        m_shown.push_back(message);
    }
    m_stderr.Show(message);
}
