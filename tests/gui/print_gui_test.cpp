// Printing the music from the program: Page Setup and what it writes into the score, the print
// preview on the music, and Print Direct on a PDF printer.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>

#include "app/app_ids.h"
#include "app/app_printer.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/page_setup_dlg.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "render/music_view_core.h"

namespace {

// Gives the score line that starts with keyword, from the keyword up to the next carriage return,
// or to the end of the text if there is none. Only the first match counts. An absent keyword gives
// an empty string, so a comparison with the expected line fails rather than throws.
std::string Line(const std::string& text, const std::string& keyword)
{
    const std::size_t at = text.find(keyword + ",(");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\r', at) - at);
}

// Sends the field the event that Tab would cause, without needing the window to be active.
// sendEvent delivers it before returning, so the field's text can be read straight afterwards.
void LeaveField(QLineEdit* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

}  // namespace

// Each test that opens a dialog arms ActOnNextDialog before giving the command, because the
// command does not return until the dialog has been answered. The lambda leaves its findings in
// locals that are checked once the command is back.
class PrintGuiTest : public QObject {
    Q_OBJECT

private slots:
    void PageSetupShowsTheScoreAndOkWritesItsLines()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("p.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        CTLV95View* script = gui.Script(doc);
        // The first four values are what the dialog must show below: 1,0 for spread horizontally
        // but not vertically, M for multiple pages, L for justify left. The four 500s are the
        // margins in thousandths of an inch, half an inch each, with the left one first.
        QCOMPARE(Line(script->GetText(), "TuneFormat"), std::string("TuneFormat,(1,0,M,L,500,500,500,500,P,1,0)"));
        // Attached after Open, so a layout made while opening is not counted. It is never cleared,
        // so the counts below are running totals.
        QSignalSpy layouts(music, &CMusicView::layoutDone);

        // Stays false if no dialog opens; without it the checks inside the lambda could be skipped
        // unnoticed.
        bool shown = false;
        QString tidied;
        ActOnNextDialog<CPageSetupDlg>([&](CPageSetupDlg* dialog) {
            shown = true;
            const auto checked = [dialog](int id) { return dialog->CheckBox(id)->isChecked(); };
            // As the score has it.
            QVERIFY(checked(IDC_SPREAD_HORIZONTALLY) && !checked(IDC_SPREAD_VERTICALLY));
            QVERIFY(checked(IDC_MULTIPLE_PAGES) && !checked(IDC_FIT_PRINT_AREA));
            QVERIFY(checked(IDC_JUSTIFY_LEFT) && !checked(IDC_JUSTIFY_RIGHT) && !checked(IDC_JUSTIFY_CENTER));
            QVERIFY(checked(IDC_ALIGN_BARS));
            QCOMPARE(dialog->Edit(IDC_SCALE_X)->text(), QStringLiteral("90"));
            QCOMPARE(dialog->Edit(IDC_SCALE_Y)->text(), QStringLiteral("100"));
            QCOMPARE(dialog->Edit(IDC_SPACE)->text(), QStringLiteral("80"));
            QCOMPARE(dialog->Edit(IDC_STAFF_HEIGHT)->text(), QStringLiteral("0.250\""));
            // One of a pair, one of three; the rest toggle.
            dialog->CheckBox(IDC_FIT_PRINT_AREA)->click();
            QVERIFY(checked(IDC_FIT_PRINT_AREA) && !checked(IDC_MULTIPLE_PAGES));
            // Clicking the chosen box again must leave it on: these are check boxes that behave
            // like radio buttons, so one of the pair is set at any time.
            dialog->CheckBox(IDC_FIT_PRINT_AREA)->click();
            QVERIFY(checked(IDC_FIT_PRINT_AREA) && !checked(IDC_MULTIPLE_PAGES));
            dialog->CheckBox(IDC_JUSTIFY_CENTER)->click();
            QVERIFY(checked(IDC_JUSTIFY_CENTER) && !checked(IDC_JUSTIFY_LEFT) && !checked(IDC_JUSTIFY_RIGHT));
            dialog->CheckBox(IDC_SPREAD_VERTICALLY)->click();
            QVERIFY(checked(IDC_SPREAD_VERTICALLY));
            dialog->Edit(IDC_STAFF_HEIGHT)->setText(QStringLiteral("  .5 "));
            LeaveField(dialog->Edit(IDC_STAFF_HEIGHT));
            tidied = dialog->Edit(IDC_STAFF_HEIGHT)->text();
            dialog->accept();
        });
        gui.Command(ID_MUSIC_PAGE_SETUP);
        QVERIFY(shown);
        QCOMPARE(tidied, QStringLiteral("0.5\""));
        const std::string text = script->GetText();
        // 90 and 100 are the two scales, the fourth value is the space, and the last is the staff
        // height: 0.5 inch is written as 500.
        QCOMPARE(Line(text, "FontSizes"), std::string("FontSizes,(90,100,100,80,500)"));
        QCOMPARE(Line(text, "TuneFormat"), std::string("TuneFormat,(1,1,F,C,500,500,500,500,P,1,0)"));
        QVERIFY(doc->IsModified());
        // Nothing that changes the screen: no new layout.
        QCOMPARE(layouts.count(), 0);

        // The spacing changes the screen as well; 0.3 is 300 thousandths.
        ActOnNextDialog<CPageSetupDlg>([&](CPageSetupDlg* dialog) {
            dialog->Edit(IDC_SPACE)->setText(QStringLiteral("60"));
            // No inch mark, and LeaveField is not called, so OK has to read the height from the
            // text just as it was typed.
            dialog->Edit(IDC_STAFF_HEIGHT)->setText(QStringLiteral("0.3"));
            dialog->CheckBox(IDC_JUSTIFY_RIGHT)->click();
            dialog->accept();
        });
        gui.Command(ID_MUSIC_PAGE_SETUP);
        QCOMPARE(Line(script->GetText(), "FontSizes"), std::string("FontSizes,(90,100,100,60,300)"));
        // Only C became R. The 1 and the F come from the first OK, so these steps build on each
        // other and cannot be reordered.
        QCOMPARE(Line(script->GetText(), "TuneFormat"), std::string("TuneFormat,(1,1,F,R,500,500,500,500,P,1,0)"));
        QCOMPARE(layouts.count(), 1);

        // Margins alone: both lines written, the left one rounded to ten thousandths, no new layout.
        bool inches = false;
        ActOnNextDialog<CPageSetupDlg>([&](CPageSetupDlg* dialog) {
            auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo"));
            auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
            // Stays -1 when the unit box or its Inches entry is not found; inches then stays false
            // and the check after the command fails.
            const int index = unit ? unit->findText(QStringLiteral("Inches"), Qt::MatchContains) : -1;
            if (index >= 0 && left) {
                // The unit goes first: a margin set before it would be taken in whatever unit the
                // dialog opened with.
                unit->setCurrentIndex(index);
                inches = true;
                left->setValue(0.754);
            }
            dialog->accept();
        });
        gui.Command(ID_MUSIC_PAGE_SETUP);
        QVERIFY(inches);
        // 0.754 inch is 754 thousandths, and the nearest ten is 750.
        QCOMPARE(Line(script->GetText(), "TuneFormat"), std::string("TuneFormat,(1,1,F,R,750,500,500,500,P,1,0)"));
        QCOMPARE(Line(script->GetText(), "FontSizes"), std::string("FontSizes,(90,100,100,60,300)"));
        QCOMPARE(layouts.count(), 1);

        // Cancel leaves the text as it was.
        const std::string before = script->GetText();
        ActOnNextDialog<CPageSetupDlg>([](CPageSetupDlg* dialog) {
            // Makes a real change, so that there is something for Cancel to throw away.
            dialog->CheckBox(IDC_SPREAD_HORIZONTALLY)->click();
            dialog->reject();
        });
        gui.Command(ID_MUSIC_PAGE_SETUP);
        QCOMPARE(script->GetText(), before);
    }

