// The problems of the score marked where they are in the script, and the caret taken to them.
#include <algorithm>

#include <QHelpEvent>
#include <QTextBlock>
#include <QToolTip>

#include "app/tlv95_view.h"

namespace {

const QColor ERROR_MARK(220, 0, 0);
const QColor WARNING_MARK(230, 150, 0);

}  // namespace

// Replaces all the marks. The text must be the bytes the editor is showing and the problem offsets
// were counted in, or the marks land in the wrong place. Each mark keeps a QTextCursor, which
// moves along with later edits, so the lookups below work with current positions.
void CTLV95View::ShowProblems(const std::vector<CScoreProblem>& problems, const std::string& text)
{
    CLineTable lines;
    lines.Build(text);
    // characterCount also counts the closing paragraph separator, so one less is the last position
    // a cursor can take; it is 0 in an empty document.
    const int last = std::max(0, document()->characterCount() - 1);
    m_problemMarks.clear();
    QList<QTextEdit::ExtraSelection> selections;
    for (const CScoreProblem& problem : problems) {
        const int start = std::min(last, static_cast<int>(lines.ByteToPosition(problem.offset)));
        int end = std::min(last, static_cast<int>(lines.ByteToPosition(problem.offset + problem.length)));
        // A problem of length 0 at position 10 is widened to 10..11 to have something to
        // underline. At the very end of the text it stays empty.
        if (end <= start) {
            end = std::min(last, start + 1);
        }
        QTextCursor cursor(document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        CProblemMark mark{cursor, QString::fromLatin1(problem.message.c_str()), problem.IsError()};
        QTextEdit::ExtraSelection selection;
        selection.cursor = cursor;
        selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        selection.format.setUnderlineColor(mark.error ? ERROR_MARK : WARNING_MARK);
        selection.format.setToolTip(mark.message);
        selections.append(selection);
        m_problemMarks.push_back(std::move(mark));
    }
    // This sets the view's whole list of extra selections, so a score with no problems clears the
    // old underlines.
    setExtraSelections(selections);
}

QString CTLV95View::ProblemMessageAt(int position) const
{
    QString message;
    for (const CProblemMark& mark : m_problemMarks) {
        // The end is not part of the mark: 10..13 answers for 10, 11 and 12. Where marks overlap,
        // each adds its message on a line of its own.
        if (position >= mark.cursor.selectionStart() && position < mark.cursor.selectionEnd()) {
            if (!message.isEmpty()) {
                message += u'\n';
            }
            message += mark.message;
        }
    }
    return message;
}

bool CTLV95View::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The event belongs to the viewport, so its position is already in the coordinates
        // cursorForPosition expects.
        const QString message = ProblemMessageAt(cursorForPosition(help->pos()).position());
        if (message.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), message, viewport());
        }
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

void CTLV95View::SelectBytes(std::size_t start, std::size_t end)
{
    SetSel(start, end);
    ensureCursorVisible();
}

void CTLV95View::SelectPositions(int start, int end)
{
    QTextCursor cursor = textCursor();
    // The anchor goes to start and the caret to end, so it is the end that gets scrolled into
    // view.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::size_t CTLV95View::CaretByte() const
{
    // Each line break is one position in the editor and two bytes (CR LF) in the text.
    const QTextCursor cursor = textCursor();
    // blockNumber counts from 0: position 10 in the third line is byte 10 + 2 = 12.
    return static_cast<std::size_t>(cursor.position()) + static_cast<std::size_t>(cursor.blockNumber());
}

// Goes through the marks in the order ShowProblems received them, so it finds the nearest one only
// when that is text order. The comparison with the selection's start is strict, because the last
// problem visited is still selected and would be found again. With marks at 5, 20 and 40 and the
// selection at 20, next goes to 40 and then wraps to 5.
bool CTLV95View::GoToProblem(bool next)
{
    if (m_problemMarks.empty()) {
        return false;
    }
    const QTextCursor caret = textCursor();
    const CProblemMark* chosen = nullptr;
    if (next) {
        for (const CProblemMark& mark : m_problemMarks) {
            if (mark.cursor.selectionStart() > caret.selectionStart()) {
                chosen = &mark;
                break;
            }
        }
        chosen = chosen ? chosen : &m_problemMarks.front();
    } else {
        for (auto it = m_problemMarks.rbegin(); it != m_problemMarks.rend(); ++it) {
            if (it->cursor.selectionStart() < caret.selectionStart()) {
                chosen = &*it;
                break;
            }
        }
        chosen = chosen ? chosen : &m_problemMarks.back();
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(chosen->cursor.selectionStart());
    cursor.setPosition(chosen->cursor.selectionEnd(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    // The jump may be started from another widget; with the focus here, typing goes straight into
    // the script.
    setFocus();
    return true;
}
