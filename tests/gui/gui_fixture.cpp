/*
 * Starts the whole program inside the test process and lets tests drive it. The CGuiApp
 * constructor prepares a temporary folder and installs the message capture and the scripted file
 * dialogs before it creates the program, and the destructor takes the program down first. Opening
 * a score or running a command ends in Settle, so a test sees the outcome of posted work. A modal
 * box blocks the call that opens it, so its answer must be armed beforehand through PollForModal.
 */
#include "gui_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/tlv95_doc.h"
#include "app/tolvane_app.h"
#include "bench/bench_score.h"
#include "platform/profile.h"
#include "support/paths.h"

// Both an empty list and an empty answer mean Cancel, but only the latter is used up. With answers
// {nullopt, "a"}, three calls give Cancel, "a" and Cancel.
std::optional<QString> CScriptedFileDialogs::Next()
{
    if (answers.empty()) {
        return std::nullopt;
    }
    const bool cancel = !answers.front().has_value();
    // The name is copied out first, as erasing destroys the entry it comes from.
    const QString name = cancel ? QString() : *answers.front();
    answers.erase(answers.begin());
    if (cancel) {
        return std::nullopt;
    }
    return name;
}

std::optional<QString> CScriptedFileDialogs::SaveScore(QWidget*, const QString& caption, const QString& initialName)
{
    // Recorded before the answer is taken, so a cancelled request is remembered too.
    asked.push_back({caption, initialName});
    return Next();
}

std::optional<QString> CScriptedFileDialogs::OpenScore(QWidget*, const QString& folder)
{
    // There is no proposed name when opening, so initialName holds the folder here.
    asked.push_back({QStringLiteral("Open"), folder});
    return Next();
}

std::optional<QString> CScriptedFileDialogs::SaveMidi(QWidget*, const QString& initialName)
{
    asked.push_back({QStringLiteral("Save As Midi"), initialName});
    return Next();
}

std::optional<QString> CScriptedFileDialogs::SaveImage(QWidget*, const QString& folder, const QString& proposedName)
{
    asked.push_back({QStringLiteral("Save As Image"), proposedName});
    // Only image requests add a folder, so the indexes of folders and asked drift apart once other
    // dialogs are used.
    folders.push_back(folder);
    return Next();
}

CGuiApp::CGuiApp(const QString& stateHome)
{
    // Recovery copies of the machine's own runs must not reach the tests, nor theirs the machine.
    const QString state = stateHome.isEmpty() ? m_dir.path() + QStringLiteral("/state") : stateHome;
    // This must precede InitInstance, and it holds for the whole process. Passing the same
    // stateHome to two fixtures lets the second find what the first left, since m_dir goes with
    // its fixture.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    m_folder = m_dir.path() + QStringLiteral("/program");
    m_scratch = m_dir.path() + QStringLiteral("/tunes");
    QDir().mkpath(m_folder);
    QDir().mkpath(m_scratch);
    const QString bin = QString::fromStdString(BinaryPath("bin"));
    QStringList files;
    for (int n = 1; n <= 8; ++n) {
        files << QStringLiteral("TLV%1.ttf").arg(n);
    }
    for (const QString& file : files) {
        QFile::copy(bin + u'/' + file, m_folder + u'/' + file);
    }
    QFile::copy(QString::fromStdString(ShippedSettingsPath()), m_folder + QStringLiteral("/TLV32.INI"));
    // The sink and dialogs are in place before the program exists, so messages during startup are
    // captured too.
    m_sinkScope = std::make_unique<CScopedMessageSink>(&messages);
    m_previousDialogs = CFileDialogs::Install(&dialogs);
    m_app = std::make_unique<CTolvaneApp>();
    // The result is only stored; a test that cares about startup asks Started().
    m_started = m_app->InitInstance({}, m_folder);
    Settle();
}

CGuiApp::~CGuiApp()
{
    // The program goes while the sink and scripted dialogs still stand, so anything it reports on
    // closing reaches them.
    m_app.reset();
    CFileDialogs::Install(m_previousDialogs);
    m_sinkScope.reset();
    // The profile is replaced because the settings folder vanishes with m_dir right after this
    // body.
    SetAppProfile(CProfile());
}

CMainFrame& CGuiApp::Frame() const { return *m_app->MainFrame(); }

QString CGuiApp::Scratch(const QString& name) const { return m_scratch + u'/' + name; }

QString CGuiApp::WriteScratch(const QString& name, const std::string& bytes) const
{
    const QString path = Scratch(name);
    // Lets a name carry a subfolder, as in "pics/reel.tvs".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    return path;
}

std::string CGuiApp::IniText() const { return ReadFileBytes((m_folder + QStringLiteral("/TLV32.INI")).toStdString()); }

CTLV95Doc* CGuiApp::Open(const QString& path)
{
    CTLV95Doc* document = m_app->OpenDocumentFile(path);
    Settle();
    return document;
}

CTLV95Doc* CGuiApp::New()
{
    CTLV95Doc* document = m_app->NewDocument();
    Settle();
    return document;
}

// A null document gives null, as in Script and Music, so the result of a failed Open can be passed
// on.
CChildFrame* CGuiApp::Child(CTLV95Doc* document) const { return document ? document->GetFrame() : nullptr; }

CTLV95View* CGuiApp::Script(CTLV95Doc* document) const
{
    return document && document->GetFrame() ? document->GetFrame()->ScriptView() : nullptr;
}

CMusicView* CGuiApp::Music(CTLV95Doc* document) const
{
    return document && document->GetFrame() ? document->GetFrame()->MusicView() : nullptr;
}

void CGuiApp::Command(int id)
{
    Frame().RouteCommand(id);
    Settle();
}

void CGuiApp::Settle()
{
    // An event handled in one pass may post another; three passes let short chains finish.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    // A check and performance built beside the program report when they are done, which a few passes
    // of the event loop need not see: taken here as that report would take them.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* music = qobject_cast<CMusicView*>(widget)) {
            music->CompleteBackgroundBuild();
        }
    }
}

// The handler returns false to leave a window alone and keep waiting, so it may run many times.
// The timer and clock have no owner and free themselves once handled or after five seconds.
void PollForModal(std::function<bool(QWidget*)> handle)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, handle] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && handle(modal)) || clock->elapsed() > 5000) {
            timer->stop();
            // The timer is still emitting its signal here, so it is deleted later rather than at
            // once.
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

void AnswerNextBox(QMessageBox::StandardButton button, QString* text, QString* caption)
{
    PollForModal([button, text, caption](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            return false;
        }
        if (text) {
            *text = box->text();
        }
        if (caption) {
            *caption = box->windowTitle();
        }
        // The texts are read before the click closes the box. A box lacking the wanted button is
        // rejected, as leaving it open would block the test.
        if (QAbstractButton* answer = box->button(button)) {
            answer->click();
        } else {
            box->reject();
        }
        return true;
    });
}

std::string ExampleScore() { return ReadFileBytes(SourcePath("examples/the_heather_road.tvs")); }

std::string LargeScore(std::size_t size) { return bench_score::Score(size); }
