/*
 * Gives equal font requests the same inner handle and counts them. One map finds a handle by
 * description, the other holds its count and key; entries are added to and removed from both
 * together.
 */
#include "app/shared_font_surface.h"

CSharedFontSurface::~CSharedFontSurface()
{
    for (const auto& [font, use] : m_uses) {
        Inner().DeleteFont(font);
    }
}

CSharedFontSurface::CKey CSharedFontSurface::KeyOf(const CFontDesc& d)
{
    return CKey{d.height,    d.width,   d.escapement,   d.orientation,   d.weight,  d.italic,         d.underline,
                d.strikeOut, d.charSet, d.outPrecision, d.clipPrecision, d.quality, d.pitchAndFamily, d.faceName};
}

FontHandle CSharedFontSurface::CreateFont(const CFontDesc& desc)
{
    const CKey key = KeyOf(desc);
    if (const auto found = m_byDesc.find(key); found != m_byDesc.end()) {
        ++m_uses[found->second].count;
        return found->second;
    }
    const FontHandle font = Inner().CreateFont(desc);
    // A failed creation, handle 0, is not remembered, so the next request tries again.
    if (font != 0) {
        m_byDesc.emplace(key, font);
        m_uses[font] = CUse{key, 1};
    }
    return font;
}

void CSharedFontSurface::DeleteFont(FontHandle font)
{
    const auto found = m_uses.find(font);
    // Handles not recorded here go straight through.
    if (found == m_uses.end()) {
        Inner().DeleteFont(font);
        return;
    }
    if (--found->second.count > 0) {
        return;
    }
    // The key lives in the use entry, so this must come before that entry is erased.
    m_byDesc.erase(found->second.key);
    m_uses.erase(found);
    Inner().DeleteFont(font);
}
