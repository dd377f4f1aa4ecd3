#include "render/svg_surface.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "render/decimal_text.h"

namespace {

// Path data in relative steps between points rounded to hundredths: every point lands where its
// rounded absolute position is, so no error adds up along an outline.
class CPathData {
public:
    void MoveTo(double x, double y)
    {
        const long long px = Hundredths(x);
        const long long py = Hundredths(y);
        if (m_data.empty()) {
            m_data += 'M';
            Number(px);
            Separate(py);
            Number(py);
        } else {
            // Always its own letter: numbers after a move are lines.
            m_command = 0;
            Command('m');
            Pair(px, py);
        }
        m_x = px;
        m_y = py;
    }
    void LineTo(double x, double y)
    {
        const long long px = Hundredths(x);
        const long long py = Hundredths(y);
        if (px == m_x && py == m_y && !m_data.empty()) {
            return;  // a step of no length draws nothing
        }
        Command('l');
        Pair(px, py);
        m_x = px;
        m_y = py;
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x, double y)
    {
        const long long px = Hundredths(x);
        const long long py = Hundredths(y);
        Command('c');
        Pair(Hundredths(x1), Hundredths(y1));
        Pair(Hundredths(x2), Hundredths(y2));
        Pair(px, py);
        m_x = px;
        m_y = py;
    }
    void Close()
    {
        m_data += 'z';
        m_command = 'z';
    }
    const std::string& Data() const { return m_data; }

private:
    // A command letter once for a run of the same command.
    void Command(char command)
    {
        if (m_command != command) {
            m_data += command;
            m_command = command;
            m_first = true;
        }
    }
    // A point relative to the current one.
    void Pair(long long x, long long y)
    {
        const long long dx = x - m_x;
        const long long dy = y - m_y;
        if (!m_first) {
            Separate(dx);
        }
        m_first = false;
        Number(dx);
        Separate(dy);
        Number(dy);
    }
    // A minus sign starts a number by itself, and so does a point after a number with one.
    void Separate(long long next)
    {
        const bool point = next % 100 != 0 && next / 100 == 0;
        if (next >= 0 && !(point && m_lastHadPoint)) {
            m_data += ' ';
        }
    }
    void Number(long long value)
    {
        AppendHundredths(m_data, value);
        m_lastHadPoint = value % 100 != 0;
    }

    std::string m_data;
    char m_command = 0;
    bool m_first = true;
    bool m_lastHadPoint = false;
    long long m_x = 0;
    long long m_y = 0;
};

void AppendColour(std::string& out, COLORREF colour)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    out += buffer;
}

// UTF-8 text as XML character data.
void AppendXmlText(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                // Other control characters are not allowed in XML 1.0 at all.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                    out += c;
                }
                break;
        }
    }
}

// A length given in pixels at the resolution, in millimetres, as readers take the drawing's size: to
// a ten-thousandth, and just under the exact length, so that a reader that rounds the size up to
// whole pixels gets the pixel count back.
std::string Millimetres(int pixels, int pixelsPerInch)
{
    const long long ppi = std::max(1, pixelsPerInch);
    const long long tenThousandths = std::max(0LL, (static_cast<long long>(pixels) * 254000 + ppi - 1) / ppi - 1);
    std::string text;
    AppendInt(text, tenThousandths / 10000);
    long long part = tenThousandths % 10000;
    if (part != 0) {
        int digits = 4;
        while (part % 10 == 0) {
            part /= 10;
            --digits;
        }
        std::string fraction = std::to_string(part);
        text += '.' + std::string(static_cast<std::size_t>(digits) - fraction.size(), '0') + fraction;
    }
    return text + "mm";
}

}  // namespace

CSvgSurface::CSvgSurface(CDrawingContext& measure, const COutlineFonts& fonts, bool roundJoins, CPoint origin)
    : COutlineSurface(measure, fonts, origin), m_roundJoins(roundJoins)
{
}

void CSvgSurface::UseColour(COLORREF colour)
{
    if (m_inGroup && m_groupColour == colour) {
        return;
    }
    if (m_inGroup) {
        m_body += "</g>\n";
    }
    m_body += "<g fill=\"";
    AppendColour(m_body, colour);
    m_body += "\">\n";
    m_inGroup = true;
    m_groupColour = colour;
}

int CSvgSurface::GlyphDefinition(COutlineFont& font, unsigned int index)
{
    const auto key = std::make_pair(font.Desc(), index);
    if (const auto found = m_glyphs.find(key); found != m_glyphs.end()) {
        return found->second;
    }
    // The outline the screen surface fills, at the font's size, condensed or widened as it is drawn.
    CPathData data;
    TraceOutline(font.Outline(index), font.ScaleX(), 0, 0, data);
    int id = -1;
    if (!data.Data().empty()) {
        // Requests that differ only in what does not change the outline share it.
        const auto [outlineEntry, added] = m_outlines.emplace(data.Data(), m_definitions);
        id = outlineEntry->second;
        if (added) {
            ++m_definitions;
            m_defs += "<path id=\"g";
            AppendInt(m_defs, id);
            m_defs += "\" d=\"";
            m_defs += data.Data();
            m_defs += "\"/>\n";
        }
    }
    m_glyphs.emplace(key, id);
    return id;
}

