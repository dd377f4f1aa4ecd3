// Save As Image: the proposed name, the file dialog's type list, the picture kinds, and the progress
// window with its Cancel, which leaves an earlier picture of that name as it was.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/app_ids.h"
#include "app/image_file_dlg.h"
#include "app/music_view.h"
#include "app/save_progress_window.h"
#include "app/main_frame.h"
#include "app/tlv95_doc.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "platform/profile.h"
#include "support/paths.h"

namespace {

// Clicks Cancel of the progress window as soon as it shows; stops after a few seconds at most.
void CancelProgressWhenShown()
{
    auto* timer = new QTimer;
    auto* tries = new int(0);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<CSaveProgressWindow*>(widget);
            if (window && window->isVisible()) {
                window->CancelButton()->click();
                timer->stop();
                timer->deleteLater();
                delete tries;
                return;
            }
        }
        if (++*tries > 100000) {
            timer->stop();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start();
}

}  // namespace

class ImageExportTest : public QObject {
    Q_OBJECT

private slots:
    void Names()
    {
        QCOMPARE(CImageFileDlg::ProposedName(QStringLiteral("reel.tvs")), QStringLiteral("reel.pcx"));
        QCOMPARE(CImageFileDlg::ProposedName(QStringLiteral("Tune1")), QStringLiteral("Tune1.pcx"));
        QCOMPARE(CImageFileDlg::ProposedName(QStringLiteral("a.b.tvs")), QStringLiteral("a.pcx"));
        struct CCase {
            const char* name;
            const char* filter;
            const char* shown;
        };
        const CCase cases[] = {
            {"reel.pcx", "Bitmap Files (*.bmp)", "reel.bmp"},  {"reel.bmp", "PCX Files (*.pcx)", "reel.pcx"},
            {"reel", "PNG Pictures (*.png)", "reel.png"},      {"reel.pcx", "SVG Drawings (*.svg)", "reel.svg"},
            {"reel.pcx", "PDF Documents (*.pdf)", "reel.pdf"}, {"reel.pcx", "All Files (*.*)", "reel.pcx"},
        };
        for (const CCase& c : cases) {
            QCOMPARE(CImageFileDlg::NameForFilter(QString::fromLatin1(c.name), QString::fromLatin1(c.filter)),
                     QString::fromLatin1(c.shown));
        }
    }

