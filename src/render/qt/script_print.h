#pragma once

#include "render/script_print_layout.h"

class QPagedPaintDevice;

// The font a printing context starts each page with, which prints the header and footer and, when
// no font is set for it, the body: ten-point Courier New at the device's resolution.
CFontDesc PrintContextFont(int pixelsPerInchY);
// A font description made for one resolution, sized for another.
CFontDesc ScaleFontHeight(CFontDesc desc, int fromPixelsPerInch, int toPixelsPerInch);

// Prints the script job on a paged device (a printer, a print preview, a PDF file): the page
// rectangle is the device's drawable area, a new page of the device begins each page after the first.
CScriptPrintResult PrintScriptPages(QPagedPaintDevice& device, const CScriptPrintJob& job);
