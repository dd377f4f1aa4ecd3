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
    m_text.replace(m_selStart, m_selEnd - m_selStart, text);
    m_selStart += text.size();
    m_selEnd = m_selStart;
}
