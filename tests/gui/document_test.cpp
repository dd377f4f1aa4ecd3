// The score document: the names Save writes under, the close prompt, the size limit, the tune
// folder, and what opening older, empty and current scores does to their text.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/save_naming.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "model/version_header.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "support/paths.h"

namespace {

const std::string ILLEGAL_PREFIX = "Illegal file name, \"";

std::string NewTitleLine(const std::string& title)
{
    return "\"" + title + "\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)";
}

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT

private slots:
    void ExtensionRules()
    {
        struct CCase {
            const char* path;
            const char* name;
            bool changed;
        };
        const CCase cases[] = {
            {"/t/reel.txt", "/t/reel.tvs", true},
            {"/t/reel.TVS", "/t/reel.TVS", false},
            {"/t/reel", "/t/reel.tvs", true},
            {"/t/a.b.c", "/t/a.b.tvs", true},
            {"/t/my.tunes/reel", "/t/my.tunes/reel.tvs", true},
        };
        for (const CCase& c : cases) {
            const CSaveCandidate candidate = WithTvsExtension(QString::fromLatin1(c.path));
            QCOMPARE(candidate.name, QString::fromLatin1(c.name));
            QCOMPARE(candidate.changed, c.changed);
        }
        QCOMPARE(UntitledProposal(QStringLiteral("Lament for the Hills"), QStringLiteral("Tune1")),
                 QStringLiteral("Lament for the Hills.tvs"));
        QCOMPARE(UntitledProposal(QString(), QStringLiteral("Tune1")), QStringLiteral("Tune1.tvs"));
        QCOMPARE(UntitledProposal(QStringLiteral("My.tvs Tune"), QStringLiteral("Tune1")),
                 QStringLiteral("My.tvs Tune"));
    }

    // Quick save by the extension of the opened file: a proper .tvs name is written at once, any other
    // goes to the dialog with the extension corrected.
    void QuickSaveByExtension()
    {
        struct CCase {
            const char* file;
            const char* proposed;  // nullptr: written without a dialog
        };
        const CCase cases[] = {{"reel.txt", "reel.tvs"}, {"reel.TVS", nullptr}, {"reel", "reel.tvs"}};
        for (const CCase& c : cases) {
            CGuiApp gui;
            const QString path = gui.WriteScratch(QString::fromLatin1(c.file), ExampleScore());
            CTLV95Doc* doc = gui.Open(path);
            QVERIFY(doc);
            const std::string text = gui.Script(doc)->GetText();
            const QString chosen = gui.Scratch(QStringLiteral("chosen.tvs"));
            gui.dialogs.answers = {chosen};
            gui.Command(ID_FILE_SAVE);
            if (!c.proposed) {
                QVERIFY(gui.dialogs.asked.empty());
                QCOMPARE(ReadFileBytes(path.toStdString()), text);
                QCOMPARE(doc->GetPathName(), path);
            } else {
                QCOMPARE(gui.dialogs.asked.size(), std::size_t{1});
                QCOMPARE(gui.dialogs.asked[0].caption, QStringLiteral("Save As"));
                QCOMPARE(gui.dialogs.asked[0].initialName, gui.Scratch(QString::fromLatin1(c.proposed)));
                QCOMPARE(ReadFileBytes(chosen.toStdString()), text);
                QCOMPARE(doc->GetPathName(), chosen);
                QCOMPARE(doc->GetTitle(), QStringLiteral("chosen.tvs"));
            }
            QVERIFY(!doc->IsModified());
        }
    }

    void SaveAsShowsTheNameUnchanged()
    {
        CGuiApp gui;
        const QString path = gui.WriteScratch(QStringLiteral("reel.txt"), ExampleScore());
        CTLV95Doc* doc = gui.Open(path);
        gui.dialogs.answers = {std::nullopt};
        gui.Command(ID_FILE_SAVE_AS);
        QCOMPARE(gui.dialogs.asked.size(), std::size_t{1});
        QCOMPARE(gui.dialogs.asked[0].initialName, path);
        // Cancel is the user's choice: no message, nothing written.
        QVERIFY(gui.messages.Messages().empty());
        QVERIFY(doc->GetPathName() == path);
        QCOMPARE(QDir(gui.Scratch(QString())).entryList(QDir::Files), QStringList{QStringLiteral("reel.txt")});
    }

