#pragma once

#include <map>
#include <memory>

#include "platform/drawing_context.h"

class CQtFont;

// The fonts made through any Qt surface. A font does not depend on the surface that made it, so a
// layout may create its fonts on one surface and a later paint on another surface draws with the
// same handles.
class CQtFontTable {
public:
    CQtFontTable();
    ~CQtFontTable();
    CQtFontTable(const CQtFontTable&) = delete;
    CQtFontTable& operator=(const CQtFontTable&) = delete;

    // The process's table; emptied when the application object goes away, since fonts must not
    // outlive the font system.
    static CQtFontTable& Shared();

    // Returns 0 when the font cannot be made.
    FontHandle Create(const CFontDesc& desc);
    void Delete(FontHandle font);
    CQtFont* Find(FontHandle font) const;
    int Count() const { return static_cast<int>(m_fonts.size()); }
    void Clear();

private:
    std::map<FontHandle, std::unique_ptr<CQtFont>> m_fonts;
    FontHandle m_next = 1;
};
