#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include "app/file_dialogs.h"
#include "platform/messages.h"

class CChildFrame;
class CMainFrame;
class CMusicView;
class CTLV95Doc;
class CTLV95View;
class CTolvaneApp;

// File dialogs that answer from a script and remember what they were asked.
class CScriptedFileDialogs : public CFileDialogs {
public:
    struct CAsked {
        QString caption;
        QString initialName;
    };

    std::optional<QString> SaveScore(QWidget* parent, const QString& caption, const QString& initialName) override;
    std::optional<QString> OpenScore(QWidget* parent, const QString& folder) override;
    std::optional<QString> SaveMidi(QWidget* parent, const QString& initialName) override;
    // Asked as caption "Save As Image" with the proposed name; the folder lands in folders.
    std::optional<QString> SaveImage(QWidget* parent, const QString& folder, const QString& proposedName) override;

    // The answers, used in order; none left means Cancel.
    std::vector<std::optional<QString>> answers;
    std::vector<CAsked> asked;
    std::vector<QString> folders;

private:
    std::optional<QString> Next();
};

// The whole program, started on a settings folder of its own (a copy of the shipped settings file and
// fonts), with messages captured and file dialogs scripted.
class CGuiApp {
public:
    // stateHome: where recovery copies are looked for and written; empty for a folder of the test's own.
    explicit CGuiApp(const QString& stateHome = QString());
    ~CGuiApp();
    CGuiApp(const CGuiApp&) = delete;
    CGuiApp& operator=(const CGuiApp&) = delete;

    bool Started() const { return m_started; }
    CTolvaneApp& App() const { return *m_app; }
    CMainFrame& Frame() const;
    const QString& Folder() const { return m_folder; }
    // A path inside a scratch folder of the test.
    QString Scratch(const QString& name) const;
    QString WriteScratch(const QString& name, const std::string& bytes) const;
    std::string IniText() const;

    CTLV95Doc* Open(const QString& path);
    CTLV95Doc* New();
    CChildFrame* Child(CTLV95Doc* document) const;
    CTLV95View* Script(CTLV95Doc* document) const;
    CMusicView* Music(CTLV95Doc* document) const;
    // Runs a command as a menu item, tool bar button or accelerator would, then lets posted work run.
    void Command(int id);
    void Settle();

    CCapturingMessageSink messages;
    CScriptedFileDialogs dialogs;

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_scratch;
    std::unique_ptr<CScopedMessageSink> m_sinkScope;
    CFileDialogs* m_previousDialogs = nullptr;
    std::unique_ptr<CTolvaneApp> m_app;
    bool m_started = false;
};

// Answers the next message box that opens with this button; its text lands in *text, its caption in
// *caption.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text = nullptr, QString* caption = nullptr);
// Answers the next modal dialog of type T by calling act on it.
template <typename T, typename Act>
void ActOnNextDialog(Act act);

// The score text of the example tune.
std::string ExampleScore();
// Copies of a four-part march filled up to exactly size bytes.
std::string LargeScore(std::size_t size);

#include "gui_fixture_impl.h"
