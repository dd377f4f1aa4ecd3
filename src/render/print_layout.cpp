/*
 * Lays score text out for a printer and cuts the result into pages that are then drawn one at a
 * time. BeginPrinting checks the page, scales and staff height, then goes one of two ways: a fixed
 * staff height picks the font size directly, while staff height 0 starts a search that builds,
 * measures and rebuilds the whole score until it suits the page. Both ways end in Paginate, which
 * moves staves and gives them page numbers; PrintPage only reads that result. Each try replaces
 * the same shared tunes and fonts, so a size must be made before its layout, and widths must be
 * copied out before the tunes are freed. EndPrinting has to run while the printer surface still
 * exists, because the fonts are released on it.
 */
#include "render/print_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "model/bar_alignment.h"
#include "model/layout_context.h"
#include "model/score_builder.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "platform/drawing_context.h"
#include "render/font_set_builder.h"
#include "render/score_drawing.h"

namespace {

using std::int64_t;

// Callers widen to 64 bits before multiplying or adding, so an overflowing result is cut to the
// range here instead of wrapping.
int Clamp(int64_t value, int low, int high) { return static_cast<int>(std::clamp<int64_t>(value, low, high)); }

int FontHeightOf(int64_t value) { return Clamp(value, 1, MAX_PRINT_FONT_HEIGHT); }

// A margin of 0 means none; one the printer's unprintable edge already covers is none too, since
// music placed before the printable area would be cut off.
int Margin(int thousandths, int pixelsPerInch, int offset)
{
    // Without this exit a negative offset would turn "no margin" into a positive one.
    if (thousandths == 0) {
        return 0;
    }
    // At 600 pixels per inch a margin of 500 thousandths is 300 pixels; an offset of 100 leaves
    // 200, and an offset of 350 leaves 0.
    return Clamp(static_cast<int64_t>(thousandths) * pixelsPerInch / 1000 - offset, 0, INT32_MAX);
}

// a matches b when they differ by less than a hundredth of b (by less than 1 when that is 0), and a
// is not the larger: a size that overshoots the area would put ink into the margin.
bool Matches(int a, int b)
{
    // For b = 3000 the tolerance is 30, so 2971 matches and 2970 does not. Below 200 the tolerance
    // is 1 and only equal values match.
    const int64_t tolerance = std::max<int64_t>(1, b / 100);
    return a <= b && static_cast<int64_t>(b) - a < tolerance;
}

// Symbol scales of 0 mean the natural 100.
int UsableScale(int scale) { return scale == 0 ? 100 : scale; }

// W is the width of the widest tune and S the sum of the tune heights, without the gaps between
// tunes, which Paginate adds.
struct CMeasure {
    int W = FIT_MIN_MEASURE;
    int S = FIT_MIN_MEASURE;
};

// Both results are at least FIT_MIN_MEASURE, even for an empty list, so the searches can divide by
// them.
CMeasure MeasureMusic(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    int64_t widest = 0;
    int64_t total = 0;
    for (const auto& tune : tunes) {
        widest = std::max<int64_t>(widest, tune->GetWidth());
        total += tune->GetHeight();
    }
    CMeasure measure;
    measure.W = Clamp(widest, FIT_MIN_MEASURE, INT32_MAX);
    measure.S = Clamp(total, FIT_MIN_MEASURE, INT32_MAX);
    return measure;
}

// Whether tunes narrower than the page are moved aside, so that a layout with their widths is needed.
bool Justifies(const CTuneSettings& settings)
{
    // Spreading tunes over the page width takes precedence over centring or right alignment.
    const CTuneFormat& format = settings.Format();
    return format.spreadHorizontally == 0 && (format.justify == 'C' || format.justify == 'R');
}

// Tunes of text alone (a header with no staff after it) are no music to print.
bool HasStaves(const std::vector<std::unique_ptr<CTune>>& tunes)
{
    return std::any_of(tunes.begin(), tunes.end(), [](const auto& tune) { return tune->StaffCount() > 0; });
}

// Walks the sections backwards and skips those without staves. Null means the tune has no staff at
// all. The tune keeps ownership of the staff returned.
const CStaff* LastStaff(const CTune& tune)
{
    for (auto section = tune.GetSections().rbegin(); section != tune.GetSections().rend(); ++section) {
        if (!(*section)->GetStaves().empty()) {
            return (*section)->GetStaves().back().get();
        }
    }
    return nullptr;
}

}  // namespace

