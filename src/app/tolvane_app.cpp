/*
 * Runs the program from start to exit and owns the open documents. InitInstance prepares messages,
 * settings and fonts, builds the main frame, then either prints the named score and ends or shows
 * the window. New, opened and recovered scores all go through CreateDocument, which pairs an entry
 * in m_documents with a child frame; DocumentClosed takes both away again. The recovery store is
 * made only for a windowed run, so the closing and exit code tests it for null. ExitInstance
 * writes settings back, and the destructor takes down the windows before the documents they show.
 */
#include "app/tolvane_app.h"

#include <cstdio>

#include <QApplication>
#include <QPrinter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_printer.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/editor_options.h"
#include "app/command_line.h"
#include "app/file_dialogs.h"
#include "app/help_window.h"
#include "app/main_frame.h"
#include "app/message_box_sink.h"
#include "app/recovery_store.h"
#include "app/test_switches.h"
#include "app/script_view_settings.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "language/symbol_dictionary.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qt/font_files.h"
#include "render/qt/script_print.h"

namespace {

// Set by the constructor and cleared by the destructor of the same object, so Instance() returns
// null outside its life.
CTolvaneApp* g_app = nullptr;

constexpr const char* FILE_SECTION = "File";
constexpr const char* TUNE_LOCATION_KEY = "TuneLocation";
constexpr const char* RECENT_SECTION = "Recent File List";

// The small window without caption that stands while the program loads.
class CLoadingNotice : public QLabel {
public:
    CLoadingNotice() : QLabel(QString::fromLatin1(LOADING_TEXT))
    {
        setObjectName(QStringLiteral("LoadingNotice"));
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setMargin(16);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Needs the final size from adjustSize. On a 1920 by 1080 screen at the origin, a 300
            // by 60 notice has its centre at (149, 29), the screen at (959, 539), so it moves to
            // (810, 510).
            move(screen->geometry().center() - rect().center());
        }
        show();
        // The event loop is not running yet; without this the notice could stay unpainted while
        // loading goes on.
        QCoreApplication::processEvents();
    }
};

}  // namespace

CTolvaneApp::CTolvaneApp()
{
    g_app = this;
    InitAppResources();
}

CTolvaneApp::~CTolvaneApp()
{
    if (m_mainFrame) {
        // Windows first, then the documents they show.
        for (auto& document : m_documents) {
            if (CChildFrame* frame = document->GetFrame()) {
                m_mainFrame->MdiArea()->removeSubWindow(frame);
                // removeSubWindow only detaches the frame from the area and does not delete it, so
                // that is done here.
                delete frame;
            }
        }
    }
    if (m_recovery) {
        m_recovery->ForgetAll();
    }
    // The store was built with a reference to this object, so it goes while the documents are
    // still there.
    m_recovery.reset();
    m_documents.clear();
    m_mainFrame.reset();
    if (m_messageSink) {
        // The sink is registered by raw pointer and is destroyed with the members after this body,
        // so it must be unregistered first.
        SetMessageSink(nullptr);
    }
    if (g_app == this) {
        g_app = nullptr;
    }
}

CTolvaneApp* CTolvaneApp::Instance() { return g_app; }

