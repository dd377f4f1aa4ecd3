#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/outline_font.h"
#include "render/coverage_raster.h"
#include "render/outline_surface.h"

// A surface that measures with another one and paints what is drawn on a raster of its own, three
// bytes (red, green, blue) a pixel, rows top down, white to begin with. It paints what the screen
// surface paints on a picture: the glyphs' outlines where the rounded advances place them,
// rectangles exact to the pixel, figures filled and edged by a one-unit outline. Smoothed, edges take
// the share of each pixel they cover (the colour pictures); sharp, a pixel is ink or not by its
// centre and figures have the pen's mitred corners (the two-colour pictures).
class CRasterSurface : public COutlineSurface {
public:
    // Everything drawn lands offset by origin (a margin). The fonts are those of the measuring surface.
    // A raster too large to be had is empty.
    CRasterSurface(CDrawingContext& measure, const COutlineFonts& fonts, int width, int height, CPoint origin,
                   bool smoothed);

    void TextOut(int x, int y, std::string_view text) override;
    void FillRect(const CRect& rect, COLORREF colour) override;
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override;
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override;
    // Whether the rectangle reaches the raster (the band).
    bool RectVisible(const CRect& rect) const override;

    // Makes the raster the band of rows from top of a taller picture (of the same origin), white
    // again: a long picture is drawn a band at a time.
    void StartBand(int top);

    bool IsEmpty() const { return m_pixels.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Smoothed() const { return m_smoothed; }
    const std::uint8_t* Row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * RowBytes(); }

private:
    // A glyph's coverage where it stands at the origin on the baseline, kept for the next time: text
    // stands on whole pixels, so each glyph of a font is swept once.
    struct CGlyphMask {
        // Too large to keep: swept wherever it is drawn.
        bool direct = false;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;
    };
    using GlyphMasks = std::unordered_map<unsigned int, CGlyphMask>;

    std::size_t RowBytes() const { return static_cast<std::size_t>(m_width) * 3; }
    // Drawing coordinates on the raster, wide enough for any offset.
    long long RasterX(long long x) const { return x + Origin().x; }
    long long RasterY(long long y) const { return y + Origin().y - m_bandTop; }
    CRect RasterBox() const { return CRect{0, 0, m_width, m_height}; }
    // Paints the pixels of the raster inside the box (left and top in), clipped to the raster.
    void Fill(long long left, long long top, long long right, long long bottom, COLORREF colour);
    // Lays coverage over a row of pixels in the colour.
    void Blend(int y, int x, const std::uint8_t* coverage, int count, COLORREF colour);
    // Sweeps the path built in m_raster and paints it in the colour.
    void Paint(COLORREF colour);
    const CGlyphMask& Mask(GlyphMasks& masks, COutlineFont& font, unsigned int index);
    void AddSmoothedEdge(const std::vector<CPoint>& points, double shift);
    void SetPixel(long long x, long long y, COLORREF colour);
    // The sharp pen's run of pixels along an edge, in raster coordinates.
    void PenLine(long long x0, long long y0, long long x1, long long y1, COLORREF colour);

    int m_width = 0;
    int m_height = 0;
    bool m_smoothed = true;
    int m_bandTop = 0;
    std::vector<std::uint8_t> m_pixels;
    CCoverageRaster m_raster;
    // A glyph is known by its font's request and its index in the face.
    std::map<CFontDesc, GlyphMasks> m_masks;
};
