/*
 * Keeps a laid-out score in step with the script text in an edit buffer. A layout runs either at
 * once, through FirstUpdate, Refresh or Zoom, or piecemeal beside the score shown:
 * BeginStepLayout, StepLayout until complete, then InstallStepLayout or AbandonStepLayout. Both
 * ways turn the settings into a font height, make a font set and build tunes from the text.
 * FirstUpdate has to come first, since it reads the settings and fills the zoom text that later
 * layouts use.
 */
#include "render/music_view_core.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "language/symbol_dictionary.h"
#include "model/score_builder.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "model/tune_tempo.h"
#include "model/version_header.h"
#include "platform/drawing_context.h"
#include "platform/edit_buffer.h"
#include "render/font_set_builder.h"

namespace {

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

int ClampTo(std::int64_t value, int low, int high)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

}  // namespace

CScreenFontSize ScreenFontSize(const CFontSizes& sizes)
{
    // 130 is the reference staff size at zoom 100; every step truncates in this order.
    const std::int64_t base = static_cast<std::int64_t>(sizes.viewZoom) * 130 / 100;
    // Zoom 75 gives a base of 75 * 130 / 100 = 97, and a vertical scale of 50 then gives H = 48.
    // The 64-bit products keep large settings from overflowing before the clamp.
    CScreenFontSize size;
    // A width reference of 0 keeps the glyphs' natural width.
    size.H = ClampTo(base * sizes.symbolScaleY / 100, 1, MAX_SCREEN_FONT_HEIGHT);
    size.Hx = ClampTo(base * sizes.symbolScaleX / 100, 0, MAX_SCREEN_FONT_HEIGHT);
    return size;
}

int ScreenLeftX(int viewZoom) { return ClampTo(static_cast<std::int64_t>(viewZoom) * 20 / 100, 0, MAX_SCREEN_LEFT_X); }

CMusicViewCore::CMusicViewCore(CEditBuffer& scriptView, CDrawingContext& dc, const CSymbolDictionary& dictionary)
    : m_scriptView(scriptView), m_dc(dc), m_dictionary(dictionary), m_print(DEFAULT_PRINT_TUNE_SPACING, &dictionary)
{
}

// Holds what a stepped layout needs apart from the score shown. The layout parameters point at its
// fonts, so it lives on the heap, where handing it over to m_step does not move them. Its font
// handles must end up either in m_fontSet, through InstallStepLayout, or deleted, through
// AbandonStepLayout.
struct CMusicViewCore::CStepLayout {
    CTuneSettings settings;
    int H = 0;
    int Hx = 0;
    int leftX = 0;
    CFontSet fonts;
    std::unique_ptr<CScoreBuild> build;
};

CMusicViewCore::~CMusicViewCore()
{
    // A step still under way has fonts of its own, which the clean-up of m_fontSet below does not
    // reach.
    if (m_step) {
        std::vector<std::unique_ptr<CTune>> partial;
        AbandonStepLayout(partial);
    }
    m_print.EndPrinting();
    m_screenTunes.clear();
    DestroyFontSet(m_dc, m_fontSet);
}

void CMusicViewCore::FirstUpdate(bool newScore)
{
    m_settings.ReadAllAtOpen(m_scriptView);
    if (newScore) {
        AppendDefaultTune(m_scriptView);
    }
    CheckVersionHeader(m_scriptView, newScore, m_title, m_versionFlag);
    // Refresh takes the zoom from this text, so it has to start out equal to the settings just
    // read.
    m_zoomBoxText = std::to_string(m_settings.FontSizes().viewZoom);
    LayoutForScreen();
}

void CMusicViewCore::Refresh(std::vector<std::unique_ptr<CTune>>* retired)
{
    m_settings.ReadAllAtRefresh(m_scriptView);
    // The zoom box overrides whatever zoom was read from the script.
    m_settings.FontSizes().viewZoom = ReadLeadingInt(m_zoomBoxText);
    // With a list, the old tunes pass to the caller; without one, the clear below destroys them.
    if (retired) {
        for (auto& tune : m_screenTunes) {
            retired->push_back(std::move(tune));
        }
    }
    m_screenTunes.clear();
    LayoutForScreen();
}

