#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>

// Polls for the dialog every few milliseconds; gives up after a few seconds so a test never hangs.
void PollForModal(std::function<bool(QWidget*)> handle);

template <typename T, typename Act>
void ActOnNextDialog(Act act)
{
    PollForModal([act](QWidget* modal) {
        if (auto* dialog = qobject_cast<T*>(modal)) {
            act(dialog);
            // A failed check returns from act early; the dialog must not be left waiting.
            if (dialog->isVisible()) {
                dialog->reject();
            }
            return true;
        }
        return false;
    });
}
