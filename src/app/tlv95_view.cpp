/*
 * Edits the score text in a plain-text widget and offers the same text as bytes, addressed by byte
 * offset, to code that reads or changes it. The Qt document holds the text being edited, while a
 * byte copy and a line table are derived from it and rebuilt on demand. Typing marks that copy
 * stale through the contents signal; loading and programmatic replacement suppress this and update
 * the copy themselves. Commands are tried as symbols first, then as ones to pass to the document's
 * music view, and finally as the editor's own. Typed and pasted text is measured against the score
 * size limit before it goes in, with a line break counted as two bytes.
 */
#include "app/tlv95_view.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "app/app_ids.h"
#include "app/find_replace_dialog.h"
#include "app/music_view.h"
#include "app/posted_command.h"
#include "app/script_view_settings.h"
#include "app/set_tab_stops.h"
#include "app/symbol_menu_tips.h"
#include "app/tlv95_doc.h"
#include "app/wait_cursor.h"
#include "language/symbol_palette.h"

namespace {

// The commands a script view passes on to the music view of its document.
bool IsRelayedCommand(int id)
{
    switch (id) {
        case ID_REFRESH_MUSIC:
        case ID_PLAY:
        case ID_CONTINUOUS:
        case ID_STOP:
        case ID_REWIND:
        case ID_NOTE_OFF:
        case ID_SET_PLAY_OPTIONS:
        case ID_MUSIC_PAGE_SETUP:
        case ID_PRINT_MUSIC:
        case ID_PRINT_PREVIEW_MUSIC:
        case ID_FILE_SAVE_AS_MIDI:
        case ID_FILE_SAVE_AS_IMAGE:
        case ID_MIDI_DEVICE_BOX:
        case ID_ZOOM_BOX:
        case ID_LIVE_ENGRAVE:
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
            return true;
        default:
            // Volume commands are matched as a range, so a new id placed between the first chanter
            // and last bass ids is relayed without being listed here.
            return id >= ID_VOLUME_CHANTER_FIRST && id <= ID_VOLUME_BASS_LAST;
    }
}

// Fills the menu depth first. The path holds the labels of the submenus above the current item,
// without the root's own label, and serves to look up the item's tooltip; each push is undone
// after its submenu, so siblings start from the same path.
void AddPaletteItems(QMenu* menu, const CPaletteMenuItem& popup, CTLV95View* view, std::vector<std::string>& path)
{
    for (const CPaletteMenuItem& item : popup.items) {
        const QString label = QString::fromLatin1(item.label.c_str());
        if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(label);
            sub->setToolTipsVisible(true);
            path.push_back(item.label);
            AddPaletteItems(sub, item, view, path);
            path.pop_back();
            continue;
        }
        QAction* action = menu->addAction(label);
        action->setData(item.id);
        const std::string_view prompt = CSymbolPalette::Prompt(item.id);
        if (!prompt.empty()) {
            // The prompt is a view that need not end in a null character, so its length is passed
            // along.
            action->setStatusTip(QString::fromLatin1(prompt.data(), static_cast<qsizetype>(prompt.size())));
        }
        const std::string tip = SymbolMenuTip(item.id, path, item.label);
        if (!tip.empty()) {
            action->setToolTip(QString::fromLatin1(tip.c_str()));
        }
        const int id = item.id;
        // The id is captured by value because the action outlives this loop. Naming the view as
        // context lets Qt drop the connection when the view is destroyed.
        QObject::connect(action, &QAction::triggered, view, [view, id] { view->OnCommand(id); });
    }
}

}  // namespace

CTLV95View::CTLV95View(CTLV95Doc& owner, QWidget* parent) : QPlainTextEdit(parent), m_document(owner)
{
    setObjectName(QStringLiteral("ScriptView"));
    document()->setDocumentMargin(0);
    document()->setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    // Connected before any text is loaded, so later edits, whether typed, pasted or undone, reach
    // the handler that keeps the byte cache and the modified flag right.
    connect(QPlainTextEdit::document(), &QTextDocument::contentsChange, this, &CTLV95View::OnContentsChange);
    const auto clipboardChanged = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        m_clipboardHasText = data && data->hasText();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    // The signal reports later changes only, so the state at start-up is read once by hand.
    clipboardChanged();
    SetWordWrap(CScriptViewSettings::Instance().WordWrap());
    ApplyDisplayFont();
    ApplyTabStops();
}

CTLV95View::~CTLV95View() = default;