    // A name typed without an extension gets .tvs, as the system's dialogs add it; the next Save
    // writes it at once.
    void NameWithoutExtension()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("reel.tvs"), ExampleScore()));
        const QString bare = gui.Scratch(QStringLiteral("bare"));
        gui.dialogs.answers = {bare};
        gui.Command(ID_FILE_SAVE_AS);
        QVERIFY(!QFile::exists(bare));
        QVERIFY(QFile::exists(bare + QStringLiteral(".tvs")));
        QCOMPARE(doc->GetPathName(), bare + QStringLiteral(".tvs"));
        QCOMPARE(doc->GetTitle(), QStringLiteral("bare.tvs"));
        gui.Script(doc)->ReplaceSel("x");
        gui.Command(ID_FILE_SAVE);
        QCOMPARE(gui.dialogs.asked.size(), std::size_t{1});
        QCOMPARE(ReadFileBytes((bare + QStringLiteral(".tvs")).toStdString()), gui.Script(doc)->GetText());
    }

    // A folder that does not exist is refused in the dialog, which asks again; nothing is written.
    void SaveAsRefusesAMissingFolder()
    {
        CGuiApp gui;
        const QString path = gui.WriteScratch(QStringLiteral("reel.tvs"), ExampleScore());
        CTLV95Doc* doc = gui.Open(path);
        const QString missing = gui.Scratch(QStringLiteral("nowhere/reel.tvs"));
        const QString good = gui.Scratch(QStringLiteral("elsewhere.tvs"));
        gui.dialogs.answers = {missing, good};
        gui.Command(ID_FILE_SAVE_AS);
        QCOMPARE(gui.dialogs.asked.size(), std::size_t{2});
        QCOMPARE(gui.dialogs.asked[1].initialName, missing);
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
        QVERIFY(gui.messages.Messages()[0].text.find("does not exist") != std::string::npos);
        QVERIFY(!QFileInfo::exists(gui.Scratch(QStringLiteral("nowhere"))));
        QCOMPARE(doc->GetPathName(), good);
        // Cancel after the refusal leaves everything as it was.
        gui.messages.Clear();
        gui.dialogs.answers = {missing, std::nullopt};
        gui.Command(ID_FILE_SAVE_AS);
        QCOMPARE(doc->GetPathName(), good);
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
    }

    // A text grown past the size a score opens at is saved only when the user agrees; Cancel keeps the
    // text in the window and the file as it was.
    void OversizedSaveAsks()
    {
        CGuiApp gui;
        const QString path = gui.WriteScratch(QStringLiteral("big.tvs"), LargeScore(0xFFFFF - 40));
        CTLV95Doc* doc = gui.Open(path);
        QVERIFY(doc);
        const std::string before = ReadFileBytes(path.toStdString());
        CTLV95View* script = gui.Script(doc);
        script->SetSel(0, 0);
        script->ReplaceSel(std::string(100, ' '));
        const std::string grown = script->GetText();
        QVERIFY(grown.size() > 0xFFFFF);
        QString asked;
        AnswerNextBox(QMessageBox::Cancel, &asked);
        gui.Command(ID_FILE_SAVE);
        QVERIFY(asked.contains(QStringLiteral("%L1").arg(static_cast<qlonglong>(grown.size()))));
        QVERIFY(asked.contains(QStringLiteral("%L1").arg(0xFFFFF)));
        QCOMPARE(ReadFileBytes(path.toStdString()), before);
        QCOMPARE(script->GetText(), grown);
        QVERIFY(doc->IsModified());
        AnswerNextBox(QMessageBox::Save);
        gui.Command(ID_FILE_SAVE);
        QCOMPARE(ReadFileBytes(path.toStdString()), grown);
        QVERIFY(!doc->IsModified());
    }

    // An untitled score is offered its first tune's title; a title no file can be named after is
    // refused with the message.
    void UntitledScoreNames()
    {
        struct CCase {
            const char* title;     // nullptr: the default tune as New makes it
            const char* proposal;  // what the dialog is offered
            bool refusedBeforeDialog;
        };
        const CCase cases[] = {
            {nullptr, "Title.tvs", false},         {"Lament for the Hills", "Lament for the Hills.tvs", false},
            {"My.tvs Tune", "My.tvs Tune", false}, {"", "Tune1.tvs", false},
            {"AC/DC", "AC/DC.tvs", true},          {"Why?", "Why?.tvs", true},
        };
        for (const CCase& c : cases) {
            CGuiApp gui;
            CTLV95Doc* doc = gui.New();
            QVERIFY(doc);
            QCOMPARE(doc->GetTitle(), QStringLiteral("Tune1"));
            QVERIFY(doc->IsModified());
            CTLV95View* script = gui.Script(doc);
            if (c.title) {
                const std::string text = script->GetText();
                const std::string standard = NewTitleLine("Title");
                const std::size_t at = text.find(standard);
                QVERIFY(at != std::string::npos);
                script->SetSel(at, at + standard.size());
                script->ReplaceSel(NewTitleLine(c.title));
                gui.Command(ID_REFRESH_MUSIC);
            }
            const QString target = gui.Scratch(QStringLiteral("saved.tvs"));
            gui.dialogs.answers = {target};
            gui.messages.Clear();
            gui.Command(ID_FILE_SAVE);
            if (c.refusedBeforeDialog) {
                QVERIFY(gui.dialogs.asked.empty());
                QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
                QCOMPARE(
                    gui.messages.Messages()[0].text,
                    ILLEGAL_PREFIX + c.proposal + "\".\nPlease change the title name or copy the tune to a new file.");
                QVERIFY(!QFile::exists(target));
                QVERIFY(doc->IsModified());
                QCOMPARE(doc->GetTitle(), QStringLiteral("Tune1"));
            } else {
                QCOMPARE(gui.dialogs.asked.size(), std::size_t{1});
                QCOMPARE(gui.dialogs.asked[0].initialName, QString::fromLatin1(c.proposal));
                QVERIFY(QFile::exists(target));
                QVERIFY(!doc->IsModified());
            }
        }
    }

    // A failed save leaves the file as it was and the document modified.
    void FailedSaveKeepsThePreviousFile()
    {
        CGuiApp gui;
        const QString path = gui.WriteScratch(QStringLiteral("keep.tvs"), ExampleScore());
        CTLV95Doc* doc = gui.Open(path);
        const std::string before = ReadFileBytes(path.toStdString());
        gui.Script(doc)->SetSel(0, 0);
        gui.Script(doc)->ReplaceSel("changed ");
        // A folder standing where the new file's name is cannot be replaced by a file.
        const QString blocked = gui.Scratch(QStringLiteral("blocked.tvs"));
        QDir().mkpath(blocked);
        gui.dialogs.answers = {blocked};
        gui.Command(ID_FILE_SAVE_AS);
        // The message names the file and the system's reason.
        const std::string failure = gui.messages.Messages().back().text;
        QVERIFY(failure.rfind("Failed to save document.\n\n" + blocked.toStdString() + "\n", 0) == 0);
        QVERIFY(failure.size() > std::string("Failed to save document.\n\n\n").size() + blocked.size());
        QVERIFY(QFileInfo(blocked).isDir());
        QVERIFY(doc->IsModified());
        QCOMPARE(doc->GetPathName(), path);
        QCOMPARE(ReadFileBytes(path.toStdString()), before);
        // Saving over the file itself replaces it whole and leaves nothing else behind.
        gui.Command(ID_FILE_SAVE);
        QCOMPARE(ReadFileBytes(path.toStdString()), gui.Script(doc)->GetText());
        const QStringList left = QDir(gui.Scratch(QString())).entryList(QDir::Files);
        QCOMPARE(left, QStringList{QStringLiteral("keep.tvs")});
    }

    void SizeLimit()
    {
        CGuiApp gui;
        const QString over = gui.WriteScratch(QStringLiteral("over.tvs"), LargeScore(0x100000));
        QVERIFY(!gui.Open(over));
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
        QCOMPARE(gui.messages.Messages()[0].text, std::string("The file is too large to open."));
        QVERIFY(gui.App().Documents().empty());
        QVERIFY(!gui.Frame().ShowsDocumentMenus());
        // A file that cannot be read says which and why.
        gui.messages.Clear();
        QVERIFY(!gui.Open(gui.Scratch(QStringLiteral("absent.tvs"))));
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
        const std::string failure = gui.messages.Messages()[0].text;
        QVERIFY(failure.rfind("Failed to open document.\n\n" + gui.Scratch(QStringLiteral("absent.tvs")).toStdString(),
                              0) == 0);
        QVERIFY(failure.find("No such file") != std::string::npos);

        const QString limit = gui.WriteScratch(QStringLiteral("limit.tvs"), LargeScore(0xFFFFF));
        CTLV95Doc* doc = gui.Open(limit);
        QVERIFY(doc);
        QVERIFY(!gui.Music(doc)->ScreenTunes().empty());
    }

    // Closing a modified score always asks; Cancel keeps it, No discards it, Yes saves it.
    void ClosePrompt()
    {
        CGuiApp gui;
        const QString path = gui.WriteScratch(QStringLiteral("close.tvs"), ExampleScore());
        CTLV95Doc* doc = gui.Open(path);
        gui.Command(ID_FILE_SAVE);
        gui.Script(doc)->SetSel(0, 0);
        gui.Script(doc)->ReplaceSel("x");
        const std::string edited = gui.Script(doc)->GetText();
        QString asked;
        QString caption;
        AnswerNextBox(QMessageBox::Cancel, &asked, &caption);
        gui.Command(ID_FILE_CLOSE);
        QCOMPARE(asked, QStringLiteral("Save changes to close.tvs?"));
        QCOMPARE(caption, QStringLiteral("Tolvane"));
        QCOMPARE(gui.App().Documents().size(), std::size_t{1});

        AnswerNextBox(QMessageBox::Yes);
        gui.Command(ID_FILE_CLOSE);
        QVERIFY(gui.App().Documents().empty());
        QCOMPARE(ReadFileBytes(path.toStdString()), edited);

        // A new score is modified from the start: closing the main window asks too, and No discards.
        CTLV95Doc* fresh = gui.New();
        QVERIFY(fresh->IsModified());
        asked.clear();
        AnswerNextBox(QMessageBox::Cancel, &asked);
        QVERIFY(!gui.Frame().close());
        QCOMPARE(asked, QStringLiteral("Save changes to Tune1?"));
        QCOMPARE(gui.App().Documents().size(), std::size_t{1});
        AnswerNextBox(QMessageBox::No);
        gui.Child(fresh)->close();
        gui.Settle();
        QVERIFY(gui.App().Documents().empty());
    }

    void TuneFolderFollowsOpen()
    {
        CGuiApp gui;
        const QString first = gui.WriteScratch(QStringLiteral("one/a.tvs"), ExampleScore());
        const QString second = gui.WriteScratch(QStringLiteral("one/b.tvs"), ExampleScore());
        const QString other = gui.WriteScratch(QStringLiteral("two/c.tvs"), ExampleScore());
        gui.Open(first);
        const QString folder = gui.Scratch(QStringLiteral("one/"));
        QVERIFY(gui.IniText().find("TuneLocation=" + folder.toStdString()) != std::string::npos);
        const std::string afterFirst = gui.IniText();
        gui.Open(second);
        QCOMPARE(gui.IniText(), afterFirst);
        gui.Open(other);
        QVERIFY(gui.IniText().find("TuneLocation=" + gui.Scratch(QStringLiteral("two/")).toStdString()) !=
                std::string::npos);
        // File Open starts in it.
        gui.dialogs.answers = {std::nullopt};
        gui.Command(ID_FILE_OPEN);
        QCOMPARE(QDir(gui.dialogs.asked.back().initialName), QDir(gui.Scratch(QStringLiteral("two"))));
    }

    // The script view, edited by the first update, ends up with the very text the headless music view
    // makes of the same file in a plain buffer.
    void FirstUpdateEditsLikeThePlainBuffer()
    {
        CGuiApp gui;
        std::string older = ExampleScore();
        older = older.substr(older.find("\r\n") + 2);
        for (const auto& [name, input] : {std::pair{"example.tvs", ExampleScore()}, std::pair{"older.tvs", older},
                                          std::pair{"empty.tvs", std::string()}}) {
            CTLV95Doc* doc = gui.Open(gui.WriteScratch(QString::fromLatin1(name), input));
            QVERIFY(doc);
            CQtSurface surface(nullptr);
            const std::string expected = NormalizeScoreText(input, false, surface, name);
            QCOMPARE(gui.Script(doc)->GetText(), expected);
        }
    }

    // What the first update does to the text of an older, an empty and a current score.
    void OpeningOlderEmptyAndCurrentScores()
    {
        CGuiApp gui;
        const std::string current =
            gui.Script(gui.Open(gui.WriteScratch(QStringLiteral("norm.tvs"), ExampleScore())))->GetText();
        gui.Command(ID_FILE_SAVE);

        CGuiApp again;
        CTLV95Doc* doc = again.Open(again.WriteScratch(QStringLiteral("current.tvs"), current));
        QVERIFY(!doc->IsModified());
        QCOMPARE(again.Script(doc)->GetText(), current);
        QVERIFY(again.messages.Messages().empty());

        std::string older = current.substr(current.find("\r\n") + 2);
        const std::string expanded = "& sharpf sharpc";
        for (std::size_t at = older.find(expanded); at != std::string::npos; at = older.find(expanded, at + 1)) {
            older.erase(at + 1, expanded.size() - 1);
        }
        CTLV95Doc* old = again.Open(again.WriteScratch(QStringLiteral("old.tvs"), older));
        QCOMPARE(again.messages.Messages().size(), std::size_t{1});
        QCOMPARE(again.messages.Messages()[0].text, std::string("old.tvs will be converted to the new file format."));
        QVERIFY(old->IsModified());
        const std::string converted = again.Script(old)->GetText();
        QVERIFY(converted.rfind("Tolvane:1.0\r\n", 0) == 0);
        QVERIFY(converted.find("& sharpf sharpc 2_4") != std::string::npos);

        CTLV95Doc* empty = again.Open(again.WriteScratch(QStringLiteral("empty.tvs"), std::string()));
        QVERIFY(empty->IsModified());
        const std::string filled = again.Script(empty)->GetText();
        QVERIFY(filled.rfind("Tolvane:1.0\r\n", 0) == 0);
        QVERIFY(filled.find("FontSizes") != std::string::npos);
    }

    // The largest older score of bare texts opens, is converted and laid out in one go, with the text
    // the command line makes of it.
    void OpeningTheLargestOlderScoreOfBareTexts()
    {
        CGuiApp gui;
        std::string older;
        while (older.size() + 5 <= 1048575) {
            older += "\"x\"\r\n";
        }
        const QString path = gui.WriteScratch(QStringLiteral("bare.tvs"), older);
        QElapsedTimer timer;
        timer.start();
        CTLV95Doc* doc = gui.Open(path);
        const qint64 openMs = timer.elapsed();
        QVERIFY(doc);
        qInfo("opening and converting %zu bytes of bare texts: %lld ms", older.size(), static_cast<long long>(openMs));
        CQtSurface surface(nullptr);
        QCOMPARE(gui.Script(doc)->GetText(), NormalizeScoreText(older, false, surface, "bare.tvs"));
    }
};

TLV_GUI_TEST(DocumentTest)
#include "document_test.moc"
