#pragma once

#include <memory>
#include <optional>

#include "platform/drawing_context.h"

class QPaintDevice;
class QPainter;
class CQtFontTable;

// What the creator of a surface may decide instead of taking it from the paint device.
struct CQtSurfaceOptions {
    // Default: true for paged devices (PDF writer, printer).
    std::optional<bool> printing;
    // Smoothed edges. Default: off on one-bit and grey-scale images (they become one-bit pictures by
    // a threshold), on elsewhere.
    std::optional<bool> antialias;
    // Default: the device's logical resolution, 96 without a device.
    std::optional<int> pixelsPerInchX;
    std::optional<int> pixelsPerInchY;
    // Distance of the drawable area from the paper's corner. Default: a paged device's margins, else 0.
    std::optional<CPoint> physicalOffset;
    // Default: the device's drawable size (an A4 page at 96 pixels per inch without a device).
    std::optional<CSize> printableSize;
};

// The drawing surface over a Qt painter: measures with the fonts of a font table and draws on any
// paint device (images, PDF, widgets, printers). Without a device it only measures.
class CQtSurface : public CDrawingContext {
public:
    // Begins a painter of its own on the device, ended by End or the destructor. A null device
    // makes a measuring-only surface.
    explicit CQtSurface(QPaintDevice* device, const CQtSurfaceOptions& options = {}, CQtFontTable* fonts = nullptr);
    // Draws through a painter that the caller has begun and keeps (a paint event, a print loop).
    explicit CQtSurface(QPainter& painter, const CQtSurfaceOptions& options = {}, CQtFontTable* fonts = nullptr);
    ~CQtSurface() override;
    CQtSurface(const CQtSurface&) = delete;
    CQtSurface& operator=(const CQtSurface&) = delete;

    // True while drawing reaches a device.
    bool IsActive() const;
    // Finishes drawing on an own painter, so the device can be used (an image saved, a PDF closed).
    void End();
    QPainter* Painter() const { return m_painter; }
    CQtFontTable& Fonts() const { return m_fonts; }

    FontHandle CreateFont(const CFontDesc& desc) override;
    void DeleteFont(FontHandle font) override;
    FontHandle SelectFont(FontHandle font) override;

    CTextMetrics GetTextMetrics() override;
    int GetCharWidth(unsigned char code) override;
    bool GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics) override;
    CSize GetTextExtent(std::string_view text) override;

    // Text is 8-bit; each byte is the character of that code (Latin-1), which is also how the music
    // fonts number their glyphs.
    void TextOut(int x, int y, std::string_view text) override;
    COLORREF SetTextColor(COLORREF colour) override;
    void FillRect(const CRect& rect, COLORREF colour) override;
    // Filled by winding, edged by a one-unit outline of the same colour, so that a figure thinner
    // than a unit still shows.
    void Polygon(const std::vector<CPoint>& points, COLORREF colour) override;
    void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) override;

    bool IsPrinting() const override { return m_printing; }
    int GetDeviceCaps(DeviceCap cap) const override;
    // Tested against the painter's clip; without one everything is visible.
    bool RectVisible(const CRect& rect) const override;

private:
    void Configure(QPaintDevice* device, const CQtSurfaceOptions& options);
    class CQtFont* SelectedFont() const;

    CQtFontTable& m_fonts;
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    bool m_printing = false;
    bool m_antialias = true;
    int m_pixelsPerInchX = 96;
    int m_pixelsPerInchY = 96;
    CPoint m_physicalOffset;
    CSize m_printableSize;
    FontHandle m_selected = 0;
    COLORREF m_textColour = 0;
};
