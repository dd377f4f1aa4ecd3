#include "cli/layout_surface.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_message_sink.h"
#include "platform/data_folder.h"
#include "platform/fake_surface.h"
#include "render/fake_music_metrics.h"

#ifdef TLV_HAVE_QT
#include "render/qt/offscreen_gui.h"
#include "render/qt/qt_layout_surface.h"
#elif defined(TLV_HAVE_FT)
#include "platform/ft/ft_face_library.h"
#include "platform/ft/ft_font_table.h"
#include "platform/ft/ft_surface.h"
#include "render/forwarding_surface.h"
#endif

namespace {

#if defined(TLV_HAVE_FT) && !defined(TLV_HAVE_QT)
// The fonts read straight from the faces, with the table that holds them for the picture writers.
class CFaceLayoutSurface : public CForwardingSurface, public CLayoutFonts {
public:
    CFaceLayoutSurface() : CForwardingSurface(m_surface) {}
    const COutlineFonts& Fonts() const override { return m_fonts; }

private:
    CFtFontTable m_fonts{CFtFaceLibrary::Shared()};
    CFtSurface m_surface{m_fonts};
};

bool LoadMusicFaces()
{
    CFtFaceLibrary& faces = CFtFaceLibrary::Shared();
    if (!faces.IsReady()) {
        return false;
    }
    const std::vector<std::string> loaded = faces.LoadFontFiles(ProgramDataFolder());
    for (int n = 1; n <= 8; ++n) {
        if (std::find(loaded.begin(), loaded.end(), "TLV" + std::to_string(n)) == loaded.end()) {
            return false;
        }
    }
    return true;
}
#endif

}  // namespace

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
#elif defined(TLV_HAVE_FT)
    // The same faces, measured as the program measures them, without a display system.
    if (!RequireMusicFonts()) {
        return nullptr;
    }
    return std::make_unique<CFaceLayoutSurface>();
#endif
    // Without a display system of any kind the layout measures with the standard metrics.
    auto surface = std::make_unique<CFakeSurface>();
    InstallDefaultMusicMetrics(*surface);
    return surface;
}

bool RequireMusicFonts()
{
#ifdef TLV_HAVE_QT
    const bool loaded = LoadMusicFontsBesideProgram();
#elif defined(TLV_HAVE_FT)
    const bool loaded = LoadMusicFaces();
#else
    const bool loaded = true;
#endif
    if (!loaded) {
        CliError("cannot load the music fonts TLV1.ttf to TLV8.ttf from \"" + ProgramDataFolder() + "\"");
        return false;
    }
    return true;
}

const COutlineFonts* LayoutFontsOf(CDrawingContext& surface)
{
    const auto* fonts = dynamic_cast<const CLayoutFonts*>(&surface);
    return fonts ? &fonts->Fonts() : nullptr;
}
