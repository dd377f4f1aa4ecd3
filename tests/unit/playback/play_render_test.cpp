#include "playback/play_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/synth.h"
#include "unit/platform/audio_file_probe.h"
#include "unit/playback/playback_test_support.h"

namespace {

std::uint64_t TotalWait(const CMidiMessageList& messages)
{
    std::uint64_t total = 0;
    for (const CMidiMessage& message : messages.Messages()) {
        total += message.wait;
    }
    return total;
}

// Rising zero crossings per second of the samples from start to end (in seconds).
double CrossingRate(const std::vector<std::int16_t>& samples, double start, double end)
{
    const std::size_t first = static_cast<std::size_t>(start * SYNTH_SAMPLE_RATE);
    const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(end * SYNTH_SAMPLE_RATE));
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            ++crossings;
        }
    }
    return crossings / (static_cast<double>(last - first) / SYNTH_SAMPLE_RATE);
}

// The drones sound alone for the introduction, the chanter joins them, and the file lasts the whole
// play plus the voices' release.
TEST(PlayRender, MidiPlayHasTheDronesTheirIntroductionAndTheTune)
{
    CPlaybackScore score(ScoreText({"InstrumentMappings,(71,71,45,33,1500,60,70)"}, {"& 2_4 LA_4 B_4 ! C_2 !I"}));
    ASSERT_TRUE(score.Build());
    const std::string path = TempAudioPath("midi_play.wav");
    std::string error;
    ASSERT_TRUE(RenderMidiPlayToWav(score.Messages(), score.Settings().Instruments(), CPlayerVolumes{},
                                    DEFAULT_SOUNDFONT_PATH, path, error))
        << error;

    const double expected =
        (1500.0 + FIRST_TIMER_DELAY + static_cast<double>(TotalWait(score.Messages())) + WAV_RELEASE_TAIL_MS) / 1000.0;
    EXPECT_NEAR(std::stod(SoxInfo(path, "-D")), expected, 0.001);

    const double drones = SoxStat(path, "RMS     amplitude", "trim 0.3 1.0");
    const double tune = SoxStat(path, "RMS     amplitude", "trim 2.0 1.0");
    EXPECT_GT(drones, 0.003) << "the drones sound during the introduction";
    EXPECT_GT(tune, drones * 1.2) << "the chanter joins them";
    // After the last note off only the release is left, which fades out.
    const double release = SoxStat(path, "RMS     amplitude", "trim " + std::to_string(expected - 0.1));
    EXPECT_LT(release, tune / 4);
    std::remove(path.c_str());
}

TEST(PlayRender, SpeakerPlayIsASquareWaveAtTheNotesFrequency)
{
    // A whole low A at 90 lasts 2666 ms; the rest after it sounds as a tone above hearing.
    CPlaybackScore score(ScoreText({}, {"& 2_4 LA_1 ! REST_4 !I"}));
    ASSERT_TRUE(score.Build(true));
    ASSERT_EQ(score.Summary(), "LA_1/440/2666 REST_4/30000/666");
    const std::string path = TempAudioPath("speaker_play.wav");
    std::string error;
    ASSERT_TRUE(RenderSpeakerPlayToWav(score.Performance(), score.Values().timerPeriod, path, error)) << error;

    EXPECT_NEAR(std::stod(SoxInfo(path, "-D")), 3.332, 0.001);
    const std::vector<std::int16_t> samples = SoxLeftSamples(path);
    // 1193180 / 2711 = 440.1 Hz.
    EXPECT_NEAR(CrossingRate(samples, 0.5, 2.5), 440.1, 1.0);
    double restPeak = 0;
    for (std::size_t i = static_cast<std::size_t>(2.7 * SYNTH_SAMPLE_RATE); i < samples.size(); ++i) {
        restPeak = std::max(restPeak, std::fabs(static_cast<double>(samples[i])));
    }
    EXPECT_EQ(restPeak, 0.0);
    std::remove(path.c_str());
}

}  // namespace
