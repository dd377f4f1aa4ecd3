/*
 * Renders a play to a file by building its whole schedule first and handing it to the synthesizer
 * or tone generator, whose result and error pass straight back. Tones carry their own lengths, so
 * only the MIDI path adds a release tail.
 */
#include "playback/play_render.h"

#include "platform/synth.h"
#include "platform/tone_generator.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"

bool RenderMidiPlayToWav(const CMidiMessageList& messages, const CInstrumentMappings& instruments,
                         const CPlayerVolumes& volumes, const std::string& soundFontPath, const std::string& path,
                         std::string& error)
{
    return CSynth::RenderToWav(soundFontPath, MidiPlaySchedule(messages, instruments, volumes), WAV_RELEASE_TAIL_MS,
                               path, error);
}

bool RenderSpeakerPlayToWav(const CPerformance& performance, std::uint32_t timerPeriod, const std::string& path,
                            std::string& error)
{
    return CToneGenerator::RenderToWav(SpeakerPlaySchedule(performance, timerPeriod), path, error);
}
