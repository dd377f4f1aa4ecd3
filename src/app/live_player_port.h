#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/player_port.h"
#include "playback/output_devices.h"
#include "playback/player.h"
#include "playback/player_listener.h"
#include "playback/player_mailbox.h"
#include "playback/pointer_painter.h"

class CPlayerOutput;
class CPlayerTimer;
class CToneGenerator;

// The music view's real-time player: the playback engine on an output device and a one-shot timer.
//
// The timer thread's reports wait in a mailbox; the first of a burst posts one progress report
// through the host, and its answer on the view's thread hands everything waiting to the engine. So
// the timer thread touches no window, and reports of a play that has been stopped are dropped
// instead of drawing a pointer after the stop.
class CLivePlayerPort : public CPlayerPort {
public:
    // output and timer must outlive the port. speaker, when given, is connected to the audio output
    // for as long as a play on the speaker runs.
    CLivePlayerPort(CPlayerHost& host, CPlayerOutput& output, CPlayerTimer& timer, CToneGenerator* speaker = nullptr);
    ~CLivePlayerPort() override;
    CLivePlayerPort(const CLivePlayerPort&) = delete;
    CLivePlayerPort& operator=(const CLivePlayerPort&) = delete;

    // The program's player factory: the system's MIDI devices, the built-in synthesizer and the
    // speaker, on the process's timer.
    static std::unique_ptr<CPlayerPort> CreateLive(CPlayerHost& host);

    bool IsPlaying() const override { return m_player.IsPlaying(); }
    bool IsContinuous() const override { return m_player.IsContinuous(); }
    std::vector<std::string> OutputDeviceNames() override;
    int DefaultOutputDevice() override;
    void SelectOutputDevice(int index) override;
    void Play() override;
    void Continuous() override;
    void Stop() override;
    void Rewind() override { m_player.Rewind(); }
    void SpeakerOff() override { m_player.SpeakerOff(); }
    void SetVolume(EVoice voice, int volume) override;
    bool CloseDevices() override;
    bool StartTestTone(std::uint32_t frequency, std::uint8_t& savedPortValue) override;
    void StopTestTone(std::uint8_t savedPortValue) override;
    bool OpenTestMidi() override;
    void SendTestMidi(std::uint32_t message) override;
    void CloseTestMidi() override;
    void OnProgress(std::size_t index) override;
    void OnEnd() override;

private:
    // Hands the drained reports to the engine.
    class CReportListener : public CPlayerListener {
    public:
        explicit CReportListener(CPlayer& player) : m_player(player) {}
        void OnProgress(std::size_t index) override { m_player.HandleProgress(index); }
        void OnEnd() override { m_player.HandleEnd(); }

    private:
        CPlayer& m_player;
    };

    // Draws the engine's pointer through the host and keeps the sounding music in sight.
    class CHostPainter : public CPointerPainter {
    public:
        explicit CHostPainter(CPlayerHost& host) : m_host(host) {}
        void FollowTo(const CRect& rect) override;
        void ErasePointer(const CRect& rect) override;
        void DrawPointer(const CRect& rect) override;

    private:
        CPlayerHost& m_host;
    };

    static void WakeHost(void* user);
    const COutputDeviceList& Devices();
    void StartPlay(bool continuous);
    // Connects the speaker before a play or a test tone on it and lets it go once nothing sounds; false
    // (shown) when there is no audio output to connect to.
    bool ConnectSpeaker();
    void ReleaseSpeakerWhenIdle();

    CPlayerHost& m_host;
    CPlayerOutput& m_output;
    CToneGenerator* m_speaker;
    bool m_speakerConnected = false;
    bool m_testTone = false;
    std::optional<COutputDeviceList> m_devices;
    // The score's instruments as the host has them when a play starts (the host's settings record
    // may not exist yet when the port is made).
    CInstrumentMappings m_instruments;
    CPlayerMailbox m_mailbox;
    CPlayer m_player;
    CReportListener m_listener;
    CHostPainter m_painter;
};
