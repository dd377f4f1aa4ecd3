/*
 * Plays the prepared lists live through a chain of timer callbacks: each sends what is due, posts
 * its progress and arms the next. Play first copies the instruments, output kind and period, so a
 * play ends on the terms it began with. The callbacks share the position, timer id and speaker
 * port with the other methods as atomics, and leave pointer drawing and stopping to HandleProgress
 * and HandleEnd. Stop kills the timer before it silences the output and saves the position for the
 * next Play.
 */
#include "playback/player.h"

#include <algorithm>

#include "playback/command_ids.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "playback/player_output.h"
#include "playback/player_poster.h"
#include "playback/player_timer.h"
#include "playback/pointer_geometry.h"
#include "playback/pointer_painter.h"

bool VolumeMenuEntry(int commandId, PlayerVoice& voice, int& sliderPosition)
{
    struct CMenu {
        int first;
        int last;
        PlayerVoice voice;
    };
    static constexpr CMenu menus[] = {
        {ID_CHANTER_VOLUME_FIRST, ID_CHANTER_VOLUME_LAST, PlayerVoice::Chanter},
        {ID_TENOR_VOLUME_FIRST, ID_TENOR_VOLUME_LAST, PlayerVoice::Tenor},
        {ID_BASS_VOLUME_FIRST, ID_BASS_VOLUME_LAST, PlayerVoice::Bass},
    };
    // The distance from a range's last id is the number of tenths, so the last id means silence.
    // Multiplying before dividing keeps the fraction until the end: 3 tenths are 3 * 127 * 10 /
    // 100 = 38. Without a match both outputs stay untouched.
    for (const CMenu& menu : menus) {
        if (commandId >= menu.first && commandId <= menu.last) {
            voice = menu.voice;
            // Tenths of the slider's range, 100% first: 90% of 127 is 114, 50% is 63.
            sliderPosition = (menu.last - commandId) * VOLUME_SLIDER_MAX * 10 / 100;
            return true;
        }
    }
    return false;
}

bool VolumeSliderVoice(int commandId, PlayerVoice& voice)
{
    switch (commandId) {
        case ID_CHANTER_SLIDER_MOVED:
            voice = PlayerVoice::Chanter;
            return true;
        case ID_TENOR_SLIDER_MOVED:
            voice = PlayerVoice::Tenor;
            return true;
        case ID_BASS_SLIDER_MOVED:
            voice = PlayerVoice::Bass;
            return true;
        default:
            return false;
    }
}

int VoiceChannel(PlayerVoice voice)
{
    switch (voice) {
        case PlayerVoice::Tenor:
            return TENOR_DRONE_CHANNEL;
        case PlayerVoice::Bass:
            return BASS_DRONE_CHANNEL;
        case PlayerVoice::Chanter:
        default:
            return CHANTER_CHANNEL;
    }
}

CPlayer::CPlayer(const CPerformance& performance, const CMidiMessageList& messages, CPlaybackValues& values,
                 const CInstrumentMappings& instruments, CPlayerOutput& output, CPlayerTimer& timer,
                 CPlayerPoster& poster)
    : m_performance(performance),
      m_messages(messages),
      m_values(values),
      m_instruments(instruments),
      m_output(output),
      m_timer(timer),
      m_poster(poster)
{
}

CPlayer::~CPlayer()
{
    // The view that painted the pointer is going away with us.
    m_painter = nullptr;
    // Needed even without a painter, since the timer callbacks hold a pointer to this object.
    Stop();
}

bool CPlayer::OutputIsSpeaker() const { return m_values.outputIsSpeaker; }

std::size_t CPlayer::PlayPosition() const
{
    // During a play the callbacks advance m_position alone; m_values catches up in Stop.
    return IsPlaying() ? m_position.load(std::memory_order_relaxed) : m_values.playPosition;
}

void CPlayer::Play()
{
    if (IsPlaying()) {
        return;
    }
    // Forgotten so that the first progress report follows and draws again, even at the symbol
    // where the last play ended.
    m_pointerSymbol = nullptr;
    m_followedSymbol = nullptr;
    // Stop must switch off the drone notes that were switched on, even if the settings change
    // during the play.
    m_playInstruments = m_instruments;
    m_speakerPlay = m_values.outputIsSpeaker;
    m_playPeriod = m_values.timerPeriod;
    m_position.store(m_values.playPosition, std::memory_order_relaxed);
    // ArmFirst stores its id only if it finds 0 here.
    m_timerId.store(0);
    // Set after the fields above: the release pairs with the acquire in the callbacks, which thus
    // see the finished setup.
    m_playing.store(true, std::memory_order_release);
    if (m_speakerPlay) {
        PlaySpeaker();
    } else {
        PlayMidi();
    }
}

