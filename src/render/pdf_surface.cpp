#include "render/pdf_surface.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <zlib.h>

#include "render/decimal_text.h"

namespace {

// zlib's level for the streams, measured on a page of music (the four-part march, 905 x 1320, 90
// glyph outlines; the document alone): level 1 55 kB in 1.2 ms, 3 53 kB in 1.4 ms, 6 50 kB in
// 2.1 ms, 9 50 kB in 3.3 ms.
constexpr int kDeflateLevel = 6;

// Advances of the standard sans-serif face in thousandths of its size, for the codes 32 to 255 of
// WinAnsiEncoding; 0 marks a code the encoding leaves undefined.
// clang-format off
constexpr std::array<short, 224> kStandardWidths = {
     278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,  // 0x20
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,  // 0x30
    1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,  // 0x40
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,  // 0x50
     333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,  // 0x60
     556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,    0,  // 0x70
     556,    0,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,    0,  611,    0,  // 0x80
       0,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,    0,  500,  667,  // 0x90
     278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  333,  737,  333,  // 0xa0
     400,  584,  333,  333,  333,  556,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,  // 0xb0
     667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,  // 0xc0
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,  // 0xd0
     556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,  // 0xe0
     556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500,  // 0xf0
};
// clang-format on

int StandardWidth(unsigned char code) { return code < 32 ? 0 : kStandardWidths[code - 32]; }

// A number to a millionth, for the page's scale and size.
void AppendFine(std::string& out, double value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.6f", std::clamp(value, -1e15, 1e15));
    std::string text = buffer;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    out += text == "-0" ? "0" : text;
}

void AppendSpaced(std::string& out, long long hundredths)
{
    out += ' ';
    AppendHundredths(out, hundredths);
}

// A colour channel to the thousandth: enough for every one of the 256 levels to come back.
void AppendChannel(std::string& out, int level)
{
    int thousandths = (std::clamp(level, 0, 255) * 1000 + 127) / 255;
    if (thousandths == 1000 || thousandths == 0) {
        out += thousandths == 0 ? '0' : '1';
        return;
    }
    out += '.';
    for (int digit = 100; digit > 0 && thousandths > 0; digit /= 10) {
        out += static_cast<char>('0' + thousandths / digit);
        thousandths %= digit;
    }
}

void AppendColour(std::string& out, COLORREF colour, const char* op)
{
    AppendChannel(out, GetRValue(colour));
    out += ' ';
    AppendChannel(out, GetGValue(colour));
    out += ' ';
    AppendChannel(out, GetBValue(colour));
    out += op;
}

// A byte string in a literal string: the delimiters and the backslash escaped, other bytes outside
// printable ASCII as octal, so that the file stays text.
void AppendLiteralByte(std::string& out, unsigned char c)
{
    if (c == '(' || c == ')' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\%03o", c);
        out += buffer;
    } else {
        out += static_cast<char>(c);
    }
}

// The code points of UTF-8 text; a malformed sequence becomes the replacement character, one byte at
// a time.
std::vector<char32_t> CodePoints(std::string_view text)
{
    constexpr char32_t kReplacement = 0xFFFD;
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        }
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and points past the last plane are not characters.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && point >= kLeast[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        if (valid) {
            points.push_back(point);
            i += static_cast<std::size_t>(length);
        } else {
            points.push_back(kReplacement);
            ++i;
        }
    }
    return points;
}

// The title as a text string: plain ASCII as it is, anything else in UTF-16 with its byte order mark.
std::string TextString(std::string_view utf8)
{
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string out;
    if (ascii) {
        out += '(';
        for (const char c : utf8) {
            AppendLiteralByte(out, static_cast<unsigned char>(c));
        }
        out += ')';
        return out;
    }
    const auto unit = [&out](unsigned int value) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X", value);
        out += buffer;
    };
    out += "<FEFF";
    for (const char32_t point : CodePoints(utf8)) {
        if (point >= 0x10000) {
            const char32_t rest = point - 0x10000;
            unit(0xD800 + (rest >> 10));
            unit(0xDC00 + (rest & 0x3FF));
        } else {
            unit(point);
        }
    }
    out += '>';
    return out;
}

// The stream's bytes compressed, and the entries its dictionary needs for them.
struct CStream {
    std::string data;
    std::string entries;
};

