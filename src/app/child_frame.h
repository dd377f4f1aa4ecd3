#pragma once

#include <QMdiSubWindow>

#include "app/command_target.h"

class CMusicView;
class CPlayerBar;
class CTLV95Doc;
class CTLV95View;
class CTolvaneApp;
class QSplitter;

// A score's window: the player bar on top of a split of the music view above the script view.
class CChildFrame : public QMdiSubWindow, public CCommandTarget {
    Q_OBJECT

public:
    CChildFrame(CTolvaneApp& app, CTLV95Doc& document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CTLV95Doc& GetDocument() const { return m_document; }
    CTLV95View* ScriptView() const { return m_scriptView; }
    CMusicView* MusicView() const { return m_musicView; }
    CPlayerBar* PlayerBar() const { return m_playerBar; }
    QSplitter* Splitter() const { return m_splitter; }

    // The views' first updates, the script view first; then the window is shown maximised with the
    // text pane focused.
    void InitialUpdateFrame();

    // The view that commands go to first: the pane that last had the focus.
    QWidget* ActiveView() const { return m_activeView; }
    void SetActiveView(QWidget* view) { m_activeView = view; }
    CCommandTarget* ActiveTarget() const;

    // Through the active view, the document, then this frame.
    bool RouteCommand(int id);
    bool RouteUpdate(CCmdUI& ui);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // Brings the bar's buttons and lists in line with their commands' state.
    void UpdatePlayerBar();
    // Asked before closing: stop the player and close its devices, then ask to save. False keeps the
    // window open. Once asked and agreed, close() goes through without asking again.
    bool QueryClose();
    void SetCloseAgreed() { m_closeAgreed = true; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnBarCommand(int id);
    void OnSliderMoved(int commandId);
    void OnApplyTypedScale();
    void UpdateTitle();

    CTolvaneApp& m_app;
    CTLV95Doc& m_document;
    CPlayerBar* m_playerBar = nullptr;
    QSplitter* m_splitter = nullptr;
    CTLV95View* m_scriptView = nullptr;
    CMusicView* m_musicView = nullptr;
    QWidget* m_activeView = nullptr;
    bool m_closeAgreed = false;
};