bool CTolvaneApp::InitInstance(const QStringList& arguments, const QString& settingsFolder)
{
    // Lives until the function returns, so the notice stands during the whole loading and goes
    // away on each of the return paths.
    const CLoadingNotice notice;

    // Messages go to boxes, unless someone (a test) has put a sink of its own in place. A print
    // request runs unattended: its messages go to standard error, so nothing waits for a click.
    const CCommandLine line = CCommandLine::Parse(arguments);
    if (!line.print) {
        m_messageSink = std::make_unique<CMessageBoxSink>();
        // The only way used here to learn the present sink is to replace it. If it was not the
        // standard error sink, it is put back and the new box sink dropped; m_messageSink is then
        // null, and the destructor leaves the other sink in place.
        CMessageSink* previous = SetMessageSink(m_messageSink.get());
        if (!dynamic_cast<CStderrMessageSink*>(previous)) {
            SetMessageSink(previous);
            m_messageSink.reset();
        }
    }

    const QString folder =
        settingsFolder.isEmpty()
            ? QString::fromStdString(ProgramDataFolderFor(QCoreApplication::applicationDirPath().toStdString()))
            : settingsFolder;
    // Must come before the loads below, since the symbol dictionary and the view settings are read
    // from AppProfile().
    SetAppProfile(CProfile::ForExecutableDir(QDir(folder).absolutePath().toStdString()));
    LoadFontFiles(folder);
    LoadRecentFiles();
    CSymbolDictionary::Instance().Load(AppProfile());
    CScriptViewSettings::Instance().Load(AppProfile());
    CEditorOptions::Instance().Load();
    m_tuneFolder = QString::fromStdString(GetProfileString(FILE_SECTION, TUNE_LOCATION_KEY, ""));

    // Needed for a print request too, although that run never shows it here: opening a score adds
    // its child frame to this window.
    m_mainFrame = std::make_unique<CMainFrame>(*this);

    // A file named on the command line is opened; a print request prints its script and ends.
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "tolvane: %s\n", qPrintable(line.error));
        return false;
    }
    CTLV95Doc* opened = nullptr;
    if (!line.score.isEmpty()) {
        opened = OpenDocumentFile(line.score);
        if (!opened) {
            return false;
        }
    }
    if (line.print) {
        // Returns before the recovery store is made, so a print run makes no offer of left-behind
        // scores and m_recovery stays null.
        return PrintFromCommandLine(line, *opened);
    }
    // Without a window manager nothing maximises; the screen's free area is the same thing.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_mainFrame->setGeometry(screen->availableGeometry());
    }
    m_mainFrame->showMaximized();
    m_recovery = std::make_unique<CRecoveryStore>(*this);
    m_recovery->OfferLeftBehind();
    m_recovery->Start();
    ApplyTestSwitches(arguments, *this);
    m_mainFrame->UpdateCommandUI();
    return true;
}

bool CTolvaneApp::PrintFromCommandLine(const CCommandLine& line, CTLV95Doc& document)
{
    // Set before anything can fail, so IsPrintRequest() also holds when the print did not succeed.
    m_printRequest = true;
    CTLV95View* script = document.GetScriptView();
    QPrinter printer(QPrinter::HighResolution);
    QString problem;
    // Without a script ChoosePrinter is not called and problem stays empty, which is why the
    // message below picks its own text for that case.
    if (!script || !line.ChoosePrinter(printer, problem)) {
        std::fprintf(stderr, "tolvane: cannot print %s: %s\n", qPrintable(line.score),
                     qPrintable(script ? problem : QStringLiteral("the score has no script")));
        return false;
    }
    printer.setDocName(document.GetTitle());
    const CScriptPrintResult result = PrintScriptPages(printer, script->MakePrintJob(printer.resolution()));
    if (!result.ok) {
        std::fprintf(stderr, "tolvane: cannot print %s: %s\n", qPrintable(line.score), result.error.c_str());
        return false;
    }
    return true;
}

int CTolvaneApp::ExitInstance()
{
    if (m_recovery) {
        m_recovery->ForgetAll();
    }
    CScriptViewSettings::Instance().Save(AppProfile());
    SaveRecentFiles();
    CSymbolDictionary::Instance().Clear();
    return 0;
}

// The counter only goes up: once Tune1 has been closed, the next untitled score is still Tune2.
QString CTolvaneApp::NextUntitledTitle() { return QStringLiteral("Tune%1").arg(++m_untitledCount); }

// Adds the document to the end of m_documents and hands its new frame back through the parameter.
// The caller must fill the document and then call InitialUpdateFrame, or undo both steps if
// filling fails.
CTLV95Doc* CTolvaneApp::CreateDocument(CChildFrame*& frame)
{
    m_documents.push_back(std::make_unique<CTLV95Doc>(*this));
    CTLV95Doc* document = m_documents.back().get();
    frame = new CChildFrame(*this, *document);
    m_mainFrame->AddChild(frame);
    return document;
}

