/*
 * Checks ReplaceRange, the helper through which text in an edit buffer is changed, from two sides.
 * CPlainEditBuffer shows the outcome: text, caret, scroll position and modified flag.
 * CRecordingEditBuffer shows the sequence of calls that leads there.
 */
#include "platform/edit_buffer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(EditBuffer, ReplaceRangeEditsLikeAnEditControl)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t start;
        std::size_t end;
        std::string replacement;
        std::string expected;
        std::size_t caret;  // where the caret ends: after the inserted text
    };
    // In the first case "TuneTempo," takes up positions 0 to 9, so 10 to 12 covers the 90, and
    // three inserted characters leave the caret at 13. Ends 4 and 1 select bcd, just as 1 and 4
    // would. The byte strings are given explicit lengths because a literal alone would end at its
    // first NUL.
    const Case cases[] = {
        {"replace inside", "TuneTempo,90\r\n", 10, 12, "120", "TuneTempo,120\r\n", 13},
        {"insert at the start", "abc", 0, 0, "Tolvane:1.0\r\n", "Tolvane:1.0\r\nabc", 13},
        {"ends given backwards", "abcdef", 4, 1, "X", "aXef", 2},
        {"end past the text is clamped", "abc", 1, 99, "Z", "aZ", 2},
        {"start past the text appends", "abc", 50, 60, "!", "abc!", 4},
        {"empty replacement deletes", "a\r\nb", 1, 3, "", "ab", 1},
        {"8-bit and NUL bytes kept", std::string("\xE9\0\xFF", 3), 1, 2, std::string("\0\x80", 2),
         std::string("\xE9\0\x80\xFF", 4), 3},
    };
    for (const Case& c : cases) {
        CPlainEditBuffer buffer(c.text);
        ReplaceRange(buffer, c.start, c.end, c.replacement);
        EXPECT_EQ(buffer.Text(), c.expected) << c.what;
        EXPECT_EQ(buffer.GetText(), c.expected) << c.what;
        EXPECT_EQ(buffer.SelStart(), c.caret) << c.what;
        EXPECT_EQ(buffer.SelEnd(), c.caret) << c.what;
        // Scrolling happens before the replacement, so the position is the lower end of the range,
        // limited to the old text length: 50 to 60 on "abc" gives 3.
        EXPECT_EQ(buffer.ScrolledTo(), std::min(std::min(c.start, c.end), c.text.size())) << c.what;
        EXPECT_TRUE(buffer.IsModified()) << c.what;
    }
}

// A buffer whose text was taken is empty and still edits, and one grown by a large replacement takes
// the small edits after it in place.
TEST(EditBuffer, TakenTextLeavesAnEmptyBufferThatStillEdits)
{
    CPlainEditBuffer buffer("\"x\"\r\n");
    // The five characters are the whole text, quotes and line end included, so nothing of the
    // original remains.
    ReplaceRange(buffer, 0, 5, std::string(100000, 'a'));
    ReplaceRange(buffer, 0, 0, "Tolvane:1.0\r\n");
    EXPECT_EQ(buffer.Text(), "Tolvane:1.0\r\n" + std::string(100000, 'a'));
    EXPECT_EQ(buffer.SelStart(), 13U);
    const std::string taken = buffer.TakeText();
    EXPECT_EQ(taken.size(), 100013U);
    EXPECT_EQ(buffer.Text(), "");
    // Taking the text must also reset the selection; the old caret at 13 would lie beyond the now
    // empty text.
    EXPECT_EQ(buffer.SelStart(), 0U);
    ReplaceRange(buffer, 0, 0, "abc");
    EXPECT_EQ(buffer.GetText(), "abc");
}

// Records the calls so that their order, which the views rely on, is visible.
class CRecordingEditBuffer : public CEditBuffer {
public:
    const std::string& GetText() const override { return m_text; }
    void SetSel(std::size_t start, std::size_t end) override
    {
        m_calls.push_back("SetSel " + std::to_string(start) + " " + std::to_string(end));
    }
    void ScrollCaret() override { m_calls.push_back("ScrollCaret"); }
    // Nothing is applied to m_text, which stays empty however many replacements are recorded.
    void ReplaceSel(const std::string& text) override { m_calls.push_back("ReplaceSel " + text); }
    void SetModifiedFlag(bool modified) override { m_calls.push_back(modified ? "Modified" : "Unmodified"); }
    std::vector<std::string> m_calls;
    std::string m_text;
};

// The buffer's text is empty, yet SetSel still receives 3 and 7, so limiting a range to the text
// is left to the buffer's SetSel. Scrolling has to come before ReplaceSel, as afterwards the caret
// stands behind the inserted text.
TEST(EditBuffer, ReplaceRangeSelectsScrollsReplacesThenMarksModified)
{
    CRecordingEditBuffer buffer;
    ReplaceRange(buffer, 3, 7, "new");
    const std::vector<std::string> expected = {"SetSel 3 7", "ScrollCaret", "ReplaceSel new", "Modified"};
    EXPECT_EQ(buffer.m_calls, expected);
}

}  // namespace
