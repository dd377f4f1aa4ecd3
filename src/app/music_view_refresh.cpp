// A new layout shown before anything else is done with it: Refresh paints first, and engraving while
// typing lays the score out a few tunes at a turn beside the layout shown; both then check the score
// and build its performance on a thread of its own. Play waits for the performance, and the tunes
// replaced are freed bit by bit.
#include <chrono>

#include <QElapsedTimer>

#include "app/editor_options.h"
#include "app/music_view.h"
#include "app/music_view_background.h"
#include "app/player_bar.h"
#include "app/symbol_error_filter.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/wait_cursor.h"
#include "app/zoom_field.h"
#include "language/symbol_dictionary.h"
#include "model/score_builder.h"
#include "model/tune.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"

namespace {

// What one turn of the event loop may spend on a live layout, well inside a frame, so that a key
// pressed meanwhile is handled at once; freeing gets less, since giving memory back to the system can
// make a single tune's turn long.
constexpr auto STEP_BUDGET = std::chrono::milliseconds(4);
constexpr auto FREE_BUDGET = std::chrono::milliseconds(2);

}  // namespace

void CMusicView::Refresh()
{
    if (!m_core || IsPlaying()) {
        return;
    }
    CWaitCursor wait;
    if (m_bar) {
        m_core->SetZoomBoxText(m_bar->ZoomField()->text().toStdString());
    }
    CPerformance oldPerformance;
    CMidiMessageList oldMessages;
    {
        CSymbolErrorFilter filter(!CEditorOptions::Instance().SymbolErrorBoxes());
        PrepareForRebuild(&oldPerformance, &oldMessages);
        m_core->Refresh(&m_retired);
    }
    ShowNewLayout();
    viewport()->repaint();
    ScheduleFollowUps(std::move(oldPerformance), std::move(oldMessages));
}

void CMusicView::PrepareForRebuild(CPerformance* retiredPerformance, CMidiMessageList* retiredMessages)
{
    AbandonLiveLayout();
    // It measures with the fonts about to be replaced.
    AbandonStepCheck();
    CompleteBackgroundBuild();
    // Until the performance is built again there is none, so that nothing plays symbols of the tunes
    // about to be replaced.
    if (retiredPerformance && retiredMessages) {
        m_host->TakePerformance(*retiredPerformance, *retiredMessages);
    } else {
        m_host->ClearPerformance();
    }
    m_checkPending = false;
    m_performancePending = false;
    ForgetSymbols();
}

void CMusicView::ShowNewLayout(std::vector<const CMusicSymbol*>* prepared)
{
    m_pointerBox.reset();
    m_document.SetExtent(m_core->Extent());
    SetScrollSizes();
    IndexSymbols(prepared);
    if (CTLV95View* script = ScriptView()) {
        m_layoutText = script->GetText();
    }
    emit layoutDone();
    viewport()->update();
}

void CMusicView::ScheduleFollowUps(CPerformance&& retiredPerformance, CMidiMessageList&& retiredMessages)
{
    // The first build of a score writes its tempo line into the text: that stays with the program.
    if (m_core->Settings().IsTempoDefaulted()) {
        m_checkPending = true;
        m_performancePending = true;
        m_workTimer.start();
        return;
    }
    StartBackgroundBuild(std::move(retiredPerformance), std::move(retiredMessages));
}

bool CMusicView::IsBackgroundWorkPending() const
{
    return m_checkPending || m_performancePending || m_background || m_checkBuild || !m_retired.empty() ||
           (m_core && m_core->IsStepLayoutActive());
}

void CMusicView::FinishPendingWork()
{
    CompleteBackgroundBuild();
    if (m_checkPending) {
        m_checkPending = false;
        SetProblems(CScoreChecker::Check(m_layoutText, m_core->ScreenTunes()), m_layoutText);
    }
    if (m_performancePending) {
        m_performancePending = false;
        PreparePerformance();
    }
}