void CSvgSurface::TextOut(int x, int y, std::string_view text)
{
    COutlineFont* font = SelectedFont();
    if (!font || text.empty()) {
        return;
    }
    UseColour(TextColour());
    // Characters advance by their rounded widths, as they were measured and as the screen surface
    // places them, so every glyph stands on a whole pixel.
    const long long baseline = static_cast<long long>(y) + font->TextMetrics().ascent + Origin().y;
    long long pen = static_cast<long long>(x) + Origin().x;
    const long long start = pen;
    for (const unsigned char code : text) {
        const int id = GlyphDefinition(*font, font->GlyphIndex(code));
        if (id >= 0) {
            m_body += "<use xlink:href=\"#g";
            AppendInt(m_body, id);
            m_body += "\" x=\"";
            AppendInt(m_body, pen);
            m_body += "\" y=\"";
            AppendInt(m_body, baseline);
            m_body += "\"/>\n";
        }
        pen += font->CharWidth(code);
    }
    // The face's own lines, under the glyphs or through them.
    ForEachTextLine(*font, static_cast<double>(baseline), [&](double top, double thickness) {
        m_body += "<rect x=\"";
        AppendInt(m_body, start);
        m_body += "\" y=\"";
        AppendHundredths(m_body, Hundredths(top));
        m_body += "\" width=\"";
        AppendInt(m_body, pen - start);
        m_body += "\" height=\"";
        AppendHundredths(m_body, Hundredths(thickness));
        m_body += "\"/>\n";
    });
}

void CSvgSurface::Rect(int left, int top, int width, int height)
{
    m_body += "<rect x=\"";
    AppendInt(m_body, static_cast<long long>(left) + Origin().x);
    m_body += "\" y=\"";
    AppendInt(m_body, static_cast<long long>(top) + Origin().y);
    m_body += "\" width=\"";
    AppendInt(m_body, width);
    m_body += "\" height=\"";
    AppendInt(m_body, height);
    m_body += "\"/>\n";
}

void CSvgSurface::FillRect(const CRect& rect, COLORREF colour)
{
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    UseColour(colour);
    Rect(rect.left, rect.top, static_cast<int>(width), static_cast<int>(height));
}

void CSvgSurface::FrameRect(const CRect& rect, COLORREF pen, COLORREF fill)
{
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    UseColour(fill);
    Rect(rect.left, rect.top, w, h);
    UseColour(pen);
    Rect(rect.left, rect.top, w, 1);
    Rect(rect.left, rect.top + h - 1, w, 1);
    Rect(rect.left, rect.top, 1, h);
    Rect(rect.left + w - 1, rect.top, 1, h);
}

void CSvgSurface::Polygon(const std::vector<CPoint>& points, COLORREF colour)
{
    if (points.empty()) {
        return;
    }
    UseColour(colour);
    // Filled by winding and edged by a one-unit outline through the pixel centres, as the Qt surface
    // draws a figure, so that one thinner than a unit still shows: round corners where it smooths,
    // the pen's mitred ones on paper and on sharp pictures.
    CPathData data;
    const double shift = 0.5;
    data.MoveTo(points.front().x + Origin().x + shift, points.front().y + Origin().y + shift);
    for (std::size_t i = 1; i < points.size(); ++i) {
        data.LineTo(points[i].x + Origin().x + shift, points[i].y + Origin().y + shift);
    }
    data.Close();
    m_body += "<path stroke=\"";
    AppendColour(m_body, colour);
    m_body += m_roundJoins ? "\" stroke-linecap=\"square\" stroke-linejoin=\"round\" d=\""
                           : "\" stroke-linecap=\"square\" stroke-miterlimit=\"2\" d=\"";
    m_body += data.Data();
    m_body += "\"/>\n";
}

std::string CSvgSurface::Document(int width, int height, int pixelsPerInch, std::string_view title) const
{
    std::string out;
    out.reserve(m_defs.size() + m_body.size() + 512);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
    out += Millimetres(width, pixelsPerInch);
    out += "\" height=\"";
    out += Millimetres(height, pixelsPerInch);
    out += "\" viewBox=\"0 0 ";
    AppendInt(out, width);
    out += ' ';
    AppendInt(out, height);
    out +=
        "\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\" "
        "baseProfile=\"tiny\">\n<title>";
    AppendXmlText(out, title);
    out += "</title>\n<defs>\n";
    out += m_defs;
    out += "</defs>\n";
    out += m_body;
    if (m_inGroup) {
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}
