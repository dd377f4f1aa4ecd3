#pragma once

// Printing the music of a score on a Qt printer: the one entry point every print path shares (the
// music view's print and preview commands, the command line's print to PDF).
//
//     QPrinter printer(QPrinter::HighResolution);
//     printer.setOutputFormat(QPrinter::PdfFormat);   // or a real printer chosen by the user
//     printer.setOutputFileName(path);
//     printer.setResolution(600);
//     printer.setPageSize(QPageSize(QPageSize::A4));
//     const CMusicPrintResult result = PrintScoreMusic(printer, normalizedScoreText);
//     if (!result.ok) { tell the user result.error }
//
// What it does, in order: reads the tune settings from the score text's settings lines as the music
// view does (margins, scale mode, staff height, spreading, justification, bar alignment, symbol
// scales, spacing); sets the printer's orientation from the score (unless the hooks say otherwise);
// begins the job; lays the music out for the printer's resolution and printable area (a fixed staff
// height over as many pages as it needs, or staff height 0: the size searched to fit the page or
// the page width); draws page after page; ends the job. The score text is not changed.
//
// Needs an application object (QGuiApplication or QApplication) with the music fonts TLV1 .. TLV8
// registered (COffscreenGui and LoadMusicFontsBesideProgram do that for a program without windows),
// and the symbol dictionary: the one loaded at start-up unless the hooks give another.
//
// A PDF printer writes its file itself, as it goes: to leave no half-written file where a user's file
// was, print to a temporary name and move it into place when the result is ok.
//
// Failures come back as ok = false with a message for the user (no printer, a page smaller than
// its margins, a staff height that does not fit the page, no tunes, the music fonts missing, the
// printer failing or the job cancelled); nothing is thrown.

#include <string>

#include "platform/qt/qt_surface.h"
#include "render/print_layout.h"

class QPrinter;
class CSymbolDictionary;
class CTuneSettings;

// What a caller may change or watch in a print job. Every member has a default that prints as the
// music view does.
class CMusicPrintHooks {
public:
    virtual ~CMusicPrintHooks() = default;

    // The dictionary to lay out with; null: the one loaded at start-up.
    virtual const CSymbolDictionary* Dictionary() const { return nullptr; }
    // VerticalSpacingBetweenTunes of the settings file, thousandths of an inch.
    virtual int VerticalSpacingBetweenTunes() const { return DEFAULT_PRINT_TUNE_SPACING; }
    // 'L' or 'P' to keep that orientation whatever the score says; 0 (the default) takes the score's.
    virtual char Orientation() const { return 0; }
    // Called once the layout is done, before the first page is drawn.
    virtual void OnLaidOut(int pageCount) { (void)pageCount; }
    // Called before each page is drawn (1-based); false cancels the job.
    virtual bool OnPage(int page) { return (void)page, true; }
};

struct CMusicPrintResult {
    bool ok = false;
    // Pages drawn (the pagination's page count when ok, unless the printer asks for a page range).
    int pages = 0;
    // Empty when ok.
    std::string error;
};

// Prints the music of the score text (normalized: as the program leaves it after opening) on the
// printer. See the top of this file.
CMusicPrintResult PrintScoreMusic(QPrinter& printer, const std::string& scoreText, CMusicPrintHooks* hooks = nullptr);

// The print loop under PrintScoreMusic, for a caller that keeps its own print layout and settings (the
// music view, for its print and preview commands): lays the text out on the printer's measure, and
// only when that succeeds begins the job, draws page after page and ends it; the layout is freed
// again in every case. The printer's orientation is left as it is.
CMusicPrintResult RunMusicPrintJob(QPrinter& printer, CPrintLayout& layout, const CTuneSettings& settings,
                                   const std::string& scoreText, CMusicPrintHooks* hooks = nullptr);

// The printer's resolution, physical offset and printable area as a surface reports them.
CQtSurfaceOptions PrinterSurfaceOptions(const QPrinter& printer);
// Landscape for 'L', portrait for anything else.
void ApplyPrintOrientation(QPrinter& printer, int orientation);
