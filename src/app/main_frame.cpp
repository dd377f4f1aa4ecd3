/*
 * Builds the main window around an MDI area and passes commands between its menus, tool bar,
 * shortcuts and the open scores. Each command id has one QAction, shared by whatever menus and
 * tool bar show it. A triggered action is offered to the active score window, then to the frame,
 * then to the application, and its enabled and checked state is asked for along the same path. A
 * timer repeats that query, so state is polled and not announced. Two sets of menus exist from the
 * start, and the menu bar changes between them as scores open and close.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/problems_dock.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"

namespace {

// Ten rounds a second, each asking for the state of every action, so the update handlers have to
// stay quick.
constexpr int IDLE_UPDATE_MS = 100;

// One row of the command table. The id must be unique, since it is the key under which the action
// is stored; the shortcut text in the label is for show only, and the working keys are set in
// CreateActions.
struct CActionEntry {
    int id;
    const char* label;
    const char* tip;
};

// Labels carry the shortcut text after a tab, as the menus show it.
constexpr CActionEntry ACTIONS[] = {
    {ID_FILE_NEW, "&New\tCtrl+N", "Create a new document"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document"},
    {ID_FILE_CLOSE, "&Close\tCtrl+F4", "Close the active document"},
    {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document"},
    {ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name"},
    {ID_FILE_SAVE_AS_MIDI, "Save As &Midi", "Save the tune as a standard MIDI file"},
    {ID_FILE_SAVE_AS_IMAGE, "Save As &Image..", "Save the music as a picture"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options"},
    {ID_MUSIC_PAGE_SETUP, "Page Se&tup..", "Set up the printed page of the music"},
    {ID_PRINT_PREVIEW_MUSIC, "Print Pre&view", "Display full pages"},
    {ID_PRINT_MUSIC, "&Print...\tCtrl+P", "Print the music"},
    {ID_FILE_PRINT, "Print", "Print the active document"},
    {ID_SCRIPT_PAGE_SETUP, "Page Setup", "Set the header and footer of the printed script"},
    {ID_APP_EXIT, "E&xit\tAlt+F4", "Quit the application; prompts to save documents"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Redo the action undone last"},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Insert Clipboard contents"},
    {ID_EDIT_CLEAR, "&Delete\tDel", "Erase the selection"},
    {ID_EDIT_FIND, "&Find...", "Find the specified text"},
    {ID_EDIT_REPEAT, "Find &Next\tF3", "Repeat the last action"},
    {ID_EDIT_REPLACE, "&Replace...", "Replace specific text with different text"},
    {ID_EDIT_SELECT_ALL, "Select &All", "Select the entire document"},
    {ID_WORD_WRAP, "&Word Wrap", "Wrap the script's lines at the window edge"},
    {ID_SET_FONT, "Set &Font...", "Choose the font of the script, or of the selected text of the music"},
    {ID_SET_PLAY_OPTIONS, "Set Play &Options..", "Set the options for playing the music"},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar"},
    {ID_SET_TAB_STOPS, "Set Ta&b Stops...", "Set the tab stops of the script"},
    {ID_REFRESH_MUSIC, "&Refresh Music", "Lay the music out again from the script"},
    {ID_LIVE_ENGRAVE, "&Engrave While Typing", "Lay the music out again whenever the typing pauses"},
    {ID_NEXT_PROBLEM, "Next Pro&blem\tF8", "Go to the next problem of the score"},
    {ID_PREV_PROBLEM, "Previous Probl&em\tShift+F8", "Go to the previous problem of the score"},
    {ID_ZOOM_IN, "Zoom &In\tCtrl++", "Show the music larger"},
    {ID_ZOOM_OUT, "Zoom &Out\tCtrl+-", "Show the music smaller"},
    {ID_PLAY, "&Play\tF9", "Play the music"},
    {ID_CONTINUOUS, "&Continuous", "Play the music over and over"},
    {ID_STOP, "&Stop\tShift+F9", "Stop playing"},
    {ID_REWIND, "&Rewind\tCtrl+F9", "Go back to the start of the music"},
    {ID_WINDOW_CASCADE, "&Cascade", "Arrange windows so they overlap"},
    {ID_WINDOW_TILE_HORZ, "&Tile", "Arrange windows as non-overlapping tiles"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", "Arrange icons at the bottom of the window"},
    {ID_HELP_FINDER, "&Help Topics", "List Help topics"},
    {ID_APP_ABOUT, "&About TLV32...", "Display program information, version number and copyright"},
    {ID_HELP, "Help", "Display help for the current task or command"},
    {ID_CONTEXT_HELP, "Help on the item clicked", "Display help for clicked on buttons, menus and windows"},
    {ID_NEXT_PANE, "Next Pane", "Switch to the next window pane"},
    {ID_WINDOW_NEXT_DOCUMENT, "Next Window\tCtrl+Tab", "Switch to the next score window"},
    {ID_WINDOW_PREVIOUS_DOCUMENT, "Previous Window\tCtrl+Shift+Tab", "Switch to the previous score window"},
    {ID_PREV_PANE, "Previous Pane", "Switch back to the previous window pane"},
};

QKeySequence Keys(const char* text) { return QKeySequence(QString::fromLatin1(text)); }

}  // namespace

// The order matters: CreateMenus and CreateToolBar look up actions that CreateActions has to have
// made, and SwitchMenus asks the MDI area for its windows and picks from the menus built before
// it.
CMainFrame::CMainFrame(CTolvaneApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromLatin1(APP_TITLE));
    setWindowIcon(AppIcon());
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    statusBar()->showMessage(QStringLiteral("Ready"));
    m_problemsDock = new CProblemsDock(*this);
    // Qt sends this signal with a null window too, when no score is active any more. The slot
    // therefore ignores the argument and looks at the MDI area itself, which brings the short
    // menus back once the last score has gone.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        SwitchMenus();
        UpdateTitle();
        UpdateCommandUI();
    });
    m_idleTimer.setInterval(IDLE_UPDATE_MS);
    connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_idleTimer.start();
    // Without this Qt delivers no drag or drop events to the window.
    setAcceptDrops(true);
    // The menu bar is still empty here, so this call fills it for the first time.
    SwitchMenus();
}

CMainFrame::~CMainFrame() = default;

// Makes the one action of a command and stores it under its id. The window owns the action. A
// second call with the same id would replace the map entry while the first action stayed attached
// to the window with its shortcut and connection.
QAction* CMainFrame::MakeAction(int id, const QString& label, const QString& tip)
{
    auto* action = new QAction(label, this);
    action->setData(id);
    action->setStatusTip(tip);
    // The icons set later are meant for the tool bar; the menus show the text alone.
    action->setIconVisibleInMenu(false);
    // The id is captured by value, so the action carries its command with it and needs no lookup
    // when triggered.
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    // Added to the window, so its shortcut works whichever menus are shown.
    addAction(action);
    m_actions[id] = action;
    return action;
}

// Makes the actions from three sources: the table, the volume steps of the three voices and the
// slots for recent files. Shortcuts and icons are added afterwards, by id.
void CMainFrame::CreateActions()
{
    for (const CActionEntry& entry : ACTIONS) {
        MakeAction(entry.id, QString::fromLatin1(entry.label), QString::fromLatin1(entry.tip));
    }
    // Only a checkable action gets its tick from UpdateCommandUI, so a command that shows a state
    // must be listed here. The ids must come from the table: operator[] would insert a null
    // pointer for an unknown one, and the call would go through it.
    for (int id : {ID_WORD_WRAP, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_PLAY, ID_CONTINUOUS, ID_STOP, ID_LIVE_ENGRAVE}) {
        m_actions[id]->setCheckable(true);
    }
    // Each voice takes eleven consecutive ids counted from its first one. CreateMenus counts
    // through them in the same way, so both loops must keep the same number of steps.
    const struct {
        int first;
        const char* voice;
    } volumes[] = {{ID_VOLUME_CHANTER_FIRST, "chanter"},
                   {ID_VOLUME_TENOR_FIRST, "tenor drone"},
                   {ID_VOLUME_BASS_FIRST, "bass drone"}};
    for (const auto& volume : volumes) {
        for (int step = 0; step <= 10; ++step) {
            // The ids run from loud to quiet: step 0 is 100 percent, step 3 is 100 - 30 = 70
            // percent, and step 10 is 0 percent.
            const int percent = 100 - step * 10;
            MakeAction(
                volume.first + step, QStringLiteral("%%1").arg(percent),
                QStringLiteral("Set the %1 volume to %2 percent").arg(QString::fromLatin1(volume.voice)).arg(percent));
        }
    }
    // The slots for recent files are made once, without text and hidden; RebuildRecentFiles names
    // and shows as many as there are files.
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        QAction* recent = MakeAction(ID_FILE_MRU_FILE1 + i, QString(), QStringLiteral("Open this document"));
        recent->setVisible(false);
    }

    // The accelerator table of the main window and the document windows.
    m_actions[ID_FILE_NEW]->setShortcut(Keys("Ctrl+N"));
    m_actions[ID_FILE_OPEN]->setShortcut(Keys("Ctrl+O"));
    m_actions[ID_FILE_SAVE]->setShortcut(Keys("Ctrl+S"));
    m_actions[ID_FILE_PRINT]->setShortcut(Keys("Ctrl+P"));
    m_actions[ID_SCRIPT_PAGE_SETUP]->setShortcut(Keys("Esc"));
    m_actions[ID_EDIT_COPY]->setShortcuts({Keys("Ctrl+C"), Keys("Ctrl+Ins")});
    m_actions[ID_EDIT_PASTE]->setShortcuts({Keys("Ctrl+V"), Keys("Shift+Ins")});
    m_actions[ID_EDIT_CUT]->setShortcuts({Keys("Ctrl+X"), Keys("Shift+Del")});
    // Ctrl+Z is left to the edit field itself.
    m_actions[ID_EDIT_UNDO]->setShortcut(Keys("Alt+Backspace"));
    m_actions[ID_HELP]->setShortcut(Keys("F1"));
    m_actions[ID_CONTEXT_HELP]->setShortcut(Keys("Shift+F1"));
    m_actions[ID_REFRESH_MUSIC]->setShortcut(Keys("F5"));
    m_actions[ID_NEXT_PANE]->setShortcut(Keys("F6"));
    m_actions[ID_PREV_PANE]->setShortcut(Keys("Shift+F6"));
    m_actions[ID_EDIT_REPEAT]->setShortcut(Keys("F3"));
    m_actions[ID_APP_EXIT]->setShortcut(Keys("Alt+F4"));
    // Keys that type nothing, so that they work while the caret is in the script.
    m_actions[ID_NEXT_PROBLEM]->setShortcut(Keys("F8"));
    m_actions[ID_PREV_PROBLEM]->setShortcut(Keys("Shift+F8"));
    m_actions[ID_PLAY]->setShortcut(Keys("F9"));
    m_actions[ID_STOP]->setShortcut(Keys("Shift+F9"));
    m_actions[ID_REWIND]->setShortcut(Keys("Ctrl+F9"));
    // On many keyboards the plus sign is the shifted equals key, so Ctrl+= lets the user zoom in
    // without holding Shift.
    m_actions[ID_ZOOM_IN]->setShortcuts({QKeySequence::ZoomIn, Keys("Ctrl+=")});
    m_actions[ID_ZOOM_OUT]->setShortcuts({QKeySequence::ZoomOut});
    m_actions[ID_EDIT_REDO]->setShortcuts({Keys("Ctrl+Y"), Keys("Ctrl+Shift+Z")});
    m_actions[ID_FILE_CLOSE]->setShortcut(Keys("Ctrl+F4"));
    m_actions[ID_WINDOW_NEXT_DOCUMENT]->setShortcut(Keys("Ctrl+Tab"));
    // Qt usually reports Shift+Tab as the key Backtab, so the shortcut is given in both spellings.
    m_actions[ID_WINDOW_PREVIOUS_DOCUMENT]->setShortcuts({Keys("Ctrl+Shift+Tab"), Keys("Ctrl+Shift+Backtab")});

    m_actions[ID_FILE_NEW]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/new.png")));
    m_actions[ID_FILE_OPEN]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/open.png")));
    m_actions[ID_FILE_SAVE]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/save.png")));
    m_actions[ID_PRINT_MUSIC]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/print.png")));
    m_actions[ID_PRINT_PREVIEW_MUSIC]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/preview.png")));
    m_actions[ID_EDIT_CUT]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/cut.png")));
    m_actions[ID_EDIT_COPY]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/copy.png")));
    m_actions[ID_EDIT_PASTE]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/paste.png")));
    m_actions[ID_CONTEXT_HELP]->setIcon(QIcon(QStringLiteral(":/tolvane/toolbar/help.png")));
}

// Builds both sets of menus once, as children of the window, and leaves the menu bar alone;
// SwitchMenus puts one set into it. An action may sit in several menus, so its text, tick and
// enabled state agree wherever it appears.
void CMainFrame::CreateMenus()
{
    // at() throws for an id without an action, so a command missing from CreateActions shows up at
    // start and not as a null menu entry.
    const auto add = [this](QMenu* menu, int id) { menu->addAction(m_actions.at(id)); };

    // Shown while no document window is open.
    m_mainFileMenu = new QMenu(QStringLiteral("&File"), this);
    add(m_mainFileMenu, ID_FILE_NEW);
    add(m_mainFileMenu, ID_FILE_OPEN);
    add(m_mainFileMenu, ID_FILE_PRINT_SETUP);
    m_mainFileMenu->addSeparator();
    // These are the same slots that the document File menu uses, so one refill serves both.
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        add(m_mainFileMenu, ID_FILE_MRU_FILE1 + i);
    }
    m_mainFileMenu->addSeparator();
    add(m_mainFileMenu, ID_APP_EXIT);
    auto* mainView = new QMenu(QStringLiteral("&View"), this);
    add(mainView, ID_VIEW_TOOLBAR);
    add(mainView, ID_VIEW_STATUS_BAR);
    auto* mainHelp = new QMenu(QStringLiteral("&Help"), this);
    add(mainHelp, ID_HELP_FINDER);
    mainHelp->addSeparator();
    add(mainHelp, ID_APP_ABOUT);
    // The order in this list is the order on the menu bar.
    m_mainMenus = {m_mainFileMenu, mainView, mainHelp};

    // The document menus.
    m_documentFileMenu = new QMenu(QStringLiteral("&File"), this);
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        add(m_documentFileMenu, id);
    }
    m_documentFileMenu->addSeparator();
    add(m_documentFileMenu, ID_FILE_SAVE_AS_MIDI);
    add(m_documentFileMenu, ID_FILE_SAVE_AS_IMAGE);
    m_documentFileMenu->addSeparator();
    for (int id : {ID_FILE_PRINT_SETUP, ID_MUSIC_PAGE_SETUP, ID_PRINT_PREVIEW_MUSIC, ID_PRINT_MUSIC}) {
        add(m_documentFileMenu, id);
    }
    m_documentFileMenu->addSeparator();
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        add(m_documentFileMenu, ID_FILE_MRU_FILE1 + i);
    }
    m_documentFileMenu->addSeparator();
    add(m_documentFileMenu, ID_APP_EXIT);

    auto* edit = new QMenu(QStringLiteral("&Edit"), this);
    add(edit, ID_EDIT_UNDO);
    add(edit, ID_EDIT_REDO);
    edit->addSeparator();
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR}) {
        add(edit, id);
    }
    edit->addSeparator();
    for (int id : {ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_REPLACE}) {
        add(edit, id);
    }
    edit->addSeparator();
    add(edit, ID_EDIT_SELECT_ALL);
    edit->addSeparator();
    add(edit, ID_WORD_WRAP);

    auto* configure = new QMenu(QStringLiteral("&Configure"), this);
    add(configure, ID_SET_FONT);
    add(configure, ID_SET_PLAY_OPTIONS);
    QMenu* volume = configure->addMenu(QStringLiteral("&Volume"));
    const struct {
        const char* label;
        int first;
    } voices[] = {
        {"&Chanter", ID_VOLUME_CHANTER_FIRST}, {"&Tenor", ID_VOLUME_TENOR_FIRST}, {"&Bass", ID_VOLUME_BASS_FIRST}};
    for (const auto& voice : voices) {
        QMenu* sub = volume->addMenu(QString::fromLatin1(voice.label));
        // Follows the id order of CreateActions, so the submenu runs from 100 percent at the top
        // down to 0.
        for (int step = 0; step <= 10; ++step) {
            add(sub, voice.first + step);
        }
    }

    auto* view = new QMenu(QStringLiteral("&View"), this);
    add(view, ID_VIEW_TOOLBAR);
    add(view, ID_VIEW_STATUS_BAR);
    add(view, ID_SET_TAB_STOPS);
    view->addSeparator();
    add(view, ID_REFRESH_MUSIC);
    add(view, ID_LIVE_ENGRAVE);
    view->addSeparator();
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_NEXT_PROBLEM, ID_PREV_PROBLEM}) {
        add(view, id);
    }

    auto* player = new QMenu(QStringLiteral("&Player"), this);
    for (int id : {ID_PLAY, ID_CONTINUOUS, ID_STOP, ID_REWIND}) {
        add(player, id);
    }

    auto* window = new QMenu(QStringLiteral("&Window"), this);
    for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE}) {
        add(window, id);
    }
    // Kept because the list of open windows is appended to this menu each time it is about to
    // show.
    m_windowMenu = window;
    connect(window, &QMenu::aboutToShow, this, &CMainFrame::RebuildWindowList);

    auto* help = new QMenu(QStringLiteral("&Help"), this);
    add(help, ID_HELP_FINDER);
    help->addSeparator();
    add(help, ID_APP_ABOUT);
    m_documentMenuList = {m_documentFileMenu, edit, configure, view, player, window, help};

    // The recent files can change between two openings, so their entries are refreshed as either
    // File menu is about to show.
    for (QMenu* menu : {m_mainFileMenu, m_documentFileMenu}) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { RebuildRecentFiles(menu); });
    }
    // A menu is brought up to date as it opens, so it does not show state left from the last timer
    // round. The volume submenus need no connection of their own, since the update covers every
    // action when their parent opens.
    for (QMenu* menu : m_documentMenuList + m_mainMenus) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    }
}

// The buttons are the same actions as the menu entries, so they take the same route when clicked
// and are greyed along with them.
void CMainFrame::CreateToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Standard"), this);
    // QMainWindow's saveState and restoreState recognise a tool bar by its object name, so a
    // changed name would not match a state saved before.
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setMovable(true);
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE}) {
        m_toolBar->addAction(m_actions.at(id));
    }
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actions.at(ID_PRINT_MUSIC));
    m_toolBar->addAction(m_actions.at(ID_PRINT_PREVIEW_MUSIC));
    m_toolBar->addSeparator();
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        m_toolBar->addAction(m_actions.at(id));
    }
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actions.at(ID_CONTEXT_HELP));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

// Writes the application's recent files into the fixed slots. The menu passed in is not needed,
// because both File menus hold the same actions. Slots beyond the end of the list are hidden, and
// files beyond the last slot are not shown.
void CMainFrame::RebuildRecentFiles(QMenu* /*fileMenu*/)
{
    const QStringList& recent = m_app.RecentFiles();
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i) {
        QAction* action = m_actions.at(ID_FILE_MRU_FILE1 + i);
        if (i < recent.size()) {
            QString shown = recent[i];
            // A single ampersand in a menu text marks the access key; doubled, it shows as itself.
            shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
            // A third file named A&B.tvs becomes "&3 A&&B.tvs", with 3 as its access key. The name
            // is filled in last, so a percent sign followed by a digit in it is not taken for a
            // placeholder.
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

// Runs each time the Window menu is about to show. The entries of the last opening, including
// their separator, are taken out first, so the list does not grow from one opening to the next.
void CMainFrame::RebuildWindowList()
{
    // The open score windows after the arranging commands, numbered, the active one checked.
    for (QAction* action : m_windowListActions) {
        m_windowMenu->removeAction(action);
        // removeAction only detaches the action; the menu still owns it, and without the delete
        // the old entries would pile up until the menu itself is destroyed.
        delete action;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    // Without windows the separator is left out too, so the menu does not end in a bare line.
    if (windows.isEmpty()) {
        return;
    }
    m_windowListActions.append(m_windowMenu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        QString title = window->windowTitle();
        title.replace(QStringLiteral("&"), QStringLiteral("&&"));
        ++number;
        // Only the first nine entries get an access key. With "&10" the tenth would claim the key
        // 1, which the first entry already has.
        QAction* action = m_windowMenu->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                                              : QStringLiteral("%1 %2").arg(number).arg(title));
        action->setCheckable(true);
        action->setChecked(window == m_mdiArea->activeSubWindow());
        // The entry holds a plain pointer to its window. It is replaced at the next opening of the
        // menu, when the list is read again from the MDI area.
        connect(action, &QAction::triggered, this, [this, window] { m_mdiArea->setActiveSubWindow(window); });
        m_windowListActions.append(action);
    }
}

// Chooses the document menus when at least one score window exists, and the short set otherwise.
// It is called on every change of the active window, so it returns early while the right set is
// already shown.
void CMainFrame::SwitchMenus()
{
    const bool documents = !m_mdiArea->subWindowList().isEmpty();
    // The second test is for the first call, when the flag may already match although the menu bar
    // holds nothing yet.
    if (documents == m_documentMenus && !menuBar()->actions().isEmpty()) {
        return;
    }
    m_documentMenus = documents;
    // Clearing only takes the menus off the bar. They belong to the window and are put back at a
    // later switch.
    menuBar()->clear();
    for (QMenu* menu : CurrentMenus()) {
        menuBar()->addMenu(menu);
    }
}

const QList<QMenu*>& CMainFrame::CurrentMenus() const { return m_documentMenus ? m_documentMenuList : m_mainMenus; }

void CMainFrame::UpdateTitle()
{
    // The document area adds " - [name]" of a maximised score window itself.
    setWindowTitle(QString::fromLatin1(APP_TITLE));
}

// Gives the score window that commands are meant for, or null when there is none or the window is
// of another type.
CChildFrame* CMainFrame::ActiveChild() const
{
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (!active) {
        // Qt has no active subwindow while a widget outside the MDI area, such as a dialog, is the
        // active window. The current subwindow is still the last one used, so commands keep
        // reaching that score.
        active = m_mdiArea->currentSubWindow();
    }
    return dynamic_cast<CChildFrame*>(active);
}

// The menus are switched here as well as on activation, so the document menus are in place as soon
// as the first score is added.
void CMainFrame::AddChild(CChildFrame* child)
{
    m_mdiArea->addSubWindow(child);
    connect(&child->GetDocument(), &CTLV95Doc::titleChanged, this, &CMainFrame::UpdateTitle);
    SwitchMenus();
}

// Returns null for an unknown id, so callers can probe for an action; the lookups with at() inside
// this class throw instead.
QAction* CMainFrame::Action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// The first receiver that returns true ends the search, so a score window can take over a command
// that the frame or the application also knows. QueryCommand must keep the same order, or an
// action could be enabled by one receiver and carried out by another.
void CMainFrame::RouteCommand(int id)
{
    if (CChildFrame* child = ActiveChild(); child && child->RouteCommand(id)) {
        return;
    }
    if (OnCommand(id)) {
        return;
    }
    m_app.OnCommand(id);
}

// Asks for the state of a command without running it. If no receiver answers, the record comes
// back as it was made, with only the id filled in, and UpdateCommandUI judges it by its handled
// flag.
CCmdUI CMainFrame::QueryCommand(int id) const
{
    CCmdUI ui;
    ui.id = id;
    if (CChildFrame* child = ActiveChild(); child && child->RouteUpdate(ui)) {
        return ui;
    }
    // The cast is needed because OnUpdateCommand is not const. Its cases only read the frame's
    // state and write to ui, and have to stay that way.
    if (const_cast<CMainFrame*>(this)->OnUpdateCommand(ui)) {
        return ui;
    }
    m_app.OnUpdateCommand(ui);
    return ui;
}

// Brings every action and the player bar of every score window up to date. It runs on the timer,
// on a change of the active window and whenever a top-level menu opens.
void CMainFrame::UpdateCommandUI()
{
    for (const auto& [id, action] : m_actions) {
        const CCmdUI ui = QueryCommand(id);
        // A command that nobody handles is greyed like one that is switched off. Qt ignores the
        // shortcuts of a disabled action, so this decides about the keys as well as the menus.
        action->setEnabled(ui.handled && ui.enabled);
        if (action->isCheckable()) {
            // Qt flips the tick by itself when a checkable action is clicked; this sets it back to
            // the real state. setChecked does not emit triggered, so no command is run by it.
            action->setChecked(ui.checked);
        }
    }
    // All score windows are visited, not just the active one, since several can be in view at
    // once.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (auto* child = dynamic_cast<CChildFrame*>(window)) {
            child->UpdatePlayerBar();
        }
    }
}

