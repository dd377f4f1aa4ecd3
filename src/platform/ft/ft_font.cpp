#include "platform/ft/ft_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/face_substitutes.h"
#include "platform/ft/ft_face_library.h"

namespace {
// A request without a height gets the usual screen text cell.
constexpr int kDefaultCellHeight = 16;
// Far beyond any zoom or printer resolution.
constexpr double kMaxEmSize = 16384.0;
constexpr double kMinScaleX = 0.01;
constexpr double kMaxScaleX = 100.0;
// Faces at least this heavy are not made bolder, nor any at this size or above.
constexpr int kBoldWeight = 700;
constexpr double kMaxEmboldenedSize = 64.0;

int Round(double value) { return static_cast<int>(std::lround(value)); }

// A length in pixels held to 1/64, rounded half up, as the font engine's fixed-point numbers hold it.
double Fixed64(double pixels) { return std::floor(pixels * 64.0 + 0.5) / 64.0; }

int WeightOf(int weight) { return weight <= 0 ? 400 : std::min(weight, 1000); }

bool Fuzzy(double a, double b)
{
    // Equal for the purpose of joining a contour's ends: within a relative 1e-12.
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b)) || a == b;
}

bool FuzzyNull(double d) { return std::abs(d) <= 0.000000000001; }

// Builds a glyph outline as a path of moves, lines and cubics, keeping the path's own rules: a line
// to the current point adds nothing, two moves in a row keep the second, and closing a contour draws
// the line back to its start unless the ends already meet.
class COutlineBuilder {
public:
    explicit COutlineBuilder(CGlyphOutline& out) : m_out(out) {}

    void MoveTo(double x, double y)
    {
        if (!m_out.steps.empty() && m_out.steps.back() == CGlyphOutline::EStep::Move) {
            m_out.points.back() = {x, y};
        } else {
            m_out.steps.push_back(CGlyphOutline::EStep::Move);
            m_out.points.push_back({x, y});
        }
        m_start = m_out.points.size() - 1;
        m_open = true;
    }
    void LineTo(double x, double y)
    {
        Reopen();
        const CGlyphOutline::CPointF last = m_out.points.back();
        if (FuzzyNull(last.x - x) && FuzzyNull(last.y - y)) {
            return;
        }
        m_out.steps.push_back(CGlyphOutline::EStep::Line);
        m_out.points.push_back({x, y});
    }
    void CubicTo(double x1, double y1, double x2, double y2, double x, double y)
    {
        Reopen();
        const CGlyphOutline::CPointF last = m_out.points.back();
        const auto same = [&](double px, double py) { return FuzzyNull(last.x - px) && FuzzyNull(last.y - py); };
        if (same(x1, y1) && same(x2, y2) && same(x, y)) {
            return;
        }
        m_out.steps.push_back(CGlyphOutline::EStep::Cubic);
        m_out.points.push_back({x1, y1});
        m_out.points.push_back({x2, y2});
        m_out.points.push_back({x, y});
    }
    void Close()
    {
        if (m_out.steps.empty()) {
            return;
        }
        m_open = false;
        const CGlyphOutline::CPointF first = m_out.points[m_start];
        CGlyphOutline::CPointF& last = m_out.points.back();
        if (first.x != last.x || first.y != last.y) {
            if (Fuzzy(first.x, last.x) && Fuzzy(first.y, last.y)) {
                last = first;
            } else {
                m_out.steps.push_back(CGlyphOutline::EStep::Line);
                m_out.points.push_back(first);
            }
        }
    }

private:
    // Drawing on after a close starts at the closed contour's start.
    void Reopen()
    {
        if (!m_open) {
            const CGlyphOutline::CPointF first = m_out.points[m_start];
            MoveTo(first.x, first.y);
        }
    }

    CGlyphOutline& m_out;
    std::size_t m_start = 0;
    bool m_open = false;
};

struct CPt {
    double x = 0;
    double y = 0;
};
CPt operator+(CPt a, CPt b) { return {a.x + b.x, a.y + b.y}; }
CPt operator*(double k, CPt a) { return {k * a.x, k * a.y}; }
CPt operator/(CPt a, double k) { return {a.x / k, a.y / k}; }

