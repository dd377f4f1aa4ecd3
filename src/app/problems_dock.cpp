/*
 * Lists the problems of the active score and keeps their count in the status bar. A change of the
 * active subwindow leads to Follow(), which moves the problemsChanged connection to the new music
 * view and calls Fill(); later changes in that view call Fill() directly. Fill() stores byte
 * offsets in the rows, and OnActivated() reads them back to select the text in the script view of
 * the same child window.
 */
#include "app/problems_dock.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTreeWidget>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/tlv95_view.h"

namespace {

constexpr int OFFSET_ROLE = Qt::UserRole;

QString CountText(std::size_t errors, std::size_t warnings)
{
    if (errors == 0 && warnings == 0) {
        return QStringLiteral("No problems");
    }
    // One error and no warnings give "1 error, 0 warnings".
    return QStringLiteral("%1 error%2, %3 warning%4")
        .arg(errors)
        .arg(errors == 1 ? "" : "s")
        .arg(warnings)
        .arg(warnings == 1 ? "" : "s");
}

}  // namespace

CProblemsDock::CProblemsDock(CMainFrame& frame) : QDockWidget(QStringLiteral("Problems"), &frame), m_frame(frame)
{
    setObjectName(QStringLiteral("ProblemsDock"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ProblemsList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Column"), QStringLiteral("Problem")});
    m_list->header()->setStretchLastSection(true);
    setWidget(m_list);
    // The dock, the status bar label and the connection below need the frame's status bar and MDI
    // area, so the frame must have set these up before it creates the dock.
    frame.addDockWidget(Qt::BottomDockWidgetArea, this);
    hide();
    connect(m_list, &QTreeWidget::itemActivated, this, &CProblemsDock::OnActivated);
    // A double-click can raise both signals, depending on the platform; the second call then
    // selects the same range again. itemActivated also covers the Enter key.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CProblemsDock::OnActivated);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ProblemCount"));
    frame.statusBar()->addPermanentWidget(m_count);
    m_count->hide();
    connect(frame.MdiArea(), &QMdiArea::subWindowActivated, this, [this] { Follow(m_frame.ActiveChild()); });
}

void CProblemsDock::Follow(CChildFrame* child)
{
    CMusicView* music = child ? child->MusicView() : nullptr;
    // Following the same view again must not connect a second time, or one change would fill the
    // list twice. m_music is a QPointer, so a view destroyed in the meantime reads as null and is
    // not disconnected.
    if (music != m_music) {
        if (m_music) {
            disconnect(m_music, &CMusicView::problemsChanged, this, &CProblemsDock::Fill);
        }
        m_music = music;
        m_child = child;
        if (m_music) {
            connect(m_music, &CMusicView::problemsChanged, this, &CProblemsDock::Fill);
        }
    }
    Fill();
}

void CProblemsDock::Fill()
{
    m_list->clear();
    if (!m_music) {
        hide();
        m_count->hide();
        return;
    }
    const std::vector<CScoreProblem>& problems = m_music->Problems();
    const std::string& text = m_music->CheckedText();
    QList<QTreeWidgetItem*> items;
    std::size_t errors = 0;
    for (const CScoreProblem& problem : problems) {
        const CTextLineColumn at = CScoreChecker::LineColumnOf(text, problem.offset);
        auto* item = new QTreeWidgetItem(
            {QString::number(at.line), QString::number(at.column), QString::fromLatin1(problem.message.c_str())});
        // Both columns use the same role: column 0 holds the start, column 1 the end just past the
        // problem. Offset 10 with length 4 is stored as 10 and 14.
        item->setData(0, OFFSET_ROLE, QVariant::fromValue<qulonglong>(problem.offset));
        item->setData(1, OFFSET_ROLE, QVariant::fromValue<qulonglong>(problem.offset + problem.length));
        item->setForeground(2, problem.IsError() ? QColor(200, 0, 0) : QColor(170, 100, 0));
        items.append(item);
        errors += problem.IsError() ? 1 : 0;
    }
    m_list->addTopLevelItems(items);
    m_count->setText(CountText(errors, problems.size() - errors));
    m_count->show();
    // Runs on each fill, so a dock the user has closed comes back while problems remain.
    setVisible(!problems.empty());
}

void CProblemsDock::OnActivated(QTreeWidgetItem* item)
{
    CTLV95View* script = m_child ? m_child->ScriptView() : nullptr;
    if (!item || !script) {
        return;
    }
    script->SelectBytes(item->data(0, OFFSET_ROLE).toULongLong(), item->data(1, OFFSET_ROLE).toULongLong());
    script->setFocus();
}
