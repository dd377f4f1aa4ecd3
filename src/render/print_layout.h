#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/font_set.h"
#include "model/tune_settings.h"
#include "platform/geometry.h"

class CDrawingContext;
class CSymbolDictionary;
class CTextItem;
class CTune;

// The vertical space between tunes on paper when the settings file does not give one, thousandths
// of an inch.
inline constexpr int DEFAULT_PRINT_TUNE_SPACING = 250;

// The fit search starts with this font height and tries at most this many sizes after the first.
inline constexpr int FIT_START_HEIGHT = 390;
inline constexpr int FIT_MAX_APPLIED_SIZES = 11;
// The music measured by the search is never taken as smaller than this, so that a nearly empty
// score does not ask for a giant font.
inline constexpr int FIT_MIN_MEASURE = 200;
// Music font heights on paper stay within what a font can be made at.
inline constexpr int MAX_PRINT_FONT_HEIGHT = 32767;
// Symbol scales a print accepts, percent.
inline constexpr int MAX_PRINT_SYMBOL_SCALE = 1000;
// A staff is at least this many printer pixels high, so that its five lines stay apart.
inline constexpr int MIN_PRINT_STAFF_PIXELS = 4;

// The page as the print layout sees it, in printer pixels: the device values and what the margins
// of the settings leave of the printable area.
struct CPrintGeometry {
    int dx = 0;  // pixels per inch
    int dy = 0;
    int ox = 0;  // physical offset of the printable area
    int oy = 0;
    int horzRes = 0;  // printable area
    int vertRes = 0;
    int left = 0;  // margins measured from the printable area's edges
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;  // what the margins leave
    int height = 0;
    int tuneSpacing = 0;  // between tunes
    int staffTarget = 0;  // the fixed staff height
};

// Margins and spacing are thousandths of an inch. The horizontal resolution converts the tune spacing
// and the staff height, and a right or bottom margin loses the left or top physical offset, as a
// printer's own page setup counts them. A margin the printer cannot reach counts as 0.
CPrintGeometry ComputePrintGeometry(const CDrawingContext& printer, const CTuneFormat& format, const CFontSizes& sizes,
                                    int verticalSpacingBetweenTunes);

enum class EPrintLayout {
    Done,
    NotPrinter,
    NoTunes,
    PageTooSmall,
    StaffTooSmall,
    StaffTooTall,
    BadScale,
    FontsMissing,
};

// What the user is told when a print cannot be laid out; empty for Done.
std::string PrintLayoutMessage(EPrintLayout result);

// One layout the fit search made: the sizes it used and what the music measured.
struct CFitTrial {
    int H = 0;
    int Hx = 0;
    int W = 0;
    int S = 0;
};

// The music laid out for a printer and cut into pages: the print tunes, the printer-sized fonts and
// the page count. It lives from Begin printing to End printing; the screen's tunes and fonts are not
// touched meanwhile. The printer surface must stay alive until EndPrinting (the print tunes' text
// items hold fonts made on it).
class CPrintLayout {
public:
    explicit CPrintLayout(int verticalSpacingBetweenTunes = DEFAULT_PRINT_TUNE_SPACING,
                          const CSymbolDictionary* dictionary = nullptr);
    ~CPrintLayout();
    CPrintLayout(const CPrintLayout&) = delete;
    CPrintLayout& operator=(const CPrintLayout&) = delete;

    void SetVerticalSpacingBetweenTunes(int spacing) { m_verticalSpacing = spacing; }

    // Lays the score text out for the printer with the settings: at the fixed staff height, or, with
    // staff height 0, at the size the fit search finds; then paginates. When it fails nothing is
    // left laid out and the page count stays as it was.
    EPrintLayout BeginPrinting(CDrawingContext& printer, const CTuneSettings& settings, const std::string& scoreText);
    // Draws one page of the print tunes; false past the page count (the job has ended).
    bool PrintPage(CDrawingContext& printer, int page) const;
    // Frees the print tunes and their fonts.
    void EndPrinting();

    // The last page used by the last print (1 before any).
    int GetPageCount() const { return m_pageCount; }
    bool IsPrinting() const { return m_printer != nullptr; }
    const std::vector<std::unique_ptr<CTune>>& GetPrintTunes() const { return m_tunes; }
    const CPrintGeometry& GetGeometry() const { return m_geometry; }
    int GetH() const { return m_H; }
    int GetHx() const { return m_Hx; }
    // The footer every page leaves room for and shows, null when the print has none.
    const CTextItem* GetFooter() const { return m_footer; }
    // The layouts of the last fit search, in order (the first at the start size; the final pass is
    // not one of them).
    const std::vector<CFitTrial>& GetFitTrials() const { return m_trials; }
    // Layouts built by the last print. The last size tried is kept as the final layout when no tune
    // is to be moved aside by the justification.
    int GetLayoutCount() const { return m_layoutCount; }

private:
    EPrintLayout FixedSizeLayout(const CTuneSettings& settings);
    EPrintLayout FitLayout(const CTuneSettings& settings);
    int SmallestHeightReaching(int target);
    bool MakeFonts(int& H, int Hx);
    void FreeTunes();
    void Layout(int leftX, int topY, const CTuneSettings& settings, const std::vector<int>* widths);
    std::vector<int> TuneWidths() const;
    void Paginate(const CTuneSettings& settings);
    void PaginateTune(CTune& tune, const CTuneSettings& settings, int widest, int total, int staffCount,
                      int footerHeight, int& pageCount, bool& pageHasMusic) const;

    int m_verticalSpacing;
    const CSymbolDictionary* m_dictionary;
    CDrawingContext* m_printer = nullptr;
    std::string m_text;
    CFontSet m_fonts;
    int m_H = 0;
    int m_Hx = 0;
    std::vector<std::unique_ptr<CTune>> m_tunes;
    CPrintGeometry m_geometry;
    int m_pageCount = 1;
    const CTextItem* m_footer = nullptr;
    int m_footerPage = 1;
    bool m_fontsComplete = true;
    std::vector<CFitTrial> m_trials;
    int m_layoutCount = 0;
};