// Registers the view with its document, which does not know it from construction alone, and sets
// up the margin.
void CTLV95View::OnInitialUpdate()
{
    m_document.SetScriptView(this);
    // An eighth of an inch on the left keeps the caret off the frame; nothing on the right.
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // At 96 dots per inch this gives 96 / 8 = 12 pixels.
    setViewportMargins(dpi / 8, 0, 0, 0);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The margin lies outside the viewport and is painted in the window colour; giving it the text
    // background makes the strip look like part of the page.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
}

// Loads a whole score. The loading flag keeps the contents signal from marking the document
// modified, and the given bytes become the cache directly instead of being converted back from the
// editor. Setting the plain text also discards the undo history.
void CTLV95View::SetScoreBytes(const std::string& bytes)
{
    m_loading = true;
    setPlainText(ScoreTextCodec::ToEditor(bytes));
    m_loading = false;
    m_bytes = bytes;
    m_lines.Build(m_bytes);
    m_cacheValid = true;
}

void CTLV95View::DeleteContents() { SetScoreBytes(std::string()); }

long long CTLV95View::ByteCount() const
{
    // Qt counts one closing separator that is not part of the text, hence the first minus one; the
    // block count less one is the number of line breaks, each needing one byte more. For two lines
    // "ab" and "cd" that is 6 - 1 + 2 - 1 = 6 bytes.
    const QTextDocument* doc = document();
    // Every character is one byte except the line breaks, which are CR LF.
    return static_cast<long long>(doc->characterCount()) - 1 + doc->blockCount() - 1;
}

// Rebuilds the bytes and the line table together, since offsets from one are meaningless against
// the other. Call it before touching either; it is const because the cache is mutable, and it
// costs a full conversion only after an edit has made it stale.
void CTLV95View::EnsureCache() const
{
    if (m_cacheValid) {
        return;
    }
    m_bytes = ScoreTextCodec::FromEditor(document()->toRawText());
    m_lines.Build(m_bytes);
    m_cacheValid = true;
}

bool CTLV95View::CheckTextCache() const
{
    const std::string fresh = ScoreTextCodec::FromEditor(document()->toRawText());
    // A stale cache passes, because it is rebuilt before its next use; only one that is marked
    // valid and differs from the editor fails.
    return !m_cacheValid || fresh == m_bytes;
}

// Returns a reference to the cache itself, so its contents change with a later replacement or
// rebuild. A caller that edits while still reading the old text needs its own copy.
const std::string& CTLV95View::GetText() const
{
    EnsureCache();
    return m_bytes;
}

