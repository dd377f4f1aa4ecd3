#include "platform/qt/qt_font_table.h"

#include <QCoreApplication>

#include "platform/qt/qt_font.h"

namespace {
void ClearShared() { CQtFontTable::Shared().Clear(); }
}  // namespace

CQtFontTable::CQtFontTable() = default;
CQtFontTable::~CQtFontTable() = default;

CQtFontTable& CQtFontTable::Shared()
{
    static CQtFontTable table;
    // A static initialiser runs once, so the clean-up routine is added once however often the
    // table is asked for.
    static const bool registered = [] {
        qAddPostRoutine(ClearShared);
        return true;
    }();
    (void)registered;
    return table;
}

FontHandle CQtFontTable::Create(const CFontDesc& desc)
{
    return m_table.Create(desc, [](const CFontDesc& request) { return CQtFont::Create(request); });
}

bool CQtFontTable::Delete(FontHandle font) { return m_table.Delete(font); }

CQtFont* CQtFontTable::Find(FontHandle font) const { return m_table.Find(font); }

COutlineFont* CQtFontTable::FindOutlineFont(FontHandle font) const { return Find(font); }

void CQtFontTable::Clear() { m_table.Clear(); }