// The slot's outline, in 1/64 pixels with y up, as a path in pixels with y down: on- and off-curve
// points walked contour by contour, each quadratic arc raised to a cubic.
void AddSlotOutline(const FT_Outline& outline, COutlineBuilder& path)
{
    const double factor = 1 / 64.;
    const auto at = [&](int i) { return CPt{outline.points[i].x * factor, -outline.points[i].y * factor}; };
    int i = 0;
    for (int j = 0; j < outline.n_contours; ++j) {
        const int last = outline.contours[j];
        if (last < i || last >= outline.n_points) {
            break;
        }
        CPt start = at(i);
        if (!(outline.tags[i] & 1)) {
            // An off-curve start: the contour starts at its end point, or midway when that is off too.
            start = (outline.tags[last] & 1) ? at(last) : (at(last) + start) / 2.0;
            --i;
        }
        path.MoveTo(start.x, start.y);
        CPt c[4];
        c[0] = start;
        int n = 1;
        while (i < last) {
            ++i;
            c[n] = at(i);
            ++n;
            switch (outline.tags[i] & 3) {
                case 2:  // cubic control point
                    if (n < 4) {
                        continue;
                    }
                    c[3] = (c[3] + c[2]) / 2;
                    --i;
                    break;
                case 0:  // quadratic control point
                    if (n < 3) {
                        continue;
                    }
                    c[3] = (c[1] + c[2]) / 2;
                    c[2] = (2 * c[1] + c[3]) / 3;
                    c[1] = (2 * c[1] + c[0]) / 3;
                    --i;
                    break;
                default:  // on the curve
                    if (n == 2) {
                        path.LineTo(c[1].x, c[1].y);
                        c[0] = c[1];
                        n = 1;
                        continue;
                    }
                    if (n == 3) {
                        c[3] = c[2];
                        c[2] = (2 * c[1] + c[3]) / 3;
                        c[1] = (2 * c[1] + c[0]) / 3;
                    }
                    break;
            }
            path.CubicTo(c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
            c[0] = c[3];
            n = 1;
        }
        if (n == 1) {
            path.Close();
        } else {
            c[3] = start;
            if (n == 2) {
                c[2] = (2 * c[1] + c[3]) / 3;
                c[1] = (2 * c[1] + c[0]) / 3;
            }
            path.CubicTo(c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
        }
        ++i;
    }
}

// The exact extent of a path: its points and the extremes of its curves.
struct CExtent {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

void Extend(CExtent& e, double x, double y)
{
    e.left = std::min(e.left, x);
    e.right = std::max(e.right, x);
    e.top = std::min(e.top, y);
    e.bottom = std::max(e.bottom, y);
}

// Where a cubic's coordinate has its extremes inside (0, 1).
void CubicExtremes(double p0, double p1, double p2, double p3, double out[2], int& count)
{
    count = 0;
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    const auto keep = [&](double t) {
        if (t > 0 && t < 1) {
            out[count++] = t;
        }
    };
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) {
            keep(-c / b);
        }
        return;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0) {
        return;
    }
    const double root = std::sqrt(d);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
}

double CubicAt(double p0, double p1, double p2, double p3, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

CExtent ExtentOf(const CGlyphOutline& outline)
{
    CExtent e{outline.points[0].x, outline.points[0].y, outline.points[0].x, outline.points[0].y};
    std::size_t p = 0;
    CGlyphOutline::CPointF current = outline.points[0];
    for (const CGlyphOutline::EStep step : outline.steps) {
        if (step != CGlyphOutline::EStep::Cubic) {
            current = outline.points[p];
            Extend(e, current.x, current.y);
            ++p;
            continue;
        }
        const CGlyphOutline::CPointF c1 = outline.points[p];
        const CGlyphOutline::CPointF c2 = outline.points[p + 1];
        const CGlyphOutline::CPointF end = outline.points[p + 2];
        Extend(e, end.x, end.y);
        double ts[2];
        int count = 0;
        CubicExtremes(current.x, c1.x, c2.x, end.x, ts, count);
        for (int k = 0; k < count; ++k) {
            Extend(e, CubicAt(current.x, c1.x, c2.x, end.x, ts[k]), CubicAt(current.y, c1.y, c2.y, end.y, ts[k]));
        }
        CubicExtremes(current.y, c1.y, c2.y, end.y, ts, count);
        for (int k = 0; k < count; ++k) {
            Extend(e, CubicAt(current.x, c1.x, c2.x, end.x, ts[k]), CubicAt(current.y, c1.y, c2.y, end.y, ts[k]));
        }
        current = end;
        p += 3;
    }
    return e;
}

}  // namespace

std::unique_ptr<CFtFont> CFtFont::Create(CFtFaceLibrary& faces, const CFontDesc& desc)
{
    std::unique_ptr<CFtFont> font(new CFtFont);
    if (!font->Init(faces, desc)) {
        return nullptr;
    }
    return font;
}

CFtFont::~CFtFont()
{
    if (m_size) {
        FT_Done_Size(m_size);
    }
}

const std::string& CFtFont::ResolvedFamily() const { return m_face->family; }

void CFtFont::HeightAt(double pixels, double& ascent, double& descent, double& leading) const
{
    const FT_Face face = m_face->face;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const double unitsPerEm = face->units_per_EM;
    const double a = hhea ? hhea->Ascender : face->ascender;
    const double d = hhea ? hhea->Descender : face->descender;
    const double gap = hhea ? hhea->Line_Gap : face->height - face->ascender + face->descender;
    ascent = Fixed64(a * pixels / unitsPerEm);
    descent = Fixed64(-d * pixels / unitsPerEm);
    leading = Fixed64(gap * pixels / unitsPerEm);
}

bool CFtFont::Init(CFtFaceLibrary& faces, const CFontDesc& desc)
{
    m_desc = desc;
    if (desc.faceName.empty()) {
        return false;
    }
    // A positive height is the cell, a negative one the em; the int64 keeps the most negative request
    // from overflowing.
    const std::int64_t requested = desc.height;
    const bool cellRequest = requested >= 0;
    double size = requested == 0 ? kDefaultCellHeight : static_cast<double>(std::llabs(requested));
    size = std::min(size, kMaxEmSize);

    const int weight = WeightOf(desc.weight);
    m_face = faces.Resolve(desc.faceName, weight, desc.italic);
    if (!m_face || !IsAcceptedFaceName(desc.faceName, m_face->family)) {
        return false;
    }
    const FT_Face face = m_face->face;
    // The cell is asked for at the whole pixel size and the em found from the face's own cell there.
    const int whole = static_cast<int>(size);
    double em = size;
    if (cellRequest) {
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        HeightAt(whole, ascent, descent, leading);
        const double cell = ascent + descent;
        if (cell > 0) {
            em = size * whole / cell;
        }
    }
    em = std::clamp(em, 1.0, kMaxEmSize);
    m_em = em;
    m_size26 = static_cast<long>(std::lround(em * 64));

    const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A face lighter than asked for is made bolder, a face without slant slanted, as the desktop
    // draws them.
    m_embolden = weight >= kBoldWeight && !faceBold && !FT_IS_FIXED_WIDTH(face) && os2 &&
                 os2->usWeightClass < kBoldWeight && em < kMaxEmboldenedSize;
    m_obliquen = desc.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;

    if (FT_New_Size(face, &m_size) != 0 || FT_Activate_Size(m_size) != 0 ||
        FT_Set_Char_Size(face, m_size26, m_size26, 0, 0) != 0) {
        return false;
    }

    const double naturalAverage = NaturalAverageWidth();
    if (desc.width > 0 && naturalAverage > 0) {
        m_scaleX = std::clamp(desc.width / naturalAverage, kMinScaleX, kMaxScaleX);
    }
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    HeightAt(em, ascent, descent, leading);
    m_metrics.height = Round(ascent + descent);
    m_metrics.ascent = Round(ascent);
    m_metrics.descent = m_metrics.height - m_metrics.ascent;
    m_metrics.internalLeading = std::max(0, m_metrics.height - Round(em));
    m_metrics.externalLeading = std::max(0, Round(leading));
    m_metrics.aveCharWidth = Round(naturalAverage * m_scaleX);

    // The face's line under the text, scaled as the engine scales it: its centre below the baseline,
    // the line itself half its thickness higher, and never thinner than a pixel.
    const FT_Fixed yScale = face->size->metrics.y_scale;
    const FT_Pos thickness = FT_MulFix(face->underline_thickness, yScale);
    const FT_Pos centre = -FT_MulFix(face->underline_position, yScale);
    m_lines.ascent = ascent;
    m_lines.underlinePosition = static_cast<double>(centre - thickness / 2) / 64.0;
    m_lines.thickness = std::max<double>(1.0, static_cast<double>(thickness) / 64.0);
    return true;
}

double CFtFont::NaturalAverageWidth() const
{
    // The face's declared average width, as the classic metrics report it.
    const FT_Face face = m_face->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->xAvgCharWidth > 0 && face->units_per_EM > 0) {
        return os2->xAvgCharWidth * m_em / face->units_per_EM;
    }
    // A face that declares none: the width of its 'x', as an estimate.
    const unsigned int x = FindGlyph('x');
    if (x == 0 || FT_Activate_Size(m_size) != 0 ||
        FT_Load_Glyph(face, x, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return 0;
    }
    return static_cast<double>(face->glyph->linearHoriAdvance >> 10) / 64.0;
}

unsigned int CFtFont::FindGlyph(unsigned int code) const
{
    const FT_Face face = m_face->face;
    unsigned int glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0 && (code == 0xA0 || code == 0x09)) {
        // Faces without a no-break space or tab draw them as a space.
        glyph = FT_Get_Char_Index(face, 0x20);
    }
    if (glyph != 0) {
        return glyph;
    }
    // A symbol face may map its codes only in its symbol table, or from U+F000 on.
    FT_CharMap unicode = face->charmap;
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->encoding == FT_ENCODING_MS_SYMBOL || map->encoding == FT_ENCODING_ADOBE_CUSTOM) {
            FT_Set_Charmap(face, map);
            glyph = FT_Get_Char_Index(face, code);
            if (glyph == 0 && code < 0x100) {
                glyph = FT_Get_Char_Index(face, code + 0xF000);
            }
            FT_Set_Charmap(face, unicode);
            break;
        }
    }
    return glyph;
}