// Compresses stream after stream with one state: a page has a stream for every glyph, and a fresh
// state for each costs more than the compressing (a quarter of a megabyte, touched anew each time).
class CDeflater {
public:
    CDeflater() { m_ready = deflateInit(&m_zip, kDeflateLevel) == Z_OK; }
    ~CDeflater()
    {
        if (m_ready) {
            deflateEnd(&m_zip);
        }
    }
    CDeflater(const CDeflater&) = delete;
    CDeflater& operator=(const CDeflater&) = delete;

    CStream Compressed(std::string_view raw)
    {
        CStream stream;
        if (m_ready && raw.size() < std::numeric_limits<uInt>::max() / 2 && deflateReset(&m_zip) == Z_OK) {
            stream.data.resize(deflateBound(&m_zip, static_cast<uLong>(raw.size())));
            m_zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
            m_zip.avail_in = static_cast<uInt>(raw.size());
            m_zip.next_out = reinterpret_cast<Bytef*>(stream.data.data());
            m_zip.avail_out = static_cast<uInt>(stream.data.size());
            if (deflate(&m_zip, Z_FINISH) == Z_STREAM_END) {
                stream.data.resize(m_zip.total_out);
                stream.entries = " /Filter /FlateDecode";
            } else {
                stream.data.clear();
            }
        }
        if (stream.entries.empty()) {
            // Only memory runs out here, or a stream is past what one call takes: it goes as it is.
            stream.data.assign(raw);
        }
        stream.entries = "/Length " + std::to_string(stream.data.size()) + stream.entries;
        return stream;
    }

private:
    z_stream m_zip{};
    bool m_ready = false;
};

// Music faces draw symbols where other faces have letters: their codes are no text to find.
bool IsMusicFace(const std::string& face)
{
    return face.size() == 4 && face.compare(0, 3, "TLV") == 0 && face[3] >= '1' && face[3] <= '8';
}

// Path operators on points rounded to hundredths, where the SVG surface puts them.
class CPathOps {
public:
    void MoveTo(double x, double y)
    {
        Point(Hundredths(x), Hundredths(y));
        m_data += " m\n";
    }
    void LineTo(double x, double y)
    {
        if (m_empty) {
            MoveTo(x, y);  // an outline that does not start with a move starts at its first point
            return;
        }
        const long long px = Hundredths(x);
        const long long py = Hundredths(y);
        if (px == m_x && py == m_y) {
            return;  // a step of no length draws nothing
        }
        Point(px, py);
        m_data += " l\n";
        m_lines = true;
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x, double y)
    {
        if (m_empty) {
            MoveTo(x, y);
            return;
        }
        Point(Hundredths(x1), Hundredths(y1));
        m_data += ' ';
        Point(Hundredths(x2), Hundredths(y2));
        m_data += ' ';
        Point(Hundredths(x), Hundredths(y));
        m_data += " c\n";
        m_lines = true;
    }
    const std::string& Data() const { return m_data; }
    // Did any step leave the first point?
    bool Extends() const { return m_lines; }
    // The box of every point, in whole pixels around them.
    void Box(long long box[4]) const
    {
        box[0] = FloorPixel(m_left);
        box[1] = FloorPixel(m_top);
        box[2] = -FloorPixel(-m_right);
        box[3] = -FloorPixel(-m_bottom);
    }

private:
    static long long FloorPixel(long long hundredths)
    {
        return hundredths >= 0 ? hundredths / 100 : -((-hundredths + 99) / 100);
    }
    void Point(long long x, long long y)
    {
        AppendHundredths(m_data, x);
        AppendSpaced(m_data, y);
        if (m_empty) {
            m_left = m_right = x;
            m_top = m_bottom = y;
            m_empty = false;
        }
        m_left = std::min(m_left, x);
        m_right = std::max(m_right, x);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
        m_x = x;
        m_y = y;
    }

    std::string m_data;
    bool m_empty = true;
    bool m_lines = false;
    long long m_x = 0;
    long long m_y = 0;
    long long m_left = 0;
    long long m_top = 0;
    long long m_right = 0;
    long long m_bottom = 0;
};

}  // namespace

CPdfSurface::CPdfSurface(CDrawingContext& measure, const COutlineFonts& fonts, bool roundJoins, CPoint origin)
    : COutlineSurface(measure, fonts, origin), m_roundJoins(roundJoins)
{
}

void CPdfSurface::UseFill(COLORREF colour)
{
    if (m_fill != colour) {
        AppendColour(m_content, colour, " rg\n");
        m_fill = colour;
    }
}

