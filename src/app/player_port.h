#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

class CMidiMessageList;
class CPerformance;
class CPlayOptions;
struct CInstrumentMappings;
struct CPlaybackValues;

// The three voices whose volume the player bar sets.
enum class EVoice { Chanter, Tenor, Bass };

// What the music view offers the player that sounds its performance in real time. Everything but
// PostProgress and PostEnd is called on the user-interface thread only.
class CPlayerHost {
public:
    virtual ~CPlayerHost() = default;

    // The lists the player walks. The view rebuilds them only while the player is not playing.
    virtual const CPerformance& Performance() const = 0;
    virtual const CMidiMessageList& MidiMessages() const = 0;
    // Output choice, play position (index into the performance for the speaker, into the MIDI message
    // list otherwise) and the timer period chosen by the last build.
    virtual CPlaybackValues& PlaybackValues() = 0;
    // Instruments, drone notes and drone introduction of the score's settings.
    virtual const CInstrumentMappings& Instruments() const = 0;
    // Moving pointer on or off, its colour and size.
    virtual const CPlayOptions& PlayOptions() const = 0;
    // The music font height of the screen layout (the pointer's radius scales with it).
    virtual int StaffSize() const = 0;
    // Builds the performance again for the output PlaybackValues() names (speaker or MIDI); this also
    // sets the play position to 0 and rebuilds the MIDI message list.
    virtual void PreparePerformance() = 0;

    // Safe from any thread: queue a report to the view, which answers on its own thread by calling
    // CPlayerPort::OnProgress(index) or CPlayerPort::OnEnd().
    virtual void PostProgress(std::size_t index) = 0;
    virtual void PostEnd() = 0;

    // The part of the music that the view shows, in layout coordinates.
    virtual CRect VisibleArea() const = 0;
    // Scrolls so that this layout point is the top-left corner of the view, held to the scroll range;
    // an axis without a scroll bar stays.
    virtual void ScrollTo(CPoint position) = 0;
    // The moving pointer: a filled circle in this box (layout coordinates), drawn over the music until
    // it is hidden or the view repaints.
    virtual void ShowPointer(const CRect& box, COLORREF colour) = 0;
    virtual void HidePointer() = 0;
};

// The real-time player of one music view. The view forwards the player commands to it and asks it
// for the state that enables them.
class CPlayerPort {
public:
    virtual ~CPlayerPort() = default;

    virtual bool IsPlaying() const = 0;
    virtual bool IsContinuous() const = 0;

    // The output device list: every MIDI output device by name in device order, then "PC Speaker".
    virtual std::vector<std::string> OutputDeviceNames() = 0;
    // The entry chosen first: the last MIDI device that reports volume control, else 0.
    virtual int DefaultOutputDevice() = 0;
    // An entry of the list was chosen (or -1 for no selection). Switching between speaker and MIDI
    // asks the host to prepare the performance again.
    virtual void SelectOutputDevice(int index) = 0;

    virtual void Play() = 0;
    // Sets continuous when not playing, then plays.
    virtual void Continuous() = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    // Silences the speaker (restores the speaker port as it was).
    virtual void SpeakerOff() = 0;
    // 0 .. 127; sent at once while playing on MIDI, otherwise stored.
    virtual void SetVolume(EVoice voice, int volume) = 0;

    // The window is about to close: stop and close the MIDI devices. False keeps the window open (the
    // failure has already been shown).
    virtual bool CloseDevices() = 0;

    // The play music setup's tests, while nothing plays. The speaker test sounds its tone until it is
    // stopped with the port value it saved; false when the speaker has no audio output (shown). The
    // MIDI test opens the device chosen in the device list; false when it cannot (the device's error
    // has been shown).
    virtual bool StartTestTone(std::uint32_t frequency, std::uint8_t& savedPortValue) = 0;
    virtual void StopTestTone(std::uint8_t savedPortValue) = 0;
    virtual bool OpenTestMidi() = 0;
    virtual void SendTestMidi(std::uint32_t message) = 0;
    virtual void CloseTestMidi() = 0;

    // Answers to the host's posted reports, on the user-interface thread.
    virtual void OnProgress(std::size_t index) = 0;
    virtual void OnEnd() = 0;
};

// How the program gets a player for each music view. Without a registered factory the music views
// have no player: the player commands stay disabled and the device list is empty.
using CPlayerFactory = std::unique_ptr<CPlayerPort> (*)(CPlayerHost& host);
void SetPlayerFactory(CPlayerFactory factory);
CPlayerFactory GetPlayerFactory();
