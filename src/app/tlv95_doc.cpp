/*
 * Carries one score between its script view and a file: opening, naming, saving, and asking before
 * changes are lost. The text itself lives in the view; the document keeps the path, title and
 * modified flag. A save runs from DoFileSave through DoSave, which settles the name, to
 * OnSaveDocument and WriteScoreFile. Each of these returns false on a cancel or failure, which
 * SaveModified passes on so that its caller can stop.
 */
#include "app/tlv95_doc.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/file_dialogs.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/save_naming.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "app/wait_cursor.h"
#include "model/tune.h"
#include "platform/messages.h"
#include "platform/profile.h"

namespace {
constexpr const char* FILE_SECTION = "File";
constexpr const char* TUNE_LOCATION_KEY = "TuneLocation";
constexpr const char* ILLEGAL_NAME_TEXT =
    "Illegal file name, \"%1\".\nPlease change the title name or copy the tune to a new file.";

// "Failed to ... document." with the file and what the system said.
std::string FileFailure(const char* what, const QString& path, const QString& reason)
{
    std::string text = std::string(what) + "\n\n" + QDir::toNativeSeparators(path).toStdString();
    if (!reason.isEmpty()) {
        text += "\n" + reason.toStdString();
    }
    return text;
}

// The rename that put a saved file in place is only lasting once its folder is on the disk too.
void SyncFolderOf(const QString& path)
{
    // The absolute path gives a bare file name a real folder to open.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already in place by now, so a folder that cannot be opened is passed over and
    // the save still counts as done.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// A name the dialog returned without an extension gets the score's, as the system dialogs add it.
QString WithScoreExtension(const QString& name)
{
    const QFileInfo info(name);
    // Any dot counts as an extension: "march" becomes "march.tvs", but "march.v2" stays as it is.
    if (info.fileName().isEmpty() || info.fileName().contains(u'.')) {
        return name;
    }
    return name + QStringLiteral(".tvs");
}
}  // namespace

CTLV95Doc::CTLV95Doc(CTolvaneApp& app) : m_app(app) {}

CTLV95Doc::~CTLV95Doc() = default;

void CTLV95Doc::SetActiveView(QWidget* view)
{
    if (m_frame) {
        m_frame->SetActiveView(view);
    }
}

void CTLV95Doc::SetTitle(const QString& title)
{
    m_title = title;
    emit titleChanged();
}

void CTLV95Doc::SetPathName(const QString& path, bool addToRecent)
{
    // Stored as an absolute path, so a later change of working directory does not alter which file
    // is meant.
    m_pathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(m_pathName).fileName());
    if (addToRecent) {
        m_app.AddToRecentFileList(m_pathName);
    }
}

void CTLV95Doc::SetModifiedFlag(bool modified)
{
    // The signal goes out only on a real change, so callers may set the same state repeatedly.
    if (m_modified != modified) {
        m_modified = modified;
        emit modifiedChanged(modified);
    }
}

// Null while there is no frame, so callers test the result.
CTLV95View* CTLV95Doc::FirstView() const { return m_frame ? m_frame->ScriptView() : nullptr; }

void CTLV95Doc::DeleteContents()
{
    if (CTLV95View* view = FirstView()) {
        view->DeleteContents();
    }
}

bool CTLV95Doc::OnNewDocument(const QString& title)
{
    // Only a score of its own window gets the default tune; an embedded one would not.
    m_newScore = true;
    DeleteContents();
    // Cleared after the contents, so that a change reported while the view is emptied does not
    // leave the new score marked as modified.
    SetModifiedFlag(false);
    // With no path, the first DoFileSave asks for a name.
    m_pathName.clear();
    SetTitle(title);
    m_extent = CSize{200, 200};
    return true;
}