CPrintGeometry ComputePrintGeometry(const CDrawingContext& printer, const CTuneFormat& format, const CFontSizes& sizes,
                                    int verticalSpacingBetweenTunes)
{
    CPrintGeometry g;
    g.dx = printer.GetDeviceCaps(DeviceCap::LogPixelsX);
    g.dy = printer.GetDeviceCaps(DeviceCap::LogPixelsY);
    g.ox = printer.GetDeviceCaps(DeviceCap::PhysicalOffsetX);
    g.oy = printer.GetDeviceCaps(DeviceCap::PhysicalOffsetY);
    g.horzRes = printer.GetDeviceCaps(DeviceCap::HorzRes);
    g.vertRes = printer.GetDeviceCaps(DeviceCap::VertRes);
    g.left = Margin(format.leftMargin, g.dx, g.ox);
    g.right = Margin(format.rightMargin, g.dx, g.ox);
    g.top = Margin(format.topMargin, g.dy, g.oy);
    g.bottom = Margin(format.bottomMargin, g.dy, g.oy);
    // Wide margins can make the width or height zero or negative. That is kept as it is, so that
    // BeginPrinting can refuse the page.
    g.width = Clamp(static_cast<int64_t>(g.horzRes) - g.right - g.left, INT32_MIN, INT32_MAX);
    g.height = Clamp(static_cast<int64_t>(g.vertRes) - g.bottom - g.top, INT32_MIN, INT32_MAX);
    // 250 thousandths at 600 pixels per inch give 150 pixels; a negative spacing becomes 0.
    g.tuneSpacing = Clamp(static_cast<int64_t>(verticalSpacingBetweenTunes) * g.dx / 1000, 0, INT32_MAX);
    // A negative staff height stays negative here, so that the minimum check in BeginPrinting
    // catches it.
    g.staffTarget = Clamp(static_cast<int64_t>(sizes.staffHeight) * g.dx / 1000, INT32_MIN, INT32_MAX);
    return g;
}