// Takes byte offsets in either order and clamps them to the text, so a too large end selects to
// the end of the score. The anchor lands on the smaller offset and the caret on the larger.
void CTLV95View::SetSel(std::size_t start, std::size_t end)
{
    EnsureCache();
    start = std::min(start, m_bytes.size());
    end = std::min(end, m_bytes.size());
    if (start > end) {
        std::swap(start, end);
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(m_lines.ByteToPosition(start)));
    cursor.setPosition(static_cast<int>(m_lines.ByteToPosition(end)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CTLV95View::ScrollCaret() { ensureCursorVisible(); }

// Replaces the selection and patches the cached bytes in step, which spares converting the whole
// document again. Byte offsets and editor positions are tracked side by side because a CR LF pair
// is two bytes but one editor position.
void CTLV95View::ReplaceSel(const std::string& text)
{
    EnsureCache();
    QTextCursor cursor = textCursor();
    std::size_t start = m_lines.PositionToByte(static_cast<std::size_t>(cursor.selectionStart()));
    std::size_t end = m_lines.PositionToByte(static_cast<std::size_t>(cursor.selectionEnd()));
    std::size_t posStart = static_cast<std::size_t>(cursor.selectionStart());
    std::size_t posEnd = static_cast<std::size_t>(cursor.selectionEnd());
    std::string replacement = text;
    // A CR left of the range and an LF right of it may meet the new text and become a line break;
    // take them into the replacement so that the editor shows them as one.
    const auto nextByte = [&]() -> int {
        // Finds the byte that will follow the start of the range: the first new one or, for a
        // plain deletion, the one behind the range.
        if (!replacement.empty()) {
            return static_cast<unsigned char>(replacement.front());
        }
        return end < m_bytes.size() ? static_cast<unsigned char>(m_bytes[end]) : -1;
    };
    // Both tests may apply in turn. Deleting X from "a\rX\nb" first moves the start from 2 to 1
    // and makes the replacement "\r"; the next test then moves the end from 3 to 4 and makes it
    // "\r\n", so one line break remains.
    if (start > 0 && m_bytes[start - 1] == '\r' && nextByte() == '\n') {
        --start;
        --posStart;
        replacement.insert(replacement.begin(), '\r');
    }
    if (!replacement.empty() && replacement.back() == '\r' && end < m_bytes.size() && m_bytes[end] == '\n') {
        ++end;
        ++posEnd;
        replacement += '\n';
    }

    // Qt reports the change when the edit block ends, so the flag has to stay set until after
    // that; otherwise the handler would mark the cache stale. The block also makes removal and
    // insertion a single undo step.
    m_ownEdit = true;
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(posStart));
    cursor.setPosition(static_cast<int>(posEnd), QTextCursor::KeepAnchor);
    cursor.insertText(ScoreTextCodec::ToEditor(replacement));
    cursor.endEditBlock();
    m_ownEdit = false;
    setTextCursor(cursor);

    // Uses the widened range and replacement, the same ones the editor received, so that bytes and
    // editor stay equal. The line table must be rebuilt after this, not before.
    m_bytes.replace(start, end - start, replacement);
    m_lines.Build(m_bytes);
    m_cacheValid = true;
    m_document.SetModifiedFlag(true);
}

void CTLV95View::SetModifiedFlag(bool modified) { m_document.SetModifiedFlag(modified); }

void CTLV95View::OnContentsChange(int /*position*/, int removed, int added)
{
    if (m_loading) {
        return;
    }
    if (!m_ownEdit) {
        m_cacheValid = false;
    }
    // A report with nothing removed or added does not count as a user's change.
    if (removed != 0 || added != 0) {
        m_document.SetModifiedFlag(true);
    }
}

// Without a music view the player counts as not idle, which keeps the font command disabled.
bool CTLV95View::IsPlayerIdle() const
{
    const CMusicView* music = m_document.GetMusicView();
    return music && !music->IsPlaying();
}

void CTLV95View::RelayToMusicView(int id)
{
    CMusicView* music = m_document.GetMusicView();
    if (!music) {
        return;
    }
    // The zoom box is handled at once, while the other commands are queued and run when control is
    // back in the event loop.
    if (id == ID_ZOOM_BOX) {
        music->OnZoomSelChange();
        return;
    }
    // Remembered in the document before the preview starts, and only when there is a music view to
    // show it.
    if (id == ID_PRINT_PREVIEW_MUSIC) {
        m_document.SetPreviewMusic(true);
    }
    // Qt takes ownership of the posted event and deletes it after delivery.
    QCoreApplication::postEvent(music, new CPostedCommand(id));
}

// Returns true when the command belongs to this view, even if a relayed one found no music view to
// go to; false lets the caller look elsewhere.
bool CTLV95View::OnCommand(int id)
{
    if (IsSymbolCommand(id)) {
        InsertSymbol(*this, id);
        return true;
    }
    if (IsRelayedCommand(id)) {
        RelayToMusicView(id);
        return true;
    }
    switch (id) {
        case ID_SET_FONT:
            SetFont();
            return true;
        case ID_SET_TAB_STOPS:
            SetTabStops();
            return true;
        case ID_WORD_WRAP:
            ToggleWordWrap();
            return true;
        case ID_EDIT_CUT:
            cut();
            return true;
        case ID_EDIT_COPY:
            copy();
            return true;
        case ID_EDIT_PASTE:
            paste();
            return true;
        case ID_EDIT_CLEAR:
            textCursor().removeSelectedText();
            return true;
        case ID_EDIT_UNDO:
            undo();
            return true;
        case ID_EDIT_REDO:
            redo();
            return true;
        case ID_EDIT_SELECT_ALL:
            selectAll();
            return true;
        case ID_EDIT_FIND:
            DoFind(false);
            return true;
        case ID_EDIT_REPEAT:
            DoFind(true);
            return true;
        case ID_EDIT_REPLACE:
            DoReplace();
            return true;
        case ID_SCRIPT_PAGE_SETUP:
            OnScriptPageSetup();
            return true;
        case ID_PRINT_SCRIPT:
            OnPrintScript();
            return true;
        case ID_PRINT_PREVIEW_SCRIPT:
            OnPrintPreviewScript();
            return true;
        case ID_FILE_PRINT:
            OnFilePrint();
            return true;
        default:
            return false;
    }
}

bool CTLV95View::OnUpdateCommand(CCmdUI& ui)
{
    const int id = ui.id;
    if (IsSymbolCommand(id)) {
        ui.Enable(true);
        return true;
    }
    if (IsRelayedCommand(id)) {
        // The music view decides, by the same rules; without one the player is not idle.
        CMusicView* music = m_document.GetMusicView();
        if (!music || !music->OnUpdateCommand(ui)) {
            ui.Enable(false);
        }
        return true;
    }
    const bool hasSelection = textCursor().hasSelection();
    const bool hasText = !document()->isEmpty();
    switch (id) {
        case ID_SET_FONT:
            ui.Enable(IsPlayerIdle());
            return true;
        case ID_SET_TAB_STOPS:
            ui.Enable(true);
            return true;
        case ID_WORD_WRAP:
            ui.Enable(true);
            ui.SetCheck(IsWordWrap());
            return true;
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
        case ID_EDIT_CLEAR:
            ui.Enable(hasSelection);
            return true;
        case ID_EDIT_PASTE: {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            ui.Enable(data && data->hasText());
            return true;
        }
        case ID_EDIT_UNDO:
            ui.Enable(document()->isUndoAvailable());
            return true;
        case ID_EDIT_REDO:
            ui.Enable(document()->isRedoAvailable());
            return true;
        case ID_EDIT_SELECT_ALL:
        case ID_EDIT_FIND:
        case ID_EDIT_REPLACE:
            ui.Enable(hasText);
            return true;
        case ID_EDIT_REPEAT:
            // Needs a search text from an earlier Find or Replace dialog as well as text to
            // search.
            ui.Enable(hasText && !m_findText.isEmpty());
            return true;
        case ID_SCRIPT_PAGE_SETUP:
        case ID_PRINT_SCRIPT:
        case ID_PRINT_PREVIEW_SCRIPT:
        case ID_FILE_PRINT:
            ui.Enable(true);
            return true;
        default:
            return false;
    }
}

// With no font set, the widget keeps the one it has. The tab stops follow in either case, since
// they are measured in the font's character width.
void CTLV95View::ApplyDisplayFont()
{
    const CViewFontDesc& desc = CScriptViewSettings::Instance().DisplayFont();
    if (desc.IsSet()) {
        setFont(FontFromDesc(desc));
    }
    ApplyTabStops();
}

void CTLV95View::ApplyTabStops()
{
    // Tab stops count in quarters of the font's average character width.
    const int quarters = CScriptViewSettings::Instance().TabStops();
    // At least one pixel, so that a font reporting no width does not collapse the tabs. With 16
    // quarters and an average width of 7 the distance is 16 * 7 / 4 = 28 pixels, or four
    // characters.
    const int average = std::max(1, fontMetrics().averageCharWidth());
    setTabStopDistance(static_cast<qreal>(quarters) * average / 4.0);
}

bool CTLV95View::IsWordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

void CTLV95View::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width, so the horizontal bar is switched off with them.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CTLV95View::ToggleWordWrap()
{
    CWaitCursor wait;
    const bool on = !IsWordWrap();
    // The edit control is made anew of the other kind: text and font stay, the undo history and the
    // caret do not.
    SetWordWrap(on);
    document()->clearUndoRedoStacks();
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
    ApplyTabStops();
    CScriptViewSettings::Instance().SetWordWrap(on);
}

// Converts the font to its stored description and back before applying it, so the view shows what
// the saved setting will give later. A description without a face name is refused before the view
// or the settings change.
bool CTLV95View::ChooseDisplayFont(const QFont& font)
{
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const CViewFontDesc desc = DescFromFont(font, dpi);
    if (desc.faceName.empty()) {
        return false;
    }
    CWaitCursor wait;
    setFont(FontFromDesc(desc));
    CScriptViewSettings::Instance().SetDisplayFont(desc);
    ApplyTabStops();
    return true;
}

void CTLV95View::SetFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font(), this, QStringLiteral("Font"));
    if (ok) {
        ChooseDisplayFont(chosen);
    }
}