CFtFont::CGlyph& CFtFont::Glyph(unsigned char code)
{
    CGlyph& glyph = m_glyphs[code];
    if (glyph.measured) {
        return glyph;
    }
    glyph.measured = true;
    glyph.index = FindGlyph(code);
    glyph.exists = glyph.index != 0;
    // The unhinted advance at the exact size, to 1/64 pixel.
    const FT_Face face = m_face->face;
    double advance = 0;
    if (FT_Activate_Size(m_size) == 0 &&
        FT_Load_Glyph(face, glyph.index,
                      FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH) == 0) {
        advance = static_cast<double>(face->glyph->linearHoriAdvance >> 10) / 64.0;
    }
    glyph.advance = Round(advance * m_scaleX);

    const CGlyphOutline& outline = Outline(glyph.index);
    if (outline.Empty()) {
        glyph.metrics = BlankGlyphMetrics(glyph.advance);
        return glyph;
    }
    const CExtent ink = ExtentOf(outline);
    glyph.metrics = InkMetrics(ink.left, ink.top, ink.right, ink.bottom, m_scaleX, glyph.advance);
    return glyph;
}

int CFtFont::CharWidth(unsigned char code) { return Glyph(code).advance; }

bool CFtFont::GlyphMetrics(unsigned char code, CGlyphMetrics& metrics)
{
    const CGlyph& glyph = Glyph(code);
    metrics = glyph.exists ? glyph.metrics : CGlyphMetrics{};
    return glyph.exists;
}

