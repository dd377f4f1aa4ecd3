#include "app/live_player_port.h"

#include <climits>

#include "platform/messages.h"
#include "platform/midi_out.h"
#include "platform/tone_generator.h"
#include "playback/live_player_output.h"
#include "playback/mm_player_timer.h"
#include "playback/performance_builder.h"
#include "playback/play_options.h"
#include "playback/pointer_geometry.h"

namespace {

// Views playing on the speaker at the moment; the shared audio connection stays while any does.
// User-interface thread only.
int g_speakerPlays = 0;

PlayerVoice EngineVoice(EVoice voice)
{
    switch (voice) {
        case EVoice::Tenor:
            return PlayerVoice::Tenor;
        case EVoice::Bass:
            return PlayerVoice::Bass;
        case EVoice::Chanter:
        default:
            return PlayerVoice::Chanter;
    }
}

// The system's devices of one view, built before the port that plays on them.
struct CSystemDevices {
    CSystemDevices() : output(CMidiOut::Instance(), CToneGenerator::Shared()) {}
    CLivePlayerOutput output;
    CMmPlayerTimer timer;
};

class CSystemPlayerPort : private CSystemDevices, public CLivePlayerPort {
public:
    explicit CSystemPlayerPort(CPlayerHost& host)
        : CSystemDevices(), CLivePlayerPort(host, output, timer, &CToneGenerator::Shared())
    {
    }
};

}  // namespace

CLivePlayerPort::CLivePlayerPort(CPlayerHost& host, CPlayerOutput& output, CPlayerTimer& timer, CToneGenerator* speaker)
    : m_host(host),
      m_output(output),
      m_speaker(speaker),
      m_instruments(host.Instruments()),
      m_player(host.Performance(), host.MidiMessages(), host.PlaybackValues(), m_instruments, output, timer, m_mailbox),
      m_listener(m_player),
      m_painter(host)
{
    m_mailbox.SetWake(&CLivePlayerPort::WakeHost, this);
    m_player.SetPointerPainter(&m_painter);
}

CLivePlayerPort::~CLivePlayerPort()
{
    // The view is going away: no pointer to take off it, but the timer and the devices are stopped
    // while the lists they read still exist.
    m_player.SetPointerPainter(nullptr);
    m_player.Stop();
    ReleaseSpeakerWhenIdle();
}

std::unique_ptr<CPlayerPort> CLivePlayerPort::CreateLive(CPlayerHost& host)
{
    return std::make_unique<CSystemPlayerPort>(host);
}

void CLivePlayerPort::WakeHost(void* user)
{
    // Timer thread: only a posted report, which the view answers on its own thread.
    static_cast<CLivePlayerPort*>(user)->m_host.PostProgress(0);
}

const COutputDeviceList& CLivePlayerPort::Devices()
{
    if (!m_devices) {
        m_devices = ListOutputDevices(m_output);
        m_player.SetMidiDeviceCount(m_devices->midiDeviceCount);
    }
    return *m_devices;
}

std::vector<std::string> CLivePlayerPort::OutputDeviceNames()
{
    // Each fill of the list counts the devices afresh, so the indexes match what the box shows.
    m_devices.reset();
    return Devices().entries;
}

int CLivePlayerPort::DefaultOutputDevice() { return Devices().initialSelection; }

void CLivePlayerPort::SelectOutputDevice(int index)
{
    Devices();
    const PrepareRequest request = m_player.SelectDevice(index);
    ReleaseSpeakerWhenIdle();
    if (request != PrepareRequest::None) {
        m_host.PreparePerformance();
    }
}

void CLivePlayerPort::StartPlay(bool continuous)
{
    if (m_player.IsPlaying()) {
        return;
    }
    m_instruments = m_host.Instruments();
    const CPlayOptions& options = m_host.PlayOptions();
    m_player.SetMovingPointer(options.GetBouncingBall(), options.GetBouncingBallSize());
    if (m_host.PlaybackValues().outputIsSpeaker && !ConnectSpeaker()) {
        return;
    }
    if (continuous) {
        m_player.Continuous();
    } else {
        m_player.Play();
    }
    // A device that failed to open has shown its error and left the engine idle.
    ReleaseSpeakerWhenIdle();
}

