/*
 * Turns an argument list into a print request or a score to open, then sets up a QPrinter for that
 * request. Parse reports trouble only through error, so that field has to be looked at before the
 * others are used. ChoosePrinter works on the parsed result and gives its reason in problem.
 */
#include "app/command_line.h"

#include <QPrinter>
#include <QPrinterInfo>

CCommandLine CCommandLine::Parse(const QStringList& arguments)
{
    CCommandLine line;
    // Index 0 is read like the rest, so the list must come without the program's own name.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--print")) {
            line.print = true;
        } else if (argument == QStringLiteral("--print-to")) {
            // Tested before ++i below: with "--print-to" as the last argument there is no next
            // element to read.
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("--print-to needs a printer name and a score");
                return line;
            }
            line.print = true;
            line.printer = arguments[++i];
        } else if (argument.isEmpty() || argument.startsWith(u'-')) {
            // The other switches are the desktop's and not ours.
        } else if (line.score.isEmpty()) {
            // The first plain argument wins; later ones are ignored.
            line.score = argument;
        }
    }
    if (line.print && line.score.isEmpty()) {
        line.error = QStringLiteral("a print request needs a score");
    }
    return line;
}

bool CCommandLine::ChoosePrinter(QPrinter& printer, QString& problem) const
{
    // Decided before the printer lookup, so "Out.PDF" is taken as a file and never searched for
    // among the printers.
    if (this->printer.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(this->printer);
        return true;
    }
    const QPrinterInfo info =
        this->printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(this->printer);
    if (info.isNull()) {
        problem = this->printer.isEmpty() ? QStringLiteral("there is no default printer")
                                          : QStringLiteral("there is no printer named \"%1\"").arg(this->printer);
        return false;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return true;
}
