#pragma once

#include <string>
#include <vector>

#include "app/player_port.h"

// A player that sounds nothing: it keeps the state the commands set and records what it was asked,
// so that the command plumbing and the enabling rules can be seen.
class CFakePlayer : public CPlayerPort {
public:
    explicit CFakePlayer(CPlayerHost& host) : m_host(host) {}

    bool IsPlaying() const override { return playing; }
    bool IsContinuous() const override { return continuous; }
    std::vector<std::string> OutputDeviceNames() override { return {"Test Synth", "PC Speaker"}; }
    int DefaultOutputDevice() override { return 0; }
    void SelectOutputDevice(int index) override;
    void Play() override;
    void Continuous() override;
    void Stop() override;
    void Rewind() override { calls.push_back("Rewind"); }
    void SpeakerOff() override { calls.push_back("SpeakerOff"); }
    void SetVolume(EVoice voice, int volume) override;
    bool CloseDevices() override;
    bool StartTestTone(std::uint32_t frequency, std::uint8_t& savedPortValue) override;
    void StopTestTone(std::uint8_t savedPortValue) override;
    bool OpenTestMidi() override;
    void SendTestMidi(std::uint32_t message) override;
    void CloseTestMidi() override { calls.push_back("CloseTestMidi"); }
    void OnProgress(std::size_t index) override { calls.push_back("Progress " + std::to_string(index)); }
    void OnEnd() override { calls.push_back("End"); }

    CPlayerHost& Host() const { return m_host; }

    bool playing = false;
    bool continuous = false;
    bool refuseClose = false;
    // The tests' devices: whether they open, and the MIDI messages the MIDI test sent.
    bool speakerWorks = true;
    bool midiOpens = true;
    std::vector<std::uint32_t> testMessages;
    std::vector<std::string> calls;

    // Whether choosing an output builds the performance again; not, as when the device in use could
    // not be closed. Back on at Uninstall.
    static bool rebuildOnSelect;
    // The player the last music view made, while installed.
    static CFakePlayer* last;
    static void Install();
    static void Uninstall();

private:
    CPlayerHost& m_host;
};
