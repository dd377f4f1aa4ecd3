#include "platform/tone_generator.h"

#include "platform/audio_log.h"
#include "platform/synth.h"
#include "platform/wav_writer.h"

#include <algorithm>
#include <cmath>

namespace {

// A square wave at full scale is far louder than the synthesizer's voices.
constexpr float AMPLITUDE = 0.25f;

// The integral of a square wave of period 1 (+1 in the first half, -1 in the second) from 0 to x.
double SquareIntegral(double x)
{
    const double u = x - std::floor(x);
    return u < 0.5 ? u : 1.0 - u;
}

}  // namespace

CToneGenerator::~CToneGenerator() { Close(); }

CToneGenerator& CToneGenerator::Shared()
{
    // The audio output must outlive the speaker that mixes into it.
    CSynth::Shared();
    static CToneGenerator speaker;
    return speaker;
}

bool CToneGenerator::Open(std::string* error)
{
    if (m_connected) {
        return true;
    }
    std::string reason;
    CSynth& output = CSynth::Shared();
    if (!output.AcquireAudio(reason)) {
        AudioDebug("speaker: no audio output: " + reason);
        if (error) {
            *error = reason;
        }
        return false;
    }
    if (!output.AddMixer(&CToneGenerator::MixCallback, this)) {
        output.ReleaseAudio();
        AudioDebug("speaker: the audio output takes no more sounds");
        if (error) {
            *error = "the audio output takes no more sounds";
        }
        return false;
    }
    m_connected = true;
    return true;
}

void CToneGenerator::Close()
{
    if (!m_connected) {
        return;
    }
    CSynth& output = CSynth::Shared();
    output.RemoveMixer(&CToneGenerator::MixCallback, this);
    output.ReleaseAudio();
    m_connected = false;
}

void CToneGenerator::WritePort(std::uint16_t port, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    switch (port) {
        case PORT_TIMER_MODE: {
            const int counter = value >> 6;
            const std::uint8_t access = (value >> 4) & 0x03;
            // Access 0 latches the count for reading, which nothing here reads.
            if (counter == 2 && access != 0) {
                m_accessMode = access;
                m_expectHighByte = false;
            }
            break;
        }
        case PORT_TIMER_COUNTER2:
            if (m_accessMode == 1) {
                m_divisor.store(value);
            } else if (m_accessMode == 2) {
                m_divisor.store(static_cast<std::uint32_t>(value) << 8);
            } else if (!m_expectHighByte) {
                m_lowByte = value;
                m_expectHighByte = true;
            } else {
                m_divisor.store(m_lowByte | (static_cast<std::uint32_t>(value) << 8));
                m_expectHighByte = false;
            }
            break;
        case PORT_SPEAKER:
            m_speakerPort.store(value);
            break;
        default:
            break;
    }
}

std::uint8_t CToneGenerator::ReadPort(std::uint16_t port)
{
    if (port == PORT_SPEAKER) {
        return m_speakerPort.load();
    }
    return 0;
}

std::uint8_t CToneGenerator::StartTone(std::uint32_t frequency)
{
    WritePort(PORT_TIMER_MODE, PIT_CHANNEL2_SQUARE_WAVE);
    const std::uint32_t divisor = frequency == 0 ? 0 : PIT_CLOCK_HZ / frequency;
    WritePort(PORT_TIMER_COUNTER2, static_cast<std::uint8_t>(divisor & 0xFF));
    WritePort(PORT_TIMER_COUNTER2, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
    const std::uint8_t saved = ReadPort(PORT_SPEAKER);
    WritePort(PORT_SPEAKER, saved | SPEAKER_GATE_BITS);
    return saved;
}

void CToneGenerator::StopTone(std::uint8_t savedPortValue) { WritePort(PORT_SPEAKER, savedPortValue); }

double CToneGenerator::SoundingFrequency() const
{
    if ((m_speakerPort.load() & SPEAKER_GATE_BITS) != SPEAKER_GATE_BITS) {
        return 0.0;
    }
    const std::uint32_t divisor = m_divisor.load();
    return static_cast<double>(PIT_CLOCK_HZ) / (divisor == 0 ? 65536.0 : static_cast<double>(divisor));
}

void CToneGenerator::MixCallback(void* user, float* left, float* right, int frames)
{
    static_cast<CToneGenerator*>(user)->Mix(left, right, frames);
}

void CToneGenerator::Mix(float* left, float* right, int frames)
{
    const double frequency = SoundingFrequency();
    if (frequency <= 0.0 || frequency > TONE_AUDIBLE_LIMIT_HZ) {
        m_wasSounding = false;
        return;
    }
    if (!m_wasSounding) {
        // Opening the gate restarts the count, so every tone begins at the start of a cycle.
        m_phase = 0.0;
        m_wasSounding = true;
    }
    // Each sample is the wave's mean over the sample's own span of time, so an edge that falls
    // between two samples is not moved onto one of them: less aliasing, and a true pitch.
    const double step = frequency / SYNTH_SAMPLE_RATE;
    for (int i = 0; i < frames; ++i) {
        const double next = m_phase + step;
        const float value = AMPLITUDE * static_cast<float>((SquareIntegral(next) - SquareIntegral(m_phase)) / step);
        left[i] += value;
        right[i] += value;
        m_phase = next - std::floor(next);
    }
}

bool CToneGenerator::RenderToWav(const std::vector<CToneSpan>& tones, const std::string& path, std::string& error)
{
    std::vector<CToneSpan> ordered = tones;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CToneSpan& a, const CToneSpan& b) { return a.startMs < b.startMs; });
    CWavWriter wav;
    if (!wav.Open(path, error)) {
        return false;
    }
    CToneGenerator speaker;
    constexpr int BLOCK = 512;
    float left[BLOCK];
    float right[BLOCK];
    std::int16_t pcm[BLOCK * 2];
    std::uint64_t rendered = 0;
    bool ok = true;
    auto renderUntil = [&](std::uint64_t frame) {
        while (ok && rendered < frame) {
            const int count = static_cast<int>(std::min<std::uint64_t>(BLOCK, frame - rendered));
            std::fill(left, left + count, 0.0f);
            std::fill(right, right + count, 0.0f);
            speaker.Mix(left, right, count);
            for (int i = 0; i < count; ++i) {
                pcm[2 * i] = FloatToPcm16(left[i]);
                pcm[2 * i + 1] = FloatToPcm16(right[i]);
            }
            ok = wav.Write(pcm, static_cast<std::size_t>(count));
            rendered += static_cast<std::uint64_t>(count);
        }
    };
    auto frameAt = [](std::uint64_t ms) { return ms * SYNTH_SAMPLE_RATE / 1000; };
    // One tone at a time, as the timer plays them: a tone that overlaps the previous one starts
    // when that one stops.
    for (const CToneSpan& tone : ordered) {
        renderUntil(frameAt(tone.startMs));
        const std::uint8_t saved = speaker.StartTone(tone.frequency);
        renderUntil(std::max(rendered, frameAt(static_cast<std::uint64_t>(tone.startMs) + tone.durationMs)));
        speaker.StopTone(saved);
    }
    if (!wav.Close(error)) {
        return false;
    }
    if (!ok) {
        error = path + ": the samples could not be written";
    }
    return ok;
}
