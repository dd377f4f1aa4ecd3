// The windows: what a score's window holds and in which order, the player bar's packing, the menus of
// the main window with and without a score, the accelerators and the About box.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolBar>

#include "app/app_ids.h"
#include "app/bitmap_button.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "app/zoom_field.h"
#include "gui_fixture.h"
#include "gui_tests.h"

namespace {

// The bar is read left to right with the ampersands left in, so a moved menu or a changed mnemonic
// fails the comparison. Unlike ItemLabels, this does not skip hidden entries.
QStringList MenuTitles(const CMainFrame& frame)
{
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions()) {
        titles << action->text();
    }
    return titles;
}

// Separators and hidden entries are dropped, so the list is what a user can read in the menu. The
// text keeps its tab and key, as in "&Undo\tCtrl+Z".
QStringList ItemLabels(const QMenu* menu)
{
    QStringList labels;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible()) {
            labels << action->text();
        }
    }
    return labels;
}

}  // namespace

// Each slot starts a CGuiApp of its own, so settings, open scores and captured messages do not
// carry over from one test to the next. A failed check returns from the slot at once, and the
// fixture's destructor still takes the program down.
class FramesTest : public QObject {
    Q_OBJECT

private slots:
    void ScoreWindowLayout()
    {
        CGuiApp gui;
        // The program starts without a score. The three menus compared next are the same set
        // expected again after the score is closed.
        QVERIFY(gui.App().Documents().empty());
        QCOMPARE(MenuTitles(gui.Frame()), (QStringList{"&File", "&View", "&Help"}));
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("w.tvs"), ExampleScore()));
        CChildFrame* child = gui.Child(doc);
        QVERIFY(child->isMaximized());
        QCOMPARE(child->Splitter()->orientation(), Qt::Vertical);
        QCOMPARE(child->Splitter()->widget(0), static_cast<QWidget*>(child->MusicView()));
        QCOMPARE(child->Splitter()->widget(1), static_cast<QWidget*>(child->ScriptView()));
        QCOMPARE(doc->GetScriptView(), child->ScriptView());
        QCOMPARE(doc->GetMusicView(), child->MusicView());
        // The script is the lower pane, yet it is the active one in a newly opened window.
        QCOMPARE(child->ActiveView(), static_cast<QWidget*>(child->ScriptView()));
        // QRect::bottom() is the last row inside the rectangle, so a strict comparison allows the
        // two to touch: a bar at y 0 and 30 high has bottom 29, and a splitter starting at 30
        // passes.
        QVERIFY(child->PlayerBar()->geometry().bottom() < child->Splitter()->geometry().top());
        QCOMPARE(gui.Frame().windowTitle(), QStringLiteral("Tolvane - [w.tvs]"));
        QCOMPARE(MenuTitles(gui.Frame()),
                 (QStringList{"&File", "&Edit", "&Configure", "&View", "&Player", "&Window", "&Help"}));
        // The index follows the bar checked above: &File is 0, &Edit 1 and &Player 4. A menu
        // inserted before them shifts these numbers.
        const QMenu* edit = gui.Frame().CurrentMenus()[1];
        // The keys here are only label text. Undo shows Ctrl+Z, while Accelerators checks that no
        // action of the frame holds that shortcut.
        QCOMPARE(ItemLabels(edit), (QStringList{"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                                "&Paste\tCtrl+V", "&Delete\tDel", "&Find...", "Find &Next\tF3",
                                                "&Replace...", "Select &All", "&Word Wrap"}));
        const QMenu* player = gui.Frame().CurrentMenus()[4];
        QStringList playerIds;
        for (QAction* action : player->actions()) {
            // An action without data reads as 0, so the exact list below also shows that the
            // Player menu has no such entry between its four commands.
            playerIds << QString::number(action->data().toInt());
        }
        QCOMPARE(playerIds, (QStringList{"4008", "4010", "4007", "4006"}));

        // Closing the last score brings the main window's menus back.
        doc->SetModifiedFlag(false);
        // The pointers to the score, its window and its menus are not used past this command,
        // since closing may delete what they point to.
        gui.Command(ID_FILE_CLOSE);
        // Command has settled once already; this gives work posted meanwhile three more passes
        // before the menus are read.
        gui.Settle();
        QCOMPARE(MenuTitles(gui.Frame()), (QStringList{"&File", "&View", "&Help"}));
        QCOMPARE(gui.Frame().windowTitle(), QStringLiteral("Tolvane"));
    }

    // Left to right, 3 pixels apart, Refresh first; the zoom field holds "300 "; the labels stand over
    // their controls.
    void PlayerBarPacking()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.New();
        CPlayerBar* bar = gui.Child(doc)->PlayerBar();
        // Engraving while typing is switched beside Refresh.
        const QList<QWidget*> order{bar->Button(ID_REFRESH_MUSIC),
                                    bar->LiveButton(),
                                    bar->ZoomBox(),
                                    bar->DeviceBox(),
                                    bar->Button(ID_REWIND),
                                    bar->Button(ID_STOP),
                                    bar->Button(ID_PLAY),
                                    bar->Button(ID_CONTINUOUS),
                                    bar->Slider(IDC_CHANTER_SLIDER),
                                    bar->Slider(IDC_TENOR_SLIDER),
                                    bar->Slider(IDC_BASS_SLIDER)};
        // Every neighbouring pair is compared, so a control added to the bar must also be added to
        // the list at its place.
        for (int i = 1; i < order.size(); ++i) {
            // QRect::right() is the last column inside, hence the extra 1 before the gap of 3. A
            // button 23 wide at x 3 has right 25, and the next control must start at 29.
            QCOMPARE(order[i]->geometry().left(), order[i - 1]->geometry().right() + 1 + 3);
        }
        for (int id : {ID_REFRESH_MUSIC, ID_REWIND, ID_STOP, ID_PLAY, ID_CONTINUOUS}) {
            QCOMPARE(bar->Button(id)->size(), QSize(23, 22));
        }
        QCOMPARE(bar->Label(IDC_ZOOM_LABEL)->x(), bar->ZoomBox()->x());
        QCOMPARE(bar->Label(IDC_ZOOM_LABEL)->text(), QStringLiteral("Zoom"));
        QCOMPARE(bar->Label(IDC_CHANTER_LABEL)->x(), bar->Slider(IDC_CHANTER_SLIDER)->x());
        QCOMPARE(bar->Label(IDC_BASS_LABEL)->x(), bar->Slider(IDC_BASS_SLIDER)->x());
        const int field = bar->ZoomField()->width();
        // The width is measured in the field's own font, so the check holds whatever font the
        // platform gives. The field may be wider, but not narrower.
        QVERIFY(field >= bar->ZoomField()->fontMetrics().horizontalAdvance(QStringLiteral("300 ")));

        QStringList entries;
        for (int i = 0; i < bar->ZoomBox()->count(); ++i) {
            entries << bar->ZoomBox()->itemText(i);
        }
        // The order counts too, from large to small. ZoomFieldTakesEnter relies on there being
        // nine entries.
        QCOMPARE(entries, (QStringList{"200", "150", "120", "100", "88", "75", "60", "50", "30"}));
        const struct {
            int id;
            int position;
            const char* tip;
        } sliders[] = {{IDC_CHANTER_SLIDER, 127, "Chanter Volume"},
                       {IDC_TENOR_SLIDER, 77, "Tenor Drone Volume"},
                       {IDC_BASS_SLIDER, 38, "Bass Drone Volume"}};
        for (const auto& s : sliders) {
            QSlider* slider = bar->Slider(s.id);
            QCOMPARE(slider->maximum(), 127);
            QCOMPARE(slider->tickInterval(), 10);
            QCOMPARE(slider->value(), s.position);
            QCOMPARE(slider->toolTip(), QString::fromLatin1(s.tip));
        }

        // A larger font widens the zoom box, and everything after it moves along by as much.
        const int deviceBefore = bar->DeviceBox()->x();
        const int widthBefore = bar->ZoomBox()->width();
        QFont big = bar->ZoomField()->font();
        // A size in pixels does not depend on the screen's resolution, so the text grows alike on
        // every machine.
        big.setPixelSize(40);
        bar->ZoomField()->setFont(big);
        // Laying out directly lets the new positions be read at once, without a pass of the event
        // loop.
        bar->LayoutControls();
        const int grown = bar->ZoomBox()->width() - widthBefore;
        // Without growth the next comparison would prove nothing, as a device box that never moved
        // would pass it.
        QVERIFY(grown > 0);
        // If the zoom box grows from 60 to 100, grown is 40, and a device box that stood at 90
        // must now stand at 130.
        QCOMPARE(bar->DeviceBox()->x(), deviceBefore + grown);
    }

    // Enter in the zoom field applies the scale and reaches no default button.
    void ZoomFieldTakesEnter()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.New();
        CPlayerBar* bar = gui.Child(doc)->PlayerBar();
        int applied = 0;
        connect(bar, &CPlayerBar::applyTypedScale, this, [&applied] { ++applied; });
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers before it returns and leaves the event with the caller, so the event
        // can live on the stack and its accepted state can be read afterwards.
        QCoreApplication::sendEvent(bar->ZoomField(), &enter);
        QCOMPARE(applied, 1);
        // Qt passes an ignored key on to the parent widget. Accepting it here is what keeps Enter
        // from reaching a default button further up.
        QVERIFY(enter.isAccepted());
        // An editable QComboBox can add the typed text to its list on Enter; the nine entries must
        // stay as they were.
        QCOMPARE(bar->ZoomBox()->count(), 9);
    }

    // The table checks which keys each action holds, and the steps after it check what undo and
    // the pane commands do.
    void Accelerators()
    {
        CGuiApp gui;
        struct CCase {
            int id;
            QList<QKeySequence> keys;
        };
        const CCase cases[] = {
            {ID_FILE_NEW, {QKeySequence(QStringLiteral("Ctrl+N"))}},
            {ID_FILE_OPEN, {QKeySequence(QStringLiteral("Ctrl+O"))}},
            {ID_FILE_SAVE, {QKeySequence(QStringLiteral("Ctrl+S"))}},
            {ID_FILE_PRINT, {QKeySequence(QStringLiteral("Ctrl+P"))}},
            {ID_EDIT_COPY, {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))}},
            {ID_EDIT_PASTE, {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}},
            {ID_EDIT_CUT, {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Del"))}},
            {ID_EDIT_UNDO, {QKeySequence(QStringLiteral("Alt+Backspace"))}},
            {ID_REFRESH_MUSIC, {QKeySequence(QStringLiteral("F5"))}},
            {ID_NEXT_PANE, {QKeySequence(QStringLiteral("F6"))}},
            {ID_PREV_PANE, {QKeySequence(QStringLiteral("Shift+F6"))}},
        };
        for (const CCase& c : cases) {
            QAction* action = gui.Frame().Action(c.id);
            QVERIFY(action);
            QCOMPARE(action->data().toInt(), c.id);
            // The lists are compared in order, so the first key of an action must stay first:
            // Ctrl+C before Ctrl+Ins for copy.
            QCOMPARE(action->shortcuts(), c.keys);
        }
        // Ctrl+Z is the edit field's own: no action takes it.
        for (QAction* action : gui.Frame().actions()) {
            QVERIFY(!action->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Z"))));
        }
        // Ctrl+Z undoes in the script view through the field itself.
        CTLV95Doc* doc = gui.New();
        CTLV95View* script = gui.Script(doc);
        const std::string before = script->GetText();
        script->setFocus();
        QTest::keyClicks(script, QStringLiteral("xyz"));
        // A single Ctrl+Z must take back all three letters. Undoing only the z would leave "xy" in
        // the text and fail the comparison.
        QTest::keyClick(script, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(script->GetText(), before);
        // F6 moves between the panes.
        gui.Command(ID_NEXT_PANE);
        // The command is sent by its id, so no key is pressed here; that F6 leads to it is covered
        // by the table above.
        QCOMPARE(gui.Child(doc)->ActiveView(), static_cast<QWidget*>(gui.Music(doc)));
        gui.Command(ID_PREV_PANE);
        QCOMPARE(gui.Child(doc)->ActiveView(), static_cast<QWidget*>(script));
    }

    void AboutBox()
    {
        CGuiApp gui;
        QString title;
        QStringList lines;
        // The handler is armed before the command because a modal dialog holds its caller until it
        // is closed. The captured locals outlive the command. If no dialog is found, title stays
        // empty and the comparison fails.
        ActOnNextDialog<QDialog>([&](QDialog* dialog) {
            title = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // A label that shows only a picture has no text and would otherwise add an empty
                // line.
                if (!label->text().isEmpty()) {
                    lines << label->text();
                }
            }
            // Accepting closes the dialog, so ActOnNextDialog finds it hidden and does not reject
            // it.
            dialog->accept();
        });
        gui.Command(ID_APP_ABOUT);
        QCOMPARE(title, QStringLiteral("About Tolvane 32"));
        QCOMPARE(lines, QStringList{QStringLiteral("Tolvane 32 1.01")});
    }

    // Every command has its handler now: all are enabled once a score is open.
    void EveryCommandIsEnabledWithAScore()
    {
        CGuiApp gui;
        gui.New();
        for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_SAVE_AS_MIDI, ID_FILE_SAVE_AS_IMAGE, ID_REFRESH_MUSIC,
                       ID_SET_TAB_STOPS, ID_SET_PLAY_OPTIONS, ID_HELP_FINDER, ID_HELP, ID_WINDOW_NEXT_DOCUMENT,
                       ID_PRINT_MUSIC, ID_PRINT_PREVIEW_MUSIC, ID_MUSIC_PAGE_SETUP, ID_FILE_PRINT_SETUP}) {
            // The id is printed on failure, since the loop's source line alone would not tell
            // which command was disabled.
            QVERIFY2(gui.Frame().QueryCommand(id).enabled, qPrintable(QString::number(id)));
        }
    }
};

// Registration happens while statics are initialised, before main. The moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
TLV_GUI_TEST(FramesTest)
#include "frames_test.moc"
