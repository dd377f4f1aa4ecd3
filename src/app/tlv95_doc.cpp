#include "app/tlv95_doc.h"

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
    "Illeagal file name, \"%1\".\nPlease change the title name or copy the tune to a new file.";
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
    m_pathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(m_pathName).fileName());
    if (addToRecent) {
        m_app.AddToRecentFileList(m_pathName);
    }
}

void CTLV95Doc::SetModifiedFlag(bool modified)
{
    if (m_modified != modified) {
        m_modified = modified;
        emit modifiedChanged(modified);
    }
}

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
    SetModifiedFlag(false);
    m_pathName.clear();
    SetTitle(title);
    m_extent = CSize{200, 200};
    return true;
}

bool CTLV95Doc::ReadScoreFile(const QString& path, std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(DOC_OPEN_FAILED_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    if (file.size() > SCORE_TEXT_LIMIT) {
        ShowMessage(DOC_TOO_LARGE_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    // Read one byte past the limit, so a file that grew since its size was taken is still refused.
    const QByteArray data = file.read(SCORE_TEXT_LIMIT + 1);
    if (file.error() != QFileDevice::NoError) {
        ShowMessage(DOC_OPEN_FAILED_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    if (data.size() > SCORE_TEXT_LIMIT) {
        ShowMessage(DOC_TOO_LARGE_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

bool CTLV95Doc::WriteScoreFile(const QString& path, const std::string& bytes)
{
    // The text goes to a new file beside the old one, which takes the old one's place only once it is
    // complete; a failed or interrupted save leaves the previous file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

bool CTLV95Doc::OnOpenDocument(const QString& path)
{
    std::string bytes;
    if (!ReadScoreFile(path, bytes)) {
        return false;
    }
    DeleteContents();
    if (CTLV95View* view = FirstView()) {
        view->SetScoreBytes(bytes);
    }
    SetModifiedFlag(false);
    m_extent = CSize{200, 200};

    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = FolderOf(absolute);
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
    if (!WriteScoreFile(path, bytes)) {
        ShowMessage(DOC_SAVE_FAILED_TEXT, APP_CAPTION, MessageIcon::Warning);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

QString CTLV95Doc::FirstTuneTitle() const
{
    if (!m_musicView || m_musicView->ScreenTunes().empty()) {
        return QString();
    }
    const std::string title = m_musicView->ScreenTunes().front()->GetTextOfType('T');
    return QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size()));
}

bool CTLV95Doc::DoSave(const QString& path, bool replace)
{
    const CSaveCandidate named = WithTvsExtension(path);
    QString candidate = named.name;
    if (candidate.isEmpty() || named.changed) {
        bool fromTitle = false;
        if (candidate.isEmpty()) {
            candidate = m_pathName;
        }
        if (replace && candidate.isEmpty()) {
            candidate = UntitledProposal(FirstTuneTitle(), m_title);
            fromTitle = true;
        }
        std::optional<QString> chosen;
        if (IsAcceptableSaveName(candidate, fromTitle)) {
            QWidget* parent = m_app.MainFrame() ? static_cast<QWidget*>(m_app.MainFrame()) : nullptr;
            chosen = CFileDialogs::Current().SaveScore(
                parent, replace ? QStringLiteral("Save As") : QStringLiteral("Save Copy As"), candidate);
        }
        if (!chosen || chosen->isEmpty()) {
            ShowMessage(QString::fromLatin1(ILLEGAL_NAME_TEXT).arg(candidate).toStdString(), DOC_SAVE_ERROR_CAPTION,
                        MessageIcon::Warning);
            return false;
        }
        candidate = *chosen;
    }

    CWaitCursor wait;
    if (!OnSaveDocument(candidate)) {
        return false;
    }
    if (replace) {
        SetPathName(candidate, true);
    }
    return true;
}

bool CTLV95Doc::DoFileSave()
{
    const QFileInfo info(m_pathName);
    const bool readOnly = info.exists() && !(QFile::permissions(m_pathName) & QFileDevice::WriteOwner);
    if (m_pathName.isEmpty() || !info.exists() || readOnly) {
        return DoSave(QString(), true);
    }
    return DoSave(m_pathName, true);
}

bool CTLV95Doc::SaveModified()
{
    if (!m_modified) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(APP_CAPTION),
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
        default:
            return false;
    }
}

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
