/*
 * Shows the recoverable scores and turns a button click into a choice that the caller reads from
 * Choice() after exec(). Each button goes through Choose(), which stores the choice before it
 * closes the dialog. Escape or the window's close button bypasses Choose() and leaves m_choice at
 * its initial DecideLater.
 */
#include "app/recovery_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRecoveryDialog::CRecoveryDialog(const std::vector<CRecoveryEntry>& entries, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoveryDialog"));
    setWindowTitle(QStringLiteral("Recover Unsaved Scores"));
    auto* text =
        new QLabel(QStringLiteral("Tolvane did not end properly. These scores had changes that were not saved:"), this);
    text->setWordWrap(true);
    m_list = new QListWidget(this);
    for (const CRecoveryEntry& entry : entries) {
        const QString where = entry.originalPath.isEmpty() ? QStringLiteral("never saved") : entry.originalPath;
        // The arg() overload with three strings replaces the markers in one pass, so a title that
        // itself contains "%2" is shown unchanged. Chained calls would put the path into it.
        m_list->addItem(QStringLiteral("%1  (%2, %3)")
                            .arg(entry.title, where, entry.written.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* restore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(QStringLiteral("&Discard"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(QStringLiteral("Decide &Later"), QDialogButtonBox::RejectRole);
    restore->setObjectName(QStringLiteral("Restore"));
    discard->setObjectName(QStringLiteral("Discard"));
    later->setObjectName(QStringLiteral("DecideLater"));
    restore->setDefault(true);
    connect(restore, &QPushButton::clicked, this, [this] { Choose(EChoice::Restore); });
    connect(discard, &QPushButton::clicked, this, [this] { Choose(EChoice::Discard); });
    connect(later, &QPushButton::clicked, this, [this] { Choose(EChoice::DecideLater); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(560, 260);
}

// Restore and Discard both end in accept(), so the dialog's result code cannot tell them apart;
// callers have to read Choice().
void CRecoveryDialog::Choose(EChoice choice)
{
    m_choice = choice;
    if (choice == EChoice::DecideLater) {
        reject();
    } else {
        accept();
    }
}