CTLV95Doc* CTolvaneApp::NewDocument()
{
    CChildFrame* frame = nullptr;
    CTLV95Doc* document = CreateDocument(frame);
    document->OnNewDocument(NextUntitledTitle());
    frame->InitialUpdateFrame();
    m_mainFrame->SwitchMenus();
    m_mainFrame->UpdateTitle();
    return document;
}

CTLV95Doc* CTolvaneApp::OpenRecoveredDocument(const std::string& bytes, const QString& path, const QString& title)
{
    CChildFrame* frame = nullptr;
    CTLV95Doc* document = CreateDocument(frame);
    // The text comes from the recovered bytes and the file at path is not read, so what the user
    // sees is the recovery copy.
    frame->ScriptView()->SetScoreBytes(bytes);
    if (path.isEmpty()) {
        document->SetTitle(title.isEmpty() ? NextUntitledTitle() : title);
    } else {
        document->SetPathName(path, false);
    }
    frame->InitialUpdateFrame();
    document->SetModifiedFlag(true);
    m_mainFrame->SwitchMenus();
    m_mainFrame->UpdateTitle();
    return document;
}

CTLV95Doc* CTolvaneApp::OpenDocumentFile(const QString& path)
{
    // Open documents are compared by absolute path, so a relative name from the command line finds
    // a score already open under its full path. That score's window is activated and no second
    // copy is made.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& open : m_documents) {
        if (open->GetPathName() == absolute && open->GetFrame()) {
            m_mainFrame->MdiArea()->setActiveSubWindow(open->GetFrame());
            return open.get();
        }
    }
    CChildFrame* frame = nullptr;
    CTLV95Doc* document = CreateDocument(frame);
    if (!document->OnOpenDocument(absolute)) {
        // Undoes CreateDocument: the frame goes first because it was built on the document, and
        // the document is the last entry because CreateDocument appended it.
        m_mainFrame->MdiArea()->removeSubWindow(frame);
        delete frame;
        m_documents.pop_back();
        m_mainFrame->SwitchMenus();
        return nullptr;
    }
    frame->InitialUpdateFrame();
    AddToRecentFileList(absolute);
    m_mainFrame->SwitchMenus();
    m_mainFrame->UpdateTitle();
    return document;
}

void CTolvaneApp::OnFileOpen()
{
    if (!m_tuneFolder.isEmpty()) {
        // The dialog starts in the current folder. If the tune folder no longer exists this call
        // fails and the dialog opens in the folder that was current before.
        QDir::setCurrent(m_tuneFolder);
    }
    const std::optional<QString> path = CFileDialogs::Current().OpenScore(m_mainFrame.get(), QDir::currentPath());
    if (path && !path->isEmpty()) {
        OpenDocumentFile(*path);
    }
}

bool CTolvaneApp::SaveAllModified()
{
    for (const auto& document : m_documents) {
        if (!document->SaveModified()) {
            return false;
        }
    }
    // Frames are marked in a second pass, after every document has agreed. If the user cancels at
    // the third score, the first two are not left marked for closing.
    for (const auto& document : m_documents) {
        if (CChildFrame* frame = document->GetFrame()) {
            frame->SetCloseAgreed();
        }
    }
    return true;
}

bool CTolvaneApp::CloseDocument(CTLV95Doc* document)
{
    // A null document or one without a frame has nothing to close and gives false, the same answer
    // as a refusal by the user.
    CChildFrame* frame = document ? document->GetFrame() : nullptr;
    if (!frame) {
        return false;
    }
    if (!frame->QueryClose()) {
        return false;
    }
    frame->SetCloseAgreed();
    frame->close();
    return true;
}

void CTolvaneApp::DocumentClosed(CTLV95Doc* document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() != document) {
            continue;
        }
        if (CChildFrame* frame = document->GetFrame()) {
            m_mainFrame->MdiArea()->removeSubWindow(frame);
            delete frame;
        }
        if (m_recovery) {
            // Must precede the erase, which destroys the document this pointer refers to.
            m_recovery->Forget(document);
        }
        m_documents.erase(it);
        // The erase has invalidated the iterator, so the loop must not go on.
        break;
    }
    m_mainFrame->SwitchMenus();
    m_mainFrame->UpdateTitle();
}

