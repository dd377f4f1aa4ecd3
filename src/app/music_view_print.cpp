// Printing the music: Page Setup, the print dialog, Print Direct and the print preview.
#include <cmath>

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/app_ids.h"
#include "app/app_printer.h"
#include "app/music_view.h"
#include "app/page_setup_dlg.h"
#include "app/posted_command.h"
#include "app/tlv95_view.h"
#include "app/wait_cursor.h"
#include "platform/messages.h"
#include "render/music_view_core.h"
#include "render/qt/music_print.h"

namespace {

// The printer's own margins stand for its unprintable edge only: the music's margins are the
// score's, counted from the paper's edge by the print layout.
void KeepOnlyUnprintableEdge(QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    // The minimum margins are given in the layout's own units, so the two must be passed together,
    // whatever unit the printer was last set to.
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

// Turns the printer's inches into the score's thousandths: 0.75 becomes 750 before RoundMargin.
// Rounding comes before the cast, so that a value a hair below 750 is not cut to 749.
int MarginFromInches(double inches) { return CPageSetupDlg::RoundMargin(static_cast<int>(std::lround(inches * 1000))); }

}  // namespace

// The result says whether the id is a print command, not whether anything was printed; a cancelled
// dialog still counts as handled.
bool CMusicView::OnPrintCommand(int id)
{
    switch (id) {
        case ID_MUSIC_PAGE_SETUP:
            OnPageSetup();
            return true;
        case ID_PRINT_MUSIC:
            // Posted and not called, so the printing starts from the event loop after the present
            // handler has returned. The event queue owns the event and deletes it.
            QCoreApplication::postEvent(this, new CPostedCommand(ID_FILE_PRINT));
            return true;
        case ID_PRINT_PREVIEW_MUSIC:
            QCoreApplication::postEvent(this, new CPostedCommand(ID_FILE_PRINT_PREVIEW));
            return true;
        case ID_FILE_PRINT:
            OnFilePrint(false);
            return true;
        case ID_FILE_PRINT_DIRECT:
            OnFilePrint(true);
            return true;
        case ID_FILE_PRINT_PREVIEW:
            OnFilePrintPreview();
            return true;
        default:
            return false;
    }
}

// Lists the same ids as OnPrintCommand. The two have to be kept in step, or a command would run
// without its state being updated here.
bool CMusicView::OnUpdatePrintCommand(CCmdUI& ui)
{
    switch (ui.id) {
        case ID_MUSIC_PAGE_SETUP:
        case ID_PRINT_MUSIC:
        case ID_PRINT_PREVIEW_MUSIC:
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_DIRECT:
        case ID_FILE_PRINT_PREVIEW:
            ui.Enable(m_core != nullptr && !IsPlaying());
            return true;
        default:
            return false;
    }
}

// Needs a core, which the callers check first. The orientation is set before the margins, because
// the unprintable edge is read from the page layout that results.
void CMusicView::PreparePrinting()
{
    QPrinter& printer = AppPrinter();
    ApplyPrintOrientation(printer, m_core->Settings().Format().orientation);
    KeepOnlyUnprintableEdge(printer);
}

// Returns the pages printed, or 0 when the job was refused or failed. The script view is required,
// as the print job works from its text.
int CMusicView::PrintOn(QPrinter& printer)
{
    if (!m_core || IsPlaying() || !ScriptView()) {
        return 0;
    }
    CWaitCursor wait;
    // The spacing belongs to the play options, so it is handed to the print layout before each
    // job; the preview does the same.
    m_core->Print().SetVerticalSpacingBetweenTunes(PlayOptions().GetVerticalSpacingBetweenTunes());
    const CMusicPrintResult result =
        RunMusicPrintJob(printer, m_core->Print(), m_core->Settings(), ScriptView()->GetText());
    viewport()->update();
    if (!result.ok) {
        ShowMessage(result.error);
        return 0;
    }
    return result.pages;
}

// Returns true only if at least one page was printed. The printer is prepared before the dialog
// opens, so that the dialog starts from the score's orientation.
bool CMusicView::OnFilePrint(bool direct)
{
    if (!m_core || IsPlaying()) {
        return false;
    }
    PreparePrinting();
    QPrinter& printer = AppPrinter();
    if (!direct) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Print"));
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    } else if (const QString problem = PrinterProblem(printer); !problem.isEmpty()) {
        // Direct printing shows no dialog in which a problem could come to light, so it is
        // reported here and the job is not started.
        ShowMessage(problem.toStdString());
        return false;
    }
    return PrintOn(printer) > 0;
}

