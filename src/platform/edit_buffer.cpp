#include "platform/edit_buffer.h"

#include <algorithm>

void ReplaceRange(CEditBuffer& buffer, std::size_t start, std::size_t end, const std::string& text)
{
    buffer.SetSel(start, end);
    buffer.ScrollCaret();
    buffer.ReplaceSel(text);
    buffer.SetModifiedFlag(true);
}

void CPlainEditBuffer::SetSel(std::size_t start, std::size_t end)
{
    // An edit control clamps a selection to the text and orders its ends.
    start = std::min(start, m_text.size());
    end = std::min(end, m_text.size());
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

void CPlainEditBuffer::ReplaceSel(const std::string& text)
{
    // A replacement that outgrows the buffer is usually followed by small edits (the settings lines
    // after a conversion): room for them spares copying the whole text once more.
    const std::size_t size = m_text.size() - (m_selEnd - m_selStart) + text.size();
    if (size > m_text.capacity()) {
        m_text.reserve(size + size / 8);
    }
    m_text.replace(m_selStart, m_selEnd - m_selStart, text);
    m_selStart += text.size();
    m_selEnd = m_selStart;
}