void CTolvaneApp::LoadRecentFiles()
{
    m_recentFiles.clear();
    for (int i = 1; i <= ID_FILE_MRU_COUNT; ++i) {
        const std::string entry = GetProfileString(RECENT_SECTION, "File" + std::to_string(i), "");
        if (!entry.empty()) {
            // Blank entries are skipped and the list closes up: with only File1 and File3 filled,
            // they become entries 0 and 1.
            m_recentFiles.append(QString::fromStdString(entry));
        }
    }
}

void CTolvaneApp::SaveRecentFiles()
{
    for (int i = 1; i <= ID_FILE_MRU_COUNT; ++i) {
        const std::string key = "File" + std::to_string(i);
        // Slots past the end of the list are blanked, so a shortened list leaves no old paths
        // behind: with two files, a path still stored under File3 is overwritten. Unchanged
        // entries are not written.
        const std::string value = i <= m_recentFiles.size() ? m_recentFiles[i - 1].toStdString() : std::string();
        if (GetProfileString(RECENT_SECTION, key, "") != value) {
            WriteProfileString(RECENT_SECTION, key, value);
        }
    }
}

void CTolvaneApp::AddToRecentFileList(const QString& path)
{
    // Removing first moves a known path to the front without a duplicate: A, B, C with C added
    // becomes C, A, B.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > ID_FILE_MRU_COUNT) {
        m_recentFiles.removeLast();
    }
}

void CTolvaneApp::ShowAbout()
{
    QDialog about(m_mainFrame.get());
    about.setObjectName(QStringLiteral("AboutBox"));
    about.setWindowTitle(QString::fromLatin1(ABOUT_CAPTION));
    // The labels and buttons are children of the dialog, which lives on the stack and deletes them
    // when it goes.
    auto* icon = new QLabel(&about);
    icon->setPixmap(QPixmap(QStringLiteral(":/tolvane/icons/tolvane.png")));
    auto* line = new QLabel(QString::fromLatin1(ABOUT_VERSION_LINE), &about);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(line, 1);
    auto* layout = new QVBoxLayout(&about);
    layout->addLayout(row);
    layout->addWidget(buttons);
    about.exec();
}

bool CTolvaneApp::OnCommand(int id)
{
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT) {
        const int index = id - ID_FILE_MRU_FILE1;
        if (index < m_recentFiles.size()) {
            // Has to be a copy, because OpenDocumentFile reorders m_recentFiles when it succeeds.
            // Only a path that failed to open is dropped from the list.
            const QString path = m_recentFiles[index];
            if (!OpenDocumentFile(path)) {
                m_recentFiles.removeAll(path);
            }
        }
        // An id in this range counts as handled even when its slot is empty.
        return true;
    }
    switch (id) {
        case ID_FILE_NEW:
            NewDocument();
            return true;
        case ID_FILE_OPEN:
            OnFileOpen();
            return true;
        case ID_APP_EXIT:
            m_mainFrame->close();
            return true;
        case ID_APP_ABOUT:
            ShowAbout();
            return true;
        case ID_HELP_FINDER:
        case ID_HELP:
        case ID_CONTEXT_HELP:
            CHelpWindow::ShowGuide(m_mainFrame.get());
            return true;
        case ID_FILE_PRINT_SETUP:
            RunPrintSetup(m_mainFrame.get());
            return true;
        default:
            return false;
    }
}

// Covers the same ids as OnCommand; a command added to one needs its case in the other. With two
// recent files, the first two slots are enabled and the rest disabled.
bool CTolvaneApp::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.id >= ID_FILE_MRU_FILE1 && ui.id < ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT) {
        ui.Enable(ui.id - ID_FILE_MRU_FILE1 < m_recentFiles.size());
        return true;
    }
    switch (ui.id) {
        case ID_FILE_NEW:
        case ID_FILE_OPEN:
        case ID_APP_EXIT:
        case ID_APP_ABOUT:
        case ID_HELP_FINDER:
        case ID_HELP:
        case ID_CONTEXT_HELP:
        case ID_FILE_PRINT_SETUP:
            ui.Enable(true);
            return true;
        default:
            return false;
    }
}