    void StaffHeightTextRules()
    {
        // A leading point gets a zero, but "-.25" does not, as it starts with the sign. An inch
        // mark is added unless the text is empty or already has one. Text that is no number reads
        // as 0, and 1.2346 gives 1234.6, rounded to 1235. Negative heights pass through unclamped.
        const struct {
            const char* typed;
            const char* tidy;
            int thousandths;
        } cases[] = {
            {".5", "0.5\"", 500}, {"0.3", "0.3\"", 300},          {" 0.250\" ", "0.250\"", 250}, {"", "", 0},
            {"abc", "abc\"", 0},  {"1.2346\"", "1.2346\"", 1235}, {"-.25", "-.25\"", -250},
        };
        for (const auto& c : cases) {
            QCOMPARE(CPageSetupDlg::TidyStaffHeightText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.tidy));
            // Reads the tidied text, not the typed one, so the trailing inch mark has to be
            // accepted.
            QCOMPARE(CPageSetupDlg::StaffHeightFromText(QString::fromLatin1(c.tidy)), c.thousandths);
        }
        // Formatting a stored height keeps three decimals, whereas tidying leaves the typed digits
        // alone, as with 0.3 above.
        QCOMPARE(CPageSetupDlg::StaffHeightText(250), QStringLiteral("0.250\""));
        // Rounds to the nearest ten with halves going away from zero: 504 drops to 500, 505 rises
        // to 510, and -505 goes to -510.
        const int margins[][2] = {{500, 500}, {504, 500}, {505, 510}, {-505, -510}, {-504, -500}, {0, 0}};
        for (const auto& m : margins) {
            QCOMPARE(CPageSetupDlg::RoundMargin(m[0]), m[1]);
        }
    }

