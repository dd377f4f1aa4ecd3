#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// What the program's command line asks for: a score to open and, with --print or --print-to PRINTER,
// that its script be printed and the program end.
struct CCommandLine {
    QString score;
    bool print = false;
    // Empty for the default printer. A name ending in ".pdf" is a PDF file the pages are written to.
    QString printer;
    // Set when the command line cannot be carried out.
    QString error;

    static CCommandLine Parse(const QStringList& arguments);
    // Makes printer the one the request names; false with the reason in error.
    bool ChoosePrinter(QPrinter& printer, QString& problem) const;
};
