/*
 * Picks the test text and caret position out of the arguments, then sends the text as key events
 * to the active score's script. It does nothing without text or an active child window, so a score
 * must be open before the call. When a switch is repeated, the last one counts.
 */
#include "app/test_switches.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"

namespace {
constexpr const char* TYPE_SWITCH = "--type-for-test=";
constexpr const char* CARET_SWITCH = "--caret-for-test=";
}  // namespace

void ApplyTestSwitches(const QStringList& arguments, CTolvaneApp& app)
{
    QString typed;
    // -1 stands for no caret given, which means the end of the script. Text that is not a number
    // converts to 0, the start.
    long long caret = -1;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String(TYPE_SWITCH))) {
            typed = argument.mid(static_cast<qsizetype>(qstrlen(TYPE_SWITCH)));
        } else if (argument.startsWith(QLatin1String(CARET_SWITCH))) {
            caret = argument.mid(static_cast<qsizetype>(qstrlen(CARET_SWITCH))).toLongLong();
        }
    }
    CChildFrame* child = app.MainFrame() ? app.MainFrame()->ActiveChild() : nullptr;
    if (typed.isEmpty() || !child) {
        return;
    }
    CTLV95View* script = child->ScriptView();
    if (caret >= 0) {
        // Start and end are the same byte, which asks for a caret rather than a stretch of text.
        script->SelectBytes(static_cast<std::size_t>(caret), static_cast<std::size_t>(caret));
    } else {
        script->moveCursor(QTextCursor::End);
    }
    // Key by key, as the keyboard would deliver them.
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the event can live on the stack and each key is
        // handled before the next.
        QApplication::sendEvent(script, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(script, &release);
    }
    // Once the window has its final size the caret is brought into view.
    QTimer::singleShot(1500, script, [script] { script->centerCursor(); });
}
