/*
 * Keeps one high-resolution printer for the session and runs Qt's print dialog on it, for setup or
 * just before printing. The dialog before printing goes through a replaceable function pointer,
 * and PrinterProblem turns the printer's state into a message for the user.
 */
#include "app/app_printer.h"

#include <memory>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QPrinter& AppPrinter()
{
    // Made on first use: a printer needs the application object.
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool RunPrintSetup(QWidget* parent)
{
    QPrintDialog dialog(&AppPrinter(), parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    return dialog.exec() == QDialog::Accepted;
}

QString PrinterProblem(const QPrinter& printer)
{
    // Qt falls back to PDF output when the system has no default printer, so PDF without a file
    // name is reported as a missing printer.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) {
            return QStringLiteral("No printer is installed.\nChoose Print to print to a PDF file instead.");
        }
        return {};
    }
    if (!printer.isValid() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        return QStringLiteral("No printer is installed.\nChoose Print to print to a PDF file instead.");
    }
    return {};
}

namespace {

bool ShowPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogRunner g_printDialogRunner = &ShowPrintDialog;

}  // namespace

bool RunPrintDialog(QPrinter& printer, QWidget* parent) { return g_printDialogRunner(printer, parent); }

// A null runner brings the real dialog back, so the pointer RunPrintDialog calls through is never
// null.
void SetPrintDialogRunner(PrintDialogRunner runner) { g_printDialogRunner = runner ? runner : &ShowPrintDialog; }
