#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The clock of the PC's interval timer: a tone of f Hz is made by dividing it by 1193180 / f.
inline constexpr std::uint32_t PIT_CLOCK_HZ = 1193180;
inline constexpr std::uint16_t PORT_TIMER_COUNTER2 = 0x42;
inline constexpr std::uint16_t PORT_TIMER_MODE = 0x43;
inline constexpr std::uint16_t PORT_SPEAKER = 0x61;
// Timer channel 2, low byte then high byte, square wave, binary counting.
inline constexpr std::uint8_t PIT_CHANNEL2_SQUARE_WAVE = 0xB6;
// Bit 0 gates timer channel 2, bit 1 connects it to the speaker.
inline constexpr std::uint8_t SPEAKER_GATE_BITS = 0x03;
// Above this the tone is not heard; sampled at 44100 Hz it would only fold back as a false pitch.
inline constexpr std::uint32_t TONE_AUDIBLE_LIMIT_HZ = 20000;

// One tone of an offline rendering: it starts and stops at these times, as the timer would start
// and stop it.
struct CToneSpan {
    std::uint32_t startMs = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t frequency = 0;
};

// The PC speaker in software: the timer and speaker ports are modelled, and a square wave of the
// frequency their divisor gives (1193180 / divisor Hz; a divisor of 0 counts as 65536) sounds while
// both gate bits of the speaker port are set. Live, the wave is mixed into the program's audio
// output; offline, spans of tones are rendered into a WAV file.
class CToneGenerator {
public:
    CToneGenerator() = default;
    ~CToneGenerator();
    CToneGenerator(const CToneGenerator&) = delete;
    CToneGenerator& operator=(const CToneGenerator&) = delete;

    // The live speaker of the process.
    static CToneGenerator& Shared();

    // Connects to the audio output; false, with the reason in error when given, when there is none.
    bool Open(std::string* error = nullptr);
    void Close();
    bool IsConnected() const { return m_connected; }

    void WritePort(std::uint16_t port, std::uint8_t value);
    std::uint8_t ReadPort(std::uint16_t port);
    // Programs channel 2 for the frequency and switches the speaker on; returns the speaker port
    // value from before, which StopTone writes back.
    std::uint8_t StartTone(std::uint32_t frequency);
    void StopTone(std::uint8_t savedPortValue);

    // The frequency that sounds now, 0 when the speaker is off.
    double SoundingFrequency() const;

    // Adds the wave to both channels; called by the audio output, or by the offline renderer.
    void Mix(float* left, float* right, int frames);

    static bool RenderToWav(const std::vector<CToneSpan>& tones, const std::string& path, std::string& error);

private:
    static void MixCallback(void* user, float* left, float* right, int frames);

    std::mutex m_portMutex;  // a port sequence against another thread's
    std::uint8_t m_accessMode = 3;
    bool m_expectHighByte = false;
    std::uint8_t m_lowByte = 0;

    std::atomic<std::uint32_t> m_divisor{0};
    std::atomic<std::uint8_t> m_speakerPort{0};

    // Audio thread only.
    double m_phase = 0.0;
    bool m_wasSounding = false;

    bool m_connected = false;
};