void CPdfSurface::UseStroke(COLORREF colour)
{
    if (m_stroke != colour) {
        AppendColour(m_content, colour, " RG\n");
        m_stroke = colour;
    }
}

int CPdfSurface::GlyphForm(COutlineFont& font, unsigned int index)
{
    const auto key = std::make_pair(font.Desc(), index);
    if (const auto found = m_glyphs.find(key); found != m_glyphs.end()) {
        return found->second;
    }
    // The outline the screen surface fills, at the font's size, condensed or widened as it is drawn.
    CPathOps path;
    TraceOutline(font.Outline(index), font.ScaleX(), 0, 0, path);
    int id = -1;
    if (!path.Data().empty()) {
        // Requests that differ only in what does not change the outline share it.
        const auto [entry, added] = m_outlines.emplace(path.Data(), static_cast<int>(m_forms.size()));
        id = entry->second;
        if (added) {
            CForm form;
            form.stream = path.Data() + "f\n";
            path.Box(form.box);
            // Smoothing may reach a little past the outline: the box clips the form.
            form.box[0] -= 1;
            form.box[1] -= 1;
            form.box[2] += 1;
            form.box[3] += 1;
            m_forms.push_back(std::move(form));
        }
    }
    m_glyphs.emplace(key, id);
    return id;
}

void CPdfSurface::TextOut(int x, int y, std::string_view text)
{
    COutlineFont* font = SelectedFont();
    if (!font || text.empty()) {
        return;
    }
    UseFill(TextColour());
    // Characters advance by their rounded widths, as they were measured and as the screen surface
    // places them, so every glyph stands on a whole pixel. Each form is placed by a step from the last
    // one, inside a saved state that the run's end gives back.
    const long long baseline = static_cast<long long>(y) + font->TextMetrics().ascent + Origin().y;
    long long pen = static_cast<long long>(x) + Origin().x;
    const long long start = pen;
    long long atX = 0;
    long long atY = 0;
    bool saved = false;
    for (const unsigned char code : text) {
        const int id = GlyphForm(*font, font->GlyphIndex(code));
        if (id >= 0) {
            if (!saved) {
                m_content += "q\n";
                saved = true;
            }
            m_content += "1 0 0 1 ";
            AppendInt(m_content, pen - atX);
            m_content += ' ';
            AppendInt(m_content, baseline - atY);
            m_content += " cm /G";
            AppendInt(m_content, id);
            m_content += " Do\n";
            atX = pen;
            atY = baseline;
        }
        pen += font->CharWidth(code);
    }
    if (saved) {
        m_content += "Q\n";
    }
    // The face's own lines, under the glyphs or through them.
    ForEachTextLine(*font, static_cast<double>(baseline), [&](double top, double thickness) {
        AppendInt(m_content, start);
        AppendSpaced(m_content, Hundredths(top));
        m_content += ' ';
        AppendInt(m_content, pen - start);
        AppendSpaced(m_content, Hundredths(thickness));
        m_content += " re f\n";
    });
    if (!IsMusicFace(font->Desc().faceName)) {
        InvisibleText(*font, start, baseline, pen - start, text);
    }
}

void CPdfSurface::InvisibleText(const COutlineFont& font, long long x, long long baseline, long long width,
                                std::string_view text)
{
    const CTextMetrics& metrics = font.TextMetrics();
    long long size = static_cast<long long>(metrics.height) - metrics.internalLeading;
    if (size <= 0) {
        size = metrics.height;
    }
    if (size <= 0 || width <= 0) {
        return;
    }
    std::string literal;
    long long thousandths = 0;
    for (const unsigned char code : text) {
        // Codes the encoding does not define, control codes among them, are no text.
        if (const int advance = StandardWidth(code); advance > 0) {
            AppendLiteralByte(literal, code);
            thousandths += advance;
        }
    }
    if (thousandths == 0) {
        return;
    }
    m_usesText = true;
    // Stretched or squeezed to the width of the run that shows, so that a selection covers it.
    const double scale =
        100.0 * static_cast<double>(width) * 1000.0 / (static_cast<double>(size) * static_cast<double>(thousandths));
    m_content += "BT 3 Tr /F1 ";
    AppendInt(m_content, size);
    m_content += " Tf";
    AppendSpaced(m_content, Hundredths(scale));
    m_content += " Tz 1 0 0 -1 ";
    AppendInt(m_content, x);
    m_content += ' ';
    AppendInt(m_content, baseline);
    m_content += " Tm (";
    m_content += literal;
    m_content += ") Tj ET\n";
}