void CLivePlayerPort::Play() { StartPlay(false); }

void CLivePlayerPort::Continuous() { StartPlay(true); }

void CLivePlayerPort::Stop()
{
    m_player.Stop();
    ReleaseSpeakerWhenIdle();
}

void CLivePlayerPort::SetVolume(EVoice voice, int volume) { m_player.SetVolume(EngineVoice(voice), volume); }

bool CLivePlayerPort::CloseDevices()
{
    Stop();
    return m_output.CloseMidi() == 0;
}

bool CLivePlayerPort::StartTestTone(std::uint32_t frequency, std::uint8_t& savedPortValue)
{
    if (m_player.IsPlaying() || !ConnectSpeaker()) {
        return false;
    }
    m_testTone = true;
    savedPortValue = m_output.StartTone(frequency);
    return true;
}

void CLivePlayerPort::StopTestTone(std::uint8_t savedPortValue)
{
    m_output.StopTone(savedPortValue);
    m_testTone = false;
    ReleaseSpeakerWhenIdle();
}

bool CLivePlayerPort::OpenTestMidi()
{
    if (m_player.IsPlaying()) {
        return false;
    }
    Devices();
    return m_output.OpenMidi(m_player.GetMidiDeviceId()) == MIDIOUT_NOERROR;
}

void CLivePlayerPort::SendTestMidi(std::uint32_t message) { m_output.SendMidi(message); }

void CLivePlayerPort::CloseTestMidi() { m_output.CloseMidi(); }

void CLivePlayerPort::OnProgress(std::size_t)
{
    // The posted report only woke us; the mailbox holds the reports themselves, in order.
    m_mailbox.Drain(m_listener);
    ReleaseSpeakerWhenIdle();
}

void CLivePlayerPort::OnEnd()
{
    m_mailbox.Drain(m_listener);
    ReleaseSpeakerWhenIdle();
}

bool CLivePlayerPort::ConnectSpeaker()
{
    if (m_speaker == nullptr || m_speakerConnected) {
        return true;
    }
    std::string error;
    if (g_speakerPlays == 0 && !m_speaker->Open(&error)) {
        // A play nobody can hear is no play: say so, as the synthesizer does, and stay idle.
        std::string text = SPEAKER_NO_AUDIO_TEXT;
        if (!error.empty()) {
            text += ": " + error;
        }
        ShowMessage(text, MIDI_OUTPUT_ERROR_CAPTION, MessageIcon::Error);
        return false;
    }
    ++g_speakerPlays;
    m_speakerConnected = true;
    return true;
}

void CLivePlayerPort::ReleaseSpeakerWhenIdle()
{
    if (!m_speakerConnected || m_player.IsPlaying() || m_testTone) {
        return;
    }
    m_speakerConnected = false;
    if (--g_speakerPlays == 0) {
        m_speaker->Close();
    }
}

void CLivePlayerPort::CHostPainter::FollowTo(const CRect& rect)
{
    const CRect visible = m_host.VisibleArea();
    const CPoint scroll{visible.left, visible.top};
    // The host holds the position to its scroll range and leaves an axis without a bar alone.
    const CPoint position = FollowScrollPosition(rect, scroll, CSize{visible.Width(), visible.Height()},
                                                 CSize{INT_MAX, INT_MAX}, true, true);
    if (position.x != scroll.x || position.y != scroll.y) {
        m_host.ScrollTo(position);
    }
}

void CLivePlayerPort::CHostPainter::ErasePointer(const CRect&) { m_host.HidePointer(); }

void CLivePlayerPort::CHostPainter::DrawPointer(const CRect& rect)
{
    m_host.ShowPointer(rect, m_host.PlayOptions().GetBouncingBallColour());
}
