/*
 * Computes text measurements from face tables by integer arithmetic and records drawing calls as
 * text, so no display or printer is needed. CreateFont stores the request with its cell height,
 * SelectFont chooses the font that later measurements use, and SpecOf finds its face table, whose
 * values ScaleY and ScaleX bring to the font's size. Each font caches the table it found, and
 * m_facesVersion tells when that cache is out of date. Without a selected font the measurements
 * are zero, but drawing is still recorded.
 */
#include "platform/fake_surface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
constexpr int kReference = 130;

// Metrics of absurd sizes stay at the ends of the int range instead of wrapping round.
int Saturated(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The format must consume four ints and then an unsigned, in that order.
std::string Format(const char* format, int a, int b, int c, int d, unsigned e)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d, e);
    return line;
}
}  // namespace

CFakeSurface::CFakeSurface(bool printing) : m_printing(printing)
{
    // A printable area of 794 by 1123 at 96 pixels per inch is about 8.27 by 11.7 inches.
    m_caps[DeviceCap::LogPixelsX] = 96;
    m_caps[DeviceCap::LogPixelsY] = 96;
    m_caps[DeviceCap::PhysicalOffsetX] = 0;
    m_caps[DeviceCap::PhysicalOffsetY] = 0;
    m_caps[DeviceCap::HorzRes] = 794;
    m_caps[DeviceCap::VertRes] = 1123;
}

void CFakeSurface::SetPrinterPage(int pixelsPerInchX, int pixelsPerInchY, CPoint physicalOffset, CSize printableSize)
{
    // Turns printing on even if the constructor was given false.
    m_printing = true;
    m_caps[DeviceCap::LogPixelsX] = pixelsPerInchX;
    m_caps[DeviceCap::LogPixelsY] = pixelsPerInchY;
    m_caps[DeviceCap::PhysicalOffsetX] = physicalOffset.x;
    m_caps[DeviceCap::PhysicalOffsetY] = physicalOffset.y;
    m_caps[DeviceCap::HorzRes] = printableSize.cx;
    m_caps[DeviceCap::VertRes] = printableSize.cy;
}

void CFakeSurface::SetFace(const std::string& faceName, FaceSpec spec)
{
    m_faces[faceName] = CFaceEntry{std::make_shared<FaceSpec>(std::move(spec)), false};
    // Replacing the entry may free the old table, so the pointers cached in fonts have to expire.
    ++m_facesVersion;
}

void CFakeSurface::ShareFace(const std::string& faceName, std::shared_ptr<const FaceSpec> spec)
{
    // Face() copies it before any change, so the const is kept.
    m_faces[faceName] = CFaceEntry{std::const_pointer_cast<FaceSpec>(std::move(spec)), true};
    ++m_facesVersion;
}

// Gives a table the caller may edit: an unknown name gets a default one, and a shared table is
// first replaced by a private copy so that other surfaces do not see the change. The reference
// holds until SetFace or ShareFace replaces the entry.
CFakeSurface::FaceSpec& CFakeSurface::Face(const std::string& faceName)
{
    CFaceEntry& entry = m_faces[faceName];
    ++m_facesVersion;
    if (!entry.spec || entry.shared) {
        entry.spec = entry.spec ? std::make_shared<FaceSpec>(*entry.spec) : std::make_shared<FaceSpec>();
        entry.shared = false;
    }
    return *entry.spec;
}

const CFontDesc* CFakeSurface::FontDesc(FontHandle font) const
{
    auto it = m_fonts.find(font);
    return it == m_fonts.end() ? nullptr : &it->second.desc;
}

FontHandle CFakeSurface::CreateFont(const CFontDesc& desc)
{
    // Being in the map is what marks a face as missing; the stored bool is not read.
    if (m_missing.count(desc.faceName) != 0) {
        return 0;
    }
    Font font;
    font.desc = desc;
    // A negative request is the character height; this face has no internal leading.
    font.cellHeight = Saturated(std::llabs(desc.height));
    // A request of height 0 leaves the size to the surface, which takes 16.
    if (font.cellHeight == 0) {
        font.cellHeight = 16;
    }
    // Handles count up from 1 and are not reused after deletion, which leaves 0 free to mean "no
    // font".
    const FontHandle handle = m_nextFont++;
    m_fonts.emplace(handle, font);
    return handle;
}

