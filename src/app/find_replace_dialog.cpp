/*
 * Builds the Find or Replace box and runs its searches directly on the editor it belongs to.
 * Single steps work through the editor's own cursor and selection, so each click continues from
 * where the last one ended. Replace All uses cursors on the document instead and covers the text
 * from its start.
 */
#include "app/find_replace_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

CFindReplaceDialog::CFindReplaceDialog(bool replace, const QString& findText, bool matchCase, QPlainTextEdit* editor)
    : QDialog(editor), m_editor(editor)
{
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    auto* grid = new QGridLayout;
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_find = new QLineEdit(findText, this);
    findLabel->setBuddy(m_find);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    // In a plain Find box m_replace stays null, and ReplaceOne and ReplaceAll both test for that
    // before using it.
    if (replace) {
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
        m_replace = new QLineEdit(this);
        replaceLabel->setBuddy(m_replace);
        grid->addWidget(replaceLabel, 1, 0);
        grid->addWidget(m_replace, 1, 1);
    }
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setChecked(matchCase);
    grid->addWidget(m_matchCase, 2, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton(QStringLiteral("&Find Next"), this);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    buttons->addWidget(next);
    if (replace) {
        auto* one = new QPushButton(QStringLiteral("&Replace"), this);
        connect(one, &QPushButton::clicked, this, [this] { ReplaceOne(); });
        auto* all = new QPushButton(QStringLiteral("Replace &All"), this);
        connect(all, &QPushButton::clicked, this, [this] { ReplaceAll(); });
        buttons->addWidget(one);
        buttons->addWidget(all);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addLayout(grid, 0, 0);
    layout->addLayout(buttons, 0, 1);
    m_find->selectAll();
}

QString CFindReplaceDialog::FindText() const { return m_find->text(); }

bool CFindReplaceDialog::MatchCase() const { return m_matchCase->isChecked(); }

bool CFindReplaceDialog::FindNext()
{
    // An empty search text ends quietly; the beep is kept for text that was looked for and not
    // found.
    if (m_find->text().isEmpty()) {
        return false;
    }
    QTextDocument::FindFlags flags;
    if (MatchCase()) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    // A hit moves the editor's cursor and selects the match. The search runs from the cursor to
    // the end of the text and does not wrap round.
    if (!m_editor->find(m_find->text(), flags)) {
        QApplication::beep();
        return false;
    }
    return true;
}

bool CFindReplaceDialog::ReplaceOne()
{
    const Qt::CaseSensitivity cs = MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QTextCursor cursor = m_editor->textCursor();
    // Replaces only when the selection is already a match under the current case setting.
    // Otherwise the first click just finds, and the next one replaces.
    if (cursor.hasSelection() && cursor.selectedText().compare(m_find->text(), cs) == 0 && m_replace) {
        cursor.insertText(m_replace->text());
        // textCursor() gave a copy, so the moved cursor is handed back; the search below then goes
        // on after the inserted text.
        m_editor->setTextCursor(cursor);
    }
    // The result tells whether a further match was found, not whether something was replaced.
    return FindNext();
}

int CFindReplaceDialog::ReplaceAll()
{
    if (m_find->text().isEmpty() || !m_replace) {
        return 0;
    }
    QTextDocument::FindFlags flags;
    if (MatchCase()) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    QTextDocument* doc = m_editor->document();
    QTextCursor edit(doc);
    // Groups the replacements into one undo step, although they are made through other cursors of
    // the same document.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = doc->find(m_find->text(), 0, flags);
    while (!found.isNull()) {
        found.insertText(m_replace->text());
        ++count;
        // Resumes behind the inserted text, so a replacement containing the search text is not
        // matched again. Replacing "a" with "aa" in "aba" gives "aaba", resumes at 2, then gives
        // "aabaa" with a count of 2.
        found = doc->find(m_find->text(), found.position(), flags);
    }
    edit.endEditBlock();
    return count;
}
