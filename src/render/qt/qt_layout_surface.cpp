/*
 * Pairs a Qt surface with the application object it depends on, so that callers own both through
 * one drawing context.
 */
#include "render/qt/qt_layout_surface.h"

#include "platform/qt/qt_surface.h"
#include "render/forwarding_surface.h"
#include "render/qt/offscreen_gui.h"

namespace {

class CQtLayoutSurface : public CForwardingSurface {
public:
    // The base is constructed before m_surface, so its constructor must not use the surface it is
    // handed.
    CQtLayoutSurface() : CForwardingSurface(m_surface) {}

    bool IsReady() const { return m_gui.IsReady(); }

private:
    // The application object comes first and goes last: the surface's fonts need it.
    COffscreenGui m_gui;
    CQtSurface m_surface{nullptr};
};

}  // namespace

std::unique_ptr<CDrawingContext> CreateQtLayoutSurface(bool requireMusicFonts)
{
    auto surface = std::make_unique<CQtLayoutSurface>();
    // Readiness is tested first, so fonts are loaded only once the application object exists.
    if (!surface->IsReady() || (requireMusicFonts && !LoadMusicFontsBesideProgram())) {
        return nullptr;
    }
    if (!requireMusicFonts) {
        LoadMusicFontsBesideProgram();
    }
    return surface;
}
