#pragma once

#include "platform/drawing_context.h"
#include "platform/font_table.h"
#include "platform/outline_font.h"

class CQtFont;

// The fonts made through any Qt surface. A font does not depend on the surface that made it, so a
// layout may create its fonts on one surface and a later paint on another surface draws with the
// same handles.
//
// Equal requests share one font: a score asks for the same few fonts over and over (every tune's
// title, type, composer and footer), each costs the font engine a good deal to prepare, and a font
// never changes once made. Every Create is one use of its handle; the font goes with its last use.
class CQtFontTable : public COutlineFonts {
public:
    CQtFontTable();
    ~CQtFontTable() override;
    CQtFontTable(const CQtFontTable&) = delete;
    CQtFontTable& operator=(const CQtFontTable&) = delete;

    // The process's table; emptied when the application object goes away, since fonts must not
    // outlive the font system.
    static CQtFontTable& Shared();

    // The font already made for an equal request, or a new one. Returns 0 when the font cannot be made.
    FontHandle Create(const CFontDesc& desc);
    // Gives up one use. False while other uses keep the font; true when the handle names no font
    // afterwards.
    bool Delete(FontHandle font);
    CQtFont* Find(FontHandle font) const;
    COutlineFont* FindOutlineFont(FontHandle font) const override;
    // Distinct fonts held.
    int Count() const { return m_table.Count(); }
    void Clear();

private:
    CFontTable<CQtFont> m_table;
};
