#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "model/tune_settings.h"
#include "platform/geometry.h"
#include "playback/play_schedule.h"

class CMidiMessageList;
class CMusicSymbol;
class CPerformance;
class CPlayerOutput;
class CPlayerPoster;
class CPlayerTimer;
class CPointerPainter;
struct CPlaybackValues;

// A device id that names no device.
inline constexpr std::uint32_t MIDI_DEVICE_NONE = 0xFF00;
inline constexpr int DEFAULT_POINTER_SIZE = 7;

enum class PlayerVoice { Chanter, Tenor, Bass };

// What the owner of the performance has to rebuild after the output changed.
enum class PrepareRequest { None, Speaker, Midi };

// The volume menus: the voice and the slider position an entry stands for. False for other ids.
bool VolumeMenuEntry(int commandId, PlayerVoice& voice, int& sliderPosition);
// The slider commands of the player bar: the voice whose slider moved. False for other ids.
bool VolumeSliderVoice(int commandId, PlayerVoice& voice);
// The MIDI channel a voice sounds on.
int VoiceChannel(PlayerVoice voice);

// Sounds the performance in real time: the MIDI message list on the MIDI output device, with the
// drones, or the performance itself on the speaker. Reports where it is through the poster.
//
// Every method belongs to the view's thread. The timer callbacks read the lists, the playing flag
// and the open device and write only the play position and the timer id; the lists are rebuilt
// only while nothing plays (the view builds with CBuildContext::playing = IsPlaying(), and the
// builders then refuse), so the callbacks never see a list change under them. Stop clears the playing flag before it
// cancels the timer chain, and the timer's cancel waits for a callback that is running, so no callback sends or arms
// anything after Stop has returned.
class CPlayer {
public:
    // performance, messages and values are the view's; instruments is the score's settings record,
    // read when a play starts.
    CPlayer(const CPerformance& performance, const CMidiMessageList& messages, CPlaybackValues& values,
            const CInstrumentMappings& instruments, CPlayerOutput& output, CPlayerTimer& timer, CPlayerPoster& poster);
    // Stops a play that is still running; the output, timer and poster must still exist.
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    void Play();
    void Continuous();
    void Stop();
    void Rewind();
    // Writes the saved speaker port value back.
    void SpeakerOff();

    // The device count taken when the view starts; the entry after the MIDI devices is the speaker.
    void SetMidiDeviceCount(std::uint32_t count) { m_midiDeviceCount = count; }
    std::uint32_t GetMidiDeviceCount() const { return m_midiDeviceCount; }
    // A choice in the device list (-1: none). Changing while playing stops the play first.
    PrepareRequest SelectDevice(int selectedIndex);
    int GetSelectedDevice() const { return m_selectedIndex; }
    std::uint32_t GetMidiDeviceId() const { return m_deviceId; }
    bool OutputIsSpeaker() const;

    // Stores the volume (0 .. 127); while playing on MIDI it is sent at once.
    void SetVolume(PlayerVoice voice, int volume);
    int GetVolume(PlayerVoice voice) const;
    const CPlayerVolumes& Volumes() const { return m_volumes; }

    // The update rules of the commands.
    bool IsCommandEnabled(int commandId) const;
    bool IsCommandOn(int commandId) const;

    bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool IsContinuous() const { return m_continuous; }
    // The next element to sound; while playing the timer moves it.
    std::size_t PlayPosition() const;

    // The posted reports, handled on the view's thread.
    void HandleProgress(std::size_t index);
    void HandleEnd();

    // The moving pointer (off: no pointer and no following).
    void SetMovingPointer(bool on, int size);
    void SetPointerPainter(CPointerPainter* painter) { m_painter = painter; }
    CMusicSymbol* PointerSymbol() const { return m_pointerSymbol; }
    CMusicSymbol* FollowedSymbol() const { return m_followedSymbol; }

    // The symbol of element index and the next symbol after it, by the current output.
    struct CSoundingSymbols {
        CMusicSymbol* current = nullptr;
        CMusicSymbol* next = nullptr;
    };
    CSoundingSymbols SymbolsAt(std::size_t index) const;

private:
    static void MidiTimerCallback(std::uint32_t timerId, void* user);
    static void SpeakerTimerCallback(std::uint32_t timerId, void* user);

    void PlayMidi();
    void PlaySpeaker();
    void BeginPeriod();
    // Arms the next timer from a callback; false when the timer refused.
    bool ArmFromCallback(std::uint32_t delay, void (*callback)(std::uint32_t, void*));
    // Arms the first timer of a play from the view's thread.
    bool ArmFirst(std::uint32_t delay, void (*callback)(std::uint32_t, void*));
    void ReachEnd();
    void ErasePointer();

    const CPerformance& m_performance;
    const CMidiMessageList& m_messages;
    CPlaybackValues& m_values;
    const CInstrumentMappings& m_instruments;
    CPlayerOutput& m_output;
    CPlayerTimer& m_timer;
    CPlayerPoster& m_poster;

    std::atomic<bool> m_playing{false};
    bool m_continuous = false;
    // Output and timer period of the running play, fixed when it starts.
    bool m_speakerPlay = false;
    std::uint32_t m_playPeriod = 0;
    std::uint32_t m_periodBegun = 0;
    CInstrumentMappings m_playInstruments;
    std::atomic<std::size_t> m_position{0};
    std::atomic<std::uint32_t> m_timerId{0};
    std::atomic<std::uint8_t> m_savedSpeakerPort{0};

    std::uint32_t m_midiDeviceCount = 0;
    std::uint32_t m_deviceId = MIDI_DEVICE_NONE;
    int m_selectedIndex = -1;
    CPlayerVolumes m_volumes;

    bool m_pointerOn = true;
    int m_pointerSize = DEFAULT_POINTER_SIZE;
    CPointerPainter* m_painter = nullptr;
    CMusicSymbol* m_pointerSymbol = nullptr;
    CRect m_pointerRect;
    CMusicSymbol* m_followedSymbol = nullptr;
};
