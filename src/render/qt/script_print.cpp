/*
 * Runs a script print job on a paged Qt device and derives the fonts for it from the device's
 * resolution. The shared layout code does the drawing and asks for pages through a callback, while
 * the painter's lifetime frames the whole job.
 */
#include "render/qt/script_print.h"

#include <algorithm>
#include <cstdint>

#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/qt/qt_surface.h"

namespace {
constexpr int PRINT_CONTEXT_POINTS = 10;
constexpr int POINTS_PER_INCH = 72;
}  // namespace

CFontDesc PrintContextFont(int pixelsPerInchY)
{
    CFontDesc desc;
    // Integer division rounds down: 96 pixels an inch gives 960 / 72 = 13, so the height is -13.
    // The minimum of 1 keeps a very low resolution from yielding 0.
    desc.height = -std::max(1, PRINT_CONTEXT_POINTS * pixelsPerInchY / POINTS_PER_INCH);
    desc.weight = FW_NORMAL;
    desc.pitchAndFamily = 1;
    desc.faceName = "Courier New";
    return desc;
}

CFontDesc ScaleFontHeight(CFontDesc desc, int fromPixelsPerInch, int toPixelsPerInch)
{
    // An unknown source resolution leaves the height unchanged. Otherwise the product is formed in
    // 64 bits to avoid overflow: -13 from 96 to 600 gives -81. A height that comes out as 0
    // becomes -1.
    if (fromPixelsPerInch > 0) {
        const std::int64_t scaled = static_cast<std::int64_t>(desc.height) * toPixelsPerInch / fromPixelsPerInch;
        desc.height = static_cast<int>(std::clamp<std::int64_t>(scaled, -1000000, 1000000));
        if (desc.height == 0) {
            desc.height = -1;
        }
    }
    return desc;
}

CScriptPrintResult PrintScriptPages(QPagedPaintDevice& device, const CScriptPrintJob& job)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        CScriptPrintResult failed;
        failed.error = "printing could not begin";
        return failed;
    }
    CScriptPrintResult result;
    {
        // This block destroys the surface before painter.end(), while its painter is still active.
        CQtSurfaceOptions options;
        options.printing = true;
        CQtSurface surface(painter, options);
        const CRect page{0, 0, device.width(), device.height()};
        // Beginning the painter already opened the first page, so only later ones call newPage,
        // whose failure is passed on to the layout.
        result = CScriptPrintLayout::Print(surface, page, job,
                                           [&device](int /*number*/, bool first) { return first || device.newPage(); });
    }
    // The painter is ended even after a failed print, but an earlier error is kept.
    if (!painter.end() && result.ok) {
        result.ok = false;
        result.error = "the printed pages could not be finished";
    }
    return result;
}
