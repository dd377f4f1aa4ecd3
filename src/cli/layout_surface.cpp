#include "cli/layout_surface.h"

#include "platform/fake_surface.h"
#include "render/fake_music_metrics.h"

#ifdef TLV_HAVE_QT
#include "render/qt/qt_layout_surface.h"
#endif

std::unique_ptr<CDrawingContext> CreateLayoutSurface()
{
#ifdef TLV_HAVE_QT
    // The music fonts shipped beside the program measure as the program draws.
    if (std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(true)) {
        return surface;
    }
#endif
    auto surface = std::make_unique<CFakeSurface>();
    InstallDefaultMusicMetrics(*surface);
    return surface;
}