qint64 CMusicView::TakeLongestWorkTurnMicroseconds()
{
    const qint64 longest = m_longestWorkTurn;
    m_longestWorkTurn = 0;
    return longest;
}

void CMusicView::RunWorkTurn()
{
    if (!m_core) {
        m_workTimer.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (m_core->IsStepLayoutActive()) {
        if (IsPlaying()) {
            // The tune lists stay as they are while a tune plays.
            AbandonLiveLayout();
        } else if (!m_core->IsStepLayoutComplete()) {
            {
                CSymbolErrorFilter filter(true);
                m_core->StepLayout(std::chrono::steady_clock::now() + STEP_BUDGET);
            }
            // The links to the text are made as the tunes come, not all in the turn that shows them.
            const auto& built = m_core->StepLayoutTunes();
            for (; m_stepIndexed < built.size(); ++m_stepIndexed) {
                AppendTextOrder(*built[m_stepIndexed], m_stepOrder);
            }
        } else if (!(m_background && !m_background->done)) {
            // In a turn of its own, once nothing reads the tunes shown any more.
            InstallLiveLayout();
        }
    } else if (m_checkBuild) {
        StepCheck();
    } else if (m_checkPending) {
        m_checkPending = false;
        SetProblems(CScoreChecker::Check(m_layoutText, m_core->ScreenTunes()), m_layoutText);
    } else if (m_performancePending) {
        m_performancePending = false;
        PreparePerformance();
    } else if (!m_retired.empty()) {
        FreeRetiredTunes();
    } else {
        m_workTimer.stop();
    }
    m_longestWorkTurn = std::max(m_longestWorkTurn, clock.nsecsElapsed() / 1000);
}

void CMusicView::FreeRetiredTunes()
{
    const auto deadline = std::chrono::steady_clock::now() + FREE_BUDGET;
    while (!m_retired.empty() && std::chrono::steady_clock::now() < deadline) {
        m_retired.pop_back();
    }
}

bool CMusicView::StartLiveLayout()
{
    AbandonLiveLayout();
    if (m_bar) {
        m_core->SetZoomBoxText(m_bar->ZoomField()->text().toStdString());
    }
    if (!m_core->BeginStepLayout()) {
        return false;
    }
    m_stepOrder.clear();
    m_stepIndexed = 0;
    m_workTimer.start();
    return true;
}

void CMusicView::AbandonLiveLayout()
{
    if (m_core && m_core->IsStepLayoutActive()) {
        m_stepOrder.clear();
        m_stepIndexed = 0;
        m_core->AbandonStepLayout(m_retired);
        m_workTimer.start();
    }
}

void CMusicView::InstallLiveLayout()
{
    CTLV95View* script = ScriptView();
    // Anything that changed the text meanwhile also asked for a layout of its own.
    if (!script || script->GetText() != m_core->StepLayoutText()) {
        AbandonLiveLayout();
        return;
    }
    CompleteBackgroundBuild();
    AbandonStepCheck();
    CPerformance oldPerformance;
    CMidiMessageList oldMessages;
    m_host->TakePerformance(oldPerformance, oldMessages);
    m_checkPending = false;
    m_performancePending = false;
    ForgetSymbols();
    {
        CSymbolErrorFilter filter(true);
        m_core->InstallStepLayout(m_retired);
    }
    m_stepIndexed = 0;
    ShowNewLayout(&m_stepOrder);
    ++m_liveLayouts;
    ScheduleFollowUps(std::move(oldPerformance), std::move(oldMessages));
}

void CMusicView::StartBackgroundBuild(CPerformance&& retiredPerformance, CMidiMessageList&& retiredMessages)
{
    CompleteBackgroundBuild();
    auto build = std::make_unique<CBackgroundBuild>();
    build->serial = ++m_buildSerial;
    build->retiredPerformance = std::move(retiredPerformance);
    build->retiredMessages = std::move(retiredMessages);
    build->tunes = &m_core->ScreenTunes();
    build->text = m_layoutText;
    build->settings = m_core->Settings();
    build->values = m_host->PlaybackValues();
    build->context = m_host->BuildContextOf(build->settings, build->values);
    CBackgroundBuild* raw = build.get();
    m_background = std::move(build);
    m_workTimer.start();
    // The check and the performance side by side, both only reading the tunes: the performance takes
    // the longer, so the check's thread also frees the lists replaced. The last to finish hands over.
    raw->running = 2;
    const auto finished = [this, raw] {
        if (--raw->running == 0) {
            raw->done = true;
            QMetaObject::invokeMethod(
                this, [this, serial = raw->serial] { TakeBackgroundBuild(serial); }, Qt::QueuedConnection);
        }
    };
    raw->thread = std::thread([raw, finished] {
        ::PreparePerformance(*raw->tunes, raw->context, raw->performance, raw->messages);
        finished();
    });
    raw->checkThread = std::thread([raw, finished] {
        raw->problems = CScoreChecker::Check(raw->text, *raw->tunes);
        raw->retiredPerformance = CPerformance{};
        raw->retiredMessages = CMidiMessageList{};
        finished();
    });
}

void CMusicView::TakeBackgroundBuild(std::uint64_t serial)
{
    // A build already taken, or waited for and taken, has gone; a later one may live at its address.
    if (!m_background || m_background->serial != serial) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<CBackgroundBuild> taken = std::move(m_background);
    taken->Join();
    if (taken->checkOnly) {
        for (auto& tune : taken->ownTunes) {
            m_retired.push_back(std::move(tune));
        }
        m_workTimer.start();
    } else if (!m_host->InstallPerformance(std::move(taken->performance), std::move(taken->messages), taken->values)) {
        // Built for the output chosen before: built again here, for the one chosen now.
        m_performancePending = true;
        m_workTimer.start();
    }
    SetProblems(std::move(taken->problems), std::move(taken->text));
    taken.reset();
    m_longestWorkTurn = std::max(m_longestWorkTurn, clock.nsecsElapsed() / 1000);
}

bool CMusicView::StartStepCheck()
{
    AbandonStepCheck();
    CTLV95View* script = ScriptView();
    if (!script || !m_core || m_core->GetH() <= 0) {
        return false;
    }
    m_checkBuild = std::make_unique<CScoreBuild>(script->GetText(), CheckLayoutParams());
    m_workTimer.start();
    return true;
}

void CMusicView::AbandonStepCheck()
{
    if (!m_checkBuild) {
        return;
    }
    for (auto& tune : m_checkBuild->TakePartial()) {
        m_retired.push_back(std::move(tune));
    }
    m_checkBuild.reset();
    m_workTimer.start();
}

void CMusicView::StepCheck()
{
    if (!m_checkBuild->IsComplete()) {
        CSymbolErrorFilter filter(true);
        m_checkBuild->Step(std::chrono::steady_clock::now() + STEP_BUDGET);
        return;
    }
    // One build beside the program at a time; a live layout's waits for nothing.
    if (m_background && !m_background->done) {
        return;
    }
    CompleteBackgroundBuild();
    auto build = std::make_unique<CBackgroundBuild>();
    build->serial = ++m_buildSerial;
    build->checkOnly = true;
    build->text = m_checkBuild->Text();
    build->ownTunes = m_checkBuild->Take();
    m_checkBuild.reset();
    build->tunes = &build->ownTunes;
    CBackgroundBuild* raw = build.get();
    m_background = std::move(build);
    raw->thread = std::thread([this, raw] {
        raw->problems = CScoreChecker::Check(raw->text, *raw->tunes);
        raw->done = true;
        QMetaObject::invokeMethod(
            this, [this, serial = raw->serial] { TakeBackgroundBuild(serial); }, Qt::QueuedConnection);
    });
}

void CMusicView::CompleteBackgroundBuild()
{
    if (m_background) {
        TakeBackgroundBuild(m_background->serial);
    }
}

void CMusicView::TakeOverPerformanceBuild()
{
    CompleteBackgroundBuild();
    m_performancePending = false;
}