    // Picking another type in the list changes the name field's extension.
    void DialogTypeSwitch()
    {
        CGuiApp gui;
        CImageFileDlg dialog(&gui.Frame(), gui.Scratch(QString()), QStringLiteral("reel.pcx"));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save As Image"));
        QCOMPARE(dialog.NameFieldText(), QStringLiteral("reel.pcx"));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->itemText(0), QStringLiteral("PCX Files (*.pcx)"));
        QCOMPARE(types->itemText(1), QStringLiteral("Bitmap Files (*.bmp)"));
        // What a choice in the list sends.
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->itemText(1));
        QCOMPARE(dialog.NameFieldText(), QStringLiteral("reel.bmp"));
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("bmp"));
        types->setCurrentIndex(2);
        emit types->activated(2);
        emit types->textActivated(types->itemText(2));
        QCOMPARE(dialog.NameFieldText(), QStringLiteral("reel.png"));
        dialog.reject();
    }

    // The dialog starts in the score's folder on the proposed name; the name's extension picks the
    // kind of picture, and an unknown one is a PCX.
    void WritesTheKindTheNameAsks()
    {
        CGuiApp gui;
        const QString score = gui.WriteScratch(QStringLiteral("pics/reel.tvs"), ExampleScore());
        CTLV95Doc* doc = gui.Open(score);
        QVERIFY(doc);
        struct CCase {
            const char* name;
            const char* magic;
        };
        const CCase cases[] = {{"a.pcx", "\x0a\x05\x01\x01"}, {"b.BMP", "BM"},    {"c.gif", "\x0a\x05\x01\x01"},
                               {"d.png", "\x89PNG"},          {"e.svg", "<?xml"}, {"f.pdf", "%PDF"}};
        for (const CCase& c : cases) {
            const QString target = gui.Scratch(QStringLiteral("pics/") + QString::fromLatin1(c.name));
            gui.dialogs.answers = {target};
            gui.Command(ID_FILE_SAVE_AS_IMAGE);
            const std::string bytes = ReadFileBytes(target.toStdString());
            QVERIFY2(bytes.rfind(c.magic, 0) == 0, c.name);
        }
        QCOMPARE(gui.dialogs.asked.front().caption, QStringLiteral("Save As Image"));
        QCOMPARE(gui.dialogs.asked.front().initialName, QStringLiteral("reel.pcx"));
        QCOMPARE(QDir(gui.dialogs.folders.front()), QDir(gui.Scratch(QStringLiteral("pics"))));
        // The progress window kept its place.
        QVERIFY(gui.IniText().find("\r\nX=") != std::string::npos);
        QVERIFY(gui.messages.Messages().empty());
        // Cancel in the file dialog writes nothing.
        const QStringList before = QDir(gui.Scratch(QStringLiteral("pics"))).entryList(QDir::Files);
        gui.dialogs.answers = {std::nullopt};
        gui.Command(ID_FILE_SAVE_AS_IMAGE);
        QCOMPARE(QDir(gui.Scratch(QStringLiteral("pics"))).entryList(QDir::Files), before);
    }

    // Cancel in the progress window: "Saving Cancelled", and the picture that was there stays whole;
    // nothing half-written is left beside it.
    void CancelKeepsTheEarlierPicture()
    {
        for (const char* name : {"old.pcx", "old.bmp"}) {
            CGuiApp gui;
            CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("reel.tvs"), ExampleScore()));
            QVERIFY(doc);
            const QString target = gui.WriteScratch(QString::fromLatin1(name), "an earlier picture");
            gui.dialogs.answers = {target};
            CancelProgressWhenShown();
            gui.Command(ID_FILE_SAVE_AS_IMAGE);
            QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
            QCOMPARE(gui.messages.Messages()[0].text, std::string("Saving Cancelled"));
            QCOMPARE(ReadFileBytes(target.toStdString()), std::string("an earlier picture"));
            QCOMPARE(QDir(gui.Scratch(QString())).entryList(QDir::Files),
                     (QStringList{QString::fromLatin1(name), QStringLiteral("reel.tvs")}));
        }
    }

    // A picture that cannot be written says so and leaves the earlier file.
    void FailedWriteSaysSo()
    {
        CGuiApp gui;
        gui.Open(gui.WriteScratch(QStringLiteral("reel.tvs"), ExampleScore()));
        gui.dialogs.answers = {gui.Scratch(QStringLiteral("missing/folder/x.pcx"))};
        gui.Command(ID_FILE_SAVE_AS_IMAGE);
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
        QVERIFY(gui.messages.Messages()[0].text.rfind("The picture could not be saved.", 0) == 0);
    }

    // The caption counts the percentage; Esc cancels while the pump watches for it; a remembered place
    // off the screen centres the window.
    void ProgressWindow()
    {
        CGuiApp gui;
        WriteProfileInt("Settings", "X", 100000);
        WriteProfileInt("Settings", "Y", 10);
        CSaveProgressWindow window(&gui.Frame());
        QCOMPARE(window.windowTitle(), QStringLiteral("Progress"));
        QCOMPARE(window.CancelButton()->text(), QStringLiteral(" Cancel "));
        window.Create("Saving Progress");
        window.SetRange(0, 200, 1);
        window.SetText("Saving \"a%d.pcx\"");
        QCOMPARE(window.Text(), QStringLiteral("Saving \"a%d.pcx\""));
        for (int i = 0; i < 84; ++i) {
            window.StepIt();
        }
        QCOMPARE(window.windowTitle(), QStringLiteral("Saving Progress [42%]"));
        QVERIFY(window.pos().x() < 100000);
        QVERIFY(!window.Cancelled());
        QKeyEvent* esc = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::postEvent(&gui.Frame(), esc);
        window.PeekAndPump(true);
        QVERIFY(window.Cancelled());
        QVERIFY(!window.isVisible());
        window.Destroy();
        QCOMPARE(GetProfileInt("Settings", "X", -1), window.pos().x());
    }
};

TLV_GUI_TEST(ImageExportTest)
#include "image_export_test.moc"
