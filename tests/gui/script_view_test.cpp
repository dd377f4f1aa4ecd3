// The script view: the text held byte for byte, symbol insertion, the relay of commands, word wrap,
// tab stops and the settings written at exit.
#include <set>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>

#include "app/app_ids.h"
#include "app/main_frame.h"
#include "app/script_view_settings.h"
#include "app/set_tab_stops.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "language/symbol_palette.h"
#include "platform/profile.h"
#include "support/paths.h"

namespace {

void CollectIds(const QMenu* menu, std::set<int>& ids)
{
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            CollectIds(action->menu(), ids);
        } else if (action->data().isValid()) {
            ids.insert(action->data().toInt());
        }
    }
}

}  // namespace

class ScriptViewTest : public QObject {
    Q_OBJECT

private slots:
    // Every byte value and every kind of line end comes back exactly, through the editor and the file.
    void KeepsEveryByte()
    {
        CGuiApp gui;
        QVERIFY(gui.Started());
        std::string bytes = "Tolvane:1.0\r\n";
        for (int c = 0; c < 256; ++c) {
            bytes += static_cast<char>(c);
        }
        bytes += "\r\nlone cr\rlone lf\nlf then crlf\n\r\n\r\r\n\xA0nbsp\r\n";
        const QString path = gui.WriteScratch(QStringLiteral("bytes.tvs"), bytes);
        CTLV95Doc* doc = gui.Open(path);
        QVERIFY(doc);
        CTLV95View* script = gui.Script(doc);
        // The first layout may add settings lines; what was there before stays as it was.
        const std::string held = script->GetText();
        QVERIFY(held.find(bytes.substr(13)) != std::string::npos);
        QVERIFY(script->CheckTextCache());
        QCOMPARE(script->ByteCount(), static_cast<long long>(held.size()));

        gui.Command(ID_FILE_SAVE);
        QCOMPARE(ReadFileBytes(path.toStdString()), held);
        QVERIFY(!doc->IsModified());
    }

