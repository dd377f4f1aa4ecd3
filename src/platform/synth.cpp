/*
 * Drives a FluidSynth engine through the function table of the library opened at run time, either
 * live or into a WAV file. Settings, engine and audio driver are built on demand in that order and
 * torn down in reverse. One mutex guards creation, font loading and the counted output; sending
 * messages and rendering take no lock and rely on the engine existing already. On the driver's
 * thread the callback lets the engine render, then adds the attached mixers under a second mutex.
 * An offline rendering builds an engine of its own, so the live one keeps its state.
 */
#include "platform/synth.h"

#include "platform/audio_log.h"
#include "platform/wav_writer.h"

#include "platform/sound_libraries.h"

#include <algorithm>
#include <cstring>

namespace {

// Drivers tried after the configured default, in the order a desktop most likely offers them. The
// file driver would write raw samples into the working folder and SDL needs the program to start
// SDL's audio first, so neither is a sound output for us.
constexpr const char* DRIVER_PREFERENCE[] = {"pipewire", "pulseaudio", "alsa", "jack", "oss"};

struct COptionList {
    std::vector<std::string> names;
};

// The library takes a plain function pointer, so the list travels through data. The name is copied
// into a string and does not depend on the library's pointer afterwards.
void CollectOption(void* data, const char*, const char* option)
{
    static_cast<COptionList*>(data)->names.emplace_back(option);
}

// Builds "synthesizer text (ALSA text)", with the fallback standing in when the synthesizer
// reported nothing. Callers clear the recorded errors before each attempt, so that the first one
// found belongs to that attempt.
std::string DescribeFailure(const std::string& fallback)
{
    std::string text = FirstAudioError(AudioLogSource::Synth);
    const std::string alsa = FirstAudioError(AudioLogSource::Alsa);
    if (text.empty()) {
        text = fallback;
    }
    if (!alsa.empty()) {
        text += " (" + alsa + ")";
    }
    return text;
}

}  // namespace

CSynth::CSynth() = default;

// The driver goes first because its thread calls AudioCallback, which uses the engine; the
// settings go last because both others were made from them. A non-null handle implies a non-null
// m_fluid, since every handle comes from that table.
CSynth::~CSynth()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_driver != nullptr) {
        m_fluid->delete_fluid_audio_driver(m_driver);
    }
    if (m_synth != nullptr) {
        m_fluid->delete_fluid_synth(m_synth);
    }
    if (m_settings != nullptr) {
        m_fluid->delete_fluid_settings(m_settings);
    }
}

// Built on the first call. The tone generator calls this before building its own static object, so
// this one is destroyed after it.
CSynth& CSynth::Shared()
{
    static CSynth synth;
    return synth;
}

bool CSynth::Create(std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return CreateLocked(error);
}

// The caller must hold m_mutex, which is not recursive; this is why LoadSoundFont and
// OpenAudioLocked come here and not to Create. Stages that succeeded are kept on failure, so a
// later call resumes with the missing one.
bool CSynth::CreateLocked(std::string& error)
{
    if (m_synth != nullptr) {
        return true;
    }
    ClearAudioErrors();
    if (m_fluid == nullptr) {
        m_fluid = FluidLibrary(error);
        if (m_fluid == nullptr) {
            return false;
        }
    }
    if (m_settings == nullptr) {
        m_settings = m_fluid->new_fluid_settings();
        if (m_settings == nullptr) {
            error = DescribeFailure("the synthesizer settings could not be created");
            return false;
        }
        // Set before the engine is created, which reads the rate at that point. RenderToWav
        // converts milliseconds to frames with the same constant.
        m_fluid->fluid_settings_setnum(m_settings, "synth.sample-rate", SYNTH_SAMPLE_RATE);
        // At the library's usual gain a chanter with both drones peaks near -16 dB; this brings it
        // to about -8 dB and still leaves room for a louder sound font.
        m_fluid->fluid_settings_setnum(m_settings, "synth.gain", 0.5);
    }
    m_synth = m_fluid->new_fluid_synth(m_settings);
    if (m_synth == nullptr) {
        error = DescribeFailure("the synthesizer could not be created");
        return false;
    }
    return true;
}

bool CSynth::LoadSoundFont(const std::string& path, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!CreateLocked(error)) {
        return false;
    }
    // Compares the path alone: a file changed on disk under the same path is not read again.
    if (m_fontId >= 0 && path == m_fontPath) {
        return true;
    }
    ClearAudioErrors();
    // The new font is loaded before the old one is unloaded, so a failure leaves the old one in
    // use. The final 1 makes the channels choose their presets again from the new font.
    const int id = m_fluid->fluid_synth_sfload(m_synth, path.c_str(), 1);
    if (id == FLUID_FAILED) {
        error = DescribeFailure("cannot load " + path);
        return false;
    }
    if (m_fontId >= 0) {
        m_fluid->fluid_synth_sfunload(m_synth, m_fontId, 1);
    }
    m_fontId = id;
    m_fontPath = path;
    return true;
}

