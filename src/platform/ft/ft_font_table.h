#pragma once

#include <map>
#include <memory>

#include "platform/drawing_context.h"
#include "platform/outline_font.h"

class CFtFaceLibrary;
class CFtFont;

// The fonts made through the surfaces that measure straight from the faces. Equal requests share one
// font; every Create is one use of its handle, and the font goes with its last use.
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
    struct CEntry {
        std::unique_ptr<CFtFont> font;
        CFontDesc desc;
        int uses = 0;
    };
    CFtFaceLibrary& m_faces;
    std::map<FontHandle, CEntry> m_fonts;
    std::map<CFontDesc, FontHandle> m_byDesc;
    FontHandle m_next = 1;
};