void CTLV95View::ChooseTabStops(int number)
{
    CWaitCursor wait;
    // The dialog counts whole characters and the setting quarters, so 4 is stored as 16; opening
    // the dialog divides by 4 again.
    CScriptViewSettings::Instance().SetTabStops(number * 4);
    ApplyTabStops();
}

void CTLV95View::SetTabStops()
{
    CSetTabStops dialog(CScriptViewSettings::Instance().TabStops() / 4, this);
    if (dialog.exec() == QDialog::Accepted) {
        ChooseTabStops(dialog.TabStops());
    }
}

// The caller owns the menu through the given parent, but its actions run commands on this view.
QMenu* CTLV95View::CreateSymbolMenu(QWidget* parent)
{
    const CPaletteMenuItem& root = CSymbolPalette::Menu();
    auto* menu = new QMenu(QString::fromLatin1(root.label.c_str()), parent);
    menu->setToolTipsVisible(true);
    std::vector<std::string> path;
    AddPaletteItems(menu, root, this, path);
    return menu;
}

void CTLV95View::ShowSymbolMenu(const QPoint& viewportPos)
{
    QMenu* menu = CreateSymbolMenu(this);
    // Popup returns while the menu is still open, so the menu must live on the heap and delete
    // itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Sent before the menu appears, so a listener can still connect to it or alter it.
    emit symbolMenuShown(menu);
    menu->popup(viewport()->mapToGlobal(viewportPos));
}