bool CSynth::HasSoundFont() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fontId >= 0;
}

bool CSynth::ShortMsg(std::uint32_t message)
{
    if (m_synth == nullptr) {
        return false;
    }
    // For example 0x643C90 splits into status 0x90, first byte 0x3C (60) and second byte 0x64
    // (100): a note on for key 60 on channel 0.
    const int status = static_cast<int>(message & 0xFF);
    const int channel = status & 0x0F;
    const int first = static_cast<int>((message >> 8) & 0x7F);
    const int second = static_cast<int>((message >> 16) & 0x7F);
    // The synthesizer's own results only say whether a voice was found; the message itself was
    // delivered either way, as it would be on a cable.
    switch (status & 0xF0) {
        case 0x80:
            m_fluid->fluid_synth_noteoff(m_synth, channel, first);
            return true;
        case 0x90:
            // In MIDI a note on with velocity 0 means note off.
            if (second == 0) {
                m_fluid->fluid_synth_noteoff(m_synth, channel, first);
            } else {
                m_fluid->fluid_synth_noteon(m_synth, channel, first, second);
            }
            return true;
        case 0xA0:
            m_fluid->fluid_synth_key_pressure(m_synth, channel, first, second);
            return true;
        case 0xB0:
            m_fluid->fluid_synth_cc(m_synth, channel, first, second);
            return true;
        case 0xC0:
            m_fluid->fluid_synth_program_change(m_synth, channel, first);
            return true;
        case 0xD0:
            m_fluid->fluid_synth_channel_pressure(m_synth, channel, first);
            return true;
        case 0xE0:
            // The first byte holds the low seven bits: 0 and 64 give 8192, the centre position.
            m_fluid->fluid_synth_pitch_bend(m_synth, channel, (second << 7) | first);
            return true;
        // Reached by system messages (0xF0 and up) and by a low byte below 0x80, which is no
        // status.
        default:
            return false;
    }
}

void CSynth::AllSoundsOff()
{
    if (m_synth != nullptr) {
        // Channel -1 stands for all channels.
        m_fluid->fluid_synth_all_sounds_off(m_synth, -1);
    }
}

bool CSynth::AcquireAudio(std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_driver == nullptr && !OpenAudioLocked(error)) {
        return false;
    }
    // Counted after success only, so a failed acquire must not be paired with a release.
    ++m_audioUsers;
    return true;
}

bool CSynth::OpenAudioLocked(std::string& error)
{
    if (!CreateLocked(error)) {
        return false;
    }
    COptionList available;
    m_fluid->fluid_settings_foreach_option(m_settings, "audio.driver", &available, &CollectOption);
    std::vector<std::string> order;
    char configured[64] = "";
    if (m_fluid->fluid_settings_copystr(m_settings, "audio.driver", configured, sizeof configured) == FLUID_OK) {
        order.emplace_back(configured);
    }
    for (const char* name : DRIVER_PREFERENCE) {
        order.emplace_back(name);
    }
    std::string firstFailure;
    std::vector<std::string> tried;
    for (const std::string& name : order) {
        const bool offered = std::find(available.names.begin(), available.names.end(), name) != available.names.end();
        const bool seen = std::find(tried.begin(), tried.end(), name) != tried.end();
        // The configured driver may also be in the preference list: with "alsa" configured and
        // everything offered, the order is alsa, pipewire, pulseaudio, jack, oss, and alsa is not
        // tried twice.
        if (!offered || seen || name == "file" || name == "sdl2") {
            continue;
        }
        tried.push_back(name);
        ClearAudioErrors();
        m_fluid->fluid_settings_setstr(m_settings, "audio.driver", name.c_str());
        // The callback may start before this returns. It can, because it reads neither m_driver
        // nor m_mutex, and the engine already exists.
        m_driver = m_fluid->new_fluid_audio_driver2(m_settings, &CSynth::AudioCallback, this);
        if (m_driver != nullptr) {
            AudioDebug("audio output: " + name);
            return true;
        }
        const std::string failure = DescribeFailure("the " + name + " audio driver failed");
        AudioDebug("audio output " + name + ": " + failure);
        if (firstFailure.empty()) {
            firstFailure = failure;
        }
    }
    error = firstFailure.empty() ? std::string("no audio driver is available") : firstFailure;
    return false;
}

void CSynth::ReleaseAudio()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A surplus release is ignored, so the count cannot fall below zero. The engine and its font
    // survive the last release.
    if (m_audioUsers == 0) {
        return;
    }
    if (--m_audioUsers == 0 && m_driver != nullptr) {
        m_fluid->delete_fluid_audio_driver(m_driver);
        m_driver = nullptr;
    }
}

bool CSynth::IsAudioOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_driver != nullptr;
}

