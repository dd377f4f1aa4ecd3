#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The application's printer: the printer, paper, orientation and margins chosen in Print Setup and
// Page Setup, kept for the whole session and shared by every document.
QPrinter& AppPrinter();

// Print Setup: Qt's print dialog on the application's printer. False when cancelled.
bool RunPrintSetup(QWidget* parent);

// Why the application's printer cannot print now (no printer installed and no file to print to);
// empty when it can.
QString PrinterProblem(const QPrinter& printer);

// Shows the print dialog on the printer before the script prints; false when the user cancelled.
// Tests put a runner of their own in place, since a modal dialog would wait for nobody.
using PrintDialogRunner = bool (*)(QPrinter& printer, QWidget* parent);
bool RunPrintDialog(QPrinter& printer, QWidget* parent);
void SetPrintDialogRunner(PrintDialogRunner runner);
