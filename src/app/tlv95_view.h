#pragma once

#include <string>
#include <vector>

#include <QPlainTextEdit>

#include "app/command_target.h"
#include "app/score_text_codec.h"
#include "model/score_checker.h"
#include "platform/edit_buffer.h"

class CTLV95Doc;
class CMusicView;
class QMenu;
class QPrinter;
struct CScriptPrintJob;
struct CScriptPrintResult;

// The script view: the editor of the score text and the only place it is held while the score is
// open. It is also the edit buffer through which the music view reads and changes the text.
class CTLV95View : public QPlainTextEdit, public CEditBuffer, public CCommandTarget {
    Q_OBJECT

public:
    explicit CTLV95View(CTLV95Doc& document, QWidget* parent = nullptr);
    ~CTLV95View() override;

    CTLV95Doc& GetDocument() const { return m_document; }
    void OnInitialUpdate();

    // The file's bytes become the text (loading), and the text as bytes (saving).
    void SetScoreBytes(const std::string& bytes);
    // Empties the buffer.
    void DeleteContents();
    // Bytes the buffer holds, counted without building the text.
    long long ByteCount() const;

    // CEditBuffer: positions are byte offsets into the text.
    const std::string& GetText() const override;
    void SetSel(std::size_t start, std::size_t end) override;
    void ScrollCaret() override;
    void ReplaceSel(const std::string& text) override;
    void SetModifiedFlag(bool modified) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // The program-wide settings applied to this view.
    void ApplyDisplayFont();
    void ApplyTabStops();
    void SetWordWrap(bool on);
    bool IsWordWrap() const;
    // What OK in the font dialog does with the chosen font; false when no font can be made from it.
    bool ChooseDisplayFont(const QFont& font);
    // Tab stops from the tab stop dialog's number (1 .. 16).
    void ChooseTabStops(int number);

    // The symbol menu, built from the palette; its actions carry the command ids.
    QMenu* CreateSymbolMenu(QWidget* parent);
    // Shown at a point of this view's viewport (what a right click does).
    void ShowSymbolMenu(const QPoint& viewportPos);

    // The problems of the last check, marked in the text with a wavy underline (script_view_marks.cpp);
    // offsets count in text, the text they were found in.
    void ShowProblems(const std::vector<CScoreProblem>& problems, const std::string& text);
    // The message of the problem marked at a position of the editor, or an empty text.
    QString ProblemMessageAt(int position) const;
    int ProblemMarkCount() const { return static_cast<int>(m_problemMarks.size()); }
    // Selects bytes [start, end) and scrolls to them; the focus stays where it is.
    void SelectBytes(std::size_t start, std::size_t end);
    // The same with editor positions.
    void SelectPositions(int start, int end);
    // Moves the caret to the next problem after it (or the previous one before it), round the end of
    // the text, and selects it; false when there is none.
    bool GoToProblem(bool next);
    // The caret's byte offset in the text.
    std::size_t CaretByte() const;

    // Printing of the script. The job takes the header and footer times as a print begins: the file's
    // time where File Time is chosen and the score has a file, the clock's otherwise.
    CScriptPrintJob MakePrintJob(int printerPixelsPerInchY) const;
    // Prints every page on the printer, without a dialog; a failure has been told to the user.
    bool PrintScriptOn(QPrinter& printer);
    // Print Script: the print dialog, then the pages.
    void OnPrintScript();
    void OnPrintPreviewScript();
    void OnScriptPageSetup();
    // Print (Ctrl+P): the music once it has been previewed from here, the script until then.
    void OnFilePrint();

    // Is the cached text in step with the editor? (Used by tests to check the incremental upkeep.)
    bool CheckTextCache() const;

signals:
    void symbolMenuShown(QMenu* menu);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void OnContentsChange(int position, int removed, int added);
    void EnsureCache() const;
    void RelayToMusicView(int id);
    bool IsPlayerIdle() const;
    bool HasPerformance() const;
    void SetTabStops();
    void SetFont();
    void ToggleWordWrap();
    void DoFind(bool again);
    void DoReplace();

    CTLV95Doc& m_document;
    mutable std::string m_bytes;
    mutable CLineTable m_lines;
    mutable bool m_cacheValid = false;
    bool m_ownEdit = false;
    bool m_loading = false;
    // Kept up to date by the clipboard's own signal, so the idle update never asks the system.
    bool m_clipboardHasText = false;
    QString m_findText;
    bool m_findMatchCase = false;
    // The marks as editor cursors, which move with the text as it is edited.
    struct CProblemMark {
        QTextCursor cursor;
        QString message;
        bool error = true;
    };
    std::vector<CProblemMark> m_problemMarks;
};