    void PrintPreviewOpensOnTheMusic()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("v.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        // Kept only to compare addresses: if the preview replaced the tunes on the screen, the
        // front one would be another object.
        const void* screenTune = music->ScreenTunes().front().get();
        const std::string text = gui.Script(doc)->GetText();
        // Both start at values that fail the checks below, so a preview that never opens cannot
        // pass.
        int pages = -1;
        bool laidOut = true;
        ActOnNextDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
                // Has the pages produced now, so that pageCount does not depend on whether the
                // preview has already painted itself.
                preview->updatePreview();
                pages = preview->pageCount();
            }
            laidOut = music->Core()->Print().IsPrinting();
            dialog->reject();
        });
        // From the script view's menu: the request goes on to the music view.
        gui.Command(ID_PRINT_PREVIEW_MUSIC);
        // The page count outlives the layout: it is read here after the preview has closed.
        QCOMPARE(pages, music->Core()->Print().GetPageCount());
        QCOMPARE(pages, 1);
        // Between page requests nothing is kept laid out; the screen is as it was.
        QVERIFY(!laidOut);
        QCOMPARE(music->ScreenTunes().front().get(), screenTune);
        QCOMPARE(gui.Script(doc)->GetText(), text);
        QVERIFY(gui.messages.Messages().empty());
    }

    void PrintAsksForThePrinterAndPrintDirectPrintsOnIt()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("d.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        bool asked = false;
        ActOnNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
            asked = true;
            dialog->reject();
        });
        gui.Command(ID_PRINT_MUSIC);
        QVERIFY(asked);
        // Cancelling the print dialog is no error, so it must not bring up a message.
        QVERIFY(gui.messages.Messages().empty());
        // Print Setup chooses the printer in the same dialog, for the whole session.
        QString setupTitle;
        ActOnNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
            setupTitle = dialog->windowTitle();
            dialog->reject();
        });
        gui.Command(ID_FILE_PRINT_SETUP);
        QCOMPARE(setupTitle, QStringLiteral("Print Setup"));

        // This is a reference to the printer the program itself uses, so the PDF settings made
        // here reach OnFilePrint without being passed.
        QPrinter& printer = AppPrinter();
        const QString pdf = gui.Scratch(QStringLiteral("direct.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // True prints without asking: no dialog answer is armed for this call.
        QVERIFY(music->OnFilePrint(true));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so this shows that real output was written, not
        // just an empty file.
        QVERIFY(file.read(5) == "%PDF-");
        QCOMPARE(music->Core()->Print().GetPageCount(), 1);

        // No file to print to and no printer: a message, nothing printed.
        printer.setOutputFileName(QString());
        QVERIFY(!music->OnFilePrint(true));
        // Exactly one message in the whole test, so the successful print above added none.
        QCOMPARE(static_cast<int>(gui.messages.Messages().size()), 1);
        QVERIFY(gui.messages.Messages()[0].text.find("No printer") != std::string::npos);
    }
};

TLV_GUI_TEST(PrintGuiTest)
#include "print_gui_test.moc"