void CFakeSurface::DeleteFont(FontHandle font)
{
    // The selected pointer leads into the map, so it must be dropped before the entry is erased.
    if (m_selected == font) {
        m_selected = 0;
        m_selectedFont = nullptr;
    }
    m_fonts.erase(font);
}

FontHandle CFakeSurface::SelectFont(FontHandle font)
{
    const FontHandle previous = m_selected;
    m_selected = font;
    // Found once here: a score's header keeps a font for every text item, and every measurement
    // asks for the selected one.
    auto it = m_fonts.find(font);
    // Creating more fonts does not invalidate this pointer, because an unordered_map keeps its
    // elements in place when it grows. An unknown handle gives null, which measures like no
    // selection.
    m_selectedFont = it == m_fonts.end() ? nullptr : &it->second;
    return previous;
}

const CFakeSurface::Font* CFakeSurface::Selected() const { return m_selectedFont; }

const CFakeSurface::FaceSpec& CFakeSurface::SpecOf(const Font& font) const
{
    // The owner is compared too, because a font copied along with its surface would still point to
    // a table of the other surface.
    if (font.spec && font.specOwner == this && font.specVersion == m_facesVersion) {
        return *font.spec;
    }
    auto it = m_faces.find(font.desc.faceName);
    // A name without a table falls back to m_textFace, which keeps the default values of FaceSpec.
    font.spec = it == m_faces.end() || !it->second.spec ? &m_textFace : it->second.spec.get();
    font.specOwner = this;
    font.specVersion = m_facesVersion;
    return *font.spec;
}

int CFakeSurface::ScaleY(const Font& font, int value) const
{
    // The product is formed in 64 bits and the division drops the fraction: an ascent of 104 in a
    // cell of 65 gives 104 * 65 / 130 = 52.
    return Saturated(static_cast<long long>(value) * font.cellHeight / kReference);
}

int CFakeSurface::ScaleX(const Font& font, int value) const
{
    // Scales by height first, then by requested width over natural average width. With a cell of
    // 65, a requested width of 15 and an average of 60, a value of 80 becomes 40, the average
    // becomes 30, and the result is 40 * 15 / 30 = 20.
    const int natural = ScaleY(font, value);
    if (font.desc.width <= 0) {
        return natural;
    }
    const int naturalAverage = ScaleY(font, SpecOf(font).aveCharWidth);
    // In a very small cell the average comes out as 0, for example 60 * 2 / 130, and could not be
    // divided by.
    if (naturalAverage <= 0) {
        return natural;
    }
    return Saturated(static_cast<long long>(natural) * font.desc.width / naturalAverage);
}

CTextMetrics CFakeSurface::GetTextMetrics()
{
    CTextMetrics tm;
    const Font* font = Selected();
    if (!font) {
        return tm;
    }
    const FaceSpec& spec = SpecOf(*font);
    tm.height = font->cellHeight;
    tm.ascent = ScaleY(*font, spec.ascent);
    // The descent is what the ascent leaves of the cell: 65 - 52 = 13. Taking the difference
    // avoids a rounding gap between the two.
    tm.descent = Saturated(static_cast<long long>(tm.height) - tm.ascent);
    tm.externalLeading = ScaleY(*font, spec.externalLeading);
    // A requested width is itself the average width, so it is reported unscaled.
    tm.aveCharWidth = font->desc.width > 0 ? font->desc.width : ScaleY(*font, spec.aveCharWidth);
    return tm;
}

int CFakeSurface::GetCharWidth(unsigned char code)
{
    const Font* font = Selected();
    if (!font) {
        return 0;
    }
    return AdvanceOf(*font, SpecOf(*font), code);
}

int CFakeSurface::AdvanceOf(const Font& font, const FaceSpec& spec, unsigned char code) const
{
    auto it = spec.glyphs.find(code);
    if (it != spec.glyphs.end()) {
        return ScaleX(font, it->second.advance);
    }
    // In a face with only listed glyphs an unlisted code takes no room, in keeping with
    // GetGlyphMetrics returning false for it.
    return spec.onlyListedGlyphs ? 0 : ScaleX(font, spec.defaultAdvance);
}

