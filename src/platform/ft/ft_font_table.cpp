#include "platform/ft/ft_font_table.h"

#include <climits>

#include "platform/ft/ft_font.h"

CFtFontTable::CFtFontTable(CFtFaceLibrary& faces) : m_faces(faces) {}

CFtFontTable::~CFtFontTable() = default;

FontHandle CFtFontTable::Create(const CFontDesc& desc)
{
    if (const auto found = m_byDesc.find(desc); found != m_byDesc.end()) {
        ++m_fonts[found->second].uses;
        return found->second;
    }
    std::unique_ptr<CFtFont> font = CFtFont::Create(m_faces, desc);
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

bool CFtFontTable::Delete(FontHandle font)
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

CFtFont* CFtFontTable::Find(FontHandle font) const
{
    const auto it = m_fonts.find(font);
    return it == m_fonts.end() ? nullptr : it->second.font.get();
}

COutlineFont* CFtFontTable::FindOutlineFont(FontHandle font) const { return Find(font); }
