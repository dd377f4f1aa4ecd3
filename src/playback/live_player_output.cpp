/*
 * Passes the player's calls on to the MIDI device and the tone generator, and holds the one open
 * device handle between them. MIDIOUT_NO_HANDLE in m_handle means closed; OpenMidi and CloseMidi
 * change it only on success, and the send methods load it for each message. Failures are shown in
 * a message box and also returned, except in the timer's path.
 */
#include "playback/live_player_output.h"

#include "platform/messages.h"
#include "platform/tone_generator.h"

CLivePlayerOutput::CLivePlayerOutput(CMidiOut& midi, CToneGenerator& speaker) : m_midi(midi), m_speaker(speaker) {}

CLivePlayerOutput::~CLivePlayerOutput() { CloseMidi(); }

void CLivePlayerOutput::ShowError(std::uint32_t code) const
{
    char text[MIDI_ERROR_TEXT_SIZE];
    const std::uint32_t failure = m_midi.GetErrorText(code, text, sizeof text);
    // When the code has no text of its own, the text of the lookup's failure is shown instead.
    if (failure != MIDIOUT_NOERROR) {
        m_midi.GetErrorText(failure, text, sizeof text);
    }
    ShowMessage(text, MIDI_OUTPUT_ERROR_CAPTION, MessageIcon::Error);
}

std::uint32_t CLivePlayerOutput::GetNumDevs() { return m_midi.GetNumDevs(); }

std::uint32_t CLivePlayerOutput::GetDevCaps(std::uint32_t deviceId, std::string& name, std::uint32_t& support)
{
    CMidiOutCaps caps;
    const std::uint32_t result = m_midi.GetDevCaps(deviceId, caps);
    if (result != MIDIOUT_NOERROR) {
        ShowError(result);
        return result;
    }
    name = caps.productName;
    support = caps.support;
    return MIDIOUT_NOERROR;
}

std::uint32_t CLivePlayerOutput::OpenMidi(std::uint32_t deviceId)
{
    // A second open keeps the current device, even when deviceId differs; changing devices needs
    // CloseMidi first.
    if (IsMidiOpen()) {
        return MIDIOUT_NOERROR;
    }
    MidiOutHandle handle = MIDIOUT_NO_HANDLE;
    const std::uint32_t result = m_midi.Open(deviceId, handle);
    if (result != MIDIOUT_NOERROR) {
        ShowError(result);
        return result;
    }
    m_handle.store(handle);
    return MIDIOUT_NOERROR;
}

std::uint32_t CLivePlayerOutput::CloseMidi()
{
    const MidiOutHandle handle = m_handle.load();
    if (handle == MIDIOUT_NO_HANDLE) {
        return MIDIOUT_NOERROR;
    }
    const std::uint32_t result = m_midi.Close(handle);
    if (result != MIDIOUT_NOERROR) {
        // The handle is kept when closing fails, so IsMidiOpen stays true and a later call can try
        // again.
        ShowError(result);
        return result;
    }
    m_handle.store(MIDIOUT_NO_HANDLE);
    return MIDIOUT_NOERROR;
}

bool CLivePlayerOutput::IsMidiOpen() const { return m_handle.load() != MIDIOUT_NO_HANDLE; }

std::uint32_t CLivePlayerOutput::SendMidi(std::uint32_t message)
{
    const MidiOutHandle handle = m_handle.load();
    if (handle == MIDIOUT_NO_HANDLE) {
        ShowMessage(MIDI_NOT_OPEN_TEXT, MIDI_SEND_CAPTION, MessageIcon::Error);
        return MIDI_DEVICE_ERROR;
    }
    const std::uint32_t result = m_midi.ShortMsg(handle, message);
    if (result != MIDIOUT_NOERROR) {
        ShowError(result);
    }
    return result;
}

// Drops the result, since a message box here would hold up the timer's callback.
void CLivePlayerOutput::SendMidiFromTimer(std::uint32_t message) { m_midi.ShortMsg(m_handle.load(), message); }

std::uint8_t CLivePlayerOutput::StartTone(std::uint32_t frequency) { return m_speaker.StartTone(frequency); }

void CLivePlayerOutput::StopTone(std::uint8_t savedPortValue) { m_speaker.StopTone(savedPortValue); }