unsigned int CFtFont::GlyphIndex(unsigned char code) { return Glyph(code).index; }

const CGlyphOutline& CFtFont::Outline(unsigned int index)
{
    const auto [entry, added] = m_outlines.try_emplace(index);
    if (!added) {
        return entry->second;
    }
    CGlyphOutline& outline = entry->second;
    const FT_Face face = m_face->face;
    // Loaded at the design size, where the outline is exact in whole units, then scaled to the em.
    if (FT_Activate_Size(m_face->unscaled) != 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return outline;
    }
    FT_GlyphSlot slot = face->glyph;
    if (m_embolden) {
        FT_GlyphSlot_Embolden(slot);
    }
    if (m_obliquen) {
        FT_GlyphSlot_Oblique(slot);
    }
    const FT_Fixed xScale = FT_MulDiv(m_size26, 1 << 10, face->units_per_EM);
    const FT_Fixed yScale = FT_MulDiv(m_size26, 1 << 10, face->units_per_EM);
    for (int i = 0; i < slot->outline.n_points; ++i) {
        slot->outline.points[i].x = FT_MulFix(slot->outline.points[i].x, xScale);
        slot->outline.points[i].y = FT_MulFix(slot->outline.points[i].y, yScale);
    }
    COutlineBuilder path(outline);
    AddSlotOutline(slot->outline, path);
    return outline;
}