bool CSynth::AddMixer(AudioMixFn mix, void* user)
{
    if (mix == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mixerMutex);
    // Takes the first free slot. The same pair added twice occupies two slots, and one RemoveMixer
    // clears both.
    for (CMixer& mixer : m_mixers) {
        if (mixer.mix == nullptr) {
            mixer = CMixer{mix, user};
            return true;
        }
    }
    return false;
}

void CSynth::RemoveMixer(AudioMixFn mix, void* user)
{
    // The callback holds this mutex while it runs the mixers, so taking it waits for a running one
    // to finish; after that the caller may destroy user.
    std::lock_guard<std::mutex> lock(m_mixerMutex);
    for (CMixer& mixer : m_mixers) {
        if (mixer.mix == mix && mixer.user == user) {
            mixer = CMixer{};
        }
    }
}

int CSynth::AudioCallback(void* data, int frames, int fxCount, float* fx[], int outCount, float* out[])
{
    CSynth* self = static_cast<CSynth*>(data);
    // fluid_synth_process adds to what the buffers hold, so they must start at zero.
    for (int i = 0; i < outCount; ++i) {
        std::memset(out[i], 0, sizeof(float) * static_cast<std::size_t>(frames));
    }
    for (int i = 0; i < fxCount && fx != nullptr; ++i) {
        std::memset(fx[i], 0, sizeof(float) * static_cast<std::size_t>(frames));
    }
    int result = FLUID_OK;
    if (self->m_synth != nullptr) {
        // Without effect buffers the reverb and chorus go straight into the output.
        result = (fxCount == 0 || fx == nullptr)
                     ? self->m_fluid->fluid_synth_process(self->m_synth, frames, outCount, out, outCount, out)
                     : self->m_fluid->fluid_synth_process(self->m_synth, frames, fxCount, fx, outCount, out);
    }
    // When another thread is changing the mixers, this block goes out without them, so the audio
    // thread does not wait. Mixers need a left and a right buffer, hence the check for two
    // outputs.
    if (outCount >= 2 && self->m_mixerMutex.try_lock()) {
        for (const CMixer& mixer : self->m_mixers) {
            if (mixer.mix != nullptr) {
                mixer.mix(mixer.user, out[0], out[1], frames);
            }
        }
        self->m_mixerMutex.unlock();
    }
    return result;
}

void CSynth::Render(float* left, float* right, int frames)
{
    if (m_synth != nullptr) {
        m_fluid->fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
    } else {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
}

bool CSynth::RenderToWav(const std::string& soundFontPath, const std::vector<CTimedShortMsg>& messages,
                         std::uint32_t tailMs, const std::string& path, std::string& error)
{
    CSynth synth;
    if (!synth.LoadSoundFont(soundFontPath, error)) {
        return false;
    }
    std::vector<CTimedShortMsg> ordered = messages;
    // The sort must be stable: a program change given before a note on at the same time has to
    // stay before it.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CTimedShortMsg& a, const CTimedShortMsg& b) { return a.timeMs < b.timeMs; });

    CWavWriter wav;
    if (!wav.Open(path, error)) {
        return false;
    }
    constexpr int BLOCK = 512;
    float left[BLOCK];
    float right[BLOCK];
    std::int16_t pcm[BLOCK * 2];
    std::uint64_t rendered = 0;
    // Renders up to an absolute frame position, in blocks: 1000 frames from the start become 512
    // and 488. A position already reached renders nothing, so messages at equal times follow each
    // other without a gap.
    auto renderUntil = [&](std::uint64_t frame) {
        bool ok = true;
        while (ok && rendered < frame) {
            const int count = static_cast<int>(std::min<std::uint64_t>(BLOCK, frame - rendered));
            synth.Render(left, right, count);
            for (int i = 0; i < count; ++i) {
                pcm[2 * i] = FloatToPcm16(left[i]);
                pcm[2 * i + 1] = FloatToPcm16(right[i]);
            }
            ok = wav.Write(pcm, static_cast<std::size_t>(count));
            rendered += static_cast<std::uint64_t>(count);
        }
        return ok;
    };
    // Counted from the start each time, so rounding does not add up: 1 ms gives 44 frames, 10 ms
    // gives 441 and not 440. In 32 bits the product would overflow after about 97 seconds.
    auto frameAt = [](std::uint64_t ms) { return ms * SYNTH_SAMPLE_RATE / 1000; };

    bool ok = true;
    std::uint64_t lastMs = 0;
    for (const CTimedShortMsg& timed : ordered) {
        // Sound up to the message's time is rendered before the message is sent, so it takes
        // effect from that frame on. After a failed write no more is rendered.
        ok = ok && renderUntil(frameAt(timed.timeMs));
        synth.ShortMsg(timed.message);
        lastMs = timed.timeMs;
    }
    // With no messages lastMs is 0 and the file holds just the tail.
    ok = ok && renderUntil(frameAt(lastMs + tailMs));
    // Closed even after a failed write; an error from closing is the one reported.
    if (!wav.Close(error)) {
        return false;
    }
    if (!ok) {
        error = path + ": the samples could not be written";
        return false;
    }
    return true;
}