void CPlayer::Continuous()
{
    // A play already running keeps its mode, and the Play below then returns at once.
    if (!IsPlaying()) {
        m_continuous = true;
    }
    Play();
}

// Remembers 0 when the period was refused, so that Stop ends only a period that was begun, and
// with the same value, as the Windows timer calls require.
void CPlayer::BeginPeriod() { m_periodBegun = m_timer.BeginPeriod(m_playPeriod) == MMTIMER_NOERROR ? m_playPeriod : 0; }

void CPlayer::PlaySpeaker()
{
    const std::size_t position = m_position.load(std::memory_order_relaxed);
    if (position >= m_performance.GetSize()) {
        // A stop during the last tone left the position at the end: that play is over.
        ReachEnd();
        return;
    }
    const CSoundEvent& event = m_performance[position];
    // Moved on before the timer is armed, because the callback may run before ArmFirst returns and
    // must find the next event.
    m_position.store(position + 1, std::memory_order_relaxed);
    BeginPeriod();
    // The first tone is reported like every later one, so the pointer shows it too.
    m_poster.PostProgress(position);
    m_savedSpeakerPort.store(m_output.StartTone(SpeakerFrequency(event.pitch)));
    if (!ArmFirst(SpeakerWait(event.duration, m_playPeriod), &CPlayer::SpeakerTimerCallback)) {
        Stop();
    }
}

void CPlayer::PlayMidi()
{
    if (m_position.load(std::memory_order_relaxed) >= m_messages.GetSize()) {
        ReachEnd();
        return;
    }
    if (m_output.OpenMidi(m_deviceId) != 0) {
        m_deviceId = MIDI_DEVICE_NONE;
        // Cleared directly, as no timer, period or drone has been started that Stop would have to
        // undo.
        m_playing.store(false, std::memory_order_release);
        m_continuous = false;
        SelectDevice(m_selectedIndex);
        return;
    }
    for (const std::uint32_t message : IntroductionMessages(m_playInstruments, m_volumes)) {
        m_output.SendMidi(message);
    }
    BeginPeriod();
    // The drones sound alone for the introduction; the timer waits it out, so the view stays live.
    if (!ArmFirst(ChanterStartDelay(m_playInstruments), &CPlayer::MidiTimerCallback)) {
        Stop();
    }
}

bool CPlayer::ArmFirst(std::uint32_t delay, void (*callback)(std::uint32_t, void*))
{
    // The event can fire before this call returns. If its callback has then stored id 8 while id
    // is 7, the exchange below finds 8 instead of 0 and leaves it, so Stop won't kill the spent
    // event.
    const std::uint32_t id = m_timer.SetEvent(delay, callback, this);
    if (id == 0) {
        return false;
    }
    // The timer may already have fired and armed its successor, whose id is the one to keep.
    std::uint32_t none = 0;
    m_timerId.compare_exchange_strong(none, id);
    return true;
}

bool CPlayer::ArmFromCallback(std::uint32_t delay, void (*callback)(std::uint32_t, void*))
{
    const std::uint32_t id = m_timer.SetEvent(delay, callback, this);
    if (id == 0) {
        return false;
    }
    m_timerId.store(id);
    return true;
}

void CPlayer::ReachEnd()
{
    // The play isn't taken down here: this may run inside a timer callback, and Stop waits for a
    // running callback, so it would wait for itself. m_playing stays true until HandleEnd calls
    // Stop, which saves this 0 as the next start.
    m_position.store(0, std::memory_order_relaxed);
    m_poster.PostEnd();
}

void CPlayer::MidiTimerCallback(std::uint32_t, void* user)
{
    CPlayer& player = *static_cast<CPlayer*>(user);
    // A callback that starts after Stop has cleared the flag neither sends nor arms anything, so
    // the chain can't revive.
    if (!player.m_playing.load(std::memory_order_acquire)) {
        return;
    }
    const std::vector<CMidiMessage>& list = player.m_messages.Messages();
    std::size_t position = player.m_position.load(std::memory_order_relaxed);
    // Sends everything due at this moment, up to the first message with a wait. With waits of 0, 0
    // and 150, three messages go out together, progress is posted for the third, and the next
    // callback comes after 150.
    while (position < list.size()) {
        const CMidiMessage& message = list[position];
        const std::size_t index = position++;
        player.m_position.store(position, std::memory_order_relaxed);
        player.m_output.SendMidiFromTimer(message.message);
        if (message.wait != 0) {
            player.m_poster.PostProgress(index);
            if (!player.ArmFromCallback(message.wait, &CPlayer::MidiTimerCallback)) {
                // Without a timer the play cannot go on; the view stops it.
                player.m_poster.PostEnd();
            }
            return;
        }
    }
    // Reached when no message is left. If the last one has a wait, one more callback comes after
    // it and ends here, so that wait is still played out.
    player.ReachEnd();
}

