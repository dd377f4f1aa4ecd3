/*
 * Builds silent players through a replaceable factory and logs the requests made to them as text.
 * Install routes player creation to MakeFake, which publishes the newest player in the static
 * last, where its log and flags can be reached. Uninstall resets the factory and both statics, so
 * one test's settings do not reach the next.
 */
#include "fake_player.h"

#include "playback/performance_builder.h"

CFakePlayer* CFakePlayer::last = nullptr;
bool CFakePlayer::rebuildOnSelect = true;

namespace {

std::unique_ptr<CPlayerPort> MakeFake(CPlayerHost& host)
{
    auto player = std::make_unique<CFakePlayer>(host);
    // Borrowed pointer: the caller owns the player, so last dangles if that owner dies before
    // Uninstall.
    CFakePlayer::last = player.get();
    return player;
}

const char* VoiceName(EVoice voice)
{
    switch (voice) {
        case EVoice::Chanter:
            return "Chanter";
        case EVoice::Tenor:
            return "Tenor";
        default:
            return "Bass";
    }
}

}  // namespace

void CFakePlayer::Install() { SetPlayerFactory(&MakeFake); }

void CFakePlayer::Uninstall()
{
    SetPlayerFactory(nullptr);
    last = nullptr;
    rebuildOnSelect = true;
}

void CFakePlayer::SelectOutputDevice(int index)
{
    calls.push_back("Select " + std::to_string(index));
    // Index 1 is "PC Speaker" in OutputDeviceNames; the flag is set before the host prepares the
    // performance.
    m_host.PlaybackValues().outputIsSpeaker = index == 1;
    if (rebuildOnSelect) {
        m_host.PreparePerformance();
    }
}

void CFakePlayer::Play()
{
    calls.push_back("Play");
    // Leaves continuous alone, so only Stop clears it.
    playing = true;
}

void CFakePlayer::Continuous()
{
    calls.push_back("Continuous");
    continuous = true;
    playing = true;
}

void CFakePlayer::Stop()
{
    calls.push_back("Stop");
    playing = false;
    continuous = false;
}

void CFakePlayer::SetVolume(EVoice voice, int volume)
{
    calls.push_back(std::string("Volume ") + VoiceName(voice) + " " + std::to_string(volume));
}

bool CFakePlayer::CloseDevices()
{
    calls.push_back("CloseDevices");
    return !refuseClose;
}

bool CFakePlayer::StartTestTone(std::uint32_t frequency, std::uint8_t& savedPortValue)
{
    calls.push_back("StartTestTone " + std::to_string(frequency));
    // Handed back unchanged, this logs as "StopTestTone 48".
    savedPortValue = 0x30;
    return speakerWorks;
}

void CFakePlayer::StopTestTone(std::uint8_t savedPortValue)
{
    calls.push_back("StopTestTone " + std::to_string(savedPortValue));
}

bool CFakePlayer::OpenTestMidi()
{
    calls.push_back("OpenTestMidi");
    return midiOpens;
}

// Kept apart from calls, so the order between the two lists is not recorded.
void CFakePlayer::SendTestMidi(std::uint32_t message) { testMessages.push_back(message); }
