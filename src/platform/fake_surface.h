#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawing_context.h"

// A surface with chosen metrics, for measuring without a display and for tests. Every face has a
// table of glyphs given at the reference cell height 130 and the face's natural width; a font made
// at height h and width w scales vertical values by h / 130 and horizontal ones by the condensing
// w / (natural average width at h). Drawing calls are recorded one text line each, so a drawing
// can be compared as text.
class CFakeSurface : public CDrawingContext {
public:
    struct GlyphSpec {
        int advance = 0;
        int blackBoxX = 0;
        int blackBoxY = 0;
        int originX = 0;
        int originY = 0;
    };
    struct FaceSpec {
        int ascent = 104;               // at height 130
        int externalLeading = 0;        // at height 130
        int aveCharWidth = 60;          // at height 130
        int defaultAdvance = 60;        // for codes not in the table, when the face has no glyph table
        bool onlyListedGlyphs = false;  // true: codes not listed have no glyph (a music font)
        std::map<int, GlyphSpec> glyphs;
    };

    explicit CFakeSurface(bool printing = false);

    // Faces not described here fall back to a plain proportional text face.
    void SetFace(const std::string& faceName, FaceSpec spec);
    // A face whose table other surfaces share: it is copied only if changed through Face.
    void ShareFace(const std::string& faceName, std::shared_ptr<const FaceSpec> spec);
    FaceSpec& Face(const std::string& faceName);
    // Fonts of a face that is not installed cannot be created.
    void SetFaceMissing(const std::string& faceName) { m_missing[faceName] = true; }
    void SetDeviceCaps(DeviceCap cap, int value) { m_caps[cap] = value; }
    // Makes the surface a printer of this resolution, physical offset and printable area.
    void SetPrinterPage(int pixelsPerInchX, int pixelsPerInchY, CPoint physicalOffset, CSize printableSize);
    void SetClip(const CRect& clip)
    {
        m_clip = clip;
        m_hasClip = true;
    }

    const std::vector<std::string>& Recorded() const { return m_recorded; }
    void ClearRecorded() { m_recorded.clear(); }
    int CreatedFontCount() const { return static_cast<int>(m_fonts.size()); }
    const CFontDesc* FontDesc(FontHandle font) const;

    FontHandle CreateFont(const CFontDesc& desc) override;
    void DeleteFont(FontHandle font) override;
    FontHandle SelectFont(FontHandle font) override;
    CTextMetrics GetTextMetrics() override;
    int GetCharWidth(unsigned char code) override;
    bool GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics) override;
    CSize GetTextExtent(std::string_view text) override;
    void TextOut(int x, int y, std::string_view text) override;
    COLORREF SetTextColor(COLORREF colour) override;
    void FillRect(const CRect& rect, COLORREF colour) override;
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override;
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override;
    bool IsPrinting() const override { return m_printing; }
    int GetDeviceCaps(DeviceCap cap) const override;
    bool RectVisible(const CRect& rect) const override;

private:
    struct Font {
        CFontDesc desc;
        int cellHeight = 0;
        // The face found for it, kept while the faces stay as they were: every measurement asks for
        // it, and looking it up by name each time took a tenth of a layout under the fuzzer.
        mutable const FaceSpec* spec = nullptr;
        mutable const CFakeSurface* specOwner = nullptr;
        mutable unsigned specVersion = 0;
    };
    const FaceSpec& SpecOf(const Font& font) const;
    int ScaleX(const Font& font, int value) const;
    // Advance of one character of the font, its face already found.
    int AdvanceOf(const Font& font, const FaceSpec& spec, unsigned char code) const;
    int ScaleY(const Font& font, int value) const;
    const Font* Selected() const;

    bool m_printing;
    struct CFaceEntry {
        std::shared_ptr<FaceSpec> spec;
        bool shared = false;
    };
    std::map<std::string, CFaceEntry> m_faces;
    // Changes whenever a face may have been added, replaced or copied.
    unsigned m_facesVersion = 1;
    std::map<std::string, bool> m_missing;
    std::map<DeviceCap, int> m_caps;
    std::unordered_map<FontHandle, Font> m_fonts;
    FontHandle m_nextFont = 1;
    FontHandle m_selected = 0;
    const Font* m_selectedFont = nullptr;
    COLORREF m_textColour = 0;
    CRect m_clip;
    bool m_hasClip = false;
    std::vector<std::string> m_recorded;
    FaceSpec m_textFace;
};