void CPlayer::SpeakerTimerCallback(std::uint32_t, void* user)
{
    CPlayer& player = *static_cast<CPlayer*>(user);
    if (!player.m_playing.load(std::memory_order_acquire)) {
        return;
    }
    // Silenced before the end check, because the callback after the last tone has nothing else to
    // do but stop it and report the end.
    player.m_output.StopTone(player.m_savedSpeakerPort.load());
    const std::size_t position = player.m_position.load(std::memory_order_relaxed);
    if (position >= player.m_performance.GetSize()) {
        player.ReachEnd();
        return;
    }
    const CSoundEvent& event = player.m_performance[position];
    player.m_position.store(position + 1, std::memory_order_relaxed);
    player.m_poster.PostProgress(position);
    player.m_savedSpeakerPort.store(player.m_output.StartTone(SpeakerFrequency(event.pitch)));
    // Failure posts the end without ReachEnd, so the position is kept instead of going back to 0.
    if (!player.ArmFromCallback(SpeakerWait(event.duration, player.m_playPeriod), &CPlayer::SpeakerTimerCallback)) {
        player.m_poster.PostEnd();
    }
}

void CPlayer::Stop()
{
    if (!IsPlaying()) {
        return;
    }
    // Comes before the kill, so that a callback starting from now on returns at once.
    m_playing.store(false, std::memory_order_release);
    m_continuous = false;
    const std::uint32_t id = m_timerId.load();
    if (id != 0) {
        // Ends the whole chain, waiting for a callback that runs right now.
        m_timer.KillEvent(id);
    }
    m_timerId.store(0);
    // The timer resolution is given back only once no event depends on it.
    if (m_periodBegun != 0) {
        m_timer.EndPeriod(m_periodBegun);
        m_periodBegun = 0;
    }
    // Asks how this play was started, not m_values.outputIsSpeaker, which describes the current
    // choice of output.
    if (m_speakerPlay) {
        m_output.StopTone(m_savedSpeakerPort.load());
    } else if (m_output.IsMidiOpen()) {
        for (const std::uint32_t message : StopMessages(m_playInstruments)) {
            m_output.SendMidi(message);
        }
        m_output.CloseMidi();
    }
    // Read after the kill, when no callback can advance it any more.
    m_values.playPosition = m_position.load(std::memory_order_relaxed);
    // Reports posted before the kill may still be waiting: a progress report would redraw the
    // pointer erased below, and an end report would stop the next play.
    m_poster.DiscardPending();
    ErasePointer();
}

void CPlayer::Rewind()
{
    // A rewind during a play would be lost, as Stop overwrites the stored position.
    if (!IsPlaying()) {
        m_values.playPosition = 0;
    }
}

void CPlayer::SpeakerOff() { m_output.StopTone(m_savedSpeakerPort.load()); }

PrepareRequest CPlayer::SelectDevice(int selectedIndex)
{
    if (selectedIndex < 0) {
        return PrepareRequest::None;
    }
    // The lists the timer reads are about to be rebuilt for the new output.
    Stop();
    m_selectedIndex = selectedIndex;
    const bool speaker = m_values.outputIsSpeaker;
    if (!speaker && m_midiDeviceCount > 0 && m_output.CloseMidi() != 0) {
        return PrepareRequest::None;
    }
    // The speaker is the entry after the MIDI devices: with two devices, 0 and 1 are MIDI and 2 is
    // the speaker. The returned request tells the caller which kind of list to prepare.
    if (static_cast<std::uint32_t>(selectedIndex) == m_midiDeviceCount) {
        // Already on the speaker with its list in place, so there is nothing to prepare.
        if (speaker && !m_performance.IsEmpty()) {
            return PrepareRequest::None;
        }
        m_values.outputIsSpeaker = true;
        return PrepareRequest::Speaker;
    }
    PrepareRequest request = PrepareRequest::None;
    // Going from one MIDI device to another keeps the lists and changes only the device id; they
    // are prepared anew when coming from the speaker or when there is no performance yet.
    if (speaker || m_performance.IsEmpty()) {
        m_values.outputIsSpeaker = false;
        request = PrepareRequest::Midi;
    }
    m_deviceId = static_cast<std::uint32_t>(selectedIndex);
    return request;
}

