#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include <QFont>
#include <QRawFont>

#include "platform/drawing_context.h"
#include "platform/outline_font.h"

// One font made from a font request: the face at its em size, condensed or widened by a horizontal
// factor, with its metrics in device units. All measuring works on unhinted outlines at the exact
// size, so a font measures the same on the screen, in a picture and in a PDF; drawing places the
// same outlines.
class CQtFont : public COutlineFont {
public:
    // Null when the face is not available (see IsAcceptedFace).
    static std::unique_ptr<CQtFont> Create(const CFontDesc& desc);

    const CFontDesc& Desc() const override { return m_desc; }
    const CTextMetrics& TextMetrics() const override { return m_metrics; }
    QString ResolvedFamily() const { return m_raw.familyName(); }
    // Horizontal factor applied to the face's own outlines and advances.
    double ScaleX() const override { return m_scaleX; }

    // Advance of the character, rounded to whole units.
    int CharWidth(unsigned char code) override;
    // False when the face has no glyph for the code.
    bool GlyphMetrics(unsigned char code, CGlyphMetrics& metrics);
    // The glyph drawn for the code; 0 (the face's missing-glyph shape) when it has none.
    unsigned int GlyphIndex(unsigned char code) override;
    const CGlyphOutline& Outline(unsigned int index) override;
    CFontLines Lines() const override;
    // The face at this font's size, rendered with or without smoothing.
    const QRawFont& RawFont(bool antialiased);

private:
    struct CGlyph {
        bool measured = false;
        bool exists = false;
        quint32 index = 0;
        int advance = 0;
        CGlyphMetrics metrics;
    };

    CQtFont() = default;
    bool Init(const CFontDesc& desc);
    CGlyph& Glyph(unsigned char code);
    double NaturalAverageWidth() const;

    CFontDesc m_desc;
    QFont m_font;
    QRawFont m_raw;
    QRawFont m_rawAliased;
    double m_scaleX = 1.0;
    CTextMetrics m_metrics;
    std::array<CGlyph, 256> m_glyphs{};
    std::unordered_map<unsigned int, CGlyphOutline> m_outlines;
};
