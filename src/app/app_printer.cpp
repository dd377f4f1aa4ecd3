#include "app/app_printer.h"

#include <memory>

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {

std::unique_ptr<QPrinter>& PrinterSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// The printer talks to the print system, which goes away with the application object.
void ReleasePrinter() { PrinterSlot().reset(); }

bool ShowPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogRunner g_runner = &ShowPrintDialog;

}  // namespace

QPrinter& AppPrinter()
{
    std::unique_ptr<QPrinter>& printer = PrinterSlot();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qAddPostRoutine(ReleasePrinter);
    }
    return *printer;
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent) { return g_runner(printer, parent); }

void SetPrintDialogRunner(PrintDialogRunner runner) { g_runner = runner ? runner : &ShowPrintDialog; }
