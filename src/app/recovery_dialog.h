#pragma once

#include <vector>

#include <QDialog>

#include "app/recovery_store.h"

class QListWidget;

// Offers the scores a run that did not end properly left unsaved: restore them all, discard them,
// or decide at a later start.
class CRecoveryDialog : public QDialog {
    Q_OBJECT

public:
    enum class EChoice { Restore, Discard, DecideLater };

    CRecoveryDialog(const std::vector<CRecoveryEntry>& entries, QWidget* parent = nullptr);

    EChoice Choice() const { return m_choice; }
    QListWidget* List() const { return m_list; }
    // What the buttons do, for a caller that answers without a click.
    void Choose(EChoice choice);

private:
    QListWidget* m_list = nullptr;
    EChoice m_choice = EChoice::DecideLater;
};
