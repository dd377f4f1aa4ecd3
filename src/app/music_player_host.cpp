/*
 * Holds the lists and values a player plays from and joins the player to the music view. The lists
 * are filled by PreparePerformance from the live data, or by a build made elsewhere that starts
 * from BuildContextOf and comes in through InstallPerformance. Both leave the lists alone while
 * the player runs, since it reads them by reference. Progress and end reports are queued to the
 * view as events, while pointer and scrolling calls go straight to it.
 */
#include "app/music_player_host.h"

#include <QCoreApplication>

#include "app/app_ids.h"
#include "app/music_view.h"
#include "app/posted_command.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "platform/mm_timer.h"
#include "platform/profile.h"
#include "render/music_view_core.h"

CMusicPlayerHost::CMusicPlayerHost(CMusicView& view) : m_view(view)
{
    m_playOptions.Read(AppProfile());
    // m_player is still null while the factory runs, so IsPlaying answers false if the new player
    // asks. Without a factory it stays null.
    if (CPlayerFactory factory = GetPlayerFactory()) {
        m_player = factory(*this);
    }
}

CMusicPlayerHost::~CMusicPlayerHost() { ReleasePlayer(); }

void CMusicPlayerHost::ReleasePlayer()
{
    if (m_player && m_player->IsPlaying()) {
        m_player->Stop();
    }
    m_player.reset();
}

void CMusicPlayerHost::ClearPerformance()
{
    m_performance.Clear();
    m_midiMessages.Clear();
}

void CMusicPlayerHost::TakePerformance(CPerformance& performance, CMidiMessageList& messages)
{
    performance = std::move(m_performance);
    messages = std::move(m_midiMessages);
    // A moved-from list is not promised to be empty; clearing it makes sure that Play and
    // Continuous find nothing until the next build.
    m_performance.Clear();
    m_midiMessages.Clear();
}

const CInstrumentMappings& CMusicPlayerHost::Instruments() const
{
    static const CInstrumentMappings defaults;
    return m_view.Core() ? m_view.Core()->Settings().Instruments() : defaults;
}

int CMusicPlayerHost::StaffSize() const { return m_view.Core() ? m_view.Core()->GetH() : 130; }

bool CMusicPlayerHost::InstallPerformance(CPerformance&& performance, CMidiMessageList&& messages,
                                          const CPlaybackValues& values)
{
    // The output can be switched while a build runs elsewhere: one made for the speaker is refused
    // once m_values says otherwise. Nothing is moved from before this test, so a refused caller
    // still has its lists.
    if (IsPlaying() || values.outputIsSpeaker != m_values.outputIsSpeaker) {
        return false;
    }
    m_performance = std::move(performance);
    m_midiMessages = std::move(messages);
    m_values = values;
    return true;
}

CBuildContext CMusicPlayerHost::BuildContextOf(CTuneSettings& settings, CPlaybackValues& values) const
{
    CBuildContext context;
    // The context keeps the addresses only, so settings and values must outlive it.
    context.settings = &settings;
    context.values = &values;
    context.fermataPercentage = m_playOptions.GetFermataDuration();
    CTimeCaps caps;
    if (CMmTimer::Shared().GetDevCaps(caps) == MMTIMER_NOERROR) {
        context.timeCaps = caps;
    }
    context.playing = IsPlaying();
    return context;
}

void CMusicPlayerHost::PreparePerformance()
{
    CMusicViewCore* core = m_view.Core();
    if (!core || IsPlaying()) {
        return;
    }
    // A build running elsewhere would replace this one with an older result.
    m_view.TakeOverPerformanceBuild();
    CBuildContext context = BuildContextOf(core->Settings(), m_values);
    context.scriptView = m_view.GetDocument().GetScriptView();
    ::PreparePerformance(core->ScreenTunes(), context, m_performance, m_midiMessages);
}

void CMusicPlayerHost::PostProgress(std::size_t index)
{
    // postEvent takes ownership of the heap event and may be called from any thread; the view
    // handles it later in its own event loop, so the player does not wait.
    QCoreApplication::postEvent(&m_view, new CPrivateMessage(WM_PLAYER_PROGRESS, index));
}

void CMusicPlayerHost::PostEnd() { QCoreApplication::postEvent(&m_view, new CPrivateMessage(WM_PLAYER_END)); }

CRect CMusicPlayerHost::VisibleArea() const { return m_view.VisibleArea(); }

void CMusicPlayerHost::ScrollTo(CPoint position) { m_view.ScrollTo(position); }

void CMusicPlayerHost::ShowPointer(const CRect& box, COLORREF colour) { m_view.ShowPointer(box, colour); }

void CMusicPlayerHost::HidePointer() { m_view.HidePointer(); }

bool CMusicPlayerHost::OnPlayerCommand(int id)
{
    switch (id) {
        case ID_PLAY:
            if (m_player && !m_performance.IsEmpty()) {
                m_player->Play();
            }
            // True means the id was a transport command, even if there was nothing to play.
            return true;
        case ID_CONTINUOUS:
            if (m_player && !m_performance.IsEmpty()) {
                m_player->Continuous();
            }
            return true;
        case ID_STOP:
            if (m_player) {
                m_player->Stop();
            }
            return true;
        case ID_REWIND:
            if (m_player) {
                m_player->Rewind();
            } else {
                m_values.playPosition = 0;
            }
            return true;
        case ID_NOTE_OFF:
            if (m_player) {
                m_player->SpeakerOff();
            }
            return true;
        default:
            return false;
    }
}

bool CMusicPlayerHost::OnUpdatePlayerCommand(CCmdUI& ui)
{
    const bool playing = IsPlaying();
    switch (ui.id) {
        case ID_PLAY:
            ui.Enable(m_player && !playing && !m_performance.IsEmpty());
            // playing is true only with a player, so m_player is not dereferenced when null.
            // During continuous play this item is unchecked and the continuous one checked; when
            // idle only Stop is.
            ui.SetCheck(playing && !m_player->IsContinuous());
            return true;
        case ID_CONTINUOUS:
            ui.Enable(m_player && !playing && !m_performance.IsEmpty());
            ui.SetCheck(playing && m_player->IsContinuous());
            return true;
        case ID_STOP:
            ui.Enable(true);
            ui.SetCheck(!playing);
            return true;
        case ID_REWIND:
            ui.Enable(!playing);
            return true;
        case ID_NOTE_OFF:
            ui.Enable(m_player != nullptr);
            return true;
        default:
            return false;
    }
}