void CPdfSurface::Rect(long long left, long long top, long long width, long long height)
{
    AppendInt(m_content, left + Origin().x);
    m_content += ' ';
    AppendInt(m_content, top + Origin().y);
    m_content += ' ';
    AppendInt(m_content, width);
    m_content += ' ';
    AppendInt(m_content, height);
    m_content += " re f\n";
}

void CPdfSurface::FillRect(const CRect& rect, COLORREF colour)
{
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    UseFill(colour);
    Rect(rect.left, rect.top, width, height);
}

void CPdfSurface::FrameRect(const CRect& rect, COLORREF pen, COLORREF fill)
{
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return;
    }
    UseFill(fill);
    Rect(rect.left, rect.top, width, height);
    UseFill(pen);
    Rect(rect.left, rect.top, width, 1);
    Rect(rect.left, rect.top + height - 1, width, 1);
    Rect(rect.left, rect.top, 1, height);
    Rect(rect.left + width - 1, rect.top, 1, height);
}

void CPdfSurface::Polygon(const std::vector<CPoint>& points, COLORREF colour)
{
    if (points.empty()) {
        return;
    }
    UseFill(colour);
    // Filled by winding and edged by a one-unit outline through the pixel centres, as the Qt surface
    // draws a figure, so that one thinner than a unit still shows: round corners where it smooths,
    // the pen's mitred ones on paper and on sharp pictures.
    CPathOps path;
    const auto centre = [](int at, int origin) { return static_cast<double>(at) + origin + 0.5; };
    path.MoveTo(centre(points.front().x, Origin().x), centre(points.front().y, Origin().y));
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.LineTo(centre(points[i].x, Origin().x), centre(points[i].y, Origin().y));
    }
    if (!path.Extends()) {
        // A figure of one point: the square its pen's cap covers, which a reader would not stroke.
        Rect(points.front().x, points.front().y, 1, 1);
        return;
    }
    UseStroke(colour);
    m_content += path.Data();
    m_content += "h B\n";
}

std::string CPdfSurface::Document(int width, int height, int pixelsPerInch, std::string_view title) const
{
    const double point = 72.0 / std::max(1, pixelsPerInch);
    const double pageWidth = std::max(1, width) * point;
    const double pageHeight = std::max(1, height) * point;

    // Pixels with y downwards, as everything was drawn, and the pen every figure is edged with.
    std::string content;
    AppendFine(content, point);
    content += " 0 0 ";
    AppendFine(content, -point);
    content += " 0 ";
    AppendFine(content, pageHeight);
    content += m_roundJoins ? " cm\n1 w 2 J 1 j\n" : " cm\n1 w 2 J 0 j 2 M\n";
    content += m_content;

    // Objects in the order of their numbers, each where the table of offsets says.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    const auto object = [&out, &offsets](std::string_view body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n";
        out += body;
        out += "\nendobj\n";
    };
    const auto streamObject = [&out, &offsets](std::string_view entries, const CStream& stream) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n<< ";
        out += entries;
        out += stream.entries;
        out += " >>\nstream\n";
        out += stream.data;
        out += "\nendstream\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    const int firstForm = m_usesText ? 7 : 6;
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendFine(page, pageWidth);
    page += ' ';
    AppendFine(page, pageHeight);
    page += "] /Resources <<";
    if (m_usesText) {
        page += " /Font << /F1 6 0 R >>";
    }
    if (!m_forms.empty()) {
        page += " /XObject <<";
        for (std::size_t i = 0; i < m_forms.size(); ++i) {
            page += " /G" + std::to_string(i) + ' ' + std::to_string(firstForm + static_cast<int>(i)) + " 0 R";
        }
        page += " >>";
    }
    page += " >> /Contents 4 0 R >>";
    object(page);
    CDeflater deflater;
    streamObject("", deflater.Compressed(content));
    object("<< /Title " + TextString(title) + " /Producer (Tolvane) >>");
    if (m_usesText) {
        object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    }
    for (const CForm& form : m_forms) {
        std::string entries = "/Subtype /Form /BBox [";
        for (int k = 0; k < 4; ++k) {
            if (k > 0) {
                entries += ' ';
            }
            AppendInt(entries, form.box[k]);
        }
        entries += "] ";
        streamObject(entries, deflater.Compressed(form.stream));
    }

    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}
