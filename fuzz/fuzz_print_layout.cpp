// An opened score refreshed and printed: the layout again with the settings read at a refresh, then
// the print layout, fitted to the page when the score's settings ask for it, and its first pages, on
// a printer whose resolution, offset and paper the first byte's next bits choose (its low bit asks for
// a new score, as in fuzz_open_layout).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/fake_surface.h"
#include "render/fake_music_metrics.h"
#include "render/music_view_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size - 1 > fuzz_support::MAX_SCORE_TEXT) {
        return 0;
    }
    fuzz_support::COpenedScore score(data, size);
    CMusicViewCore& view = score.View();
    view.Refresh();
    CFakeSurface printer(true);
    InstallDefaultMusicMetrics(printer);
    const int dpi = (data[0] & 2) != 0 ? 600 : 150;
    const CPoint offset{(data[0] & 4) != 0 ? dpi / 4 : 0, (data[0] & 4) != 0 ? dpi / 5 : 0};
    printer.SetPrinterPage(dpi, dpi, offset, (data[0] & 8) != 0 ? CSize{dpi * 3, dpi * 2} : CSize{dpi * 8, dpi * 11});
    if (view.BeginPrinting(printer) == EPrintLayout::Done) {
        for (int page = 1; page <= std::min(view.Print().GetPageCount(), 3); ++page) {
            view.PrintPage(printer, page);
        }
    }
    // The print's fonts live on the printer.
    view.EndPrinting();
    return 0;
}
