// The desktop's conventions: panning with the right button, the help window, the Window menu and its
// keys, Redo, the unsaved mark, the windows' icon and Ctrl+P reaching its command.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "app/app_ids.h"
#include "app/autoscroll_marker.h"
#include "app/child_frame.h"
#include "app/help_window.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "app/main_frame.h"
#include "app/tlv95_doc.h"
#include "gui_fixture.h"
#include "gui_tests.h"

namespace {

QMenu* MenuTitled(CMainFrame& frame, const QString& title)
{
    for (QMenu* menu : frame.CurrentMenus()) {
        if (menu->title() == title) {
            return menu;
        }
    }
    return nullptr;
}

// Puts the mouse at an offset from the pan's origin and lets one tick run.
void TickAt(CAutoscrollMarker* marker, CMusicView* music, int dx, int dy)
{
    QCursor::setPos(music->viewport()->mapToGlobal(marker->Origin() + QPoint(dx, dy)));
    marker->Tick();
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void PanDirections()
    {
        struct CCase {
            int dx;
            int dy;
            CAutoscrollMarker::EDirection direction;
            int distance;
        };
        const CCase cases[] = {
            {40, 10, CAutoscrollMarker::Right, 40}, {20, 20, CAutoscrollMarker::Down, 20},
            {-7, 3, CAutoscrollMarker::Left, 7},    {0, 0, CAutoscrollMarker::Up, 0},
            {3, -9, CAutoscrollMarker::Up, 9},
        };
        for (const CCase& c : cases) {
            int distance = -1;
            QCOMPARE(CAutoscrollMarker::DirectionOf(c.dx, c.dy, distance), c.direction);
            QCOMPARE(distance, c.distance);
        }
    }

    // A right click starts the pan; the mouse away from the marker scrolls the view along the axis of
    // the larger distance by half of it per tick, up to the limits; a second right click ends it and
    // puts the pointer back on the clicked point.
    void RightButtonPans()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("pan.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        music->resize(320, 200);
        gui.Settle();
        QVERIFY(music->HasHorizontalBar() && music->HasVerticalBar());
        const QPoint click(100, 100);
        QTest::mousePress(music->viewport(), Qt::RightButton, {}, click);
        CAutoscrollMarker* marker = CAutoscrollMarker::Current();
        QVERIFY(marker);
        QCOMPARE(marker->SpriteOffset(), 0);
        QCOMPARE(marker->Origin(), QPoint(85, 85));
        QCOMPARE(marker->size(), QSize(30, 30));

        const CPoint start = music->ScrollPosition();
        TickAt(marker, music, 40, 10);
        QCOMPARE(music->ScrollPosition().x, start.x + 20);
        QCOMPARE(music->ScrollPosition().y, start.y);
        QCOMPARE(marker->ShownDirection(), CAutoscrollMarker::Right);
        TickAt(marker, music, 20, 20);
        QCOMPARE(music->ScrollPosition().y, start.y + 10);
        TickAt(marker, music, 1, 0);
        QCOMPARE(music->ScrollPosition().x, start.x + 20);
        QCOMPARE(marker->ShownDirection(), CAutoscrollMarker::None);
        TickAt(marker, music, -3, 0);
        QCOMPARE(music->ScrollPosition().x, start.x + 19);
        // Held at the limits without error.
        for (int i = 0; i < 400; ++i) {
            TickAt(marker, music, 0, -200);
        }
        QCOMPARE(music->ScrollPosition().y, 0);
        for (int i = 0; i < 400; ++i) {
            TickAt(marker, music, 200, 0);
        }
        QCOMPARE(music->ScrollPosition().x, music->ScrollLimits().x);

        // Releasing the button does not end it; a second right press does.
        QTest::mouseRelease(marker, Qt::RightButton, {}, QPoint(15, 15));
        QCOMPARE(CAutoscrollMarker::Current(), marker);
        QTest::mousePress(marker, Qt::RightButton, {}, QPoint(15, 15));
        QVERIFY(!CAutoscrollMarker::Current());
        QCOMPARE(QCursor::pos(), music->viewport()->mapToGlobal(marker->Origin() + QPoint(15, 15)));
        gui.Settle();

        // With Ctrl the right button is not a pan.
        QTest::mousePress(music->viewport(), Qt::RightButton, Qt::ControlModifier, click);
        QVERIFY(!CAutoscrollMarker::Current());
    }

    // Only up and down: the marker shows that picture, sideways mouse movement scrolls nothing but the
    // pointer still shows the direction; with no scroll bar at all a right click does nothing.
    void PanOnOneAxisOrNone()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("pan.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        music->resize(doc->GetExtent().cx + 40, 200);
        gui.Settle();
        QVERIFY(!music->HasHorizontalBar() && music->HasVerticalBar());
        QTest::mousePress(music->viewport(), Qt::RightButton, {}, QPoint(60, 60));
        CAutoscrollMarker* marker = CAutoscrollMarker::Current();
        QVERIFY(marker);
        QCOMPARE(marker->SpriteOffset(), 52);
        TickAt(marker, music, 60, 2);
        QCOMPARE(music->ScrollPosition().x, 0);
        QCOMPARE(music->ScrollPosition().y, 0);
        QCOMPARE(marker->ShownDirection(), CAutoscrollMarker::Right);
        marker->End();
        gui.Settle();
        QVERIFY(!CAutoscrollMarker::Current());

        music->resize(doc->GetExtent().cx + 40, doc->GetExtent().cy + 40);
        gui.Settle();
        QVERIFY(!music->HasHorizontalBar() && !music->HasVerticalBar());
        QTest::mousePress(music->viewport(), Qt::RightButton, {}, QPoint(60, 60));
        QVERIFY(!CAutoscrollMarker::Current());
    }

    // Help Topics and F1 show the notation guide; without it a message says where it was looked for.
    void HelpShowsTheGuide()
    {
        QTemporaryDir dir;
        const QString guide = dir.filePath(QStringLiteral("notation.md"));
        {
            QFile file(guide);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("# Notation guide\n\n## Melody notes\n\n`LG_4` is a quarter-note low G.\n");
        }
        CHelpWindow::SetGuideOverride(guide);
        CGuiApp gui;
        gui.Command(ID_HELP_FINDER);
        CHelpWindow* help = CHelpWindow::Current();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("Tolvane Help - Notation Guide"));
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("LG_4 is a quarter-note low G.")));
        QCOMPARE(help->GuidePath(), guide);
        help->close();
        gui.Settle();
        QVERIFY(!CHelpWindow::Current());

        gui.Open(gui.WriteScratch(QStringLiteral("h.tvs"), ExampleScore()));
        QAction* f1 = gui.Frame().Action(ID_HELP);
        QCOMPARE(f1->shortcut(), QKeySequence(Qt::Key_F1));
        gui.Frame().UpdateCommandUI();
        QVERIFY(f1->isEnabled());
        f1->trigger();
        gui.Settle();
        QVERIFY(CHelpWindow::Current());
        CHelpWindow::Current()->close();
        gui.Settle();

        CHelpWindow::SetGuideOverride(dir.filePath(QStringLiteral("gone.md")));
        gui.Command(ID_HELP_FINDER);
        QVERIFY(!CHelpWindow::Current());
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
        QVERIFY(gui.messages.Messages()[0].text.find("could not be found") != std::string::npos);
        QVERIFY(gui.messages.Messages()[0].text.find("gone.md") != std::string::npos);
        CHelpWindow::SetGuideOverride(QString());
    }

    // The Window menu lists the score windows and switches to one; Ctrl+Tab and Ctrl+Shift+Tab go
    // round them, Ctrl+F4 closes the active one. Titles carry the unsaved mark; windows the icon.
    void ScoreWindows()
    {
        CGuiApp gui;
        CTLV95Doc* a = gui.Open(gui.WriteScratch(QStringLiteral("a.tvs"), ExampleScore()));
        CTLV95Doc* b = gui.Open(gui.WriteScratch(QStringLiteral("b.tvs"), ExampleScore()));
        QMenu* window = MenuTitled(gui.Frame(), QStringLiteral("&Window"));
        QVERIFY(window);
        emit window->aboutToShow();
        QStringList labels;
        QAction* first = nullptr;
        for (QAction* action : window->actions()) {
            if (action->text().startsWith(u'&') && action->text().at(1).isDigit()) {
                labels << action->text() + (action->isChecked() ? QStringLiteral(" (active)") : QString());
                if (!first) {
                    first = action;
                }
            }
        }
        QCOMPARE(labels, (QStringList{QStringLiteral("&1 a.tvs"), QStringLiteral("&2 b.tvs (active)")}));
        first->trigger();
        QCOMPARE(gui.Frame().ActiveChild(), gui.Child(a));

        QCOMPARE(gui.Frame().Action(ID_WINDOW_NEXT_DOCUMENT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Tab")));
        gui.Command(ID_WINDOW_NEXT_DOCUMENT);
        QCOMPARE(gui.Frame().ActiveChild(), gui.Child(b));
        gui.Command(ID_WINDOW_PREVIOUS_DOCUMENT);
        QCOMPARE(gui.Frame().ActiveChild(), gui.Child(a));
        // The keys themselves, typed in the text, reach the commands.
        gui.Frame().UpdateCommandUI();
        QTest::keyClick(gui.Script(a), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(gui.Frame().ActiveChild(), gui.Child(b));
        QTest::keyClick(gui.Script(b), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(gui.Frame().ActiveChild(), gui.Child(a));
        QCOMPARE(gui.Script(a)->GetText(), ExampleScore());

        // The unsaved mark, in the window's title and the main window's.
        gui.Script(a)->ReplaceSel("x");
        QCOMPARE(gui.Child(a)->windowTitle(), QStringLiteral("a.tvs *"));
        QCOMPARE(gui.Frame().windowTitle(), QStringLiteral("Tolvane - [a.tvs *]"));
        gui.Command(ID_FILE_SAVE);
        QCOMPARE(gui.Child(a)->windowTitle(), QStringLiteral("a.tvs"));

        const QImage icon = QIcon(QStringLiteral(":/tolvane/icons/tolvane.png")).pixmap(16).toImage();
        QCOMPARE(gui.Child(a)->windowIcon().pixmap(16).toImage(), icon);

        QCOMPARE(gui.Frame().Action(ID_FILE_CLOSE)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
        gui.Frame().UpdateCommandUI();
        QTest::keyClick(gui.Script(a), Qt::Key_F4, Qt::ControlModifier);
        gui.Settle();
        QCOMPARE(gui.App().Documents().size(), std::size_t{1});
        QCOMPARE(gui.App().Documents().front().get(), b);
    }

    // Redo in the Edit menu brings back what Undo took; Ctrl+P, the print accelerator, is not taken
    // by the text and reaches its command's action.
    void RedoAndThePrintAccelerator()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("r.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        const std::string before = script->GetText();
        script->setFocus();
        QTest::keyClicks(script, QStringLiteral("abc"));
        const std::string typed = script->GetText();
        QVERIFY(typed != before);
        gui.Command(ID_EDIT_UNDO);
        QCOMPARE(script->GetText(), before);
        gui.Frame().UpdateCommandUI();
        QVERIFY(gui.Frame().Action(ID_EDIT_REDO)->isEnabled());
        gui.Command(ID_EDIT_REDO);
        QCOMPARE(script->GetText(), typed);
        QCOMPARE(gui.Frame().Action(ID_EDIT_REDO)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));

        QAction* print = gui.Frame().Action(ID_FILE_PRINT);
        QCOMPARE(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_P, Qt::ControlModifier, QStringLiteral("p"));
        override.ignore();
        QCoreApplication::sendEvent(script, &override);
        QVERIFY(!override.isAccepted());
        print->setEnabled(true);
        QSignalSpy fired(print, &QAction::triggered);
        QTest::keyClick(script, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
        QCOMPARE(script->GetText(), typed);
    }
};

TLV_GUI_TEST(DesktopTest)
#include "desktop_test.moc"
