// Printing the script: the header and footer dialog, Print Preview, and which print Ctrl+P gives in
// the script view before and after the music has been previewed from there.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

#include "app/app_ids.h"
#include "app/app_printer.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/script_page_setup_dlg.h"
#include "app/posted_command.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "recovery_child.h"
#include "support/paths.h"
#include "support/run_command.h"

namespace {

// Records the commands posted to a view; the music prints are taken out of the queue so that no
// print dialog or preview waits for an answer.
class CPostedSpy : public QObject {
public:
    explicit CPostedSpy(QObject* target) { target->installEventFilter(this); }
    std::vector<int> ids;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (static_cast<int>(event->type()) != WM_POSTED_COMMAND) {
            return false;
        }
        const int id = static_cast<CPostedCommand*>(event)->Id();
        ids.push_back(id);
        return id == ID_PRINT_MUSIC || id == ID_PRINT_PREVIEW_MUSIC;
    }
};

// The print dialog's answer: OK, with the pages going into a PDF file.
QString g_printTo;
int g_printDialogs = 0;
bool PrintToFile(QPrinter& printer, QWidget* /*parent*/)
{
    ++g_printDialogs;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_printTo);
    return true;
}

// Puts the page setup back as a fresh program has it.
struct CPageSetupReset {
    ~CPageSetupReset() { CScriptPageSetupValues::Instance() = CScriptPageSetupValues{}; }
};

}  // namespace

class ScriptPrintTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog shows the page setup object, OK stores all four values unchecked, Cancel none; Esc opens it.
    void HeaderAndFooterDialogWritesItsValues()
    {
        const CPageSetupReset reset;
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("reel.tvs"), ExampleScore()));
        QVERIFY(doc);
        CTLV95View* script = gui.Script(doc);
        script->setFocus();

        bool shown = false;
        ActOnNextDialog<CScriptPageSetupDlg>([&shown](CScriptPageSetupDlg* dialog) {
            shown = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Page Setup"));
            QCOMPARE(dialog->HeaderField()->text(), QString());
            // Neither time is chosen in a fresh program.
            QCOMPARE(dialog->HeaderTime()->checkedId(), -1);
            QCOMPARE(dialog->FooterTime()->checkedId(), -1);
            QStringList labels;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                labels << label->text();
            }
            QVERIFY(labels.contains(QStringLiteral("&Header:")));
            QVERIFY(labels.contains(QStringLiteral("&Footer:")));
            QCOMPARE(dialog->HeaderTime()->button(TIME_CHOICE_FILE)->text(), QStringLiteral("File Time"));
            QCOMPARE(dialog->FooterTime()->button(TIME_CHOICE_SYSTEM)->text(), QStringLiteral("System Time"));
            dialog->HeaderField()->setText(QStringLiteral("Page &p of &f printed %d.%m.%Y"));
            dialog->FooterField()->setText(QStringLiteral("%Q&&&"));
            dialog->HeaderTime()->button(TIME_CHOICE_SYSTEM)->click();
            dialog->FooterTime()->button(TIME_CHOICE_FILE)->click();
            dialog->accept();
        });
        gui.Frame().UpdateCommandUI();
        QTest::keyClick(script, Qt::Key_Escape);
        gui.Settle();
        QVERIFY(shown);
        const CScriptPageSetupValues& values = CScriptPageSetupValues::Instance();
        QCOMPARE(values.headerTemplate, std::string("Page &p of &f printed %d.%m.%Y"));
        QCOMPARE(values.footerTemplate, std::string("%Q&&&"));
        QCOMPARE(values.headerTimeChoice, TIME_CHOICE_SYSTEM);
        QCOMPARE(values.footerTimeChoice, TIME_CHOICE_FILE);

        // Cancel keeps them, whatever was typed; the music view passes the command on to the script.
        ActOnNextDialog<CScriptPageSetupDlg>([](CScriptPageSetupDlg* dialog) {
            QCOMPARE(dialog->FooterField()->text(), QStringLiteral("%Q&&&"));
            QCOMPARE(dialog->FooterTime()->checkedId(), TIME_CHOICE_FILE);
            dialog->HeaderField()->setText(QStringLiteral("changed"));
            dialog->reject();
        });
        gui.Music(doc)->OnCommand(ID_SCRIPT_PAGE_SETUP);
        gui.Settle();
        QCOMPARE(values.headerTemplate, std::string("Page &p of &f printed %d.%m.%Y"));
    }

    // Ctrl+P in the script prints the script, by way of the music view, until the music has been
    // previewed from the script; from then on it prints the music.
    void CtrlPFollowsTheMusicPreview()
    {
        if (!HaveTool("pdftotext")) {
            QSKIP("pdftotext is missing");
        }
        const CPageSetupReset reset;
        CScriptPageSetupValues::Instance().headerTemplate = "Page &p of &f";
        CScriptPageSetupValues::Instance().footerTemplate = "Printed in %Y";
        CGuiApp gui;
        const QString path = gui.WriteScratch(QStringLiteral("reel.tvs"), ExampleScore());
        CTLV95Doc* doc = gui.Open(path);
        QVERIFY(doc);
        CTLV95View* script = gui.Script(doc);
        CPostedSpy musicSpy(gui.Music(doc));
        g_printTo = gui.Scratch(QStringLiteral("script.pdf"));
        g_printDialogs = 0;
        SetPrintDialogRunner(&PrintToFile);

        script->setFocus();
        gui.Frame().UpdateCommandUI();
        QVERIFY(gui.Frame().Action(ID_FILE_PRINT)->isEnabled());
        QTest::keyClick(script, Qt::Key_P, Qt::ControlModifier);
        gui.Settle();
        QCOMPARE(musicSpy.ids, std::vector<int>{ID_PRINT_SCRIPT});
        QCOMPARE(g_printDialogs, 1);
        const CCommandResult text = RunCommand("pdftotext '" + g_printTo.toStdString() + "' -");
        QVERIFY2(text.out.find("Page 1 of " + path.toStdString()) != std::string::npos, text.out.c_str());
        QVERIFY(text.out.find("Printed in 20") != std::string::npos);
        QVERIFY(text.out.find("\"The Heather Road\"") != std::string::npos);

        // Preview of the music given in the script view: from now on Ctrl+P prints the music.
        musicSpy.ids.clear();
        gui.Command(ID_PRINT_PREVIEW_MUSIC);
        QVERIFY(doc->IsPreviewMusic());
        QTest::keyClick(script, Qt::Key_P, Qt::ControlModifier);
        gui.Settle();
        QCOMPARE(musicSpy.ids, (std::vector<int>{ID_PRINT_PREVIEW_MUSIC, ID_PRINT_MUSIC}));
        QCOMPARE(g_printDialogs, 1);
        SetPrintDialogRunner(nullptr);
    }

    // Print Preview of the script opens on its pages, through the music view as well.
    void PrintPreviewShowsTheScript()
    {
        const CPageSetupReset reset;
        CGuiApp gui;
        std::string long_ = ExampleScore();
        for (int i = 0; i < 200; ++i) {
            long_ += "& LA_4 B_4 C_4 D_4 !t\r\n";
        }
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("long.tvs"), long_));
        QVERIFY(doc);
        gui.Script(doc)->setFocus();
        int pages = 0;
        const auto look = [&pages](QPrintPreviewDialog* preview) {
            if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) {
                pages = widget->pageCount();
            }
            preview->reject();
        };
        ActOnNextDialog<QPrintPreviewDialog>(look);
        gui.Command(ID_PRINT_PREVIEW_SCRIPT);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));

        const int first = pages;
        pages = 0;
        ActOnNextDialog<QPrintPreviewDialog>(look);
        gui.Music(doc)->OnCommand(ID_PRINT_PREVIEW_SCRIPT);
        gui.Settle();
        QCOMPARE(pages, first);
        // Previewing the script leaves Ctrl+P on the script.
        QVERIFY(!doc->IsPreviewMusic());
    }

    // tolvane --print and --print-to: the script on a printer, or in a PDF file; no printer is an error.
    void CommandLinePrint()
    {
        if (!HaveTool("pdftotext")) {
            QSKIP("pdftotext is missing");
        }
        CGuiApp gui;
        const QString folder = gui.Scratch(QStringLiteral("program"));
        QVERIFY(CopyDesktopProgram(folder));
        const std::string program = (folder + QStringLiteral("/tolvane")).toStdString();
        const std::string score = gui.WriteScratch(QStringLiteral("march.tvs"), ExampleScore()).toStdString();
        const std::string pdf = gui.Scratch(QStringLiteral("printed.pdf")).toStdString();
        const std::string run = "QT_QPA_PLATFORM=offscreen '" + program + "' ";
        const CCommandResult printed = RunCommand(run + "--print-to '" + pdf + "' '" + score + "'");
        QVERIFY2(printed.status == 0, printed.out.c_str());
        const CCommandResult text = RunCommand("pdftotext '" + pdf + "' -");
        QVERIFY2(text.out.find("\"The Heather Road\"") != std::string::npos, text.out.c_str());

        const CCommandResult missing = RunCommand(run + "--print-to 'No Such Printer' '" + score + "'");
        QVERIFY(missing.status != 0);
        QVERIFY2(missing.out.find("there is no printer named \"No Such Printer\"") != std::string::npos,
                 missing.out.c_str());
        const CCommandResult none = RunCommand(run + "--print '" + score + "'");
        if (QPrinterInfo::defaultPrinter().isNull()) {
            QVERIFY(none.status != 0);
            QVERIFY2(none.out.find("there is no default printer") != std::string::npos, none.out.c_str());
        }
        // A score that cannot be opened is a message on standard error, not a box waiting for a click.
        const CCommandResult unopened = RunCommand("timeout 60 env " + run + "--print-to '" + pdf + "' '" +
                                                   gui.Scratch(QStringLiteral("no/such.tvs")).toStdString() + "'");
        QVERIFY2(unopened.status != 0 && unopened.status != 124, unopened.out.c_str());
        QVERIFY2(unopened.out.find("Failed to open document.") != std::string::npos, unopened.out.c_str());
        const CCommandResult noScore = RunCommand(run + "--print");
        QVERIFY(noScore.status != 0);
        QVERIFY2(noScore.out.find("a print request needs a score") != std::string::npos, noScore.out.c_str());
    }
};

TLV_GUI_TEST(ScriptPrintTest)
#include "script_print_test.moc"