bool CMusicViewCore::BeginStepLayout()
{
    // Unversioned text needs the full layout, which inserts the header and builds with rewriting
    // on. Refusing it here means that a step is always built with the rewrite flag off.
    if (!m_versionFlag || m_step) {
        return false;
    }
    auto step = std::make_unique<CStepLayout>();
    // Changes go to a copy, so m_settings goes on describing the score shown until the step is
    // installed.
    step->settings = m_settings;
    step->settings.ReadAllAtRefresh(m_scriptView);
    step->settings.FontSizes().viewZoom = ReadLeadingInt(m_zoomBoxText);
    const CScreenFontSize size = ScreenFontSize(step->settings.FontSizes());
    step->H = size.H;
    step->Hx = size.Hx;
    // Made while the fonts shown are still in use, so that equal fonts are shared, not made again.
    CreateFontSet(m_dc, step->H, step->Hx, step->fonts);
    step->leftX = ScreenLeftX(step->settings.FontSizes().viewZoom);
    // Has to follow CreateFontSet, which may have lowered step->H.
    const CLayoutParams params = ScreenParams(step->settings, step->fonts, step->H, step->leftX, 0);
    step->build = std::make_unique<CScoreBuild>(m_scriptView.GetText(), params);
    m_step = std::move(step);
    return true;
}

bool CMusicViewCore::StepLayout(std::chrono::steady_clock::time_point deadline)
{
    return m_step && m_step->build->Step(deadline);
}

bool CMusicViewCore::IsStepLayoutComplete() const { return m_step && m_step->build->IsComplete(); }

const std::string& CMusicViewCore::StepLayoutText() const
{
    // Gives the returned reference something lasting to refer to when no step is under way.
    static const std::string none;
    return m_step ? m_step->build->Text() : none;
}

const std::vector<std::unique_ptr<CTune>>& CMusicViewCore::StepLayoutTunes() const
{
    static const std::vector<std::unique_ptr<CTune>> none;
    return m_step ? m_step->build->Tunes() : none;
}

void CMusicViewCore::InstallStepLayout(std::vector<std::unique_ptr<CTune>>& retired)
{
    if (!m_step || !m_step->build->IsComplete()) {
        return;
    }
    // Emptying m_step lets the next BeginStepLayout start.
    std::unique_ptr<CStepLayout> step = std::move(m_step);
    for (auto& tune : m_screenTunes) {
        retired.push_back(std::move(tune));
    }
    m_screenTunes = step->build->Take();
    m_settings = std::move(step->settings);
    m_H = step->H;
    m_Hx = step->Hx;
    // The old fonts go only after their tunes have moved to the retired list; m_fontSet then takes
    // over the step's handles, so step->fonts must not be destroyed as well.
    DestroyFontSet(m_dc, m_fontSet);
    m_fontSet = step->fonts;
    m_extent = ExtentOf(m_screenTunes, step->leftX);
}

// Drops the step at whatever point it has reached. The tunes made so far go to the caller and the
// step's fonts are deleted, while the score shown keeps its own tunes, fonts and settings.
void CMusicViewCore::AbandonStepLayout(std::vector<std::unique_ptr<CTune>>& retired)
{
    if (!m_step) {
        return;
    }
    std::unique_ptr<CStepLayout> step = std::move(m_step);
    for (auto& tune : step->build->TakePartial()) {
        retired.push_back(std::move(tune));
    }
    DestroyFontSet(m_dc, step->fonts);
}

void CMusicViewCore::Zoom(const std::string& zoomBoxText, std::vector<std::unique_ptr<CTune>>* retired)
{
    m_zoomBoxText = zoomBoxText;
    Refresh(retired);
    // Written after Refresh, which reads the settings from the script again and then puts the new
    // zoom into them; written earlier, the line would still carry the old zoom.
    m_settings.WriteLine(m_scriptView, TuneSetting::FontSizes);
}

void CMusicViewCore::WriteDefaultedTempo()
{
    // The tempo comes from the first tune laid out, so there must be one. Clearing the flag below
    // makes a second call do nothing.
    if (!m_settings.IsTempoDefaulted() || m_screenTunes.empty()) {
        return;
    }
    const CTune& first = *m_screenTunes.front();
    m_settings.ClearTempoDefaulted();
    m_settings.SetTuneTempo(TuneTempoOf(first.GetTempo(), first.GetTextOfType('Y')));
    m_settings.WriteLine(m_scriptView, TuneSetting::TuneTempo);
}

