#pragma once

#include "platform/drawing_context.h"
#include "platform/font_table.h"
#include "platform/outline_font.h"

class CFtFaceLibrary;
class CFtFont;

// The fonts made through the surfaces that measure straight from the faces (see CFontTable).
class CFtFontTable : public COutlineFonts {
public:
    explicit CFtFontTable(CFtFaceLibrary& faces);
    ~CFtFontTable() override;
    CFtFontTable(const CFtFontTable&) = delete;
    CFtFontTable& operator=(const CFtFontTable&) = delete;

    // Returns 0 when the font cannot be made.
    FontHandle Create(const CFontDesc& desc);
    // False while other uses keep the font; true when the handle names no font afterwards.
    bool Delete(FontHandle font);
    CFtFont* Find(FontHandle font) const;
    COutlineFont* FindOutlineFont(FontHandle font) const override;

private:
    CFtFaceLibrary& m_faces;
    CFontTable<CFtFont> m_table;
};
