/*
 * Builds a score's window and connects its player bar, two views and document. Commands from the
 * bar go through RouteCommand, which tries the active view, then the document, then the frame;
 * state queries take the same path, and UpdatePlayerBar copies their answers to the bar's
 * controls. Slider moves and typed scales are posted to the music view as events instead. Closing
 * first has to pass QueryClose, unless agreement was already given, and then tells the application
 * that the document is done.
 */
#include "app/child_frame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/bitmap_button.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/posted_command.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"

CChildFrame::CChildFrame(CTolvaneApp& app, CTLV95Doc& document, QWidget* parent)
    : QMdiSubWindow(parent), m_app(app), m_document(document)
{
    // Closing only hides the window; its deletion is left to other code.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(ScoreIcon());
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_playerBar = new CPlayerBar(client);
    m_splitter = new QSplitter(Qt::Vertical, client);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setChildrenCollapsible(false);
    // The script view is made first, so it is the document's first view; the music view goes above it.
    m_scriptView = new CTLV95View(document);
    m_musicView = new CMusicView(document);
    m_splitter->addWidget(m_musicView);
    m_splitter->addWidget(m_scriptView);
    m_splitter->setSizes({400, 200});
    // Extra height is shared two to one: of 90 added pixels the music view gets 60 and the script
    // view 30.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 1);
    m_musicView->SetPlayerBar(m_playerBar);
    layout->addWidget(m_playerBar);
    layout->addWidget(m_splitter, 1);
    setWidget(client);
    m_activeView = m_scriptView;
    m_document.SetFrame(this);

    connect(m_playerBar, &CPlayerBar::commandRequested, this, &CChildFrame::OnBarCommand);
    connect(m_playerBar, &CPlayerBar::sliderMoved, this, &CChildFrame::OnSliderMoved);
    connect(m_playerBar, &CPlayerBar::applyTypedScale, this, &CChildFrame::OnApplyTypedScale);
    connect(&m_document, &CTLV95Doc::titleChanged, this, &CChildFrame::UpdateTitle);
    connect(&m_document, &CTLV95Doc::modifiedChanged, this, &CChildFrame::UpdateTitle);
    setWindowIcon(QIcon(QStringLiteral(":/tolvane/icons/tolvane.png")));
    // Ctrl+F4 is File > Close, which asks to save; the window menu's own copy would make it ambiguous.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            action->setShortcuts({});
        }
    }
    UpdateTitle();
}

CChildFrame::~CChildFrame()
{
    // The document holds pointers to this frame and its views, so it must still be alive here and
    // is told to drop them.
    m_document.SetFrame(nullptr);
    m_document.SetScriptView(nullptr);
    m_document.SetMusicView(nullptr);
}

void CChildFrame::UpdateTitle()
{
    // The mark of unsaved changes, also in the main window's title while this window is maximised.
    setWindowTitle(m_document.IsModified() ? m_document.GetTitle() + QStringLiteral(" *") : m_document.GetTitle());
}

void CChildFrame::InitialUpdateFrame()
{
    m_scriptView->OnInitialUpdate();
    m_musicView->OnInitialUpdate();
    showMaximized();
    // Set outright, so the first commands go to the script view whatever focus changes showing the
    // window caused.
    m_activeView = m_scriptView;
    m_scriptView->setFocus();
    UpdatePlayerBar();
}

CCommandTarget* CChildFrame::ActiveTarget() const
{
    // Anything but the music view, a null pointer included, counts as the script view.
    if (m_activeView == m_musicView) {
        return m_musicView;
    }
    return m_scriptView;
}

bool CChildFrame::RouteCommand(int id)
{
    // The first target to return true ends the search, so a view can take a command before the
    // document sees it.
    if (CCommandTarget* view = ActiveTarget(); view && view->OnCommand(id)) {
        return true;
    }
    if (m_document.OnCommand(id)) {
        return true;
    }
    return OnCommand(id);
}

