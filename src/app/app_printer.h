#pragma once

class QPrinter;
class QWidget;

// The printer the program prints on: the one Print Setup chose, the system's default until then.
QPrinter& AppPrinter();

// Shows the print dialog on the printer before a print; false when the user cancelled. Tests put a
// runner of their own in place, since a modal dialog would wait for nobody.
using PrintDialogRunner = bool (*)(QPrinter& printer, QWidget* parent);
bool RunPrintDialog(QPrinter& printer, QWidget* parent);
void SetPrintDialogRunner(PrintDialogRunner runner);
