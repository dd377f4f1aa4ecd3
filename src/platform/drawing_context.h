#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

// A font request, shaped like the classic logical font record. A positive height is the cell
// height in device units; a negative one is the character height (cell minus internal leading).
struct CFontDesc {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string faceName;

    auto operator<=>(const CFontDesc&) const = default;
    bool operator==(const CFontDesc&) const = default;
};

constexpr int ANSI_CHARSET = 0;
constexpr int SYMBOL_CHARSET = 2;
constexpr int OUT_TT_PRECIS = 4;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A font created on a surface; 0 is "no font".
using FontHandle = int;

struct CTextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
};

// Black box and origin of one glyph under the identity transform. The origin is the black box's
// top-left corner relative to the character origin on the baseline, y upwards.
struct CGlyphMetrics {
    int blackBoxX = 0;
    int blackBoxY = 0;
    int originX = 0;
    int originY = 0;
    int cellIncX = 0;
};

enum class DeviceCap {
    LogPixelsX,
    LogPixelsY,
    PhysicalOffsetX,
    PhysicalOffsetY,
    HorzRes,  // printable width in device units
    VertRes,  // printable height in device units
};

// The drawing surface the layout measures with and the drawing paints on. Coordinates are
// device units (one logical unit is one device unit); text is placed by its cell's top-left corner.
class CDrawingContext {
public:
    virtual ~CDrawingContext() = default;

    // Returns 0 when the font cannot be made.
    virtual FontHandle CreateFont(const CFontDesc& desc) = 0;
    virtual void DeleteFont(FontHandle font) = 0;
    // Returns the previously selected font.
    virtual FontHandle SelectFont(FontHandle font) = 0;

    virtual CTextMetrics GetTextMetrics() = 0;
    virtual int GetCharWidth(unsigned char code) = 0;
    // False when the selected font has no such glyph.
    virtual bool GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics) = 0;
    virtual CSize GetTextExtent(std::string_view text) = 0;

    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual COLORREF SetTextColor(COLORREF colour) = 0;
    virtual void FillRect(const CRect& rect, COLORREF colour) = 0;
    virtual void Polygon(const std::vector<CPoint>& points, COLORREF colour) = 0;
    // The outline of a rectangle, one unit wide, over a fill (text item selection frame).
    virtual void FrameRect(const CRect& rect, COLORREF pen, COLORREF fill) = 0;

    virtual bool IsPrinting() const = 0;
    virtual int GetDeviceCaps(DeviceCap cap) const = 0;
    virtual bool RectVisible(const CRect& rect) const = 0;
};
