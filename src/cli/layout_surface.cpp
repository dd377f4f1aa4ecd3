#include "cli/layout_surface.h"

#include "cli/cli_message_sink.h"
#include "platform/data_folder.h"
#include "platform/fake_surface.h"
#include "render/fake_music_metrics.h"

#ifdef TLV_HAVE_QT
#include "render/qt/offscreen_gui.h"
#include "render/qt/qt_layout_surface.h"
#endif

std::unique_ptr<CDrawingContext> CreateLayoutSurface()
{
#ifdef TLV_HAVE_QT
    // The music fonts shipped with the program measure as the program draws.
    if (std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(false)) {
        if (!RequireMusicFonts()) {
            return nullptr;
        }
        return surface;
    }
#endif
    // Without a display system of any kind the layout measures with the standard metrics.
    auto surface = std::make_unique<CFakeSurface>();
    InstallDefaultMusicMetrics(*surface);
    return surface;
}

bool RequireMusicFonts()
{
#ifdef TLV_HAVE_QT
    if (!LoadMusicFontsBesideProgram()) {
        CliError("cannot load the music fonts TLV1.ttf to TLV8.ttf from \"" + ProgramDataFolder() + "\"");
        return false;
    }
#endif
    return true;
}
