// Help while writing a tune: problems marked in the script and listed, F8 to them, the music and its
// text linked both ways, engraving while typing, the menu tooltips and keys, and the Symbol Error switch.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/editor_options.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/problems_dock.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "fake_player.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "language/command_ids.h"
#include "language/symbol_palette.h"
#include "model/music_symbol.h"
#include "model/tune.h"
#include "platform/profile.h"

namespace {

// How long the tests wait for what follows a pause in the typing.
constexpr int PAUSE_WAIT_MS = 3000;

std::size_t CountSymbols(const CMusicView* music, const std::string& name)
{
    std::size_t n = 0;
    for (const auto& tune : music->ScreenTunes()) {
        for (const auto& section : tune->GetSections()) {
            for (const auto& staff : section->GetStaves()) {
                for (const auto& bar : staff->GetBars()) {
                    for (const auto& s : bar->GetSymbols()) {
                        n += s->GetName() == name ? 1 : 0;
                    }
                }
            }
        }
    }
    return n;
}

QString Selected(const CTLV95View* script) { return script->textCursor().selectedText(); }

// Types at a byte of the script, with the caret put there first.
void TypeAt(CTLV95View* script, std::size_t byte, const QString& keys)
{
    script->setFocus();
    script->SelectBytes(byte, byte);
    QTest::keyClicks(script, keys);
}

int SymbolCommand(std::string_view inserted)
{
    for (int id = ID_SYMBOL_FIRST; id <= ID_SYMBOL_LAST; ++id) {
        if (CSymbolPalette::InsertedText(id) == inserted) {
            return id;
        }
    }
    return 0;
}

class WritingAidsTest : public QObject {
    Q_OBJECT

private slots:
    // A misspelt token is underlined in red with its message at once, without a box and without F5;
    // the Problems list shows it with line and column, F8 and Shift+F8 take the caret there, and
    // mending the token clears it all. A bar that does not fill its time is marked in amber.
    void BadTokenIsMarkedListedAndReached()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("t.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        CProblemsDock* dock = gui.Frame().ProblemsDock();
        QCOMPARE(script->ProblemMarkCount(), 0);
        QVERIFY(!dock->isVisible());
        QCOMPARE(dock->CountLabel()->text(), QStringLiteral("No problems"));

        const std::string text = script->GetText();
        const std::size_t at = text.find("dbc Cr_8");
        QSignalSpy layouts(music, &CMusicView::layoutDone);
        TypeAt(script, at, QStringLiteral("LAA_4 "));
        QTRY_COMPARE_WITH_TIMEOUT(script->ProblemMarkCount(), 1, PAUSE_WAIT_MS);
        QCOMPARE(layouts.count(), 0);
        const QList<QTextEdit::ExtraSelection> marks = script->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].cursor.selectedText(), QStringLiteral("LAA_4"));
        QCOMPARE(marks[0].format.underlineStyle(), QTextCharFormat::WaveUnderline);
        QCOMPARE(marks[0].format.underlineColor(), QColor(220, 0, 0));
        QCOMPARE(script->ProblemMessageAt(marks[0].cursor.selectionStart() + 1),
                 QStringLiteral("unknown symbol LAA_4"));
        for (const CMessage& message : gui.messages.Messages()) {
            QVERIFY(message.caption != "Symbol Error");
        }

