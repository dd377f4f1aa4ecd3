// The music view: layout only on Refresh, the zoom box, selecting with the rubber band and the left
// margin, keyboard scrolling, text item fonts, the clipboard, and the enabling while playing.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTest>

#include "app/app_ids.h"
#include "app/bitmap_button.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/music_selection.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "app/zoom_field.h"
#include "fake_player.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "render/music_view_core.h"
#include "support/paths.h"

namespace {

// Staves of all the tunes on screen, in the order the walk meets them, so index 0 is the topmost
// in the tests below. The pointers are borrowed from the view's tunes and must be collected again
// once a layout has replaced those.
std::vector<const CStaff*> Staves(const CMusicView* view)
{
    std::vector<const CStaff*> staves;
    ForEachStaff(view->ScreenTunes(), [&](const CStaff& staff) { staves.push_back(&staff); });
    return staves;
}

// Highlighted and plain symbol counts of one staff.
std::pair<int, int> Highlights(const CStaff* staff)
{
    int on = 0;
    int off = 0;
    // The conditional yields the counter itself, not its value, so each symbol adds one to exactly
    // one of the two and their sum is the staff's symbol count.
    ForEachSymbol(*staff, [&](const CMusicSymbol& symbol) { (symbol.IsHighlighted() ? on : off) += 1; });
    return {on, off};
}

// Turns a point of the score into one of the viewport, which is what the mouse events take: with
// the view scrolled down by 200, a staff at y 500 is clicked at 300. The result is good only until
// the view scrolls again.
QPoint InViewport(const CMusicView* view, int x, int y)
{
    const CPoint s = view->ScrollPosition();
    return QPoint(x - s.x, y - s.y);
}

// The text from the word FontSizes up to its carriage return, or an empty string when there is
// none. Without a carriage return after it the length becomes huge and substr stops at the end of
// the text.
std::string FontSizesLine(const std::string& text)
{
    const std::size_t at = text.find("FontSizes");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
}

}  // namespace

// Each test opens its own program on a scratch score, drives it by real key and mouse events or
// commands, and calls Settle before it looks at what these have caused.
class MusicViewTest : public QObject {
    Q_OBJECT

private slots:
    // Done before and after each test: a failing QVERIFY returns from the test at once, so a test
    // that installs the fake player cannot be relied on to remove it itself.
    void init() { CFakePlayer::Uninstall(); }
    void cleanup() { CFakePlayer::Uninstall(); }

    // Typing never lays the music out; Refresh (F5, the button, the menu) does.
    void LayoutOnlyOnRefresh()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("r.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        CTLV95View* script = gui.Script(doc);
        QVERIFY(!music->ScreenTunes().empty());
        QCOMPARE(QString::fromStdString(music->ScreenTunes().front()->GetTextOfType('T')),
                 QStringLiteral("The Heather Road"));
        // Made after the score is open, so the layout that opening brings is not counted and the
        // counts below start from zero.
        QSignalSpy layouts(music, &CMusicView::layoutDone);
        const std::string text = script->GetText();
        const std::size_t at = text.find("The Heather Road");
        // Selects the three letters of "The"; the typed A replaces them, which gives "A Heather
        // Road" after the next layout.
        script->SetSel(at, at + 3);
        script->setFocus();
        QTest::keyClicks(script, QStringLiteral("A"));
        gui.Settle();
        QCOMPARE(layouts.count(), 0);
        QTest::keyClick(script, Qt::Key_F5);
        gui.Settle();
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(QString::fromStdString(music->ScreenTunes().front()->GetTextOfType('T')),
                 QStringLiteral("A Heather Road"));
        // The button and then the menu action must each add exactly one layout to the one from F5;
        // a command that ran twice would show here as a count too high.
        gui.Child(doc)->PlayerBar()->Button(ID_REFRESH_MUSIC)->click();
        gui.Settle();
        QCOMPARE(layouts.count(), 2);
        gui.Frame().Action(ID_REFRESH_MUSIC)->trigger();
        gui.Settle();
        QCOMPARE(layouts.count(), 3);
    }

