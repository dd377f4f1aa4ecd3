#include "model/bar_source_map.h"

namespace {

// What the bar cutter writes after the first tab of a run: the separator and a tab.
constexpr std::size_t INSERTED_LENGTH = 5;

}  // namespace

CTextSpan CBarSourceMap::SpanOf(std::string_view token)
{
    const std::size_t target = static_cast<std::size_t>(token.data() - m_bar.data());
    while (m_position < target && m_position < m_bar.size()) {
        const char c = m_bar[m_position];
        if (c == '!') {
            m_beforeBarLine = false;
        }
        if (m_beforeBarLine && c == '\t' && !m_previousWasTab) {
            m_previousWasTab = true;
            const CTextSpan tab{m_source, 1};
            const bool separator = target <= m_position + INSERTED_LENGTH;
            m_position += 1 + INSERTED_LENGTH;
            ++m_source;
            if (separator) {
                // The separator token itself: it has no text but the tab.
                return tab;
            }
            continue;
        }
        m_previousWasTab = m_beforeBarLine && c == '\t';
        ++m_position;
        ++m_source;
    }
    return CTextSpan{m_source, token.size()};
}