// The user is told of a failure here, so callers only need to return. The bytes are assigned on
// success alone; a refused file leaves them as they were.
bool CTLV95Doc::ReadScoreFile(const QString& path, std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(FileFailure(DOC_OPEN_FAILED_TEXT, path, file.errorString()), APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    // Refuses an oversized file before any of it is loaded into memory.
    if (file.size() > SCORE_TEXT_LIMIT) {
        ShowMessage(DOC_TOO_LARGE_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    // Read one byte past the limit, so a file that grew since its size was taken is still refused.
    const QByteArray data = file.read(SCORE_TEXT_LIMIT + 1);
    // A read that fails midway can still return some data, so the error is tested before the data
    // is used.
    if (file.error() != QFileDevice::NoError) {
        ShowMessage(FileFailure(DOC_OPEN_FAILED_TEXT, path, file.errorString()), APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    if (data.size() > SCORE_TEXT_LIMIT) {
        ShowMessage(DOC_TOO_LARGE_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

bool CTLV95Doc::WriteScoreFile(const QString& path, const std::string& bytes, QString* reason)
{
    // The text goes to a new file beside the old one, which takes the old one's place only once it is
    // complete; a failed or interrupted save leaves the previous file as it was.
    QSaveFile file(path);
    // Captures the system's reason when the caller asked for one, and gives false to return.
    const auto fail = [&file, reason] {
        if (reason) {
            *reason = file.errorString();
        }
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) {
        return fail();
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        // Called first to keep the write error's text, before the cleanup below can change it.
        // After cancelWriting, commit discards the temporary file and leaves the old one in place.
        fail();
        file.cancelWriting();
        file.commit();
        return false;
    }
    // Data still in the buffer is written here and the file renamed, so a full disk may show up
    // only at this point.
    if (!file.commit()) {
        return fail();
    }
    SyncFolderOf(path);
    return true;
}

bool CTLV95Doc::OnOpenDocument(const QString& path)
{
    std::string bytes;
    // The file is read before anything is cleared, so a failed open leaves the present score
    // untouched.
    if (!ReadScoreFile(path, bytes)) {
        return false;
    }
    DeleteContents();
    if (CTLV95View* view = FirstView()) {
        view->SetScoreBytes(bytes);
    }
    // Cleared after the text is loaded, as filling the view is not an edit by the user.
    SetModifiedFlag(false);
    m_extent = CSize{200, 200};

    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = FolderOf(absolute);
    // The profile is written only when the folder differs from the last one used.
    if (folder != m_app.TuneFolder()) {
        m_app.SetTuneFolder(folder);
        WriteProfileString(FILE_SECTION, TUNE_LOCATION_KEY, folder.toStdString());
    }
    SetPathName(absolute, false);
    return true;
}

bool CTLV95Doc::OnSaveDocument(const QString& path)
{
    CTLV95View* view = FirstView();
    const std::string bytes = view ? view->GetText() : std::string();
    QString reason;
    if (!WriteScoreFile(path, bytes, &reason)) {
        ShowMessage(FileFailure(DOC_SAVE_FAILED_TEXT, path, reason), APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    // Reached only after a complete write, so a failed save leaves the score marked as modified.
    // The path is left to DoSave, because a copy must not rename the document.
    SetModifiedFlag(false);
    return true;
}

QString CTLV95Doc::FirstTuneTitle() const
{
    if (!m_musicView || m_musicView->ScreenTunes().empty()) {
        // No music view or no tunes gives an empty title, and DoSave passes the document's title
        // along beside it.
        return QString();
    }
    const std::string title = m_musicView->ScreenTunes().front()->GetTextOfType('T');
    return QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size()));
}

// An empty path means the user is to be asked for a name. With replace, the document takes the new
// name after saving; without it, a copy is written and the document keeps its own.
bool CTLV95Doc::DoSave(const QString& path, bool replace)
{
    const CSaveCandidate named = WithTvsExtension(path);
    QString candidate = named.name;
    // The dialog is skipped only when a name was given and WithTvsExtension left it alone; a
    // changed name is shown to the user first.
    if (candidate.isEmpty() || named.changed) {
        bool fromTitle = false;
        if (candidate.isEmpty()) {
            candidate = m_pathName;
        }
        // A score without a path gets a proposal from its first tune or its window title, and
        // fromTitle tells the name check where it came from.
        if (replace && candidate.isEmpty()) {
            candidate = UntitledProposal(FirstTuneTitle(), m_title);
            fromTitle = true;
        }
        if (!IsAcceptableSaveName(candidate, fromTitle)) {
            ShowMessage(QString::fromLatin1(ILLEGAL_NAME_TEXT).arg(candidate).toStdString(), DOC_SAVE_ERROR_CAPTION,
                        MessageIcon::Warning);
            return false;
        }
        QWidget* parent = m_app.MainFrame() ? static_cast<QWidget*>(m_app.MainFrame()) : nullptr;
        QString initial = candidate;
        for (;;) {
            const std::optional<QString> chosen = CFileDialogs::Current().SaveScore(
                parent, replace ? QStringLiteral("Save As") : QStringLiteral("Save Copy As"), initial);
            // A cancelled dialog is the user's choice, not an error.
            if (!chosen || chosen->isEmpty()) {
                return false;
            }
            // Completed before the folder test, so the name tested, offered again and written is
            // the same.
            candidate = WithScoreExtension(*chosen);
            // The folder must exist before anything is written; the dialog asks again.
            const QString folder = QFileInfo(candidate).absolutePath();
            if (QFileInfo(folder).isDir()) {
                break;
            }
            ShowMessage("The folder \"" + QDir::toNativeSeparators(folder).toStdString() +
                            "\" does not exist.\nChoose a folder that exists.",
                        "Save As", MessageIcon::Warning);
            // The dialog reopens with what the user entered, not the first proposal.
            initial = candidate;
        }
    }

    // Asked once the name is settled and before the wait cursor appears, as it may open a box of
    // its own.
    if (!ConfirmOversizedSave()) {
        return false;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(candidate)) {
        return false;
    }
    // The new path and title are taken on only after the write succeeded; otherwise the document
    // would point at a file that was not saved.
    if (replace) {
        SetPathName(candidate, true);
    }
    return true;
}

bool CTLV95Doc::ConfirmOversizedSave() const
{
    const CTLV95View* view = FirstView();
    const long long size = view ? view->ByteCount() : 0;
    // A score of exactly the limit passes, in line with ReadScoreFile, which refuses only larger
    // ones.
    if (size <= SCORE_TEXT_LIMIT) {
        return true;
    }
    // The program's own insertions can grow a score past what it opens; the user decides.
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(APP_TITLE),
                    QStringLiteral("This score is %L1 bytes long, more than the %L2 bytes a score can have to be "
                                   "opened again.\nSave it anyway?")
                        .arg(size)
                        .arg(SCORE_TEXT_LIMIT),
                    QMessageBox::Save | QMessageBox::Cancel,
                    m_app.MainFrame() ? static_cast<QWidget*>(m_app.MainFrame()) : nullptr);
    box.setObjectName(QStringLiteral("OversizedSavePrompt"));
    // Enter pressed without reading must not write a file that cannot be opened again.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

bool CTLV95Doc::DoFileSave()
{
    const QFileInfo info(m_pathName);
    // Existence is tested first, since a missing file has no permissions to look at.
    const bool readOnly = info.exists() && !(QFile::permissions(m_pathName) & QFileDevice::WriteOwner);
    // A new score, a file that has since vanished and a read-only file all go to the dialog. The
    // empty name makes DoSave propose the old path if there is one.
    if (m_pathName.isEmpty() || !info.exists() || readOnly) {
        return DoSave(QString(), true);
    }
    return DoSave(m_pathName, true);
}

// True means the caller may go on: nothing had changed, the changes were saved, or the user gave
// them up. False means stay, after a cancel or a save that did not happen.
bool CTLV95Doc::SaveModified()
{
    if (!m_modified) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(APP_TITLE),
                    QStringLiteral("Save changes to %1?").arg(m_title),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    m_app.MainFrame() ? static_cast<QWidget*>(m_app.MainFrame()) : nullptr);
    box.setObjectName(QStringLiteral("SaveChangesPrompt"));
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return DoFileSave();
        case QMessageBox::No:
            return true;
        // Closing the box with Esc also lands here, as Qt reports it as Cancel.
        default:
            return false;
    }
}

// The result says whether the command belongs to the document, not whether it succeeded: a
// cancelled save still returns true.
bool CTLV95Doc::OnCommand(int id)
{
    switch (id) {
        case ID_FILE_SAVE:
            DoFileSave();
            return true;
        case ID_FILE_SAVE_AS:
            DoSave(QString(), true);
            return true;
        case ID_FILE_CLOSE:
            m_app.CloseDocument(this);
            return true;
        default:
            return false;
    }
}

bool CTLV95Doc::OnUpdateCommand(CCmdUI& ui)
{
    // Lists the same commands as OnCommand; an id added there needs an entry here to be enabled by
    // the document.
    switch (ui.id) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_FILE_CLOSE:
            ui.Enable(true);
            return true;
        default:
            return false;
    }
}