EPrintLayout CMusicViewCore::BeginPrinting(CDrawingContext& printer)
{
    // The settings are those of the last layout, but the text is taken as it stands now.
    return m_print.BeginPrinting(printer, m_settings, m_scriptView.GetText());
}

void CMusicViewCore::LayoutForScreen()
{
    const CScreenFontSize size = ScreenFontSize(m_settings.FontSizes());
    m_H = size.H;
    m_Hx = size.Hx;
    // The new set is made before the old one goes, so that equal fonts are shared, not made again.
    CFontSet previous = m_fontSet;
    // CreateFontSet begins by destroying the set it is given, so the slots are emptied first;
    // otherwise the old fonts would go too early, and again through the copy.
    m_fontSet = CFontSet{};
    CreateFontSet(m_dc, m_H, m_Hx, m_fontSet);
    DestroyFontSet(m_dc, previous);
    Layout(ScreenLeftX(m_settings.FontSizes().viewZoom), 0);
}

CLayoutParams CMusicViewCore::ScreenParams(const CTuneSettings& settings, const CFontSet& fonts, int H, int leftX,
                                           int topY)
{
    CLayoutParams params;
    params.fonts = &fonts;
    params.dc = &m_dc;
    params.leftX = leftX;
    params.topY = topY;
    params.staffSize = H;
    params.spacingPercentage = settings.FontSizes().spacingPercentage;
    params.alignBars = settings.Format().alignBars != 0;
    params.scriptView = &m_scriptView;
    // True only during the first layout of an unversioned text, as Layout sets the flag once the
    // build is done.
    params.rewrite = !m_versionFlag;
    params.dictionary = &m_dictionary;
    params.bouncingBallSize = m_bouncingBallSize;
    return params;
}

CSize CMusicViewCore::ExtentOf(const std::vector<std::unique_ptr<CTune>>& tunes, int leftX)
{
    std::int64_t widest = 0;
    std::int64_t total = 0;
    for (const auto& tune : tunes) {
        widest = std::max<std::int64_t>(widest, tune->GetWidth());
        total += tune->GetHeight();
        // A header laid out wider than a short tune still has to be in view.
        for (const auto& item : tune->GetTextItems()) {
            const char type = item->GetType();
            if (type == 'T' || type == 'Y' || type == 'M' || type == 'F') {
                // GetRight counts from the surface's edge and GetWidth does not include the
                // margin. With leftX 20, a title ending at 560 counts as 540, and adding leftX at
                // the end gives 560 again.
                widest = std::max<std::int64_t>(widest, static_cast<std::int64_t>(item->GetRight()) - leftX);
            }
        }
    }
    return CSize{std::max(1, ClampToInt(leftX + widest)), std::max(1, ClampToInt(total))};
}

void CMusicViewCore::Layout(int leftX, int topY)
{
    // An older or new text gains its header before anything is built from it; the rewrite of bare
    // text items below still sees it as unversioned.
    if (!m_versionFlag) {
        InsertVersionHeader(m_scriptView);
    }
    const std::string text = m_scriptView.GetText();
    const CLayoutParams params = ScreenParams(m_settings, m_fontSet, m_H, leftX, topY);
    m_screenTunes = BuildScore(text, params);
    m_extent = ExtentOf(m_screenTunes, leftX);
    // Set only after the build, because ScreenParams derives the rewrite flag from it. Later
    // layouts skip the header and the rewrite, and stepped layouts become possible.
    m_versionFlag = true;
}

// Runs the text through a view on a plain buffer and returns what the layout made of it, with the
// version header and any defaulted tempo written in. For a new score the given text is ignored.
// The tempo can be written only after FirstUpdate, since it is read from the tunes laid out there.
std::string NormalizeScoreText(const std::string& text, bool newScore, CDrawingContext& dc, const std::string& title,
                               const CSymbolDictionary* dictionary)
{
    CPlainEditBuffer scriptView(newScore ? std::string() : text);
    CMusicViewCore view(scriptView, dc, dictionary ? *dictionary : CSymbolDictionary::Instance());
    view.SetDocumentTitle(title);
    view.FirstUpdate(newScore);
    view.WriteDefaultedTempo();
    return scriptView.TakeText();
}
