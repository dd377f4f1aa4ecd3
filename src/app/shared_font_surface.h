#pragma once

#include <map>
#include <tuple>

#include "render/forwarding_surface.h"

// A surface on which equal font requests share one font. A score makes the same few fonts over and
// over (every tune's title, type, composer and footer), and each font costs the font engine a good
// deal to prepare; fonts never change once made, so one can serve every request for it. The shared
// font goes when the last of its requests deletes it.
class CSharedFontSurface : public CForwardingSurface {
public:
    explicit CSharedFontSurface(CDrawingContext& inner) : CForwardingSurface(inner) {}
    ~CSharedFontSurface() override;
    CSharedFontSurface(const CSharedFontSurface&) = delete;
    CSharedFontSurface& operator=(const CSharedFontSurface&) = delete;

    FontHandle CreateFont(const CFontDesc& desc) override;
    void DeleteFont(FontHandle font) override;

    // Distinct fonts held now (for tests and measuring).
    int SharedFontCount() const { return static_cast<int>(m_uses.size()); }

private:
    using CKey = std::tuple<int, int, int, int, int, bool, bool, bool, int, int, int, int, int, std::string>;
    static CKey KeyOf(const CFontDesc& desc);

    std::map<CKey, FontHandle> m_byDesc;
    struct CUse {
        CKey key;
        int count = 0;
    };
    std::map<FontHandle, CUse> m_uses;
};
