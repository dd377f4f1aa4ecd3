#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/outline_font.h"
#include "render/outline_surface.h"

// A surface that measures with another one and writes what is drawn as a one-page PDF document: each
// glyph's outline, at the size it is drawn, once as a form and placed wherever it stands, rectangles
// and figures as they are. It draws what the SVG surface draws (smoothed figures with round corners;
// mitred ones when roundJoins is false). Text also goes on the page as invisible text in a standard
// face, laid over its outlines, so that a reader can search and select it.
class CPdfSurface : public COutlineSurface {
public:
    // Everything drawn lands offset by origin (a margin). The fonts are those of the measuring surface.
    CPdfSurface(CDrawingContext& measure, const COutlineFonts& fonts, bool roundJoins, CPoint origin);

    void TextOut(int x, int y, std::string_view text) override;
    void FillRect(const CRect& rect, COLORREF colour) override;
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override;
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override;

    // The whole file: one page of width by height pixels at the resolution, with the title (UTF-8).
    std::string Document(int width, int height, int pixelsPerInch, std::string_view title) const;

private:
    void UseFill(COLORREF colour);
    void UseStroke(COLORREF colour);
    void Rect(long long left, long long top, long long width, long long height);
    // The form's number of the glyph of the font, made on first use; -1 for a glyph without ink.
    int GlyphForm(COutlineFont& font, unsigned int index);
    // The run as text a reader finds, over where its glyphs stand.
    void InvisibleText(const COutlineFont& font, long long x, long long baseline, long long width,
                       std::string_view text);

    bool m_roundJoins = true;
    std::optional<COLORREF> m_fill;
    std::optional<COLORREF> m_stroke;
    bool m_usesText = false;
    std::string m_content;
    // Each form's compressed outline and its bounding box in whole pixels.
    struct CForm {
        std::string stream;
        long long box[4] = {0, 0, 0, 0};
    };
    std::vector<CForm> m_forms;
    // A glyph is known by its font's request and its index in the face.
    std::map<std::pair<CFontDesc, unsigned int>, int> m_glyphs;
    std::map<std::string, int> m_outlines;
};
