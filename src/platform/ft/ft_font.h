#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include "platform/drawing_context.h"
#include "platform/outline_font.h"

struct CFtFace;
class CFtFaceLibrary;
typedef struct FT_SizeRec_* FT_Size;

// One font made from a font request, measured and outlined straight from the face with the same
// arithmetic as the desktop's fonts (unhinted design advances, the unhinted outline at the exact size,
// the face's line metrics scaled and rounded to 1/64), so that a layout measures the same through
// either and a picture draws the same outlines.
class CFtFont : public COutlineFont {
public:
    // Null when the face is not available (see IsAcceptedFaceName).
    static std::unique_ptr<CFtFont> Create(CFtFaceLibrary& faces, const CFontDesc& desc);
    ~CFtFont() override;
    CFtFont(const CFtFont&) = delete;
    CFtFont& operator=(const CFtFont&) = delete;

    const CFontDesc& Desc() const override { return m_desc; }
    const CTextMetrics& TextMetrics() const override { return m_metrics; }
    double ScaleX() const override { return m_scaleX; }
    const std::string& ResolvedFamily() const;
    int CharWidth(unsigned char code) override;
    // False when the face has no glyph for the code.
    bool GlyphMetrics(unsigned char code, CGlyphMetrics& metrics);
    unsigned int GlyphIndex(unsigned char code) override;
    const CGlyphOutline& Outline(unsigned int index) override;
    CFontLines Lines() const override { return m_lines; }

private:
    struct CGlyph {
        bool measured = false;
        bool exists = false;
        unsigned int index = 0;
        int advance = 0;
        CGlyphMetrics metrics;
    };

    CFtFont() = default;
    bool Init(CFtFaceLibrary& faces, const CFontDesc& desc);
    CGlyph& Glyph(unsigned char code);
    unsigned int FindGlyph(unsigned int code) const;
    // The face's ascent and descent at a pixel size, as 1/64 units rounded.
    void HeightAt(double pixels, double& ascent, double& descent, double& leading) const;
    double NaturalAverageWidth() const;

    CFontDesc m_desc;
    CFtFace* m_face = nullptr;
    FT_Size m_size = nullptr;
    double m_em = 0;
    long m_size26 = 0;
    bool m_embolden = false;
    bool m_obliquen = false;
    double m_scaleX = 1.0;
    CTextMetrics m_metrics;
    CFontLines m_lines;
    std::array<CGlyph, 256> m_glyphs{};
    std::unordered_map<unsigned int, CGlyphOutline> m_outlines;
};
