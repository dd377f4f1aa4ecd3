// The text setup dialog of Set Font on a text item: inches shown and read, the kind and alignment
// letters, and what OK writes into the item's line.
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/music_view.h"
#include "app/text_setup_dlg.h"
#include "app/tlv95_view.h"
#include "app/main_frame.h"
#include "app/tlv95_doc.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "model/text_item.h"
#include "model/tune.h"

namespace {

void LeaveField(QLineEdit* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &out);
}

}  // namespace

class TextSetupTest : public QObject {
    Q_OBJECT

private slots:
    void Inches()
    {
        QCOMPARE(CTextSetupDlg::FormatInches(1000), QStringLiteral("1.000\""));
        QCOMPARE(CTextSetupDlg::FormatInches(250), QStringLiteral("0.250\""));
        struct CCase {
            const char* typed;
            const char* tidy;
            int thousandths;
        };
        const CCase cases[] = {
            {"2.5", "2.5\"", 2500},
            {" .75 ", "0.75\"", 750},
            {"1.001", "1.001\"", 1001},
            {"3\"", "3\"", 3000},
            {"", "", 0},
            {"abc", "abc\"", 0},
            {"0.250\"", "0.250\"", 250},
            {"-1.5", "-1.5\"", -1500},
        };
        for (const CCase& c : cases) {
            QCOMPARE(CTextSetupDlg::TidyInches(QString::fromLatin1(c.typed)), QString::fromLatin1(c.tidy));
            QCOMPARE(CTextSetupDlg::ReadInches(QString::fromLatin1(c.typed)), c.thousandths);
        }
    }

    // The fields show what came in; a kind or alignment letter the dialog has no entry for opens on
    // Tune Title and Absolute but comes back unchanged unless the user chooses.
    void OpensOnTheValues()
    {
        CGuiApp gui;
        CTextSetupValues values;
        values.kind = 'Q';
        values.alignment = 'Z';
        values.x = 1000;
        values.y = 250;
        values.text = "Reel";
        values.font.faceName = "Times New Roman";
        values.font.height = 140;
        CTextSetupDlg dialog(values, &gui.Frame());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Font"));
        QCOMPARE(dialog.KindList()->currentText(), QStringLiteral("Tune Title"));
        QCOMPARE(dialog.KindList()->count(), 6);
        QCOMPARE(dialog.KindList()->itemText(5), QStringLiteral("Inline"));
        QVERIFY(dialog.AlignmentButton('N')->isChecked());
        QCOMPARE(dialog.LeftField()->text(), QStringLiteral("1.000\""));
        QCOMPARE(dialog.TopField()->text(), QStringLiteral("0.250\""));
        QCOMPARE(dialog.TextField()->text(), QStringLiteral("Reel"));
        dialog.accept();
        QCOMPARE(dialog.Values().kind, 'Q');
        QCOMPARE(dialog.Values().alignment, 'Z');
        QCOMPARE(dialog.Values().x, 1000);
        QCOMPARE(dialog.Values().y, 250);
        // The font not touched stays the item's, even where the system shows another face for it.
        QCOMPARE(dialog.Values().font.faceName, std::string("Times New Roman"));
        QCOMPARE(dialog.Values().font.height, 140);

        CTextSetupDlg edited(values, &gui.Frame());
        edited.AlignmentButton('C')->click();
        QVERIFY(!edited.AlignmentButton('N')->isChecked());
        edited.KindList()->setCurrentIndex(3);
        emit edited.KindList()->activated(3);
        edited.TextField()->setText(QStringLiteral("Say \"hi\""));
        edited.accept();
        QCOMPARE(edited.Values().alignment, 'C');
        QCOMPARE(edited.Values().kind, 'F');
        // A double quote would end the text early in the item's line.
        QCOMPARE(edited.Values().text, std::string("Say 'hi'"));

        // Esc in the font part closes the whole dialog, not the font part alone.
        CTextSetupDlg escaped(values, &gui.Frame());
        escaped.show();
        QTest::keyClick(escaped.FontChooser(), Qt::Key_Escape);
        QVERIFY(!escaped.isVisible());
        QCOMPARE(escaped.result(), int(QDialog::Rejected));
    }

    // Set Font on the title: made a fixed text at 2.5 and 0.75 inches with a new text and font, it is
    // written back into its line and laid out there.
    void MovesATitleToAnAbsolutePlace()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("t.tvs"), ExampleScore()));
        CMusicView* music = gui.Music(doc);
        music->resize(900, 600);
        gui.Settle();
        CTextItem* title = music->ScreenTunes().front()->GetFirstTextItem('T');
        QVERIFY(title);
        title->SetSelected(true);
        // Set Font goes to the pane that has the focus: here the music.
        gui.Child(doc)->SetActiveView(music);
        ActOnNextDialog<CTextSetupDlg>([](CTextSetupDlg* dialog) {
            QCOMPARE(dialog->TextField()->text(), QStringLiteral("The Heather Road"));
            dialog->KindList()->setCurrentIndex(4);
            emit dialog->KindList()->activated(4);
            dialog->AlignmentButton('N')->click();
            dialog->LeftField()->setText(QStringLiteral("2.5"));
            LeaveField(dialog->LeftField());
            QCOMPARE(dialog->LeftField()->text(), QStringLiteral("2.5\""));
            dialog->TopField()->setText(QStringLiteral(".75"));
            LeaveField(dialog->TopField());
            QCOMPARE(dialog->TopField()->text(), QStringLiteral("0.75\""));
            dialog->TextField()->setText(QStringLiteral("The Heather Road (new)"));
            QFont font = dialog->FontChooser()->currentFont();
            font.setPointSize(20);
            dialog->FontChooser()->setCurrentFont(font);
            dialog->accept();
        });
        gui.Command(ID_SET_FONT);
        const std::string text = gui.Script(doc)->GetText();
        QVERIFY(text.find("\"The Heather Road (new)\",(X,N,2500,750,") != std::string::npos);
        const std::size_t line = text.find("\"The Heather Road (new)\"");
        QVERIFY2(text.find(",20,", line) < text.find("\r\n", line), text.substr(line, 80).c_str());
        QVERIFY(text.find("\"The Heather Road\",") == std::string::npos);
        QVERIFY(doc->IsModified());
        const CTextItem* fixed = music->ScreenTunes().front()->GetFirstTextItem('X');
        QVERIFY(fixed);
        const int dpi = music->logicalDpiX();
        QCOMPARE(fixed->GetLeft(), 2500 * dpi / 1000);
        QCOMPARE(fixed->GetTop(), 750 * music->logicalDpiY() / 1000);
    }
};

TLV_GUI_TEST(TextSetupTest)
#include "text_setup_test.moc"