bool CFakeSurface::GetGlyphMetrics(unsigned char code, CGlyphMetrics& metrics)
{
    // Cleared first, so that a false return leaves zeros and not the values of an earlier glyph.
    metrics = CGlyphMetrics{};
    const Font* font = Selected();
    if (!font) {
        return false;
    }
    const FaceSpec& spec = SpecOf(*font);
    auto it = spec.glyphs.find(code);
    if (it == spec.glyphs.end()) {
        if (spec.onlyListedGlyphs) {
            return false;
        }
        // An unlisted code of a text face gets a box as wide as its advance, standing on the
        // baseline and reaching up to the ascent.
        metrics.blackBoxX = ScaleX(*font, spec.defaultAdvance);
        metrics.blackBoxY = ScaleY(*font, spec.ascent);
        metrics.originY = metrics.blackBoxY;
        metrics.cellIncX = metrics.blackBoxX;
        return true;
    }
    metrics.blackBoxX = ScaleX(*font, it->second.blackBoxX);
    metrics.blackBoxY = ScaleY(*font, it->second.blackBoxY);
    metrics.originX = ScaleX(*font, it->second.originX);
    metrics.originY = ScaleY(*font, it->second.originY);
    metrics.cellIncX = ScaleX(*font, it->second.advance);
    return true;
}

CSize CFakeSurface::GetTextExtent(std::string_view text)
{
    CSize size;
    const Font* font = Selected();
    if (!font) {
        return size;
    }
    // The face is found once for the whole text, not once a character.
    const FaceSpec& spec = SpecOf(*font);
    long long width = 0;
    // Read as unsigned char so that bytes from 128 up match the table's codes instead of turning
    // negative. The sum is 64-bit and clamped only at the end.
    for (unsigned char c : text) {
        width += AdvanceOf(*font, spec, c);
    }
    size.cx = Saturated(width);
    size.cy = font->cellHeight;
    return size;
}

void CFakeSurface::TextOut(int x, int y, std::string_view text)
{
    const Font* font = Selected();
    std::string line = Format("text %d %d h=%d w=%d colour=%06x", x, y, font ? font->desc.height : 0,
                              font ? font->desc.width : 0, m_textColour);
    line += " face=" + (font ? font->desc.faceName : std::string()) + " \"";
    for (unsigned char c : text) {
        // Quotes, backslashes and everything outside printable ASCII are written as hex, such as
        // \x0a for a line feed, so that a record stays on one line and its closing quote is
        // unambiguous.
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            line += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            line += esc;
        }
    }
    line += "\"";
    m_recorded.push_back(line);
}

// Nothing is recorded here; the colour shows up in the lines of later TextOut calls. The old one
// is returned so that a caller can restore it.
COLORREF CFakeSurface::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

void CFakeSurface::FillRect(const CRect& rect, COLORREF colour)
{
    m_recorded.push_back(Format("rect %d %d %d %d colour=%06x", rect.left, rect.top, rect.right, rect.bottom, colour));
}

void CFakeSurface::Polygon(const std::vector<CPoint>& points, COLORREF colour)
{
    char head[64];
    std::snprintf(head, sizeof head, "polygon %d points colour=%06x", static_cast<int>(points.size()), colour);
    std::string line = head;
    // Keep the line short but still sensitive to the outline: first, last and a checksum.
    // Summed without sign, so that a sum past the range wraps round instead of overflowing.
    unsigned long long sum = 0;
    for (const CPoint& p : points) {
        // The differing weights tell x from y: the point (1,2) adds 65, but (2,1) adds 79. The
        // order of the points between the first and the last does not show.
        sum += static_cast<unsigned long long>(p.x * 31LL + p.y * 17LL);
    }
    char tail[96];
    // An outline without points has no first or last to read, so only the head is recorded.
    if (!points.empty()) {
        std::snprintf(tail, sizeof tail, " first=%d,%d last=%d,%d sum=%lld", points.front().x, points.front().y,
                      points.back().x, points.back().y, static_cast<long long>(sum));
        line += tail;
    }
    m_recorded.push_back(line);
}

void CFakeSurface::FrameRect(const CRect& rect, COLORREF pen, COLORREF fill)
{
    char line[128];
    std::snprintf(line, sizeof line, "frame %d %d %d %d pen=%06x fill=%06x", rect.left, rect.top, rect.right,
                  rect.bottom, pen, fill);
    m_recorded.push_back(line);
}

int CFakeSurface::GetDeviceCaps(DeviceCap cap) const
{
    auto it = m_caps.find(cap);
    return it == m_caps.end() ? 0 : it->second;
}

// Until SetClip is called every rectangle counts as visible.
bool CFakeSurface::RectVisible(const CRect& rect) const { return !m_hasClip || rect.Intersects(m_clip); }
