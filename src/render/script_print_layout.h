#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing_context.h"

// The header or footer line of one printed page: the first "&p" becomes the page number, then the
// first "&f" the file name, and the result is a time format for the given time in local time. A line
// longer than 127 characters, or a time that has no local time, gives an empty line.
std::string ExpandPageLine(const std::string& lineTemplate, int page, const std::string& fileName, std::time_t time);

// Longest header or footer line, in characters.
inline constexpr std::size_t MAX_PAGE_LINE = 127;

// One printed line of the script body: a byte range of the text, without its line break, and
// without the blank at which a long line was wrapped.
struct CScriptLine {
    std::size_t start = 0;
    std::size_t end = 0;
};

// What one script print job is made of.
struct CScriptPrintJob {
    // The score text, lines ending in CR LF.
    std::string text;
    std::string headerTemplate;
    std::string footerTemplate;
    // The document's path, or its title when it has none.
    std::string fileName;
    std::time_t headerTime = 0;
    std::time_t footerTime = 0;
    // The font of the header and footer: the one the printing context has when a page starts.
    CFontDesc pageFont;
    // The font of the text body; without one the body is printed in the page font.
    std::optional<CFontDesc> bodyFont;
    // Tab stop spacing in quarter average character widths of the body font.
    int tabStops = 32;
    // The pages to print, from 1; 0 leaves that end of the range open (the print dialog's choice).
    int fromPage = 0;
    int toPage = 0;
};

struct CScriptPrintResult {
    bool ok = false;
    int pages = 0;
    std::string error;
};

// The script printed as text: page by page, each with its header and footer, the body cut into the
// lines that fit the page's width and the pages that fit its height. Measures and draws through the
// drawing context, so the cutting is the same on a printer, a PDF and a test's fake surface.
class CScriptPrintLayout {
public:
    // Lines of a text wrapped to width in the selected font: a text line longer than the width breaks
    // after its last blank that fits, a word wider than the width breaks where it reaches the edge.
    // Tabs advance to the next multiple of tabWidth from the line's start.
    static std::vector<CScriptLine> WrapLines(CDrawingContext& dc, const std::string& text, int width, int tabWidth);

    // Prints the job on the page rectangle of every page in its range. startPage(n, first) is called
    // before page n is drawn (from 1), first for the first page printed; it returns false when the device
    // cannot begin that page, which ends the job with an error. A page whose body has no room for one
    // line of text is refused before anything is drawn. The result counts the pages printed.
    static CScriptPrintResult Print(CDrawingContext& dc, const CRect& pageRect, const CScriptPrintJob& job,
                                    const std::function<bool(int page, bool first)>& startPage);

    // Header and footer of one page, drawn in the selected font; returns the area left to the body.
    static CRect DrawPageFrame(CDrawingContext& dc, const CRect& pageRect, const std::string& header,
                               const std::string& footer);

    // Draws lines from the top of the body area, one text line height apart.
    static void DrawBody(CDrawingContext& dc, const std::string& text, const std::vector<CScriptLine>& lines,
                         const CRect& body, int tabWidth);
};