void CPlayer::SetVolume(PlayerVoice voice, int volume)
{
    volume = std::clamp(volume, VOLUME_SLIDER_MIN, VOLUME_SLIDER_MAX);
    switch (voice) {
        case PlayerVoice::Chanter:
            m_volumes.chanter = volume;
            break;
        case PlayerVoice::Tenor:
            m_volumes.tenor = volume;
            break;
        case PlayerVoice::Bass:
            m_volumes.bass = volume;
            break;
    }
    // The stored volume is sent with the next introduction; only a MIDI play in progress needs it
    // at once.
    if (IsPlaying() && !m_speakerPlay) {
        m_output.SendMidi(PackShortMessage(MIDI_CONTROL_CHANGE, VoiceChannel(voice), MIDI_CONTROL_VOLUME, volume));
    }
}

int CPlayer::GetVolume(PlayerVoice voice) const
{
    switch (voice) {
        case PlayerVoice::Tenor:
            return m_volumes.tenor;
        case PlayerVoice::Bass:
            return m_volumes.bass;
        case PlayerVoice::Chanter:
        default:
            return m_volumes.chanter;
    }
}

bool CPlayer::IsCommandEnabled(int commandId) const
{
    switch (commandId) {
        case ID_MUSIC_PLAY:
        case ID_MUSIC_CONTINUOUS:
            return !m_performance.IsEmpty() && !IsPlaying();
        case ID_MUSIC_REWIND:
        // The device list of the player bar is not offered while the lists it would rebuild are read.
        case ID_MIDI_DEVICE_LIST:
            return !IsPlaying();
        default:
            return true;
    }
}

bool CPlayer::IsCommandOn(int commandId) const
{
    switch (commandId) {
        case ID_MUSIC_PLAY:
            // Play and Continuous share the playing state, and m_continuous decides which of the
            // two shows as on.
            return IsPlaying() && !m_continuous;
        case ID_MUSIC_CONTINUOUS:
            return IsPlaying() && m_continuous;
        case ID_MUSIC_STOP:
            return !IsPlaying();
        default:
            return false;
    }
}

void CPlayer::HandleEnd()
{
    // Stop clears the flag, so it is carried across the call; otherwise a continuous play would
    // end after one round.
    const bool continuous = m_continuous;
    Stop();
    m_continuous = continuous;
    if (m_continuous) {
        // The end of the list set the position back to the start.
        Play();
    }
}

void CPlayer::SetMovingPointer(bool on, int size)
{
    m_pointerOn = on;
    m_pointerSize = size;
}

CPlayer::CSoundingSymbols CPlayer::SymbolsAt(std::size_t index) const
{
    CSoundingSymbols symbols;
    if (m_speakerPlay) {
        if (index < m_performance.GetSize()) {
            symbols.current = m_performance[index].symbol;
            // On the speaker only the event directly after this one counts; if it has no symbol,
            // next stays null.
            if (index + 1 < m_performance.GetSize()) {
                symbols.next = m_performance[index + 1].symbol;
            }
        }
        return symbols;
    }
    if (index < m_messages.GetSize()) {
        symbols.current = m_messages[index].symbol;
        // Messages without a symbol are passed over until one has it, so next can be several
        // messages ahead, or the current symbol again.
        for (std::size_t i = index + 1; i < m_messages.GetSize() && symbols.next == nullptr; ++i) {
            symbols.next = m_messages[i].symbol;
        }
    }
    return symbols;
}

void CPlayer::HandleProgress(std::size_t index)
{
    if (!m_pointerOn) {
        return;
    }
    const CSoundingSymbols symbols = SymbolsAt(index);
    // Handled apart from the pointer, so the view can follow to the coming symbol while the
    // current one sounds. Remembering it keeps several messages of one symbol from calling
    // FollowTo repeatedly.
    if (symbols.next != nullptr && symbols.next != m_followedSymbol) {
        m_followedSymbol = symbols.next;
        if (m_painter != nullptr) {
            m_painter->FollowTo(FollowRect(*symbols.next));
        }
    }
    // Without a symbol of its own a report leaves the pointer where it is.
    if (symbols.current != nullptr && symbols.current != m_pointerSymbol) {
        // Erased with the stored rectangle before it is replaced; computing it again could miss
        // the drawn area, since SetMovingPointer may have changed the size.
        if (m_pointerSymbol != nullptr && m_painter != nullptr) {
            m_painter->ErasePointer(m_pointerRect);
        }
        m_pointerSymbol = symbols.current;
        m_pointerRect = PointerRect(*symbols.current, m_pointerSize);
        if (m_painter != nullptr) {
            m_painter->DrawPointer(m_pointerRect);
        }
    }
}

void CPlayer::ErasePointer()
{
    if (!m_pointerOn || m_pointerSymbol == nullptr) {
        return;
    }
    if (m_painter != nullptr) {
        m_painter->ErasePointer(m_pointerRect);
    }
    // Forgotten even without a painter, so a second call erases nothing.
    m_pointerSymbol = nullptr;
}
