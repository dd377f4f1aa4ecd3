#pragma once

#include <cstddef>
#include <memory>

#include "app/command_target.h"
#include "app/player_port.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "playback/play_options.h"

class CMusicView;

// What a music view's player plays from: the performance and MIDI message list built from the
// view's screen tunes, the play position and output, the play options, and the player itself. The
// view keeps what needs the widget (posted reports, the pointer, scrolling); this answers the rest.
class CMusicPlayerHost : public CPlayerHost {
public:
    // Reads the play options and makes the player of the registered factory, if any.
    explicit CMusicPlayerHost(CMusicView& view);
    // A running player must not outlive the lists it reads: it is stopped and gone first.
    ~CMusicPlayerHost() override;
    CMusicPlayerHost(const CMusicPlayerHost&) = delete;
    CMusicPlayerHost& operator=(const CMusicPlayerHost&) = delete;

    CPlayerPort* Player() const { return m_player.get(); }
    // Stops a running player and lets it go; the host then has none, as without a factory.
    void ReleasePlayer();
    bool IsPlaying() const { return m_player && m_player->IsPlaying(); }
    CPlayOptions& PlayOptions() { return m_playOptions; }
    // No performance until the next build, so that nothing plays symbols of tunes about to be replaced.
    void ClearPerformance();
    // The same, handing the lists over to be freed elsewhere.
    void TakePerformance(CPerformance& performance, CMidiMessageList& messages);
    // What a build elsewhere made from the screen tunes as they stand: it becomes what the player plays.
    // False, and nothing taken, when the output was changed meanwhile: the build is for the other one.
    bool InstallPerformance(CPerformance&& performance, CMidiMessageList&& messages, const CPlaybackValues& values);
    // What a build elsewhere starts from: the context of this host's own build, reading copies that the
    // caller keeps, and writing no text.
    CBuildContext BuildContextOf(CTuneSettings& settings, CPlaybackValues& values) const;

    // The transport commands and their state; false for any other command.
    bool OnPlayerCommand(int id);
    bool OnUpdatePlayerCommand(CCmdUI& ui);

    const CPerformance& Performance() const override { return m_performance; }
    const CMidiMessageList& MidiMessages() const override { return m_midiMessages; }
    CPlaybackValues& PlaybackValues() override { return m_values; }
    const CInstrumentMappings& Instruments() const override;
    const CPlayOptions& PlayOptions() const override { return m_playOptions; }
    int StaffSize() const override;
    void PreparePerformance() override;
    void PostProgress(std::size_t index) override;
    void PostEnd() override;
    CRect VisibleArea() const override;
    void ScrollTo(CPoint position) override;
    void ShowPointer(const CRect& box, COLORREF colour) override;
    void HidePointer() override;

private:
    CMusicView& m_view;
    CPerformance m_performance;
    CMidiMessageList m_midiMessages;
    CPlaybackValues m_values;
    CPlayOptions m_playOptions;
    std::unique_ptr<CPlayerPort> m_player;
};
