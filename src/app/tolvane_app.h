#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/command_target.h"

class CChildFrame;
struct CCommandLine;
class CMainFrame;
class CMessageSink;
class CRecoveryStore;
class CTLV95Doc;

inline constexpr const char* APP_TITLE = "Tolvane";
inline constexpr const char* ABOUT_CAPTION = "About Tolvane 32";
inline constexpr const char* ABOUT_VERSION_LINE = "Tolvane 32 1.01";
inline constexpr const char* LOADING_TEXT = "Please wait while Tolvane loads.";

// The application object: starts and ends the program, keeps the open documents, the tune folder and
// the recent-file list.
class CTolvaneApp : public QObject, public CCommandTarget {
    Q_OBJECT

public:
    CTolvaneApp();
    ~CTolvaneApp() override;

    static CTolvaneApp* Instance();

    // settingsFolder: where TLV32.INI and the music fonts are; empty for the executable's folder.
    // arguments: the command line after the program name.
    bool InitInstance(const QStringList& arguments, const QString& settingsFolder = QString());
    int ExitInstance();
    // True when the command line asked for a print, which has been done: the program ends at once.
    bool IsPrintRequest() const { return m_printRequest; }

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    const QString& TuneFolder() const { return m_tuneFolder; }
    void SetTuneFolder(const QString& folder) { m_tuneFolder = folder; }

    // New, Open and close of documents, as the File menu runs them.
    CTLV95Doc* OpenDocumentFile(const QString& path);
    CTLV95Doc* NewDocument();
    // A score brought back from its recovery copy: modified, under its original path (or title when it
    // had none), so that Save writes it where it belongs.
    CTLV95Doc* OpenRecoveredDocument(const std::string& bytes, const QString& path, const QString& title);
    CRecoveryStore* Recovery() const { return m_recovery.get(); }
    void OnFileOpen();
    // Asks to save every modified document; false when the user cancelled.
    bool SaveAllModified();
    // Closes a document's window (after asking to save); false when it stays open.
    bool CloseDocument(CTLV95Doc* document);
    // Removes a document whose window has gone.
    void DocumentClosed(CTLV95Doc* document);
    const std::vector<std::unique_ptr<CTLV95Doc>>& Documents() const { return m_documents; }

    // Untitled scores are named Tune1, Tune2, ...
    QString NextUntitledTitle();

    // Most recent first, at most four.
    const QStringList& RecentFiles() const { return m_recentFiles; }
    void AddToRecentFileList(const QString& path);

    void ShowAbout();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

private:
    void LoadRecentFiles();
    void SaveRecentFiles();
    CTLV95Doc* CreateDocument(CChildFrame*& frame);
    bool PrintFromCommandLine(const CCommandLine& line, CTLV95Doc& document);

    std::unique_ptr<CMessageSink> m_messageSink;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CRecoveryStore> m_recovery;
    std::vector<std::unique_ptr<CTLV95Doc>> m_documents;
    QString m_tuneFolder;
    QStringList m_recentFiles;
    int m_untitledCount = 0;
    bool m_printRequest = false;
};