    // Typing goes into the text as the editor shows it, line breaks as CR LF, and marks the document.
    void TypingEditsTheBytes()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("t.tvs"), ExampleScore()));
        QVERIFY(doc);
        CTLV95View* script = gui.Script(doc);
        gui.Command(ID_FILE_SAVE);
        QVERIFY(!doc->IsModified());
        const std::string before = script->GetText();
        QTextCursor cursor = script->textCursor();
        cursor.setPosition(0);
        script->setTextCursor(cursor);
        script->setFocus();
        QTest::keyClicks(script, QStringLiteral("ab"));
        QTest::keyClick(script, Qt::Key_Return);
        QTest::keyClick(script, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(script->GetText(), "ab\r\n\r\n" + before);
        QVERIFY(doc->IsModified());
    }

    // The program's own edits keep the held bytes in step with the editor, also where a lone CR and
    // a lone LF meet the new text and become a line break.
    void ReplacementsStayInStep()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("r.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        script->SetScoreBytes("a\rb\nc\r\nd");
        struct CCase {
            std::size_t start, end;
            std::string text;
            std::string expected;
        };
        const CCase cases[] = {
            {2, 2, "\n", "a\r\nb\nc\r\nd"},     // after the lone CR: now a line break
            {3, 4, "", "a\r\n\nc\r\nd"},        // b removed
            {3, 3, "x\r", "a\r\nx\r\nc\r\nd"},  // a CR before the lone LF joins it
            {0, 9, "", "d"},
        };
        for (const CCase& c : cases) {
            script->SetSel(c.start, c.end);
            script->ReplaceSel(c.text);
            QCOMPARE(script->GetText(), c.expected);
            QVERIFY(script->CheckTextCache());
        }
    }

    void SymbolMenuHoldsTheWholePaletteAndInsertsAsOneStep()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.New();
        CTLV95View* script = gui.Script(doc);
        std::unique_ptr<QMenu> menu(script->CreateSymbolMenu(nullptr));
        QCOMPARE(menu->title(), QStringLiteral("Symbol"));
        std::set<int> ids;
        CollectIds(menu.get(), ids);
        QCOMPARE(static_cast<int>(ids.size()), ID_PALETTE_COUNT);
        QCOMPARE(*ids.begin(), ID_SYMBOL_FIRST);
        QCOMPARE(*ids.rbegin(), ID_PALETTE_LAST);

        struct CCase {
            int id;
            std::string inserted;
        };
        const CCase cases[] = {{ID_SYMBOL_BEAT_SEPARATOR, "\t"}, {ID_SYMBOL_TEMPO_CHANGE, "TuneTempo,90 "}};
        for (const CCase& c : cases) {
            const std::string before = script->GetText();
            script->SetSel(5, 5);
            gui.Command(c.id);
            const std::string after = script->GetText();
            QCOMPARE(after, before.substr(0, 5) + c.inserted + before.substr(5));
            script->undo();
            QCOMPARE(script->GetText(), before);
        }
        // A whole text item line, chosen from the menu itself.
        QAction* textItem = nullptr;
        QList<QMenu*> pending{menu.get()};
        while (!pending.isEmpty() && !textItem) {
            for (QAction* action : pending.takeFirst()->actions()) {
                if (action->menu()) {
                    pending << action->menu();
                } else if (action->data().toInt() == 4341) {
                    textItem = action;
                }
            }
        }
        QVERIFY(textItem);
        script->SetSel(0, 0);
        textItem->trigger();
        const std::string expected(CSymbolPalette::InsertedText(4341));
        QCOMPARE(script->GetText().substr(0, expected.size()), expected);
        QVERIFY(expected.size() > 2 && expected.substr(expected.size() - 2) == "\r\n");
        QVERIFY(doc->IsModified());
    }

    void RightClickOpensTheSymbolMenuWithoutMovingTheCaret()
    {
        CGuiApp gui;
        CTLV95View* script = gui.Script(gui.New());
        script->SetSel(3, 3);
        QMenu* shown = nullptr;
        connect(script, &CTLV95View::symbolMenuShown, this, [&shown](QMenu* menu) { shown = menu; });
        QTest::mouseClick(script->viewport(), Qt::RightButton, {}, QPoint(200, 40));
        QVERIFY(shown);
        QCOMPARE(shown->title(), QStringLiteral("Symbol"));
        QCOMPARE(script->textCursor().position(), 3);
        shown->close();
    }

    // Turning word wrap on keeps text and font, loses the undo history, puts the caret at the start and
    // leaves the modified flag; the setting is written at exit, and only what changed.
    void WordWrapAndSettingsAtExit()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("w.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        gui.Command(ID_FILE_SAVE);
        const std::string text = script->GetText();
        const QFont font = script->font();
        script->SetSel(10, 10);
        script->ReplaceSel("x");
        doc->SetModifiedFlag(false);
        QVERIFY(script->document()->isUndoAvailable());
        QVERIFY(!gui.Frame().QueryCommand(ID_WORD_WRAP).checked);
        gui.Command(ID_WORD_WRAP);
        QVERIFY(script->IsWordWrap());
        QVERIFY(gui.Frame().QueryCommand(ID_WORD_WRAP).checked);
        QCOMPARE(script->GetText().size(), text.size() + 1);
        QCOMPARE(script->font(), font);
        QVERIFY(!script->document()->isUndoAvailable());
        QCOMPARE(script->textCursor().position(), 0);
        QVERIFY(!doc->IsModified());

        const std::string iniBefore = gui.IniText();
        gui.App().ExitInstance();
        const std::string iniAfter = gui.IniText();
        QVERIFY(iniAfter.find("WordWrap=1") != std::string::npos);
        QVERIFY(iniAfter.find("TabStops=") == std::string::npos);
        QCOMPARE(iniAfter.find("[Font]") != std::string::npos, iniBefore.find("[Font]") != std::string::npos);
        // Nothing changed since: nothing more is written.
        gui.App().ExitInstance();
        QCOMPARE(gui.IniText(), iniAfter);
        CScriptViewSettings::Instance().SetWordWrap(false);
        CScriptViewSettings::Instance().Save(AppProfile());
    }

    void DisplayFontIsKeptInTheSettingsFile()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("font.tvs"), ExampleScore()));
        gui.Command(ID_FILE_SAVE);
        CTLV95View* script = gui.Script(doc);
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPixelSize(15);
        QVERIFY(script->ChooseDisplayFont(chosen));
        QCOMPARE(script->font().pixelSize(), 15);
        // A font is no change of the text.
        QVERIFY(!doc->IsModified());
        gui.App().ExitInstance();
        const std::string ini = gui.IniText();
        QVERIFY(ini.find("[Font]") != std::string::npos);
        QVERIFY(ini.find("Height=-15") != std::string::npos);
        QVERIFY(ini.find("FaceName=DejaVu Sans Mono") != std::string::npos);
        // The next start shows it again.
        CScriptViewSettings::Instance().Load(CProfile(gui.Folder().toStdString() + "/TLV32.INI"));
        QCOMPARE(CScriptViewSettings::Instance().DisplayFont().faceName, std::string("DejaVu Sans Mono"));
        CScriptViewSettings::Instance().SetDisplayFont(CViewFontDesc());
        CScriptViewSettings::Instance().Save(AppProfile());
    }

    void TabStopDialogTakesOneToSixteen()
    {
        CGuiApp gui;
        CTLV95View* script = gui.Script(gui.New());
        CSetTabStops dialog(8, script);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Tab Stops"));
        QCOMPARE(dialog.Field()->text(), QStringLiteral("8"));
        for (const char* bad : {"17", "0", "x"}) {
            gui.messages.Clear();
            dialog.Field()->setText(QString::fromLatin1(bad));
            dialog.accept();
            QCOMPARE(dialog.result(), 0);
            QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
            QCOMPARE(gui.messages.Messages()[0].text, std::string("Please enter an integer between 1 and 16."));
        }
        dialog.Field()->setText(QStringLiteral("4"));
        dialog.accept();
        QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
        script->ChooseTabStops(dialog.TabStops());
        QCOMPARE(CScriptViewSettings::Instance().TabStops(), 16);
        QCOMPARE(qRound(script->tabStopDistance()), qRound(16 * script->fontMetrics().averageCharWidth() / 4.0));
        CScriptViewSettings::Instance().SetTabStops(DEFAULT_TAB_STOPS);
    }

    // The buffer takes no more than its limit from typing or pasting.
    void TypingStopsAtTheLimit()
    {
        CGuiApp gui;
        const std::string full = LargeScore(0xFFFFF);
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("full.tvs"), full));
        QVERIFY(doc);
        CTLV95View* script = gui.Script(doc);
        const long long size = script->ByteCount();
        QVERIFY(size >= 0xFFFFF);
        script->setFocus();
        QTest::keyClicks(script, QStringLiteral("abc"));
        QCOMPARE(script->ByteCount(), size);
    }
};

TLV_GUI_TEST(ScriptViewTest)
#include "script_view_test.moc"