    // The third number of the FontSizes line is the zoom. Whichever way it is set, the field, the
    // layout and the text must agree. The left margin shows the zoom exactly, as a fifth of it:
    // 110 gives 22, 75 gives 15 and 150 gives 30.
    void ZoomBox()
    {
        CGuiApp gui;
        std::string text = ExampleScore();
        CTLV95Doc* first = gui.Open(gui.WriteScratch(QStringLiteral("z.tvs"), text));
        std::string line = FontSizesLine(gui.Script(first)->GetText());
        QVERIFY(!line.empty());
        // The same score at zoom 110: the field shows 110 over the list's 100.
        std::string held = gui.Script(first)->GetText();
        const std::size_t at = held.find(line);
        // Pins the line the example score has, so that the replacement below differs from it in
        // the zoom alone, 110 for 100.
        QCOMPARE(line, std::string("FontSizes,(90,100,100,80,250)"));
        const std::string zoomed = "FontSizes,(90,100,110,80,250)";
        held.replace(at, line.size(), zoomed);
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("z110.tvs"), held));
        CMusicView* music = gui.Music(doc);
        CPlayerBar* bar = gui.Child(doc)->PlayerBar();
        QCOMPARE(bar->ZoomBox()->currentIndex(), 3);
        QCOMPARE(bar->ZoomField()->text(), QStringLiteral("110"));
        QCOMPARE(music->LeftMargin(), 22);
        const int h110 = music->Core()->GetH();
        // The first document is still open at zoom 100, which gives a layout to compare with; only
        // the order of the two values is checked, as the exact ones depend on the layout.
        QVERIFY(h110 > gui.Music(first)->Core()->GetH());

        // Typed and Enter: laid out at 75 and kept in the text.
        bar->ZoomField()->setFocus();
        // Without this the typed digits would join the 110 in the field instead of replacing it.
        bar->ZoomField()->selectAll();
        QTest::keyClicks(bar->ZoomField(), QStringLiteral("75"));
        QTest::keyClick(bar->ZoomField(), Qt::Key_Return);
        gui.Settle();
        QCOMPARE(music->LeftMargin(), 15);
        QVERIFY(music->Core()->GetH() < h110);
        QCOMPARE(FontSizesLine(gui.Script(doc)->GetText()), std::string("FontSizes,(90,100,75,80,250)"));
        // A typed zoom must leave the list at its nine entries.
        QCOMPARE(bar->ZoomBox()->count(), 9);

        // Chosen from the list.
        bar->ZoomBox()->setCurrentIndex(1);
        // Qt sends activated only when the user chooses an entry, not when code sets the index, so
        // the test sends it itself.
        emit bar->ZoomBox()->activated(1);
        gui.Settle();
        QCOMPARE(bar->ZoomField()->text(), QStringLiteral("150"));
        QCOMPARE(music->LeftMargin(), 30);
        QVERIFY(music->Core()->GetH() > h110);
        QCOMPARE(FontSizesLine(gui.Script(doc)->GetText()), std::string("FontSizes,(90,100,150,80,250)"));
    }

    // A band over the first staff highlights its symbols and no others; the performance then holds only
    // them. While dragging, only the changed parts are painted.
    void RubberBandSelection()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("b.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        music->resize(900, 500);
        gui.Settle();
        // Taken before anything is selected, as the measure for the smaller performance at the
        // end.
        const std::size_t whole = music->Performance().GetSize();
        QVERIFY(whole > 0);
        const std::vector<const CStaff*> staves = Staves(music);
        QVERIFY(staves.size() >= 3);
        const CRect s1 = staves[0]->GetRect();
        // Both ends lie two pixels inside the staff's area: the start must be right of the left
        // margin, where a press selects to the end instead, and the end must not reach the next
        // staff.
        const QPoint start = InViewport(music, music->LeftMargin() + 2, s1.top + 2);
        const QPoint end = InViewport(music, s1.right - 2, s1.bottom - 2);
        QWidget* viewport = music->viewport();
        music->setFocus();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QVERIFY(music->IsRubberBandActive());
        // Two moves, so that the second one changes a band already drawn and only the difference
        // has to be painted.
        QTest::mouseMove(viewport, (start + end) / 2);
        QTest::mouseMove(viewport, end);
        gui.Settle();
        QTest::qWait(20);
        // Read while the button is still down, since the release may paint again and replace the
        // area. It is enough that the area is smaller than the viewport in one direction.
        const CRect painted = music->LastPaintArea();
        QVERIFY(painted.Width() < viewport->width() || painted.Height() < viewport->height());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        gui.Settle();
        QVERIFY(!music->IsRubberBandActive());
        QVERIFY(Highlights(staves[0]).first > 10);
        for (std::size_t i = 1; i < staves.size(); ++i) {
            QCOMPARE(Highlights(staves[i]).first, 0);
        }
        // Neither empty nor whole: the performance must have been built again from the selected
        // symbols when the button was released.
        const std::size_t part = music->Performance().GetSize();
        QVERIFY(part > 0 && part < whole);
    }

    // A click in the left margin takes everything from there to the end.
    void MarginClickSelectsToTheEnd()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("m.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        // Tall enough for the third staff to be in the viewport, where the click has to land.
        music->resize(900, 2000);
        gui.Settle();
        const std::vector<const CStaff*> staves = Staves(music);
        const std::size_t whole = music->Performance().GetSize();
        // Half the margin is well inside it, and the height is that of the third staff, so the
        // first two must stay plain.
        const QPoint click = InViewport(music, music->LeftMargin() / 2, staves[2]->GetY());
        QTest::mouseClick(music->viewport(), Qt::LeftButton, {}, click);
        gui.Settle();
        QCOMPARE(Highlights(staves[0]).first, 0);
        QCOMPARE(Highlights(staves[1]).first, 0);
        for (std::size_t i = 2; i < staves.size(); ++i) {
            const auto [on, off] = Highlights(staves[i]);
            QVERIFY(on > 0);
            // No plain symbol may be left, so a staff that is only partly selected fails as well.
            QCOMPARE(off, 0);
        }
        QVERIFY(music->Performance().GetSize() < whole);
    }

    // A band dragged below the window scrolls the view on the selection timer and takes in more.
    void RubberBandScrollsBeyondTheEdge()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("s.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        // Too low for the score, so that there is something to scroll; the check for the vertical
        // bar confirms it.
        music->resize(900, 200);
        gui.Settle();
        QVERIFY(music->HasVerticalBar());
        QWidget* viewport = music->viewport();
        const CRect staff = Staves(music).front()->GetRect();
        const QPoint start = InViewport(music, music->LeftMargin() + 5, staff.top + 5);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QVERIFY(music->IsRubberBandActive());
        // In screen coordinates, as QCursor needs them, and 40 pixels below the viewport's lower
        // edge.
        const QPoint below = viewport->mapToGlobal(QPoint(300, viewport->height() + 40));
        QCursor::setPos(below);
        if (QCursor::pos() != below) {
            // The button is released before the test is skipped, so that no band is left active
            // while the program closes.
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);
            QSKIP("this platform cannot move the cursor");
        }
        // Waits with the event loop running, which the selection timer needs in order to fire.
        QTest::qWait(120);
        QVERIFY(music->ScrollPosition().y > 0);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(300, viewport->height() + 40));
        gui.Settle();
        QVERIFY(MusicSelection::CountHighlighted(music->ScreenTunes()) > 0);
    }

    void KeyboardScrolling()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("k.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        // Small in both directions, so that both scroll limits are above zero. They are read only
        // after Settle, because they depend on the window's size.
        music->resize(400, 150);
        gui.Settle();
        music->setFocus();
        const CPoint limit = music->ScrollLimits();
        QVERIFY(limit.x > 0 && limit.y > 0);
        const int page = music->viewport()->height();
        QTest::keyClick(music, Qt::Key_PageDown);
        // A page is the viewport's height, held at the limit: with a page of 130 and a limit of
        // 100 the view stops at 100.
        QCOMPARE(music->ScrollPosition().y, std::min(limit.y, page));
        QTest::keyClick(music, Qt::Key_Down);
        // One line down is the tallest staff of the first tune, counted from where Page Down
        // stopped.
        QCOMPARE(music->ScrollPosition().y, std::min(limit.y, page + music->ScreenTunes().front()->GetTallestStaff()));
        QTest::keyClick(music, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(music->ScrollPosition().x, limit.x);
        QCOMPARE(music->ScrollPosition().y, limit.y);
        // Already at the right edge, so the key must not push the view past the limit.
        QTest::keyClick(music, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(music->ScrollPosition().x, limit.x);
        QTest::keyClick(music, Qt::Key_Home);
        QCOMPARE(music->ScrollPosition().x, 0);
        // Home without Ctrl moves sideways only; the view stays at the bottom.
        QCOMPARE(music->ScrollPosition().y, limit.y);
        QTest::keyClick(music, Qt::Key_Right);
        QCOMPARE(music->ScrollPosition().x, std::min(limit.x, music->ScreenTunes().front()->GetWidestBar()));

        // With the whole score in view there is no vertical bar and Page Down does nothing.
        music->resize(3000, 5000);
        gui.Settle();
        QVERIFY(!music->HasVerticalBar());
        QTest::keyClick(music, Qt::Key_PageDown);
        // The view stood at its lower limit before the window grew, so this also checks that the
        // growth brought it back to the top.
        QCOMPARE(music->ScrollPosition().y, 0);
    }

    // A click on the title selects it; Set Font then rewrites its line and lays the music out again.
    void TextItemFont()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("f.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        music->resize(900, 600);
        gui.Settle();
        const CTextItem* title = music->ScreenTunes().front()->GetFirstTextItem('T');
        QVERIFY(title);
        const int headerBefore = music->ScreenTunes().front()->GetHeaderHeight();
        // The middle of the title's box, so the click hits it whatever the font measures.
        const QPoint inside =
            InViewport(music, (title->GetLeft() + title->GetRight()) / 2, (title->GetTop() + title->GetBottom()) / 2);
        QTest::mouseClick(music->viewport(), Qt::LeftButton, {}, inside);
        QCOMPARE(music->SelectedTextItem(), title);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSize(28);
        font.setWeight(QFont::Bold);
        QVERIFY(music->ApplyTextItemFont(font));
        // From here the title pointer is not used again, since the new font has laid the music out
        // anew; the tune is fetched afresh below.
        const std::string text = gui.Script(doc)->GetText();
        // Bold is written as 700 after the size of 28. The search ends at the comma behind it, so
        // the fields that follow are left open.
        QVERIFY(text.find("\"The Heather Road\",(T,C,0,0,Times New Roman,28,700,") != std::string::npos);
        QVERIFY(music->ScreenTunes().front()->GetHeaderHeight() > headerBefore);
        QVERIFY(doc->IsModified());
    }

    void CopyPutsPngAndSvgOnTheClipboard()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("c.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        // Copy acts on the active view, and the focus makes the music view the active one; the
        // check below makes sure of it before the command is sent.
        music->setFocus();
        gui.Settle();
        QCOMPARE(gui.Child(doc)->ActiveView(), static_cast<QWidget*>(music));
        // Emptied first, so that nothing copied earlier can pass for the result.
        QApplication::clipboard()->clear();
        gui.Command(ID_EDIT_COPY);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        const QByteArray png = data->data(QStringLiteral("image/png"));
        QVERIFY(png.startsWith("\x89PNG"));
        QImage image;
        QVERIFY(image.loadFromData(png, "PNG"));
        // The picture has the size of the whole score, not of the part the window shows.
        QCOMPARE(image.width(), doc->GetExtent().cx);
        QCOMPARE(image.height(), doc->GetExtent().cy);
        QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    }

    void SaveAsMidiWritesTheFile()
    {
        CGuiApp gui;
        // The name has two dots on purpose: the name proposed for the MIDI file is cut at the
        // first one, so tune.v2.tvs becomes tune.mid.
        const QString path = gui.WriteScratch(QStringLiteral("tune.v2.tvs"), ExampleScore());
        QVERIFY(gui.Open(path));
        const QString midi = gui.Scratch(QStringLiteral("out.mid"));
        // Set before the command, because the file dialog takes its answer while the command runs.
        gui.dialogs.answers = {midi};
        gui.Command(ID_FILE_SAVE_AS_MIDI);
        QCOMPARE(gui.dialogs.asked.size(), std::size_t{1});
        QCOMPARE(gui.dialogs.asked[0].initialName, gui.Scratch(QStringLiteral("tune.mid")));
        const std::string bytes = ReadFileBytes(midi.toStdString());
        // Searching backwards from position 0 can match only at the start, where a standard MIDI
        // file has its MThd mark.
        QVERIFY(bytes.rfind("MThd", 0) == 0);
    }

    // With a player: the player bar's and menus' state follows it, and the commands reach it from
    // either pane.
    void PlayerCommandsAndEnabling()
    {
        // Installed before the program is made, so that the score opens with this player; last is
        // read once the score is open.
        CFakePlayer::Install();
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("p.tvs"), ExampleScore()));
        CFakePlayer* player = CFakePlayer::last;
        QVERIFY(player);
        CChildFrame* child = gui.Child(doc);
        CPlayerBar* bar = child->PlayerBar();
        QCOMPARE(bar->DeviceBox()->count(), 2);
        QCOMPARE(bar->DeviceBox()->itemText(1), QStringLiteral("PC Speaker"));
        const std::vector<std::string> started = {"Volume Chanter 127", "Volume Tenor 77", "Volume Bass 38",
                                                  "Select 0"};
        // Opening sends the three volumes and then chooses the first device, in this order and
        // with nothing else. The list is cleared afterwards so that later checks see new calls
        // only.
        QCOMPARE(player->calls, started);
        player->calls.clear();

        gui.Frame().UpdateCommandUI();
        QVERIFY(gui.Frame().Action(ID_PLAY)->isEnabled());
        QVERIFY(bar->Button(ID_PLAY)->isEnabled());
        QCOMPARE(bar->Button(ID_STOP)->ShownImage(), 'D');

        // From the script pane the command is posted on to the music view.
        QCOMPARE(child->ActiveView(), static_cast<QWidget*>(gui.Script(doc)));
        gui.Frame().Action(ID_PLAY)->trigger();
        // Still empty right after the trigger: the command is posted, not carried out on the spot,
        // and reaches the player when the event loop turns in Settle.
        QCOMPARE(player->calls, std::vector<std::string>{});
        gui.Settle();
        QCOMPARE(player->calls, std::vector<std::string>{"Play"});

        gui.Frame().UpdateCommandUI();
        // While playing, the answers must be the same whichever pane is active, so each pane is
        // made active in turn and asked for all the commands.
        for (QWidget* pane : {static_cast<QWidget*>(gui.Script(doc)), static_cast<QWidget*>(gui.Music(doc))}) {
            child->SetActiveView(pane);
            for (int id : {ID_REFRESH_MUSIC, ID_SET_FONT, ID_ZOOM_BOX, ID_MIDI_DEVICE_BOX, ID_PLAY, ID_CONTINUOUS,
                           ID_REWIND, ID_PRINT_MUSIC, ID_PRINT_PREVIEW_MUSIC, ID_MUSIC_PAGE_SETUP}) {
                QVERIFY2(!gui.Frame().QueryCommand(id).enabled, qPrintable(QString::number(id)));
            }
            QVERIFY(gui.Frame().QueryCommand(ID_STOP).enabled);
            QVERIFY(!gui.Frame().QueryCommand(ID_STOP).checked);
            QVERIFY(gui.Frame().QueryCommand(ID_PLAY).checked);
        }
        child->UpdatePlayerBar();
        QVERIFY(!bar->ZoomBox()->isEnabled());
        QVERIFY(!bar->DeviceBox()->isEnabled());
        // The images match the states asked for above: X for a disabled button, D for Play, which
        // is checked, and U for Stop, which is enabled but not checked.
        QCOMPARE(bar->Button(ID_REFRESH_MUSIC)->ShownImage(), 'X');
        QCOMPARE(bar->Button(ID_PLAY)->ShownImage(), 'D');
        QCOMPARE(bar->Button(ID_STOP)->ShownImage(), 'U');

        bar->Button(ID_STOP)->click();
        gui.Settle();
        QCOMPARE(player->calls.back(), std::string("Stop"));

        // Volumes: the menu entry moves the slider; a moved slider sends its command.
        player->calls.clear();
        // The sixth Tenor entry stands for 63. The slider it moves must send the volume once, not
        // a second time for the menu, which the exact list below checks.
        gui.Command(ID_VOLUME_TENOR_FIRST + 5);
        QCOMPARE(bar->Slider(IDC_TENOR_SLIDER)->value(), 63);
        bar->Slider(IDC_BASS_SLIDER)->setValue(20);
        gui.Settle();
        QCOMPARE(player->calls, (std::vector<std::string>{"Volume Tenor 63", "Volume Bass 20"}));

        // A close asks the player to close its devices first; a refusal keeps the window.
        player->refuseClose = true;
        // close returns false when the window refuses; the document must then still be open, and
        // the request to the player must have been the last call made.
        QVERIFY(!child->close());
        gui.Settle();
        QCOMPARE(gui.App().Documents().size(), std::size_t{1});
        QCOMPARE(player->calls.back(), std::string("CloseDevices"));
    }
};

TLV_GUI_TEST(MusicViewTest)
#include "music_view_test.moc"
