#pragma once

#include <map>

#include <QMainWindow>
#include <QTimer>

#include "app/command_target.h"

class CChildFrame;
class CProblemsDock;
class CTolvaneApp;
class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

// The main window: the document windows in an MDI area, the menus, the tool bar and the status bar.
// Every menu item, tool bar button and accelerator is a QAction carrying its command id as data.
class CMainFrame : public QMainWindow, public CCommandTarget {
    Q_OBJECT

public:
    explicit CMainFrame(CTolvaneApp& app);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    CChildFrame* ActiveChild() const;
    void AddChild(CChildFrame* child);

    // The action of a command id (menu item, tool bar button or accelerator), or nullptr.
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return m_toolBar; }
    CProblemsDock* ProblemsDock() const { return m_problemsDock; }
    // True while the document menus are shown (some document window is open).
    bool ShowsDocumentMenus() const { return m_documentMenus; }
    const QList<QMenu*>& CurrentMenus() const;

    // Carries out a command: the active document window's view, its document and frame, then this
    // frame and the application.
    void RouteCommand(int id);
    // The state a command's menu item, button or list would show now.
    CCmdUI QueryCommand(int id) const;
    // Updates every action and the active player bar (what the idle pass does).
    void UpdateCommandUI();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // The menus that fit the open windows, and the title that names the active document.
    void SwitchMenus();
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* MakeAction(int id, const QString& label, const QString& tip);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void RebuildRecentFiles(QMenu* fileMenu);
    void RebuildWindowList();

    CTolvaneApp& m_app;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::map<int, QAction*> m_actions;
    QList<QMenu*> m_mainMenus;
    QList<QMenu*> m_documentMenuList;
    QMenu* m_mainFileMenu = nullptr;
    QMenu* m_documentFileMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    bool m_documentMenus = false;
    QTimer m_idleTimer;
    CProblemsDock* m_problemsDock = nullptr;
};
