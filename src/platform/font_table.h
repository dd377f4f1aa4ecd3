#pragma once

#include <climits>
#include <map>
#include <memory>

#include "platform/drawing_context.h"

// The fonts made through a kind of surface. A font does not depend on the surface that made it, so a
// layout may create its fonts on one surface and a later paint on another draws with the same handles.
//
// Equal requests share one font: a score asks for the same few fonts over and over (every tune's
// title, type, composer and footer), each costs a good deal to prepare, and a font never changes once
// made. Every Create is one use of its handle; the font goes with its last use.
template <class TFont>
class CFontTable {
public:
    // The font already made for an equal request, or make(desc)'s. Returns 0 when the font cannot be made.
    template <class TMake>
    FontHandle Create(const CFontDesc& desc, TMake&& make)
    {
        if (const auto found = m_byDesc.find(desc); found != m_byDesc.end()) {
            ++m_fonts[found->second].uses;
            return found->second;
        }
        std::unique_ptr<TFont> font = make(desc);
        if (!font) {
            return 0;
        }
        // Handles are not reused while the counter lasts, so a stale handle finds nothing.
        if (m_next == INT_MAX) {
            m_next = 1;
        }
        while (m_fonts.count(m_next) != 0) {
            ++m_next;
        }
        const FontHandle handle = m_next++;
        m_fonts.emplace(handle, CEntry{std::move(font), desc, 1});
        m_byDesc.emplace(desc, handle);
        return handle;
    }
    // Gives up one use. False while other uses keep the font; true when the handle names no font
    // afterwards.
    bool Delete(FontHandle font)
    {
        const auto found = m_fonts.find(font);
        if (found == m_fonts.end()) {
            return true;
        }
        if (--found->second.uses > 0) {
            return false;
        }
        m_byDesc.erase(found->second.desc);
        m_fonts.erase(found);
        return true;
    }
    TFont* Find(FontHandle font) const
    {
        const auto it = m_fonts.find(font);
        return it == m_fonts.end() ? nullptr : it->second.font.get();
    }
    // Distinct fonts held.
    int Count() const { return static_cast<int>(m_fonts.size()); }
    void Clear()
    {
        m_byDesc.clear();
        m_fonts.clear();
    }

private:
    struct CEntry {
        std::unique_ptr<TFont> font;
        CFontDesc desc;
        int uses = 0;
    };
    std::map<FontHandle, CEntry> m_fonts;
    std::map<CFontDesc, FontHandle> m_byDesc;
    FontHandle m_next = 1;
};
