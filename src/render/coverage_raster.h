#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry.h"

// Turns a path of lines and cubic curves (pixels, y down) into the share of each pixel of a clip box
// that the path covers by the non-zero winding rule, row by row. Smoothed, a pixel's share is the
// exact area inside it (the accumulated signed area of the edges crossing it); aliased, a pixel is
// all in or all out by its centre, as a rasteriser without smoothing samples. Whatever lies outside
// the box costs next to nothing: curves there are not divided and edges there are cut or laid along
// the box's left side, so far-off and huge coordinates neither overflow nor take long.
class CCoverageRaster {
public:
    enum class EMode { Smoothed, Aliased };

    // One row of coverage: count values (0 to 255) for the pixels from x on row y of the raster.
    using RowSink = std::function<void(int y, int x, const std::uint8_t* coverage, int count)>;

    explicit CCoverageRaster(EMode mode) : m_mode(mode) {}

    // Forgets the path; the next one is swept over the pixels of clip (left and top in, right and
    // bottom out). Aliased, keepThin also inks a pixel beside every run across the figure, along rows
    // and down columns, that no pixel centre falls in, unless the run is the tip of a stroke: strokes
    // thinner than a pixel (the hairlines of small text) do not break up. It takes effect for a path
    // wholly inside a clip of at most kThinCells pixels, such as a glyph's own box.
    void Start(const CRect& clip, bool keepThin = false);
    static constexpr long long kThinCells = 1 << 20;
    // Begins a contour; the previous one is closed.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x, double y);
    void Close();
    // Closes the path and hands on every row of the clip that it touches, left to right; the pixels
    // left out of a row are uncovered.
    void Sweep(const RowSink& sink);

private:
    struct CLine {
        double x0, y0, x1, y1;
        // The lines of its contour, in order: [first, first + count).
        int first = 0;
        int count = 0;
    };

    // An edge in raster coordinates, cut to the clip.
    void AddEdge(double x0, double y0, double x1, double y1);
    void AddClippedEdge(double x0, double y0, double x1, double y1);
    void AddCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, int depth);
    void SweepSmoothed(const RowSink& sink, int boxLeft, int boxTop, int boxWidth, int boxHeight);
    void SweepAliased(const RowSink& sink, int boxLeft, int boxTop, int boxWidth, int boxHeight);
    // Crossings of the edges with the centre lines of the rows [from, to) of the swept box, or of
    // its columns, sorted along each line.
    void Cross(bool columns, int from, int to);
    // Calls ink(line, first, end) for the pixels of each run of the crossed lines where the winding
    // is not zero; when thin parts are kept, a run no centre falls in inks one pixel beside it.
    template <typename Ink>
    void FillRuns(bool columns, int length, bool keepThin, const Ink& ink);
    // Whether the run between two crossings of one centre line is the tip of a stroke: the contour
    // turns from one edge to the other on one side of the line without reaching the next one.
    bool IsStrokeTip(bool columns, double centre, int a, int b) const;
    bool TurnsWithin(bool columns, double centre, int from, int to) const;
    void Accumulate(const CLine& line, int boxLeft, int boxTop, int boxWidth);
    // Hands on the covered run of a row of coverage.
    static void EmitRow(const RowSink& sink, int y, int x, const std::uint8_t* coverage, int count);

    EMode m_mode;
    CRect m_clip;
    double m_startX = 0;
    double m_startY = 0;
    double m_penX = 0;
    double m_penY = 0;
    bool m_open = false;
    std::size_t m_contourFirst = 0;
    // The part of the clip a sweep works on, relative to the clip.
    int m_boxLeft = 0;
    int m_boxTop = 0;
    // Edges inside the clip, relative to its top-left corner.
    std::vector<CLine> m_lines;
    double m_minX = 0;
    double m_maxX = 0;
    double m_minY = 0;
    double m_maxY = 0;
    bool m_keepThin = false;
    // An edge was cut at the clip's right side: what it encloses reaches that side.
    bool m_cutRight = false;
    // Some edge was cut at all.
    bool m_cut = false;
    std::vector<float> m_area;
    std::vector<std::uint8_t> m_row;
    struct CCrossing {
        int row;
        float x;
        int winding;
        int line;
    };
    std::vector<CCrossing> m_crossings;
    // The whole box of an aliased sweep that keeps thin parts.
    std::vector<std::uint8_t> m_cells;
};
