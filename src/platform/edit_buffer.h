#pragma once

#include <cstddef>
#include <string>

// The score text's edit buffer as the program itself edits it: every change it makes (settings
// lines, version header, default tune, text item attributes) is select, scroll, replace, mark modified.
// Positions are byte offsets into the whole text; the text is 8-bit and kept byte for byte.
class CEditBuffer {
public:
    virtual ~CEditBuffer() = default;
    // The buffer's own text, valid until its next change: a reader that edits copies it first, or
    // reads nothing of it after the edit. Not copied per call, since a score's text may be megabytes.
    virtual const std::string& GetText() const = 0;
    virtual void SetSel(std::size_t start, std::size_t end) = 0;
    virtual void ScrollCaret() = 0;
    virtual void ReplaceSel(const std::string& text) = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
};

// Select [start, end), scroll to it, replace it, mark the document modified.
void ReplaceRange(CEditBuffer& buffer, std::size_t start, std::size_t end, const std::string& text);

class CPlainEditBuffer : public CEditBuffer {
public:
    CPlainEditBuffer() = default;
    explicit CPlainEditBuffer(std::string text) : m_text(std::move(text)) {}

    const std::string& GetText() const override { return m_text; }
    void SetSel(std::size_t start, std::size_t end) override;
    void ScrollCaret() override { m_scrolledTo = m_selStart; }
    void ReplaceSel(const std::string& text) override;
    void SetModifiedFlag(bool modified) override { m_modified = modified; }

    const std::string& Text() const { return m_text; }
    // Gives the text away, leaving the buffer empty with its selection at the start.
    std::string TakeText()
    {
        std::string text = std::move(m_text);
        m_text.clear();
        m_selStart = m_selEnd = m_scrolledTo = 0;
        return text;
    }
    bool IsModified() const { return m_modified; }
    std::size_t SelStart() const { return m_selStart; }
    std::size_t SelEnd() const { return m_selEnd; }
    std::size_t ScrolledTo() const { return m_scrolledTo; }

private:
    std::string m_text;
    std::size_t m_selStart = 0;
    std::size_t m_selEnd = 0;
    std::size_t m_scrolledTo = 0;
    bool m_modified = false;
};