std::string PrintLayoutMessage(EPrintLayout result)
{
    switch (result) {
        case EPrintLayout::Done:
            return {};
        case EPrintLayout::NotPrinter:
            return "The music can only be laid out for a printer.";
        case EPrintLayout::NoTunes:
            return "The score holds no music to print.";
        case EPrintLayout::PageTooSmall:
            return "The page is smaller than its margins.\nChoose smaller margins or a larger paper in Page Setup.";
        case EPrintLayout::StaffTooSmall:
            return "The staff height is too small to print.\nEnter a larger Staff Height in Page Setup, or 0 to fit "
                   "the music to the page.";
        case EPrintLayout::StaffTooTall:
            return "The staff height does not fit on the page.\nEnter a smaller Staff Height in Page Setup, or 0 to "
                   "fit the music to the page.";
        case EPrintLayout::BadScale:
            return "The symbol scales must lie between 1 and " + std::to_string(MAX_PRINT_SYMBOL_SCALE) +
                   " percent.\nCorrect X Scale Symbols and Y Scale Symbols in Page Setup.";
        case EPrintLayout::FontsMissing:
            return "The music cannot be printed without its fonts.";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new result has no message.
    return {};
}

CPrintLayout::CPrintLayout(int verticalSpacingBetweenTunes, const CSymbolDictionary* dictionary)
    : m_verticalSpacing(verticalSpacingBetweenTunes), m_dictionary(dictionary)
{
}

CPrintLayout::~CPrintLayout() { EndPrinting(); }

// Tunes go before the fonts they were laid out with, and the footer pointer, which points into a
// tune, goes with them. A repeated call finds no printer and releases nothing twice. Page count,
// geometry and trial list remain readable afterwards.
void CPrintLayout::EndPrinting()
{
    m_tunes.clear();
    m_footer = nullptr;
    if (m_printer) {
        DestroyFontSet(*m_printer, m_fonts);
    }
    m_printer = nullptr;
    m_text.clear();
}

// Clears the way for another size within the same print: unlike EndPrinting it keeps the printer,
// the text and the font set. The footer pointer is reset because its text item belongs to one of
// the tunes.
void CPrintLayout::FreeTunes()
{
    m_tunes.clear();
    m_footer = nullptr;
}

// H is clamped and handed back, so the caller goes on with the height really used; Hx is passed on
// unchanged.
bool CPrintLayout::MakeFonts(int& H, int Hx)
{
    H = FontHeightOf(H);
    // CreateFontSet stands first so that it runs even after an earlier failure. Once a set is
    // incomplete, the flag stays false until the next BeginPrinting.
    m_fontsComplete = CreateFontSet(*m_printer, H, Hx, m_fonts) && m_fontsComplete;
    m_H = H;
    m_Hx = Hx;
    return m_fontsComplete;
}

EPrintLayout CPrintLayout::BeginPrinting(CDrawingContext& printer, const CTuneSettings& settings,
                                         const std::string& scoreText)
{
    // Ends any print still laid out, while its own printer pointer is still held.
    EndPrinting();
    m_trials.clear();
    m_layoutCount = 0;
    if (!printer.IsPrinting()) {
        return EPrintLayout::NotPrinter;
    }
    // The zero scales are replaced in a copy, so the caller's settings keep their values.
    CTuneSettings print = settings;
    CFontSizes& sizes = print.FontSizes();
    sizes.symbolScaleX = UsableScale(sizes.symbolScaleX);
    sizes.symbolScaleY = UsableScale(sizes.symbolScaleY);
    const auto scaleOk = [](int scale) { return scale >= 1 && scale <= MAX_PRINT_SYMBOL_SCALE; };
    if (!scaleOk(sizes.symbolScaleX) || !scaleOk(sizes.symbolScaleY)) {
        return EPrintLayout::BadScale;
    }
    m_geometry = ComputePrintGeometry(printer, print.Format(), sizes, m_verticalSpacing);
    if (m_geometry.width <= 0 || m_geometry.height <= 0) {
        return EPrintLayout::PageTooSmall;
    }
    // Height 0 asks for the fit search, so the limits on the staff height apply only to other
    // values.
    if (sizes.staffHeight != 0) {
        if (m_geometry.staffTarget < MIN_PRINT_STAFF_PIXELS) {
            return EPrintLayout::StaffTooSmall;
        }
        if (m_geometry.staffTarget > m_geometry.height) {
            return EPrintLayout::StaffTooTall;
        }
    }

    // Set only after the checks above, so a refused print leaves IsPrinting false and has no fonts
    // to release.
    m_printer = &printer;
    m_text = scoreText;
    m_fontsComplete = true;
    const int previousPageCount = m_pageCount;
    const EPrintLayout result = sizes.staffHeight != 0 ? FixedSizeLayout(print) : FitLayout(print);
    if (result != EPrintLayout::Done) {
        EndPrinting();
        m_pageCount = previousPageCount;
    }
    return result;
}

// Finds the smallest font height, from target upwards, whose staff glyph is at least target pixels
// high. Returns 0 when the glyph has no height at the target size, which the caller takes as
// missing fonts. At MAX_PRINT_FONT_HEIGHT the search stops even if the target is not reached.
int CPrintLayout::SmallestHeightReaching(int target)
{
    CDrawingContext& dc = *m_printer;
    const int atTarget = StaffGlyphHeightAt(dc, target);
    if (atTarget == 0 || atTarget >= target) {
        return atTarget == 0 ? 0 : target;
    }
    // The staff glyph grows with the font: start close below the proportional height and step up
    // from there, so that only a few fonts are made however large the target.
    int H = target;
    // With target 180 and a glyph of 120 pixels at that size, the guess is 180 * 180 / 120 - 2 =
    // 268. If the glyph keeps that proportion, it reaches 180 at 270, two steps up.
    const int guess = FontHeightOf(static_cast<int64_t>(target) * target / atTarget - 2);
    if (guess > H) {
        H = guess;
        // If the guess already reaches the target, this goes down to the first height that does
        // not, and the loop below then steps back up to the smallest one that does.
        while (H > target && StaffGlyphHeightAt(dc, H) >= target) {
            --H;
        }
    }
    while (H < MAX_PRINT_FONT_HEIGHT && StaffGlyphHeightAt(dc, H) < target) {
        ++H;
    }
    return H;
}

// Builds the tunes at the size last given to MakeFonts, which must therefore run first. The
// widths, when given, come from an earlier layout of the same text and are matched to the tunes by
// position; null puts every tune at leftX.
void CPrintLayout::Layout(int leftX, int topY, const CTuneSettings& settings, const std::vector<int>* widths)
{
    CLayoutParams params;
    params.fonts = &m_fonts;
    params.dc = m_printer;
    params.leftX = leftX;
    params.topY = topY;
    params.staffSize = m_H;
    params.spacingPercentage = settings.FontSizes().spacingPercentage;
    params.alignBars = settings.Format().alignBars != 0;
    // The score text is only read: a print never edits it.
    params.scriptView = nullptr;
    params.rewrite = false;
    params.dictionary = m_dictionary;

    std::vector<int> lefts;
    if (widths && settings.Format().spreadHorizontally == 0) {
        const int printable = m_geometry.width;
        lefts.reserve(widths->size());
        for (const int width : *widths) {
            int x = leftX;
            if (width < printable) {
                if (settings.Format().justify == 'C') {
                    // With leftX 200 and 4400 printable pixels, a tune 3000 wide starts at 200 +
                    // 700 = 900 when centred and at 1600 when right-aligned. A tune as wide as the
                    // page or wider stays at the left margin.
                    x = Clamp(static_cast<int64_t>(leftX) + (static_cast<int64_t>(printable) - width) / 2, INT32_MIN,
                              INT32_MAX);
                } else if (settings.Format().justify == 'R') {
                    x = Clamp(static_cast<int64_t>(leftX) + printable - width, INT32_MIN, INT32_MAX);
                }
            }
            lefts.push_back(x);
        }
        params.tuneLeftX = &lefts;
    }
    m_tunes = BuildScore(m_text, params);
    ++m_layoutCount;
}

std::vector<int> CPrintLayout::TuneWidths() const
{
    std::vector<int> widths;
    widths.reserve(m_tunes.size());
    for (const auto& tune : m_tunes) {
        widths.push_back(tune->GetWidth());
    }
    return widths;
}

EPrintLayout CPrintLayout::FixedSizeLayout(const CTuneSettings& settings)
{
    const CFontSizes& sizes = settings.FontSizes();
    int H = SmallestHeightReaching(m_geometry.staffTarget);
    if (H == 0) {
        // Made once more only for the messages that name the missing fonts.
        H = m_geometry.staffTarget;
        MakeFonts(H, 0);
        return EPrintLayout::FontsMissing;
    }
    // The width reference follows the ratio of the symbol scales: H = 270 with scales of 120 and
    // 100 gives 324.
    int Hx = FontHeightOf(static_cast<int64_t>(H) * sizes.symbolScaleX / sizes.symbolScaleY);

    if (!MakeFonts(H, Hx)) {
        return EPrintLayout::FontsMissing;
    }
    Layout(m_geometry.left, m_geometry.top, settings, nullptr);
    if (!HasStaves(m_tunes)) {
        return EPrintLayout::NoTunes;
    }
    // A tune wider than the page would run off the paper: it is printed smaller instead, in
    // proportion, as many times as it takes (a size may round a little too wide).
    for (int step = 0; step < FIT_MAX_APPLIED_SIZES; ++step) {
        const int widest = MeasureMusic(m_tunes).W;
        if (widest <= m_geometry.width || H <= 1) {
            break;
        }
        // On a page 4400 wide, music 4800 wide takes H from 270 to 247 and Hx from 324 to 297.
        // Rounding down makes H fall by at least 1 on each pass.
        int smaller = FontHeightOf(std::min<int64_t>(static_cast<int64_t>(H) * m_geometry.width / widest, H - 1));
        Hx = FontHeightOf(static_cast<int64_t>(Hx) * m_geometry.width / widest);
        FreeTunes();
        MakeFonts(smaller, Hx);
        H = smaller;
        Layout(m_geometry.left, m_geometry.top, settings, nullptr);
    }
    if (Justifies(settings)) {
        // The widths are only known once the tunes are built, so justification takes a second
        // layout at the same size. They must be read before FreeTunes.
        const std::vector<int> widths = TuneWidths();
        FreeTunes();
        MakeFonts(H, Hx);
        Layout(m_geometry.left, m_geometry.top, settings, &widths);
    }
    Paginate(settings);
    return EPrintLayout::Done;
}

// Searches for the font size in steps: measure the music, choose the direction that limits it,
// scale in proportion, lay out again. Mode 'F' has to fit width and height, while mode 'M' looks
// at the width alone and lets the music run over several pages.
EPrintLayout CPrintLayout::FitLayout(const CTuneSettings& settings)
{
    const CFontSizes& sizes = settings.FontSizes();
    const int mode = settings.Format().scaleMode;
    const int Wp = m_geometry.width;
    const int Hp = m_geometry.height;

    int H = FIT_START_HEIGHT;
    if (!MakeFonts(H, FIT_START_HEIGHT)) {
        return EPrintLayout::FontsMissing;
    }
    // Placed at 0, 0 because this layout is only measured. It is never kept as the final one.
    Layout(0, 0, settings, nullptr);
    if (!HasStaves(m_tunes)) {
        return EPrintLayout::NoTunes;
    }
    CMeasure m = MeasureMusic(m_tunes);
    m_trials.push_back(CFitTrial{m_H, m_Hx, m.W, m.S});

    int Hy = H;
    int Hx = H;
    // dY and dX hold the size of the last change; half of it is the step when the proportion gives
    // no progress. uH and uX hold sizes known to be too large, with 0 meaning none yet.
    int dY = H;
    int dX = H;
    int uH = 0;
    int uX = 0;
    int count = 0;
    bool done = false;
    std::vector<int> widths = TuneWidths();

    // The largest size tried that kept the music inside the area, in case the search ends outside it.
    const auto fits = [&](const CMeasure& measure) { return measure.W <= Wp && (mode != 'F' || measure.S <= Hp); };
    bool haveBest = fits(m);
    int bestH = Hy;
    int bestX = Hx;
    std::vector<int> bestWidths = widths;
    bool lastFits = haveBest;

    while (!(dY == 0 && dX == 0) && !done) {
        const bool tooWide = Wp < m.W;
        const bool tooTall = Hp < m.S;
        if (tooWide) {
            if (uX == 0 || Hx < uX) {
                uX = Hx;
            } else if (Hy < uH) {
                uH = Hy;
            }
        }
        if (tooTall && mode != 'M') {
            if (uH == 0 || Hy < uH) {
                uH = Hy;
            } else if (Hx < uX) {
                uX = Hx;
            }
        }

        bool grow = false;
        bool byHeight = false;
        const int64_t roomHigh = static_cast<int64_t>(Hp) - m.S;
        const int64_t roomWide = static_cast<int64_t>(Wp) - m.W;
        if (!tooWide && (!tooTall || mode != 'F')) {
            grow = true;
            // The direction with less room left decides. On a page of 4400 by 6000, music of 2000
            // by 3000 has 2400 pixels free across and 3000 down, so the width decides and Hx goes
            // from 390 to 390 * 4400 / 2000 = 858.
            byHeight = roomHigh <= roomWide && mode != 'M';
        } else if (tooWide && tooTall) {
            // Too large both ways: the larger overflow decides, and a tie goes to the height.
            byHeight = -roomHigh >= -roomWide && mode != 'M';
        } else {
            // Only one direction is too large here, so room across means that the height is the
            // one to shrink.
            byHeight = -roomWide <= 0 && mode != 'M';
        }

        int64_t nH = 0;
        int64_t nX = 0;
        if (byHeight) {
            const int64_t t = static_cast<int64_t>(Hy) * Hp / m.S;
            if (grow) {
                nH = t > Hy ? t : Hy + dY / 2;
            } else {
                nH = t < Hy ? t : Hy - dY / 2;
            }
            // Stays below a height already found too large; otherwise the search could swing back
            // to it.
            if (uH != 0 && nH >= uH) {
                nH = uH - 1;
            }
            nX = static_cast<int64_t>(sizes.symbolScaleX) * nH / sizes.symbolScaleY;
            // This tests the music as it stands now, not the size just worked out. On a match the
            // new size is dropped and the current one stays.
            if (Matches(m.S, Hp)) {
                done = true;
                continue;
            }
        } else {
            const int64_t t = static_cast<int64_t>(Hx) * Wp / m.W;
            if (grow) {
                nX = t > Hx ? t : Hx + dX / 2;
            } else {
                nX = t < Hx ? t : Hx - dX / 2;
            }
            if (uX != 0 && nX >= uX) {
                nX = uX - 1;
            }
            nH = static_cast<int64_t>(sizes.symbolScaleY) * nX / sizes.symbolScaleX;
            if (Matches(m.W, Wp)) {
                done = true;
                continue;
            }
        }

        if (count >= FIT_MAX_APPLIED_SIZES) {
            done = true;
            continue;
        }
        int appliedH = FontHeightOf(nH);
        const int appliedX = FontHeightOf(nX);
        // At the smallest or largest size there is: laying out the same size again measures the same.
        if (appliedH == Hy && appliedX == Hx) {
            done = true;
            continue;
        }
        FreeTunes();
        MakeFonts(appliedH, appliedX);
        // The changes must be taken before Hy and Hx are overwritten. Two zeros end the loop.
        dX = std::abs(appliedX - Hx);
        dY = std::abs(appliedH - Hy);
        Hy = appliedH;
        Hx = appliedX;
        // Laid out at the real margins, unlike the first trial, so that it can serve as the final
        // layout without being built again.
        Layout(m_geometry.left, m_geometry.top, settings, nullptr);
        widths = TuneWidths();
        m = MeasureMusic(m_tunes);
        m_trials.push_back(CFitTrial{m_H, m_Hx, m.W, m.S});
        ++count;
        lastFits = fits(m);
        if (lastFits && (!haveBest || Hy > bestH)) {
            haveBest = true;
            bestH = Hy;
            bestX = Hx;
            bestWidths = widths;
        }
    }

    // The last layout can stay only if it was placed at the margins (count above 0), no earlier
    // size fits better than it does, and no tune has to move aside.
    const bool keepLast = count > 0 && (lastFits || !haveBest) && !Justifies(settings);
    if (!lastFits && haveBest) {
        Hy = bestH;
        Hx = bestX;
        widths = bestWidths;
    }
    // The last size tried was laid out where the final pass would put it, unless tunes move aside.
    if (!keepLast) {
        FreeTunes();
        MakeFonts(Hy, Hx);
        Layout(m_geometry.left, m_geometry.top, settings, &widths);
    }
    Paginate(settings);
    return EPrintLayout::Done;
}

// Goes through the tunes in order, closes each up to the one before, then lets PaginateTune break
// it into pages. Vertical positions start again at the top margin on every page.
void CPrintLayout::Paginate(const CTuneSettings& settings)
{
    const int G = m_geometry.tuneSpacing;
    int staffCount = 0;
    int64_t widest = 0;
    int64_t total = 0;
    for (const auto& tune : m_tunes) {
        staffCount += tune->StaffCount();
        widest = std::max<int64_t>(widest, tune->GetWidth());
        total += tune->GetHeight();
    }
    // Three tunes have two gaps. For an empty list the unsigned size minus 1 would wrap to a huge
    // number.
    if (!m_tunes.empty()) {
        total += static_cast<int64_t>(G) * static_cast<int64_t>(m_tunes.size() - 1);
    }
    const int WM = Clamp(widest, 0, INT32_MAX);
    const int SM = Clamp(total, 0, INT32_MAX);

    int pageCount = 1;
    bool pageHasMusic = false;
    m_footer = nullptr;
    m_footerPage = 1;
    const CTune* previous = nullptr;
    for (const auto& tune : m_tunes) {
        if (previous) {
            // Each tune follows the last staff of the one before, wherever pagination put it.
            const CStaff* last = LastStaff(*previous);
            const int64_t bottom = last ? static_cast<int64_t>(last->GetY()) + last->GetHeight()
                                        : static_cast<int64_t>(previous->GetY()) + previous->GetHeaderHeight();
            // With the previous bottom at 1200, a gap of 150 and this tune at 1300, the shift is
            // 50. It is negative when the previous tune ended on a new page, since its last staff
            // then lies near the top again.
            const int d = Clamp(bottom + G - tune->GetY(), INT32_MIN, INT32_MAX);
            if (d != 0) {
                tune->Shift(d);
            }
        }
        int footerHeight = 0;
        // The first footer found serves the rest of the print. Tunes before the one that holds it
        // are paginated without room for a footer.
        if (!m_footer) {
            m_footer = tune->GetFirstTextItem('F');
        }
        if (m_footer) {
            footerHeight = m_footer->FontHeight(*m_printer);
        }
        const bool footerOfThisTune = m_footer && m_footer->GetTune() == tune.get();
        PaginateTune(*tune, settings, WM, SM, staffCount, footerHeight, pageCount, pageHasMusic);
        // Read only after PaginateTune, which may have moved the header to the next page.
        if (footerOfThisTune) {
            m_footerPage = tune->GetHeaderPage();
        }
        previous = tune.get();
    }
    // The page of the last staff placed.
    for (auto tune = m_tunes.rbegin(); tune != m_tunes.rend(); ++tune) {
        if (const CStaff* last = LastStaff(**tune)) {
            pageCount = last->GetPage();
            break;
        }
    }
    m_pageCount = pageCount;
}

// Gives every staff its page and final position. pageCount and pageHasMusic carry over from tune
// to tune, so a tune can start on a page that already holds music.
void CPrintLayout::PaginateTune(CTune& tune, const CTuneSettings& settings, int widest, int total, int staffCount,
                                int footerHeight, int& pageCount, bool& pageHasMusic) const
{
    const CTuneFormat& format = settings.Format();
    const int Wp = m_geometry.width;
    const int Hp = m_geometry.height;
    const int T = m_geometry.top;
    // Fitted to one page, unless the music came out taller than the page after all: then it goes on
    // over further pages rather than past the page's edge.
    const bool onePage = format.scaleMode == 'F' && total <= Hp;

    tune.SetHeaderPage(pageCount);
    if (format.spreadHorizontally != 0) {
        SpreadTuneForPrint(tune, Wp, widest);
    }
    int e = 0;
    int r = 0;
    if (format.spreadVertically != 0 && onePage && total < Hp && staffCount > 0) {
        // With 300 pixels to spare and 7 staves, e is 42 and r is 6. The first staff stays, the
        // second moves down 42, the third 84, and the tune's last staff takes r as well.
        e = (Hp - total) / staffCount;
        r = (Hp - total) % staffCount;
    }

    const int lastIndex = tune.StaffCount() - 1;
    int index = 0;
    int h = 0;
    int k = 0;
    // What a page break moves every later staff of the tune by, added as each staff is reached.
    int64_t carried = 0;
    for (const auto& section : tune.GetSections()) {
        for (const auto& staff : section->GetStaves()) {
            if (index == lastIndex) {
                h += r;
            }
            if (k == 0) {
                h = 0;
            }
            const int64_t y = static_cast<int64_t>(staff->GetY()) + carried;
            int64_t move = carried;
            // A page that holds no music yet takes the staff even when it is too tall for it.
            if (!onePage && pageHasMusic && y - T + h + staff->GetHeight() + footerHeight > Hp) {
                ++pageCount;
                int64_t v = T - y;
                if (index == 0) {
                    tune.SetHeaderPage(pageCount);
                    // A break before the first staff takes the header along, so the staff is
                    // placed below the top margin by the header's height.
                    v += tune.GetHeaderHeight();
                    tune.ShiftTop(Clamp(v, INT32_MIN, INT32_MAX));
                }
                carried += v;
                move += v;
                k = 0;
                h = 0;
            }
            staff->SetPage(pageCount);
            move += h;
            if (move != 0) {
                staff->Shift(Clamp(move, INT32_MIN, INT32_MAX));
            }
            pageHasMusic = true;
            ++k;
            h += e;
            ++index;
        }
    }

    // Sizes are recomputed only now, after all staves have reached their final places.
    for (const auto& section : tune.GetSections()) {
        section->RecomputeSize();
    }
    tune.RecomputeWidth();
    tune.RecomputeHeight(*m_printer);
    // Every tune's frame ends at the bottom of the printable area, where the footer goes.
    tune.SetPrintedSize(std::max(Wp, widest), Clamp(static_cast<int64_t>(T) + Hp - tune.GetY(), 0, INT32_MAX));
}

// Pages count from 1. After EndPrinting there are no tunes, so this returns false even though the
// page count is still kept.
bool CPrintLayout::PrintPage(CDrawingContext& printer, int page) const
{
    if (page < 1 || page > m_pageCount || m_tunes.empty()) {
        return false;
    }
    CDrawStyle style;
    // Every section is handed to the drawing for each page; the page number in the style tells it
    // which page is being drawn.
    style.page = page;
    for (const auto& tune : m_tunes) {
        for (const auto& section : tune->GetSections()) {
            DrawSection(printer, *section, style);
        }
        for (const auto& item : tune->GetTextItems()) {
            // In-line texts are drawn by their symbols. A page shows one footer, the one its bottom
            // was kept free for.
            if (item->GetType() == 'I') {
                continue;
            }
            if (item->GetType() == 'F' && (item.get() != m_footer || page < m_footerPage)) {
                continue;
            }
            item->PlaceAndDraw(printer, page, tune->GetHeaderPage(), 0);
        }
    }
    return true;
}
