// Crash recovery: the program, killed after an edit, offers the exact text back at its next start;
// a restored score is modified, under its own path, and only a Save writes that file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include "app/app_ids.h"
#include "app/recovery_dialog.h"
#include "app/recovery_store.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "recovery_child.h"
#include "support/paths.h"

namespace {

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void KilledProgramOffersItsTextBack()
    {
        CRecoveryChild child;
        QVERIFY(child.Ready());
        const std::string score = ExampleScore();
        const std::size_t at = score.find("dbc Cr_8");
        QString why;
        QVERIFY2(child.TypeAndKill(QStringLiteral("heather.tvs"), score, at, QStringLiteral("LAA_4 "), 0, why),
                 qPrintable(why));
        std::string expected = score;
        expected.insert(at, "LAA_4 ");
        const QString path = QFileInfo(child.ScorePath(QStringLiteral("heather.tvs"))).absoluteFilePath();

        qputenv("XDG_STATE_HOME", QFile::encodeName(child.StateHome()));
        const std::vector<CRecoveryEntry> left = CRecoveryStore::LeftBehind();
        QCOMPARE(left.size(), std::size_t{1});
        QVERIFY(left[0].text == expected);
        QCOMPARE(left[0].originalPath, path);

        // The next start offers it; Restore opens it modified under its path, the file untouched.
        ActOnNextDialog<CRecoveryDialog>([](CRecoveryDialog* dialog) {
            QCOMPARE(dialog->List()->count(), 1);
            dialog->Choose(CRecoveryDialog::EChoice::Restore);
        });
        CGuiApp gui(child.StateHome());
        QCOMPARE(gui.App().Documents().size(), std::size_t{1});
        CTLV95Doc* doc = gui.App().Documents().front().get();
        QVERIFY(doc->IsModified());
        QCOMPARE(doc->GetPathName(), path);
        QVERIFY(gui.Script(doc)->GetText() == expected);
        QVERIFY(ReadFileBytes(path.toStdString()) == score);

        gui.Command(ID_FILE_SAVE);
        QVERIFY(!doc->IsModified());
        QVERIFY(ReadFileBytes(path.toStdString()) == expected);
        QVERIFY(CRecoveryStore::LeftBehind().empty());
        QVERIFY(QDir(CRecoveryStore::Folder()).entryList({QStringLiteral("*.tvr")}, QDir::Files).isEmpty());
    }

    // Decide later keeps the copies for the next start; Discard removes them.
    void DecideLaterThenDiscard()
    {
        CRecoveryChild child;
        QVERIFY(child.Ready());
        QString why;
        QVERIFY2(child.TypeAndKill(QStringLiteral("t.tvs"), ExampleScore(), 0, QStringLiteral("x"), 0, why),
                 qPrintable(why));
        for (const auto choice : {CRecoveryDialog::EChoice::DecideLater, CRecoveryDialog::EChoice::Discard}) {
            ActOnNextDialog<CRecoveryDialog>([choice](CRecoveryDialog* dialog) { dialog->Choose(choice); });
            CGuiApp gui(child.StateHome());
            QVERIFY(gui.App().Documents().empty());
            QCOMPARE(CRecoveryStore::LeftBehind().size(),
                     std::size_t{choice == CRecoveryDialog::EChoice::DecideLater ? 1U : 0U});
        }
    }
};

}  // namespace

TLV_GUI_TEST(RecoveryTest)
#include "recovery_test.moc"
