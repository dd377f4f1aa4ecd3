#pragma once

#include <string>

#include <QObject>
#include <QString>

#include "app/command_target.h"
#include "platform/geometry.h"

class CChildFrame;
class CMusicView;
class CTLV95View;
class CTolvaneApp;
class QWidget;

inline constexpr const char* DOC_SAVE_ERROR_CAPTION = "File Save Error";
inline constexpr const char* DOC_TOO_LARGE_TEXT = "The file is too large to open.";
inline constexpr const char* DOC_OPEN_FAILED_TEXT = "Failed to open document.";
inline constexpr const char* DOC_SAVE_FAILED_TEXT = "Failed to save document.";

// The score document: moves the score text between the file and the script view, and settles the
// naming rules of Save, the tune folder of Open and what a new score holds.
class CTLV95Doc : public QObject, public CCommandTarget {
    Q_OBJECT

public:
    explicit CTLV95Doc(CTolvaneApp& app);
    ~CTLV95Doc() override;

    // New, Open, Save and the close prompt.
    bool OnNewDocument(const QString& title);
    bool OnOpenDocument(const QString& path);
    // Save with a path, possibly empty; replace: the document takes the new name (Save, Save As).
    bool DoSave(const QString& path, bool replace);
    bool DoFileSave();
    // Asks "Save changes to ...?" when modified; false when the user cancelled or the save failed.
    bool SaveModified();
    void DeleteContents();

    CTLV95View* GetScriptView() const { return m_scriptView; }
    void SetScriptView(CTLV95View* view) { m_scriptView = view; }
    CMusicView* GetMusicView() const { return m_musicView; }
    void SetMusicView(CMusicView* view) { m_musicView = view; }
    CChildFrame* GetFrame() const { return m_frame; }
    void SetFrame(CChildFrame* frame) { m_frame = frame; }
    // The view that last had the focus, through its frame.
    void SetActiveView(QWidget* view);

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path, bool addToRecent);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified);

    bool IsNewScore() const { return m_newScore; }
    bool IsPreviewMusic() const { return m_previewMusic; }
    void SetPreviewMusic(bool on) { m_previewMusic = on; }
    CSize GetExtent() const { return m_extent; }
    void SetExtent(CSize extent) { m_extent = extent; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // The file's bytes, read whole; an error is shown and nothing returned when it cannot be read or
    // is over the limit.
    static bool ReadScoreFile(const QString& path, std::string& bytes);
    // Replaces the file only with a complete new one, and syncs its folder after; reason, when given,
    // receives the system's words for a failure.
    static bool WriteScoreFile(const QString& path, const std::string& bytes, QString* reason = nullptr);

signals:
    void titleChanged();
    void modifiedChanged(bool modified);

private:
    bool OnSaveDocument(const QString& path);
    // A text past the size a score is opened at is saved only when the user agrees.
    bool ConfirmOversizedSave() const;
    // The first view of the document's window, which reads and writes the file: the script view.
    CTLV95View* FirstView() const;
    QString FirstTuneTitle() const;

    CTolvaneApp& m_app;
    CTLV95View* m_scriptView = nullptr;
    CMusicView* m_musicView = nullptr;
    CChildFrame* m_frame = nullptr;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    CSize m_extent{200, 200};
    bool m_previewMusic = false;
    bool m_newScore = false;
};
