/*
 * Turns score text into pages on a Qt printer and reports the outcome as a result value. The full
 * path reads the tune settings, turns the paper, builds a layout and hands all of it to the print
 * loop, which measures first and paints afterwards. One set of surface options, taken from the
 * printer, serves both the measuring and the painting surface, so positions computed in the layout
 * hold on paper. The orientation must therefore be settled before those options are taken.
 */
#include "render/qt/music_print.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "model/tune_settings.h"
#include "platform/edit_buffer.h"
#include "platform/qt/qt_font_table.h"

namespace {

CMusicPrintResult Failed(std::string error, int pages = 0)
{
    CMusicPrintResult result;
    result.pages = pages;
    result.error = std::move(error);
    return result;
}

}  // namespace

CQtSurfaceOptions PrinterSurfaceOptions(const QPrinter& printer)
{
    CQtSurfaceOptions options;
    options.printing = true;
    // A printer that reports no usable resolution is treated as 72 pixels an inch. The paint
    // rectangle is asked for at this same value, so offset and size share its pixels: at 600, a
    // one inch left margin gives an offset of 600.
    const int resolution = printer.resolution() > 0 ? printer.resolution() : 72;
    options.pixelsPerInchX = resolution;
    options.pixelsPerInchY = resolution;
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);
    options.physicalOffset = CPoint{paint.left(), paint.top()};
    options.printableSize = CSize{paint.width(), paint.height()};
    return options;
}

void ApplyPrintOrientation(QPrinter& printer, int orientation)
{
    printer.setPageOrientation(orientation == 'L' ? QPageLayout::Landscape : QPageLayout::Portrait);
}

CMusicPrintResult RunMusicPrintJob(QPrinter& printer, CPrintLayout& layout, const CTuneSettings& settings,
                                   const std::string& scoreText, CMusicPrintHooks* hooks)
{
    CMusicPrintHooks defaults;
    CMusicPrintHooks& watch = hooks ? *hooks : defaults;
    // The cast fails both when there is no application object and when there is only a
    // QCoreApplication, which cannot draw text.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return Failed("The music cannot be printed without a display connection.");
    }
    if (!printer.isValid()) {
        return Failed("No printer is available.\nInstall a printer, or print to a PDF file.");
    }

    // Laid out on the printer's measure before the job begins, so that a print that cannot be made
    // starts no job at all.
    const CQtSurfaceOptions options = PrinterSurfaceOptions(printer);
    CQtSurface measure(nullptr, options, &CQtFontTable::Shared());
    const EPrintLayout laidOut = layout.BeginPrinting(measure, settings, scoreText);
    if (laidOut != EPrintLayout::Done) {
        return Failed(PrintLayoutMessage(laidOut));
    }
    const int pageCount = layout.GetPageCount();
    watch.OnLaidOut(pageCount);

    CMusicPrintResult result;
    {
        QPainter painter;
        if (!painter.begin(&printer)) {
            layout.EndPrinting();
            if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
                return Failed("The file " + printer.outputFileName().toStdString() + " could not be written.");
            }
            return Failed("The printer could not be started.");
        }
        CQtSurface surface(painter, options, &CQtFontTable::Shared());
        // The pages the print dialog asked for, within those there are.
        int first = 1;
        int last = pageCount;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            // The lower bound is capped first because std::clamp needs its limits in order. With 5
            // pages, a request for 4 to 9 prints 4 and 5, and 4 to 2 prints only page 4.
            first = std::min(printer.fromPage(), pageCount);
            last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pageCount, first, pageCount);
        }
        for (int page = first; page <= last; ++page) {
            // Asked before the page is started, so pages counts finished ones only: refusing page
            // 3 of a job begun at page 1 reports 2.
            if (!watch.OnPage(page)) {
                printer.abort();
                result = Failed("The print was cancelled.", result.pages);
                break;
            }
            // Starting the painter has already opened the first sheet, so a new one is needed only
            // between pages.
            if (page > first && !printer.newPage()) {
                printer.abort();
                result = Failed("The printer stopped before page " + std::to_string(page) + ".", result.pages);
                break;
            }
            // Each page is drawn from the printable area's corner, the origin the layout used.
            painter.resetTransform();
            layout.PrintPage(surface, page);
            ++result.pages;
        }
        // Ending the painter finishes the output, so the printer state read further down covers
        // the whole job.
        if (painter.isActive()) {
            painter.end();
        }
    }
    layout.EndPrinting();
    // Returned ahead of the state check, since abort() would otherwise turn a cancel into the
    // general printer error.
    if (!result.error.empty()) {
        return result;
    }
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        return Failed("The printer reported an error; the music may not have been printed.", result.pages);
    }
    result.ok = true;
    return result;
}

CMusicPrintResult PrintScoreMusic(QPrinter& printer, const std::string& scoreText, CMusicPrintHooks* hooks)
{
    CMusicPrintHooks defaults;
    CMusicPrintHooks& watch = hooks ? *hooks : defaults;
    // The settings are read as the music view reads them at open, from a copy: a line the text lacks
    // takes its defaults without the text being changed.
    CPlainEditBuffer copy(scoreText);
    CTuneSettings settings;
    settings.ReadAllAtOpen(copy);
    const char orientation = watch.Orientation();
    ApplyPrintOrientation(printer, orientation != 0 ? orientation : settings.Format().orientation);
    CPrintLayout layout(watch.VerticalSpacingBetweenTunes(), watch.Dictionary());
    return RunMusicPrintJob(printer, layout, settings, copy.Text(), &watch);
}