bool CChildFrame::RouteUpdate(CCmdUI& ui)
{
    // Same order as RouteCommand, so the state shown comes from the first target that answers for
    // the command. Keep the two in step.
    if (CCommandTarget* view = ActiveTarget(); view && view->OnUpdateCommand(ui)) {
        return true;
    }
    if (m_document.OnUpdateCommand(ui)) {
        return true;
    }
    return OnUpdateCommand(ui);
}

bool CChildFrame::OnCommand(int id)
{
    switch (id) {
        case ID_NEXT_PANE:
        case ID_PREV_PANE: {
            // Two panes: the next and the previous are the same one.
            QWidget* other = m_activeView == m_musicView ? static_cast<QWidget*>(m_scriptView) : m_musicView;
            other->setFocus();
            // Recorded directly as well, so routing follows the switch without relying on a focus
            // event.
            m_activeView = other;
            return true;
        }
        default:
            return false;
    }
}

bool CChildFrame::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.id == ID_NEXT_PANE || ui.id == ID_PREV_PANE) {
        ui.Enable(true);
        return true;
    }
    return false;
}

void CChildFrame::UpdatePlayerBar()
{
    for (int id : {ID_REWIND, ID_STOP, ID_PLAY, ID_REFRESH_MUSIC, ID_CONTINUOUS}) {
        // A fresh object for each command keeps one command's answer from leaking into the next.
        CCmdUI ui;
        ui.id = id;
        RouteUpdate(ui);
        CBitmapButton* button = m_playerBar->Button(id);
        // A command that no target answered for leaves its button disabled. The pressed look is
        // set separately, so a button can be both disabled and pressed.
        button->setEnabled(ui.handled && ui.enabled);
        button->SetShownPressed(ui.checked);
    }
    {
        CCmdUI ui;
        ui.id = ID_LIVE_ENGRAVE;
        RouteUpdate(ui);
        m_playerBar->LiveButton()->setChecked(ui.checked);
    }
    for (int id : {ID_ZOOM_BOX, ID_MIDI_DEVICE_BOX}) {
        CCmdUI ui;
        ui.id = id;
        RouteUpdate(ui);
        QComboBox* box = id == ID_ZOOM_BOX ? m_playerBar->ZoomBox() : m_playerBar->DeviceBox();
        box->setEnabled(ui.handled && ui.enabled);
    }
}

void CChildFrame::OnBarCommand(int id) { RouteCommand(id); }

void CChildFrame::OnSliderMoved(int commandId)
{
    if (CMusicView* music = m_document.GetMusicView()) {
        // Posting lets the slider's signal return before the music view acts on the command. Qt's
        // event queue owns the event and deletes it after delivery.
        QCoreApplication::postEvent(music, new CPostedCommand(commandId));
    }
}

void CChildFrame::OnApplyTypedScale()
{
    if (CMusicView* music = m_document.GetMusicView()) {
        QCoreApplication::postEvent(music, new CPrivateMessage(WM_APPLY_TYPED_SCALE));
    }
}

bool CChildFrame::QueryClose()
{
    if (CMusicView* music = m_document.GetMusicView(); music && music->Player()) {
        // If the devices cannot be closed the window stays open, and the question about saving is
        // not asked.
        if (!music->Player()->CloseDevices()) {
            return false;
        }
    }
    return m_document.SaveModified();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_closeAgreed && !QueryClose()) {
        event->ignore();
        return;
    }
    // Remembered so that a later close event does not ask again.
    m_closeAgreed = true;
    event->accept();
    // The application is told through a queued call, which runs only after this handler has
    // returned. The lambda captures the application and document pointers rather than this frame,
    // so it does not depend on the frame still existing.
    QMdiSubWindow::closeEvent(event);
    // The document goes with its only window.
    QMetaObject::invokeMethod(
        &m_app, [app = &m_app, doc = &m_document] { app->DocumentClosed(doc); }, Qt::QueuedConnection);
}