        QVERIFY(dock->isVisible());
        QTreeWidget* list = dock->List();
        QCOMPARE(list->topLevelItemCount(), 1);
        const CTextLineColumn where = CScoreChecker::LineColumnOf(text, at);
        QCOMPARE(list->topLevelItem(0)->text(0), QString::number(where.line));
        QCOMPARE(list->topLevelItem(0)->text(1), QString::number(where.column));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("unknown symbol LAA_4"));
        QCOMPARE(dock->CountLabel()->text(), QStringLiteral("1 error, 0 warnings"));

        // F8 from the top, Shift+F8 from the end, and a double-click in the list.
        script->moveCursor(QTextCursor::Start);
        gui.Frame().UpdateCommandUI();
        QTest::keyClick(script, Qt::Key_F8);
        QCOMPARE(Selected(script), QStringLiteral("LAA_4"));
        script->moveCursor(QTextCursor::End);
        QTest::keyClick(script, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(Selected(script), QStringLiteral("LAA_4"));
        script->moveCursor(QTextCursor::Start);
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        QCOMPARE(Selected(script), QStringLiteral("LAA_4"));

        // Spelt right, the note fills a bar that was full already: a warning, in amber.
        QTest::keyClicks(script, QStringLiteral("LA_4"));
        QTRY_VERIFY_WITH_TIMEOUT(!music->IsEditPending() && music->Problems().size() == 1 &&
                                     music->Problems()[0].severity == EProblemSeverity::Warning,
                                 PAUSE_WAIT_MS);
        QCOMPARE(script->ProblemMarkCount(), 1);
        QCOMPARE(script->extraSelections()[0].format.underlineColor(), QColor(230, 150, 0));
        QCOMPARE(dock->CountLabel()->text(), QStringLiteral("0 errors, 1 warning"));
        script->SelectBytes(at, at + 5);
        QTest::keyClick(script, Qt::Key_Delete);
        QTRY_COMPARE_WITH_TIMEOUT(script->ProblemMarkCount(), 0, PAUSE_WAIT_MS);
        QVERIFY(!dock->isVisible());
        QCOMPARE(script->GetText(), text);
    }

    // A click on a note selects its token in the script and marks it; the caret in a token marks its
    // symbol in a colour of its own and scrolls the music to it.
    void MusicAndTextLinked()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("l.tvs"), LargeScore(40000)));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        const std::string text = script->GetText();

        // The caret in a token far down: its symbol is marked and brought into view.
        const std::size_t far = text.rfind("dbhg");
        script->SelectBytes(far + 2, far + 2);
        const CMusicSymbol* marked = music->CaretSymbol();
        QVERIFY(marked);
        QCOMPARE(marked->GetName(), std::string("dbhg"));
        QCOMPARE(marked->GetTextOffset(), far);
        const CRect visible = music->VisibleArea();
        QVERIFY(visible.Contains(CPoint{marked->GetInkBox().left, marked->GetInkBox().top}));
        gui.Settle();
        const QImage shown = music->viewport()->grab().toImage();
        const CPoint scroll = music->ScrollPosition();
        // A pixel of the mark beside the ink: tinted blue, not the selection's red.
        const QColor tint = shown.pixelColor(marked->GetX() - scroll.x + 1, marked->GetY() - scroll.y + 3);
        QVERIFY2(tint.blue() > tint.red() + 20, qPrintable(tint.name()));

        // A click on a note selects its token; the click keeps starting a selection of the music.
        const CMusicSymbol* note = nullptr;
        for (const auto& bar : music->ScreenTunes().front()->GetSections().front()->GetStaves().front()->GetBars()) {
            for (const auto& s : bar->GetSymbols()) {
                if (!note && s->GetName() == "Cr_8") {
                    note = s.get();
                }
            }
        }
        QVERIFY(note);
        music->ScrollTo(CPoint{0, 0});
        gui.Settle();
        const CRect ink = note->GetInkBox();
        const QPoint click((ink.left + ink.right) / 2 - music->ScrollPosition().x,
                           (ink.top + ink.bottom) / 2 - music->ScrollPosition().y);
        QTest::mouseClick(music->viewport(), Qt::LeftButton, Qt::NoModifier, click);
        QCOMPARE(Selected(script), QStringLiteral("Cr_8"));
        QCOMPARE(script->textCursor().selectionStart(),
                 static_cast<int>(note->GetTextOffset()) -
                     static_cast<int>(std::count(text.begin(), text.begin() + note->GetTextOffset(), '\n')));
        QCOMPARE(music->CaretSymbol(), note);
        QVERIFY(!music->IsRubberBandActive());

        // After an edit before it, without a new layout, the same click finds the token where it now is.
        TypeAt(script, 0, QStringLiteral("x"));
        QTest::mouseClick(music->viewport(), Qt::LeftButton, Qt::NoModifier, click);
        QCOMPARE(Selected(script), QStringLiteral("Cr_8"));
    }

    // Off by default; switched on from the View menu or the bar's button and kept in the settings file,
    // it lays the music out again after a pause in the typing, but never while a tune plays.
    void EngraveWhileTyping()
    {
        CFakePlayer::Install();
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("e.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        CPlayerBar* bar = gui.Child(doc)->PlayerBar();
        const std::size_t at = script->GetText().find("dbc Cr_8");
        QCOMPARE(CountSymbols(music, "HA_4"), std::size_t{1});

        TypeAt(script, at, QStringLiteral("HA_4 "));
        QTest::qWait(600);
        QCOMPARE(music->LiveLayoutCount(), 0);
        QCOMPARE(CountSymbols(music, "HA_4"), std::size_t{1});

        bar->LiveButton()->click();
        gui.Settle();
        gui.Frame().UpdateCommandUI();
        QVERIFY(gui.Frame().Action(ID_LIVE_ENGRAVE)->isChecked());
        QVERIFY(bar->LiveButton()->isChecked());
        QCOMPARE(GetProfileInt("Settings", "EngraveWhileTyping", 0), 1);
        TypeAt(script, at, QStringLiteral("HA_4 "));
        QCOMPARE(music->LiveLayoutCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(music->LiveLayoutCount(), 1, PAUSE_WAIT_MS);
        QCOMPARE(CountSymbols(music, "HA_4"), std::size_t{3});

        // While a tune plays the engraving stays; the check still runs.
        CFakePlayer::last->playing = true;
        TypeAt(script, at, QStringLiteral("LAA_4 "));
        QTRY_COMPARE_WITH_TIMEOUT(CScoreChecker::CountErrors(music->Problems()), std::size_t{1}, PAUSE_WAIT_MS);
        QCOMPARE(music->LiveLayoutCount(), 1);
        QCOMPARE(CountSymbols(music, "HA_4"), std::size_t{3});
        CFakePlayer::last->playing = false;

        gui.Frame().Action(ID_LIVE_ENGRAVE)->trigger();
        gui.Settle();
        QCOMPARE(GetProfileInt("Settings", "EngraveWhileTyping", 1), 0);
        CFakePlayer::Uninstall();
    }

    // The Symbol Error boxes of a refresh stay, unless the settings file turns them off.
    void SymbolErrorBoxesSwitch()
    {
        for (const bool boxes : {true, false}) {
            CGuiApp gui;
            if (!boxes) {
                // As the next start reads it.
                WriteProfileInt("Settings", "SymbolErrorBoxes", 0);
                CEditorOptions::Instance().Load();
            }
            gui.messages.Clear();
            CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("b.tvs"), ExampleScore()));
            CTLV95View* script = gui.Script(doc);
            TypeAt(script, script->GetText().find("dbc Cr_8"), QStringLiteral("LAA_4 "));
            QTest::keyClick(script, Qt::Key_F5);
            gui.Settle();
            int shown = 0;
            for (const CMessage& message : gui.messages.Messages()) {
                shown += message.caption == "Symbol Error" ? 1 : 0;
            }
            QCOMPARE(shown, boxes ? 1 : 0);
            QCOMPARE(gui.Music(doc)->Problems().size(), std::size_t{1});
        }
    }

    // The symbol menu names the token and what it is; the player and zoom keys type nothing.
    void MenuTooltipsAndKeys()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("k.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        QMenu* menu = script->CreateSymbolMenu(script);
        const struct {
            const char* inserted;
            const char* tip;
        } tips[] = {
            {"dbhg ", "dbhg: doubling on high G"},
            {"LG_4 ", "LG_4: a quarter note on low G"},
            {"tdbe ", "tdbe: thumb doubling on E"},
            {"abr ", "abr: birl, with low A"},
            {"6_8 ", "6_8: time signature"},
            {"^ts ", "^ts: tie, start"},
            {"''!I", "''!I: end of part with repeats"},
        };
        QList<QAction*> actions;
        QList<QMenu*> pending{menu};
        while (!pending.isEmpty()) {
            for (QAction* action : pending.takeFirst()->actions()) {
                if (action->menu()) {
                    pending.append(action->menu());
                } else {
                    actions.append(action);
                }
            }
        }
        for (const auto& tip : tips) {
            const int id = SymbolCommand(tip.inserted);
            QVERIFY2(id != 0, tip.inserted);
            bool found = false;
            for (QAction* action : actions) {
                if (action->data().toInt() == id) {
                    QCOMPARE(action->toolTip(), QString::fromLatin1(tip.tip));
                    found = true;
                }
            }
            QVERIFY2(found, tip.inserted);
        }
        delete menu;

        QCOMPARE(gui.Frame().Action(ID_PLAY)->shortcut(), QKeySequence(QStringLiteral("F9")));
        QCOMPARE(gui.Frame().Action(ID_STOP)->shortcut(), QKeySequence(QStringLiteral("Shift+F9")));
        QCOMPARE(gui.Frame().Action(ID_REWIND)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));
        QVERIFY(gui.Frame().Action(ID_PLAY)->text().endsWith(QStringLiteral("\tF9")));

        // Ctrl++ and Ctrl+- step along the zoom list; Ctrl and the wheel over the music too.
        CMusicView* music = gui.Music(doc);
        const std::string before = script->GetText();
        script->setFocus();
        QTest::keyClick(script, Qt::Key_Plus, Qt::ControlModifier);
        gui.Settle();
        QCOMPARE(music->ViewZoom(), 120);
        QTest::keyClick(script, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(script, Qt::Key_Minus, Qt::ControlModifier);
        gui.Settle();
        QCOMPARE(music->ViewZoom(), 88);
        QWheelEvent wheel(QPointF(50, 50), music->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(music->viewport(), &wheel);
        gui.Settle();
        QCOMPARE(music->ViewZoom(), 100);
        // Nothing was typed: only the zoom of the font sizes line changed.
        QCOMPARE(script->GetText().size(), before.size());
    }
};

}  // namespace

TLV_GUI_TEST(WritingAidsTest)
#include "writing_aids_test.moc"
