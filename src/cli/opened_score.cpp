/*
 * Carries a score from its file through the layout to the sound events or MIDI messages. Read,
 * LayOut and BuildPerformance have to succeed in that order, since each works on what the one
 * before left in the members. When music is needed, the messages of the first update wait in
 * m_held until it is clear whether the score is accepted.
 */
#include "cli/opened_score.h"

#include "cli/cli_message_sink.h"
#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/score_file.h"
#include "language/symbol_dictionary.h"
#include "platform/drawing_context.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/mm_timer.h"
#include "platform/profile.h"
#include "playback/play_options.h"
#include "model/section.h"
#include "model/tune.h"
#include "model/version_header.h"
#include "render/fake_music_metrics.h"
#include "render/music_view_core.h"

namespace {
// Shared by all commands of the process and set before a command runs; empty means the dictionary
// loaded.
std::string g_dictionaryProblem;
}  // namespace

void SetDictionaryProblem(std::string problem) { g_dictionaryProblem = std::move(problem); }

const std::string& DictionaryProblem() { return g_dictionaryProblem; }

COpenedScore::COpenedScore() = default;

// Defined here and not in the header, because the unique_ptr members need the complete types that
// the header only declares.
COpenedScore::~COpenedScore() = default;

bool COpenedScore::Read(const std::string& path, ENeeds needs)
{
    m_path = path;
    m_needs = needs;
    if (!ReadScoreFile(path, m_text)) {
        return false;
    }
    m_title = DocumentTitleOf(path);
    // Every staff opens with '&': without one there is nothing to lay out, and opening would only announce
    // a conversion that is never written.
    if (m_needs != ENeeds::Text && m_text.find('&') == std::string::npos) {
        NoMusic();
        return false;
    }
    return true;
}

bool COpenedScore::LayOut(std::unique_ptr<CDrawingContext> surface)
{
    if (!DictionaryProblem().empty()) {
        CliError(DictionaryProblem());
        return false;
    }
    if (!surface) {
        return false;
    }
    m_surface = std::move(surface);
    // The text moves into the script view, which is why a score can be laid out only once. From
    // here on ScriptText() reads the view and not m_text.
    m_scriptView = std::make_unique<CPlainEditBuffer>(std::move(m_text));
    // The view is built on the buffer and the surface. The header declares those two before it, so
    // the view is destroyed first.
    m_view = std::make_unique<CMusicViewCore>(*m_scriptView, *m_surface, CSymbolDictionary::Instance());
    m_view->SetDocumentTitle(m_title);
    m_options.Read(AppProfile());
    m_view->SetBouncingBallSize(m_options.GetBouncingBallSize());
    if (m_needs != ENeeds::Text) {
        CCapturingMessageSink held;
        {
            // Ends before anything is released, so that ReleaseHeldMessages shows the messages
            // through the caller's sink and does not capture them again.
            const CScopedMessageSink scope(&held);
            m_view->FirstUpdate(false);
        }
        m_held = held.Messages();
    } else {
        m_view->FirstUpdate(false);
    }
    // The font set has told which font it missed; a layout without it has lost its notes.
    for (int n = 1; n <= 8; ++n) {
        if (m_view->FontSet().Music(n) == 0) {
            // The held messages are let out in full here, because they carry the reason for the
            // failure.
            ReleaseHeldMessages(false);
            return false;
        }
    }
    // Read only found an '&' somewhere in the text, which does not prove a staff, so the laid-out
    // tunes are checked as well.
    if (m_needs != ENeeds::Text && !HasMusic()) {
        ReleaseHeldMessages(true);
        NoMusic();
        return false;
    }
    // A staff is all a picture needs, so the messages can go out now. For sound they stay held
    // until BuildPerformance knows whether there is a note.
    if (m_needs == ENeeds::Staff) {
        ReleaseHeldMessages(false);
    }
    return true;
}

void COpenedScore::ReleaseHeldMessages(bool refused)
{
    const std::string notice = m_title + CONVERSION_NOTICE;
    for (const CMessage& message : m_held) {
        // Only a message equal to the title followed by the notice is dropped; the others are
        // shown even for a refused score.
        if (!refused || message.text != notice) {
            ShowMessage(message.text, message.caption, message.icon);
        }
    }
    // Emptying the list makes a later call show nothing twice.
    m_held.clear();
}

bool COpenedScore::Open(const std::string& path, ENeeds needs)
{
    if (!Read(path, needs)) {
        return false;
    }
    // The sound of a score does not depend on its glyphs' measurements: the commands that sound lay it
    // out headless and never start the font machinery.
    auto surface = std::make_unique<CFakeSurface>();
    InstallDefaultMusicMetrics(*surface);
    return LayOut(std::move(surface));
}

bool COpenedScore::HasMusic() const
{
    for (const auto& tune : m_view->ScreenTunes()) {
        for (const auto& section : tune->GetSections()) {
            if (!section->GetStaves().empty()) {
                return true;
            }
        }
    }
    return false;
}

int COpenedScore::NoMusic() const
{
    CliError("no music in \"" + m_path + "\"");
    return EXIT_FAILED;
}

// Needs a successful LayOut, and Values() has to be filled in before the call, because the context
// passes m_values to the builder. Both uses fill m_performance; only playing fills m_messages.
bool COpenedScore::BuildPerformance(EPerformanceUse use)
{
    CBuildContext context;
    context.settings = &m_view->Settings();
    context.scriptView = m_scriptView.get();
    context.values = &m_values;
    context.fermataPercentage = m_options.GetFermataDuration();
    bool built = false;
    if (use == EPerformanceUse::Playing) {
        CMmTimer::Shared().GetDevCaps(context.timeCaps);
        built = PreparePerformance(m_view->ScreenTunes(), context, m_performance, m_messages);
    } else {
        // Nothing is played: the timer thread is not started, and no message list is made.
        built = PrepareSoundEvents(m_view->ScreenTunes(), context, m_performance);
    }
    if (!built) {
        ReleaseHeldMessages(false);
        return false;
    }
    // An empty performance is an error only for a command that asked for sound. A score opened for
    // its text may give no events and still succeed.
    const bool silent = m_needs == ENeeds::Sound && m_performance.IsEmpty();
    ReleaseHeldMessages(silent);
    if (silent) {
        NoMusic();
        return false;
    }
    return true;
}

std::string COpenedScore::ScriptText() const { return m_scriptView ? m_scriptView->Text() : m_text; }

const CInstrumentMappings& COpenedScore::Instruments() const { return m_view->Settings().Instruments(); }
