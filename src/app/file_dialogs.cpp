/*
 * Routes requests for a file name through one replaceable CFileDialogs object, which is the
 * system's until Install is given another. Each system dialog is built on the stack, set up for
 * its purpose and passed to Run, which turns the outcome into a name or nothing.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>

#include "app/image_file_dlg.h"

namespace {

CSystemFileDialogs g_systemDialogs;
// Not owned: nothing here deletes installed dialogs, so they must outlive their time as the
// current ones.
CFileDialogs* g_dialogs = &g_systemDialogs;

const QString SCORE_FILTERS = QStringLiteral("Tolvane Files (*.tvs);;All Files (*.*)");
const QString MIDI_FILTERS = QStringLiteral("Midi Files (*.mid);;All Files (*.*)");

std::optional<QString> Run(QFileDialog& dialog)
{
    // An accepted dialog with an empty selection counts as cancelled, which keeps front() below
    // valid.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

}  // namespace

CFileDialogs& CFileDialogs::Current() { return *g_dialogs; }

CFileDialogs* CFileDialogs::Install(CFileDialogs* dialogs)
{
    CFileDialogs* previous = g_dialogs;
    g_dialogs = dialogs ? dialogs : &g_systemDialogs;
    // The system's dialogs are reported as nullptr, so the result can be handed straight back to
    // Install to undo the change. Installing A from the start returns nullptr; installing B then
    // returns A.
    return previous == &g_systemDialogs ? nullptr : previous;
}

std::optional<QString> CSystemFileDialogs::SaveScore(QWidget* parent, const QString& caption,
                                                     const QString& initialName)
{
    QFileDialog dialog(parent, caption, QString(), SCORE_FILTERS);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // No default extension: a name typed without one is used as typed.
    dialog.selectFile(initialName);
    return Run(dialog);
}

std::optional<QString> CSystemFileDialogs::OpenScore(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), folder, SCORE_FILTERS);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

std::optional<QString> CSystemFileDialogs::SaveMidi(QWidget* parent, const QString& initialName)
{
    QFileDialog dialog(parent, QStringLiteral("Save As"), QString(), MIDI_FILTERS);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Typing "reel" gives "reel.mid".
    dialog.setDefaultSuffix(QStringLiteral("mid"));
    dialog.selectFile(initialName);
    return Run(dialog);
}

std::optional<QString> CSystemFileDialogs::SaveImage(QWidget* parent, const QString& folder,
                                                     const QString& proposedName)
{
    CImageFileDlg dialog(parent, folder, proposedName);
    return Run(dialog);
}
