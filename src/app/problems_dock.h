#pragma once

#include <QDockWidget>
#include <QPointer>

class CChildFrame;
class CMainFrame;
class CMusicView;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The problems of the active score, one row each with its line and column; hidden while there are
// none. A double-click takes the script's caret to the problem. It also keeps the problem count in
// the status bar.
class CProblemsDock : public QDockWidget {
    Q_OBJECT

public:
    explicit CProblemsDock(CMainFrame& frame);

    QTreeWidget* List() const { return m_list; }
    QLabel* CountLabel() const { return m_count; }
    // Shows the problems of the window now active (none when no window is).
    void Follow(CChildFrame* child);

private:
    void Fill();
    void OnActivated(QTreeWidgetItem* item);

    CMainFrame& m_frame;
    QTreeWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    QPointer<CMusicView> m_music;
    QPointer<CChildFrame> m_child;
};