void CTLV95View::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The caret stays where it was.
        ShowSymbolMenu(event->position().toPoint());
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void CTLV95View::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button has opened the symbol menu already; the menu key opens it at the caret.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ShowSymbolMenu(cursorRect().bottomLeft());
    }
    event->accept();
}

// Refuses a key that would push the text over the limit. Keys that insert nothing, such as arrows
// and Delete, go straight to the editor, so a full score can still be moved through and shortened.
void CTLV95View::keyPressEvent(QKeyEvent* event)
{
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isEnter && (event->modifiers() & Qt::ShiftModifier)) {
        // A line inside a line has no place in the score text: Shift+Enter is a plain line break.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text());
        // The copy no longer carries Shift, so this call passes the branch above and still gets
        // the size check.
        keyPressEvent(&plain);
        return;
    }
    const QString typed = event->text();
    // Enter and Tab are named because the characters they produce are not printable. Control and
    // Alt combinations are left out of the check as shortcuts; pasting measures its own text.
    const bool inserts = isEnter || (!typed.isEmpty() && typed.at(0).isPrint()) || event->key() == Qt::Key_Tab;
    if (inserts && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QTextCursor cursor = textCursor();
        const long long selected = cursor.selectionEnd() - cursor.selectionStart();
        // Enter adds a CR LF pair, hence two; other keys count at least one even if the event
        // carries no text.
        const long long adding = isEnter ? 2 : std::max<long long>(1, typed.size());
        if (ByteCount() - selected + adding > SCORE_TEXT_LIMIT) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CTLV95View::focusInEvent(QFocusEvent* event)
{
    m_document.SetActiveView(this);
    QPlainTextEdit::focusInEvent(event);
}

// Receives pasted and dropped content, and takes only its plain text.
void CTLV95View::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        return;
    }
    QString text = ScoreTextCodec::FromOutside(source->text());
    const QTextCursor cursor = textCursor();
    // The selection is about to be replaced, so its length is given back to the room.
    const long long room = SCORE_TEXT_LIMIT - (ByteCount() - (cursor.selectionEnd() - cursor.selectionStart()));
    // Like the edit control, a paste takes only what fits in the buffer.
    long long bytes = 0;
    qsizetype fits = 0;
    for (; fits < text.size(); ++fits) {
        // With room for 4 bytes, "ab\ncd" counts 1, 2, 4 and stops at c, so "ab\n" goes in. A line
        // break that has only one byte left is dropped whole, never split.
        const long long add = text[fits] == u'\n' ? 2 : 1;
        if (bytes + add > room) {
            break;
        }
        bytes += add;
    }
    if (fits < text.size()) {
        text.truncate(fits);
        QApplication::beep();
    }
    insertPlainText(text);
}

QMimeData* CTLV95View::createMimeDataFromSelection() const
{
    // The selection as it is held (a no-break space stays one), line breaks as the system writes them.
    QString text = textCursor().selectedText();
    // Qt separates the lines of a selection with the paragraph separator character, which other
    // programs would not take for a line break.
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// Repeats the last search forward from the caret, with a beep when nothing more is found. Without
// a remembered text a repeat falls through to the dialog.
void CTLV95View::DoFind(bool again)
{
    if (again && !m_findText.isEmpty()) {
        QTextDocument::FindFlags flags;
        if (m_findMatchCase) {
            flags |= QTextDocument::FindCaseSensitively;
        }
        if (!find(m_findText, flags)) {
            QApplication::beep();
        }
        return;
    }
    CFindReplaceDialog dialog(false, m_findText, m_findMatchCase, this);
    dialog.exec();
    // Kept however the dialog was closed, so Repeat and the next Find or Replace dialog start from
    // the same text and case setting.
    m_findText = dialog.FindText();
    m_findMatchCase = dialog.MatchCase();
}

void CTLV95View::DoReplace()
{
    CFindReplaceDialog dialog(true, m_findText, m_findMatchCase, this);
    dialog.exec();
    m_findText = dialog.FindText();
    m_findMatchCase = dialog.MatchCase();
}
