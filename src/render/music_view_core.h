#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/font_set.h"
#include "model/tune_settings.h"
#include "platform/geometry.h"
#include "render/print_layout.h"

class CDrawingContext;
class CEditBuffer;
class CScoreBuild;
struct CLayoutParams;
class CSymbolDictionary;
class CTune;

// Screen sizes a score's own numbers can ask for are kept within what a layout can hold: font
// heights from 1 (the staff then still has its five lines) to 2000 units, and a left margin of at
// most 2000 units. Every ordinary zoom and scaling lies far inside.
inline constexpr int MAX_SCREEN_FONT_HEIGHT = 2000;
inline constexpr int MAX_SCREEN_LEFT_X = 2000;

// Music font height H and width reference Hx for the screen, from the symbol scaling and the zoom.
struct CScreenFontSize {
    int H = 0;
    int Hx = 0;
};
CScreenFontSize ScreenFontSize(const CFontSizes& sizes);
// The left margin of the music on screen.
int ScreenLeftX(int viewZoom);

// The part of the music view that needs no window: the score's settings, the version flag, the font
// set and the tunes laid out for the screen. It reads and edits the score text only through the
// script view's edit buffer.
class CMusicViewCore {
public:
    CMusicViewCore(CEditBuffer& scriptView, CDrawingContext& dc, const CSymbolDictionary& dictionary);
    ~CMusicViewCore();
    CMusicViewCore(const CMusicViewCore&) = delete;
    CMusicViewCore& operator=(const CMusicViewCore&) = delete;

    // The document title named in the conversion notice.
    void SetDocumentTitle(std::string title) { m_title = std::move(title); }

    // Settings lines, the default tune of a new score, the version check, then the first layout.
    void FirstUpdate(bool newScore);
    // Settings read again, the zoom taken from the zoom box, and a new layout. The tunes laid out
    // before are freed, or given to the caller to free when it has time.
    void Refresh(std::vector<std::unique_ptr<CTune>>* retired = nullptr);

    // The same refresh made a few tunes at a time while the current layout stays shown and unchanged:
    // settings, fonts and tunes of the new layout are kept apart until it is installed. False when it
    // cannot start so (before the first layout).
    bool BeginStepLayout();
    bool IsStepLayoutActive() const { return m_step != nullptr; }
    bool IsStepLayoutComplete() const;
    // Builds until the deadline; true once the new layout is complete.
    bool StepLayout(std::chrono::steady_clock::time_point deadline);
    // The text the new layout is made from, and its tunes built so far.
    const std::string& StepLayoutText() const;
    const std::vector<std::unique_ptr<CTune>>& StepLayoutTunes() const;
    // A complete new layout becomes the screen layout; the tunes laid out before go to the caller.
    void InstallStepLayout(std::vector<std::unique_ptr<CTune>>& retired);
    // Gives up the new layout; its tunes built so far go to the caller.
    void AbandonStepLayout(std::vector<std::unique_ptr<CTune>>& retired);
    // A zoom chosen in the zoom box: applied by a refresh and then kept in the score text.
    void Zoom(const std::string& zoomBoxText, std::vector<std::unique_ptr<CTune>>* retired = nullptr);
    // What the first performance build writes into the text: while the tempo is defaulted, the
    // TuneTempo line with the tempo the first tune is played at.
    void WriteDefaultedTempo();

    // The moving pointer's size of the play options: each staff keeps room above it for the pointer.
    void SetBouncingBallSize(int size) { m_bouncingBallSize = size; }

    // The zoom box's edit field; a refresh takes the zoom from it.
    void SetZoomBoxText(std::string text) { m_zoomBoxText = std::move(text); }
    const std::string& ZoomBoxText() const { return m_zoomBoxText; }

    CTuneSettings& Settings() { return m_settings; }
    const CTuneSettings& Settings() const { return m_settings; }
    bool VersionFlag() const { return m_versionFlag; }
    const std::vector<std::unique_ptr<CTune>>& ScreenTunes() const { return m_screenTunes; }
    const CFontSet& FontSet() const { return m_fontSet; }
    int GetH() const { return m_H; }
    int GetHx() const { return m_Hx; }
    // Width and height of the screen layout, each at least 1.
    CSize Extent() const { return m_extent; }

    // Printing: the score text as it stands laid out for the printer with the current settings, page
    // by page, then freed. The screen tunes and fonts stay as they are throughout.
    void SetVerticalSpacingBetweenTunes(int spacing) { m_print.SetVerticalSpacingBetweenTunes(spacing); }
    EPrintLayout BeginPrinting(CDrawingContext& printer);
    bool PrintPage(CDrawingContext& printer, int page) const { return m_print.PrintPage(printer, page); }
    void EndPrinting() { m_print.EndPrinting(); }
    const CPrintLayout& Print() const { return m_print; }
    CPrintLayout& Print() { return m_print; }
    // Writes one settings line from the settings as they stand, as the program's own edit.
    void WriteSettingLine(TuneSetting setting) { m_settings.WriteLine(m_scriptView, setting); }

private:
    struct CStepLayout;

    void LayoutForScreen();
    void Layout(int leftX, int topY);
    CLayoutParams ScreenParams(const CTuneSettings& settings, const CFontSet& fonts, int H, int leftX, int topY);
    static CSize ExtentOf(const std::vector<std::unique_ptr<CTune>>& tunes, int leftX);

    CEditBuffer& m_scriptView;
    CDrawingContext& m_dc;
    const CSymbolDictionary& m_dictionary;
    std::string m_title = "Tune1";
    CTuneSettings m_settings;
    bool m_versionFlag = false;
    std::string m_zoomBoxText = "100";
    int m_bouncingBallSize = 7;
    CFontSet m_fontSet;
    int m_H = 0;
    int m_Hx = 0;
    std::vector<std::unique_ptr<CTune>> m_screenTunes;
    CSize m_extent{200, 200};
    CPrintLayout m_print;
    std::unique_ptr<CStepLayout> m_step;
};

// The score text exactly as the program leaves it after opening, the first layout and the first
// performance build: settings lines added, the default tune of a new score, an older score converted,
// the version header in front, the tempo line. The text of a new score is ignored (it starts empty).
// Without a dictionary the one loaded at start-up is used.
std::string NormalizeScoreText(const std::string& text, bool newScore, CDrawingContext& dc,
                               const std::string& title = "Tune1", const CSymbolDictionary* dictionary = nullptr);
