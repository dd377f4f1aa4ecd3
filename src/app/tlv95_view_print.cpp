/*
 * Gathers a script view's text, page templates, times and fonts into one print job and sends it to
 * a printer. The print dialog and the preview both end in PrintScriptOn, which builds the job
 * afresh for the printer it is given, so the two share one path. OnFilePrint prints directly only
 * when the document has no music view; otherwise it posts a command to that view. event() is the
 * receiving end for commands posted to this view.
 */
#include <sys/stat.h>

#include <ctime>

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/app_ids.h"
#include "app/app_printer.h"
#include "app/music_view.h"
#include "app/script_page_setup_dlg.h"
#include "app/posted_command.h"
#include "app/script_view_settings.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "platform/messages.h"
#include "render/qt/script_print.h"

namespace {

CFontDesc ToFontDesc(const CViewFontDesc& view)
{
    CFontDesc desc;
    desc.height = view.height;
    desc.weight = view.weight;
    desc.italic = view.italic != 0;
    desc.underline = view.underline != 0;
    desc.pitchAndFamily = view.pitchAndFamily;
    desc.charSet = view.charSet;
    desc.faceName = view.faceName;
    return desc;
}

// The time a header or footer prints, chosen when printing begins.
std::time_t PrintTime(int choice, const QString& path)
{
    const std::time_t now = std::time(nullptr);
    // An untitled score has no file whose time could be printed.
    if (choice != TIME_CHOICE_FILE || !path.contains(u'.')) {
        return now;
    }
    struct stat status {};
    // A file that cannot be examined, such as one deleted since it was opened, gets the current
    // time, so the print still goes ahead.
    if (stat(path.toLocal8Bit().constData(), &status) != 0) {
        return now;
    }
    return status.st_mtime;
}

}  // namespace

// The argument must be the resolution of the printer that will draw the job, because the fonts are
// sized for it. The page range keeps the job's defaults here; PrintScriptOn fills it in, and the
// command-line print leaves it alone.
CScriptPrintJob CTLV95View::MakePrintJob(int printerPixelsPerInchY) const
{
    CScriptPrintJob job;
    job.text = GetText();
    const CScriptPageSetupValues& setup = CScriptPageSetupValues::Instance();
    job.headerTemplate = setup.headerTemplate;
    job.footerTemplate = setup.footerTemplate;
    const QString& path = m_document.GetPathName();
    // The header is printed in 8-bit characters, as the score text is.
    job.fileName = (path.isEmpty() ? m_document.GetTitle() : path).toLatin1().toStdString();
    job.headerTime = PrintTime(setup.headerTimeChoice, path);
    job.footerTime = PrintTime(setup.footerTimeChoice, path);
    job.pageFont = PrintContextFont(printerPixelsPerInchY);
    job.tabStops = CScriptViewSettings::Instance().TabStops();
    const CScriptViewSettings& settings = CScriptViewSettings::Instance();
    if (settings.PrintFont().IsSet()) {
        // Kept in the printer's own units.
        job.bodyFont = ToFontDesc(settings.PrintFont());
    } else if (settings.DisplayFont().IsSet()) {
        // The display font's height belongs to the screen, so it is rescaled from screen to
        // printer resolution; 96 is used when the widget reports none. With neither font set,
        // bodyFont keeps the job's default.
        const int screen = logicalDpiY() > 0 ? logicalDpiY() : 96;
        job.bodyFont = ScaleFontHeight(ToFontDesc(settings.DisplayFont()), screen, printerPixelsPerInchY);
    }
    return job;
}

bool CTLV95View::PrintScriptOn(QPrinter& printer)
{
    CScriptPrintJob job = MakePrintJob(printer.resolution());
    // The range the print dialog chose; 0 and 0 when it asked for every page.
    job.fromPage = printer.fromPage();
    job.toPage = printer.toPage();
    const CScriptPrintResult result = PrintScriptPages(printer, job);
    if (!result.ok) {
        ShowMessage("The script could not be printed: " + result.error + ".");
    }
    return result.ok;
}

void CTLV95View::OnPrintScript()
{
    QPrinter& printer = AppPrinter();
    printer.setDocName(m_document.GetTitle());
    if (RunPrintDialog(printer, this)) {
        PrintScriptOn(printer);
    }
}

void CTLV95View::OnPrintPreviewScript()
{
    QPrinter& printer = AppPrinter();
    printer.setDocName(m_document.GetTitle());
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("ScriptPrintPreview"));
    // The preview emits this again whenever it must redraw its pages, for example after a change
    // of paper, so the job is rebuilt each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pages) { PrintScriptOn(*pages); });
    preview.exec();
}

void CTLV95View::OnScriptPageSetup()
{
    CScriptPageSetupDlg dialog(this);
    dialog.exec();
}

void CTLV95View::OnFilePrint()
{
    CMusicView* music = m_document.GetMusicView();
    if (!music) {
        OnPrintScript();
        return;
    }
    // The script goes round through the music view, as every print does.
    const int id = m_document.IsPreviewMusic() ? ID_PRINT_MUSIC : ID_PRINT_SCRIPT;
    // The event queue takes ownership of the command, which must therefore come from the heap. The
    // call returns at once, and the print starts later from the event loop.
    QCoreApplication::postEvent(music, new CPostedCommand(id));
}

bool CTLV95View::event(QEvent* event)
{
    // The cast below relies on this type number being used for CPostedCommand alone.
    if (static_cast<int>(event->type()) == WM_POSTED_COMMAND) {
        OnCommand(static_cast<CPostedCommand*>(event)->Id());
        return true;
    }
    return QPlainTextEdit::event(event);
}
