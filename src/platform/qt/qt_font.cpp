#include "platform/qt/qt_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QFontInfo>
#include <QPainterPath>

#include "platform/qt/font_files.h"

namespace {
// A request without a height gets the usual screen text cell.
constexpr int kDefaultCellHeight = 16;
// Far beyond any zoom or printer resolution, and within what the font engine rasterises.
constexpr double kMaxEmSize = 16384.0;
constexpr double kMinScaleX = 0.01;
constexpr double kMaxScaleX = 100.0;

int Round(double value) { return static_cast<int>(std::lround(value)); }

QFont::Weight WeightOf(int weight)
{
    if (weight <= 0) {
        return QFont::Normal;
    }
    return static_cast<QFont::Weight>(std::min(weight, 1000));
}
}  // namespace

std::unique_ptr<CQtFont> CQtFont::Create(const CFontDesc& desc)
{
    std::unique_ptr<CQtFont> font(new CQtFont);
    if (!font->Init(desc)) {
        return nullptr;
    }
    return font;
}

bool CQtFont::Init(const CFontDesc& desc)
{
    m_desc = desc;
    const QString face = QString::fromLatin1(desc.faceName.data(), static_cast<qsizetype>(desc.faceName.size()));
    if (face.isEmpty()) {
        return false;
    }
    // A positive height is the cell, a negative one the em; the int64 keeps the most negative
    // request from overflowing.
    const std::int64_t requested = desc.height;
    const bool cellRequest = requested >= 0;
    double size = requested == 0 ? kDefaultCellHeight : static_cast<double>(std::llabs(requested));
    size = std::min(size, kMaxEmSize);

    m_font = QFont(face);
    m_font.setPixelSize(static_cast<int>(size));
    // A code the face lacks must not be drawn from another font, and hinting would round the
    // advances differently on each device.
    m_font.setStyleStrategy(QFont::NoFontMerging);
    m_font.setHintingPreference(QFont::PreferNoHinting);
    m_font.setKerning(false);
    m_font.setWeight(WeightOf(desc.weight));
    m_font.setItalic(desc.italic);
    if (!IsAcceptedFace(face, QFontInfo(m_font).family())) {
        return false;
    }
    m_raw = QRawFont::fromFont(m_font);
    if (!m_raw.isValid() || !IsAcceptedFace(face, m_raw.familyName())) {
        return false;
    }
    double em = size;
    if (cellRequest) {
        const double cell = m_raw.ascent() + m_raw.descent();
        if (cell > 0) {
            em = size * m_raw.pixelSize() / cell;
        }
    }
    em = std::clamp(em, 1.0, kMaxEmSize);
    m_raw.setPixelSize(em);

    const double naturalAverage = NaturalAverageWidth();
    if (desc.width > 0 && naturalAverage > 0) {
        m_scaleX = std::clamp(desc.width / naturalAverage, kMinScaleX, kMaxScaleX);
    }
    const double ascent = m_raw.ascent();
    const double descent = m_raw.descent();
    m_metrics.height = Round(ascent + descent);
    m_metrics.ascent = Round(ascent);
    m_metrics.descent = m_metrics.height - m_metrics.ascent;
    m_metrics.internalLeading = std::max(0, m_metrics.height - Round(em));
    m_metrics.externalLeading = std::max(0, Round(m_raw.leading()));
    m_metrics.aveCharWidth = Round(naturalAverage * m_scaleX);
    return true;
}

double CQtFont::NaturalAverageWidth() const
{
    // The face's declared average width, as the classic metrics report it; the font engine's own
    // figure is an estimate for faces that declare none.
    const QByteArray os2 = m_raw.fontTable("OS/2");
    const qreal unitsPerEm = m_raw.unitsPerEm();
    if (os2.size() >= 4 && unitsPerEm > 0) {
        const auto high = static_cast<unsigned char>(os2[2]);
        const auto low = static_cast<unsigned char>(os2[3]);
        const auto average = static_cast<std::int16_t>((high << 8) | low);
        if (average > 0) {
            return average * m_raw.pixelSize() / unitsPerEm;
        }
    }
    return m_raw.averageCharWidth();
}

CQtFont::CGlyph& CQtFont::Glyph(unsigned char code)
{
    CGlyph& glyph = m_glyphs[code];
    if (glyph.measured) {
        return glyph;
    }
    glyph.measured = true;
    const QList<quint32> indexes = m_raw.glyphIndexesForString(QString(QChar(static_cast<char16_t>(code))));
    glyph.index = indexes.isEmpty() ? 0 : indexes.front();
    glyph.exists = glyph.index != 0;
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes({glyph.index}, QRawFont::UseDesignMetrics);
    glyph.advance = advances.isEmpty() ? 0 : Round(advances.front().x() * m_scaleX);

    const QPainterPath outline = m_raw.pathForGlyph(glyph.index);
    if (outline.isEmpty()) {
        glyph.metrics = BlankGlyphMetrics(glyph.advance);
        return glyph;
    }
    const QRectF ink = outline.boundingRect();
    glyph.metrics = InkMetrics(ink.left(), ink.top(), ink.right(), ink.bottom(), m_scaleX, glyph.advance);
    return glyph;
}

int CQtFont::CharWidth(unsigned char code) { return Glyph(code).advance; }

bool CQtFont::GlyphMetrics(unsigned char code, CGlyphMetrics& metrics)
{
    const CGlyph& glyph = Glyph(code);
    metrics = glyph.exists ? glyph.metrics : CGlyphMetrics{};
    return glyph.exists;
}

unsigned int CQtFont::GlyphIndex(unsigned char code) { return Glyph(code).index; }

const CGlyphOutline& CQtFont::Outline(unsigned int index)
{
    const auto [entry, added] = m_outlines.try_emplace(index);
    if (!added) {
        return entry->second;
    }
    CGlyphOutline& outline = entry->second;
    const QPainterPath path = m_raw.pathForGlyph(index);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                outline.steps.push_back(CGlyphOutline::EStep::Move);
                outline.points.push_back({e.x, e.y});
                break;
            case QPainterPath::LineToElement:
                outline.steps.push_back(CGlyphOutline::EStep::Line);
                outline.points.push_back({e.x, e.y});
                break;
            case QPainterPath::CurveToElement: {
                if (i + 2 >= path.elementCount()) {
                    break;
                }
                const QPainterPath::Element& c2 = path.elementAt(i + 1);
                const QPainterPath::Element& end = path.elementAt(i + 2);
                outline.steps.push_back(CGlyphOutline::EStep::Cubic);
                outline.points.push_back({e.x, e.y});
                outline.points.push_back({c2.x, c2.y});
                outline.points.push_back({end.x, end.y});
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    return outline;
}

CFontLines CQtFont::Lines() const
{
    return CFontLines{m_raw.ascent(), std::max(1.0, m_raw.lineThickness()), m_raw.underlinePosition()};
}

const QRawFont& CQtFont::RawFont(bool antialiased)
{
    if (antialiased) {
        return m_raw;
    }
    if (!m_rawAliased.isValid()) {
        QFont aliased = m_font;
        aliased.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoFontMerging | QFont::NoAntialias));
        m_rawAliased = QRawFont::fromFont(aliased);
        if (!m_rawAliased.isValid()) {
            return m_raw;
        }
        m_rawAliased.setPixelSize(m_raw.pixelSize());
    }
    return m_rawAliased;
}
