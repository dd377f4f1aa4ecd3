/*
 * Checks a speaker emulation at two levels: port writes that load a timer divisor, and tone lists
 * rendered to a WAV file. The port tests compare the sounding frequency with 1193180 divided by
 * the divisor. The rendering tests read the file back as samples, then measure pitch and peak over
 * sample ranges, so a tone's timing is checked by the range it falls in.
 */
#include "platform/tone_generator.h"

#include "audio_file_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// The pitch of a stretch of samples from its rising zero crossings, each placed between its two
// samples by straight-line interpolation.
double MeasuredFrequency(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i) {
        const double a = samples[i - 1];
        const double b = samples[i];
        if (a < 0.0 && b >= 0.0) {
            // With a = -100 and b = 300 the line meets zero a quarter of the way, at i - 1 + 0.25.
            // The condition above keeps b - a positive.
            const double at = static_cast<double>(i - 1) + (-a) / (b - a);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // n crossings enclose n - 1 whole cycles. The partial cycles at both ends are left out, so the
    // phase at which the range starts does not matter.
    return (crossings - 1) * 44100.0 / (last - first);
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

TEST(ToneGeneratorTest, StartToneProgramsTheDivisorAndStopToneRestoresThePort)
{
    struct CCase {
        std::uint32_t frequency;
        std::uint32_t divisor;  // 0 counts as 65536
    };
    // The divisor is the quotient cut to a whole number: 1193180 / 440 = 2711.77 gives 2711, and
    // 30000 gives 39. Frequency 0 has no quotient and is expected to act as the largest divisor.
    const CCase cases[] = {{440, 2711}, {30000, 39}, {388, 3075}, {0, 65536}, {1193180, 1}};
    for (const CCase& c : cases) {
        CToneGenerator speaker;
        speaker.WritePort(PORT_SPEAKER, 0x30);
        EXPECT_EQ(speaker.SoundingFrequency(), 0.0);
        // StartTone hands back the port byte from before the tone, and StopTone needs it to
        // restore the port: 0x30 becomes 0x33 and then 0x30 again.
        const std::uint8_t saved = speaker.StartTone(c.frequency);
        EXPECT_EQ(saved, 0x30);
        EXPECT_EQ(speaker.ReadPort(PORT_SPEAKER), 0x33);
        EXPECT_DOUBLE_EQ(speaker.SoundingFrequency(), 1193180.0 / c.divisor) << c.frequency;
        speaker.StopTone(saved);
        EXPECT_EQ(speaker.ReadPort(PORT_SPEAKER), 0x30);
        EXPECT_EQ(speaker.SoundingFrequency(), 0.0);
    }
}

TEST(ToneGeneratorTest, TheCounterTakesItsBytesLowThenHigh)
{
    CToneGenerator speaker;
    speaker.WritePort(PORT_SPEAKER, SPEAKER_GATE_BITS);
    speaker.WritePort(PORT_TIMER_MODE, PIT_CHANNEL2_SQUARE_WAVE);
    // 0x97 then 0x0A makes 0x0A97, which is 2711; the other order would make 0x970A.
    speaker.WritePort(PORT_TIMER_COUNTER2, 0x97);
    speaker.WritePort(PORT_TIMER_COUNTER2, 0x0A);
    EXPECT_DOUBLE_EQ(speaker.SoundingFrequency(), 1193180.0 / 0x0A97);
    // A new mode word starts the byte pair over.
    speaker.WritePort(PORT_TIMER_COUNTER2, 0x27);
    // Without the reset, the lone 0x27 would stay as the low byte and the next 0x27 would become
    // the high one.
    speaker.WritePort(PORT_TIMER_MODE, PIT_CHANNEL2_SQUARE_WAVE);
    speaker.WritePort(PORT_TIMER_COUNTER2, 0x27);
    speaker.WritePort(PORT_TIMER_COUNTER2, 0x00);
    EXPECT_DOUBLE_EQ(speaker.SoundingFrequency(), 1193180.0 / 39);
}

TEST(ToneGeneratorTest, A440ToneSoundsAtTheDivisorsFrequency)
{
    const std::string path = TempAudioPath("speaker_440.wav");
    std::string error;
    ASSERT_TRUE(CToneGenerator::RenderToWav({{0, 1000, 440}}, path, error)) << error;
    EXPECT_EQ(SoxInfo(path, "-s"), "44100");
    EXPECT_EQ(SoxInfo(path, "-c"), "2");
    const std::vector<std::int16_t> samples = SoxLeftSamples(path);
    ASSERT_EQ(samples.size(), 44100u);
    // 1193180 / 2711 = 440.1254 Hz, not 440.
    EXPECT_NEAR(MeasuredFrequency(samples, 0, samples.size()), 1193180.0 / 2711, 0.01);
    EXPECT_GT(Peak(samples, 0, samples.size()), 6000);
    std::remove(path.c_str());
}

TEST(ToneGeneratorTest, TonesStartAndStopAtTheirTimesAndTheRestIsSilent)
{
    const std::string path = TempAudioPath("speaker_spans.wav");
    std::string error;
    // Low A, a rest, high A, then nothing for 100 ms.
    ASSERT_TRUE(CToneGenerator::RenderToWav({{0, 250, 440}, {250, 250, 30000}, {500, 250, 880}, {750, 100, 30000}},
                                            path, error))
        << error;
    const std::vector<std::int16_t> samples = SoxLeftSamples(path);
    // 850 ms at 44.1 samples per millisecond is 37485; multiplying by 441 before dividing by 10
    // keeps the sum in whole numbers.
    ASSERT_EQ(samples.size(), 850u * 441u / 10u);
    EXPECT_NEAR(MeasuredFrequency(samples, 0, 11025), 1193180.0 / 2711, 0.5);
    EXPECT_GT(std::abs(samples[11024]), 0);
    // Frequency 30000 serves as a rest: its span must hold zero samples, not a tone too high to
    // hear.
    EXPECT_EQ(Peak(samples, 11025, 22050), 0);
    EXPECT_GT(std::abs(samples[22050]), 6000);  // a tone starts at the top of its first cycle
    EXPECT_NEAR(MeasuredFrequency(samples, 22050, 33075), 1193180.0 / 1355, 1.0);
    EXPECT_EQ(Peak(samples, 33075, samples.size()), 0);
    EXPECT_EQ(SoxStat(path, "Maximum amplitude", "trim 0.25 0.25"), 0.0);
    std::remove(path.c_str());
}

TEST(ToneGeneratorTest, AWavFileThatCannotBeCreatedIsAnError)
{
    std::string error;
    EXPECT_FALSE(CToneGenerator::RenderToWav({{0, 100, 440}}, "/nonexistent/folder/speaker.wav", error));
    EXPECT_NE(error.find("/nonexistent/folder/speaker.wav"), std::string::npos) << error;
}

}  // namespace