// Carries out the frame's own commands. True means that the id belongs here, even if there was
// nothing to do; false lets RouteCommand go on to the application.
bool CMainFrame::OnCommand(int id)
{
    switch (id) {
        case ID_VIEW_TOOLBAR:
            m_toolBar->setVisible(!m_toolBar->isVisible());
            return true;
        case ID_VIEW_STATUS_BAR:
            statusBar()->setVisible(!statusBar()->isVisible());
            return true;
        case ID_NEXT_PROBLEM:
        case ID_PREV_PROBLEM:
            if (CChildFrame* child = ActiveChild()) {
                // The argument is the direction: true goes to the next problem, false to the
                // previous one.
                child->ScriptView()->GoToProblem(id == ID_NEXT_PROBLEM);
            }
            return true;
        case ID_WINDOW_CASCADE:
            m_mdiArea->cascadeSubWindows();
            return true;
        case ID_WINDOW_TILE_HORZ:
            m_mdiArea->tileSubWindows();
            return true;
        case ID_WINDOW_NEXT_DOCUMENT:
            m_mdiArea->activateNextSubWindow();
            return true;
        case ID_WINDOW_PREVIOUS_DOCUMENT:
            m_mdiArea->activatePreviousSubWindow();
            return true;
        case ID_WINDOW_ARRANGE:
            // Minimised windows are laid in a row along the bottom.
            for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
                if (window->isMinimized()) {
                    window->showMinimized();
                }
            }
            return true;
        default:
            return false;
    }
}