void CMusicView::OnFilePrintPreview()
{
    if (!m_core || IsPlaying() || m_preview) {
        return;
    }
    PreparePrinting();
    QPrintPreviewDialog dialog(&AppPrinter(), this);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // The preview asks for its pages again whenever its paper changes; one message is enough.
    bool told = false;
    // The handler holds told by reference, which works because requests come while exec runs and
    // this function's locals are alive. It checks the core, playing and script again, since they
    // may change while the dialog's event loop runs.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &told](QPrinter* printer) {
        if (!m_core || IsPlaying() || !ScriptView()) {
            return;
        }
        CWaitCursor wait;
        m_core->Print().SetVerticalSpacingBetweenTunes(PlayOptions().GetVerticalSpacingBetweenTunes());
        const CMusicPrintResult result =
            RunMusicPrintJob(*printer, m_core->Print(), m_core->Settings(), ScriptView()->GetText());
        if (!result.ok && !told) {
            told = true;
            ShowMessage(result.error);
        }
    });
    // Points at a local dialog, so it must be cleared as soon as exec returns. While set, it keeps
    // a second preview from opening.
    m_preview = &dialog;
    dialog.exec();
    m_preview = nullptr;
    viewport()->update();
}

// Lends the score's margins to the shared printer, so that the dialog can show and edit them, and
// reads them back only when it is accepted.
void CMusicView::OnPageSetup()
{
    if (!m_core || IsPlaying()) {
        return;
    }
    CTuneSettings& settings = m_core->Settings();
    CTuneFormat& format = settings.Format();
    QPrinter& printer = AppPrinter();
    ApplyPrintOrientation(printer, format.orientation);
    // The score keeps margins in thousandths of an inch, so 750 is shown as 0.75. RoundMargin is
    // applied in both directions.
    const auto inches = [](int thousandths) { return CPageSetupDlg::RoundMargin(thousandths) / 1000.0; };
    printer.setPageMargins(QMarginsF(inches(format.leftMargin), inches(format.topMargin), inches(format.rightMargin),
                                     inches(format.bottomMargin)),
                           QPageLayout::Inch);

    CPageSetupDlg dialog(&printer, this);
    dialog.LoadFrom(settings);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed) {
        // A copy, because StoreInto changes the settings in place; a reference would compare the
        // new sizes with themselves.
        const CFontSizes before = settings.FontSizes();
        const int alignBefore = format.alignBars;
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
        format.leftMargin = MarginFromInches(margins.left());
        format.topMargin = MarginFromInches(margins.top());
        format.rightMargin = MarginFromInches(margins.right());
        format.bottomMargin = MarginFromInches(margins.bottom());
        dialog.StoreInto(settings);
        m_core->WriteSettingLine(TuneSetting::FontSizes);
        // The orientation is stored before the tune format line is written, so that the line
        // carries it along with the margins.
        format.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 'L' : 'P';
        m_core->WriteSettingLine(TuneSetting::TuneFormat);
        const CFontSizes& after = settings.FontSizes();
        // These change the screen's layout too; margins, spreading and the staff height do not.
        if (format.alignBars != alignBefore || after.symbolScaleX != before.symbolScaleX ||
            after.symbolScaleY != before.symbolScaleY || after.spacingPercentage != before.spacingPercentage) {
            Refresh();
        }
    }
    // Runs after a cancelled dialog too, since the score's margins were put on the printer before
    // it opened.
    KeepOnlyUnprintableEdge(printer);
}
