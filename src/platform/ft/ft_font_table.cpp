#include "platform/ft/ft_font_table.h"

#include "platform/ft/ft_font.h"

CFtFontTable::CFtFontTable(CFtFaceLibrary& faces) : m_faces(faces) {}

CFtFontTable::~CFtFontTable() = default;

FontHandle CFtFontTable::Create(const CFontDesc& desc)
{
    return m_table.Create(desc, [this](const CFontDesc& request) { return CFtFont::Create(m_faces, request); });
}

bool CFtFontTable::Delete(FontHandle font) { return m_table.Delete(font); }

CFtFont* CFtFontTable::Find(FontHandle font) const { return m_table.Find(font); }

COutlineFont* CFtFontTable::FindOutlineFont(FontHandle font) const { return Find(font); }