// The counterpart of OnCommand, with a case for each id handled there. A new frame command needs a
// case in both, or its action gets no state from the frame.
bool CMainFrame::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.id) {
        case ID_VIEW_TOOLBAR:
            ui.Enable(true);
            ui.SetCheck(m_toolBar->isVisible());
            return true;
        case ID_VIEW_STATUS_BAR:
            ui.Enable(true);
            ui.SetCheck(statusBar()->isVisible());
            return true;
        case ID_WINDOW_CASCADE:
        case ID_WINDOW_TILE_HORZ:
        case ID_WINDOW_ARRANGE:
        case ID_WINDOW_NEXT_DOCUMENT:
        case ID_WINDOW_PREVIOUS_DOCUMENT:
            // Arranging and stepping through windows needs at least one open, whether it is active
            // or not.
            ui.Enable(!m_mdiArea->subWindowList().isEmpty());
            return true;
        case ID_NEXT_PROBLEM:
        case ID_PREV_PROBLEM: {
            const CChildFrame* child = ActiveChild();
            // The keys follow the marks in the active script: with no score open, or no problem
            // marked, both commands are greyed.
            ui.Enable(child && child->ScriptView()->ProblemMarkCount() > 0);
            return true;
        }
        default:
            return false;
    }
}

// Unsaved scores are dealt with before the window goes. When SaveAllModified returns false the
// event is ignored, and the window stays open with its scores.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_app.SaveAllModified()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any kind of URL is let in at this point; dropEvent sorts out which of them are local files.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// Opens the dropped files one after the other, in the order in which they were dragged in. URLs
// that do not name a local file are passed over without a message.
void CMainFrame::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            m_app.OpenDocumentFile(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
}
