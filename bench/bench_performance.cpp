// The performance of the largest score the editor takes: copies of a four-part march up to 1,048,575
// bytes, laid out once with the shipped dictionary, then built, turned into MIDI messages and written as
// a MIDI file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_score.h"
#include "export/midi_file_writer.h"
#include "language/symbol_dictionary.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "render/fake_music_metrics.h"
#include "render/music_view_core.h"

namespace {

// Times the way from a laid-out score to a MIDI file: BuildPerformance, then
// CMidiMessageList::Build and WriteMidiFile on its result, and BuildPerformance again on a score
// crowded with endings. Both scores are laid out once, on the first call of Fixture(), and shared
// by the benchmarks, so layout stays out of the times. Each benchmark must ask Ready() first,
// since the score pointers are null when the dictionary file is absent. The steps before the timed
// one run ahead of the loop.
constexpr std::size_t LARGEST_SCORE = bench_score::MAX_SCORE;

std::string ExecutableDir()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the function falls back to the current directory.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return ".";
    }
    return std::filesystem::path(std::string(path, static_cast<std::size_t>(length))).parent_path().string();
}

// A score whose endings for another part all land in one long bar: each of them lifts the notes after
// the first ending out and puts them back.
std::string EndingsIntoOneBar()
{
    std::string text = "Tolvane:1.0\r\n& LA_4 !I\r\n& I!'' '1 B_4 _' ";
    // These 20,000 notes follow the first ending with no bar line between them, so they form the
    // one long bar; at four bytes each they take 80,000 bytes.
    for (int i = 0; i < 20000; ++i) {
        text += "C_4 ";
    }
    text += "''!I\r\n";
    // Each added line is 24 bytes, so the margin of 40 keeps the text below LARGEST_SCORE. Some
    // 40,000 lines fit, each with an ending for the bar above.
    while (text.size() + 40 < LARGEST_SCORE) {
        text += "& I! '1 '22 HA_4 _' !I\r\n";
    }
    return text;
}

class CLaidOutScore {
public:
    CLaidOutScore(const std::string& text, const CSymbolDictionary& dictionary) : m_scriptView(text)
    {
        // The metrics go onto the surface before the view is created on it and does its first
        // update.
        InstallDefaultMusicMetrics(m_surface);
        CScopedMessageSink scope(&m_messages);
        m_view = std::make_unique<CMusicViewCore>(m_scriptView, m_surface, dictionary);
        m_view->FirstUpdate(false);
    }

    // The context holds pointers into this object and must not outlive it. Every context from one
    // score shares the same m_values.
    CBuildContext Context()
    {
        CBuildContext context;
        context.settings = &m_view->Settings();
        context.scriptView = &m_scriptView;
        context.values = &m_values;
        return context;
    }

    const CTuneList& Tunes() const { return m_view->ScreenTunes(); }
    const CTuneSettings& Settings() const { return m_view->Settings(); }
    CPlaybackValues& Values() { return m_values; }

private:
    CCapturingMessageSink m_messages;
    CFakeSurface m_surface;
    CPlainEditBuffer m_scriptView;
    // Declared after the text and the surface it was created with, so it is destroyed before them.
    std::unique_ptr<CMusicViewCore> m_view;
    CPlaybackValues m_values;
};

// While ok is false both scores are null and must not be dereferenced.
struct CFixture {
    CSymbolDictionary dictionary;
    std::unique_ptr<CLaidOutScore> score;
    std::unique_ptr<CLaidOutScore> endings;
    bool ok = false;
};

CFixture& Fixture()
{
    // A function-local static: the lambda runs once, on the first call, and later calls return the
    // same object. Ready() makes that call before any timing loop starts.
    static CFixture fixture = [] {
        CFixture f;
        const std::string ini = ExecutableDir() + "/TLV32.INI";
        if (!std::filesystem::exists(ini)) {
            return f;
        }
        CCapturingMessageSink messages;
        CScopedMessageSink scope(&messages);
        f.dictionary.Load(CProfile(ini));
        f.score = std::make_unique<CLaidOutScore>(bench_score::Score(LARGEST_SCORE), f.dictionary);
        f.endings = std::make_unique<CLaidOutScore>(EndingsIntoOneBar(), f.dictionary);
        f.ok = true;
        return f;
    }();
    return fixture;
}

bool Ready(benchmark::State& state)
{
    if (!Fixture().ok) {
        // SkipWithError only marks the run as failed and does not leave the benchmark function, so
        // the caller has to return when this gives false.
        state.SkipWithError("needs the shipped TLV32.INI beside the benchmark");
        return false;
    }
    return true;
}

void BM_BuildPerformance(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    CLaidOutScore& score = *Fixture().score;
    // Created once and handed to every iteration, so its construction is not timed.
    CPerformance performance;
    for (auto _ : state) {
        BuildPerformance(score.Tunes(), MidiPitchMap(score.Settings()), false, score.Context(), performance);
        benchmark::DoNotOptimize(performance.GetSize());
    }
    state.counters["tunes"] = static_cast<double>(score.Tunes().size());
    state.counters["events"] = static_cast<double>(performance.GetSize());
}
BENCHMARK(BM_BuildPerformance)->Unit(benchmark::kMillisecond);

void BM_MidiMessageList(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    CLaidOutScore& score = *Fixture().score;
    CPerformance performance;
    // Built once ahead of the loop, which leaves only the conversion to messages in the time.
    BuildPerformance(score.Tunes(), MidiPitchMap(score.Settings()), false, score.Context(), performance);
    CMidiMessageList messages;
    for (auto _ : state) {
        // The timer period comes from the same values object that Context() gave to
        // BuildPerformance.
        messages.Build(performance, score.Settings().Instruments(), score.Values().timerPeriod);
        benchmark::DoNotOptimize(messages.GetSize());
    }
    state.counters["messages"] = static_cast<double>(messages.GetSize());
}
BENCHMARK(BM_MidiMessageList)->Unit(benchmark::kMillisecond);

void BM_WriteMidiFile(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    CLaidOutScore& score = *Fixture().score;
    CPerformance performance;
    BuildPerformance(score.Tunes(), MidiPitchMap(score.Settings()), false, score.Context(), performance);
    const CMidiFileSettings settings =
        MidiFileSettingsOf(score.Settings().Instruments(), score.Tunes(), INITIAL_CHANTER_VOLUME, INITIAL_TENOR_VOLUME,
                           INITIAL_BASS_VOLUME);
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_performance_" + std::to_string(getpid()) + ".mid")).string();
    bool written = true;
    for (auto _ : state) {
        // The call stands left of the && so that it runs in every iteration. The other way round,
        // one failure would short-circuit the rest and the loop would time nothing; as it is, a
        // failure sticks and is reported after the loop.
        written = WriteMidiFile(path, performance, settings) && written;
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    if (!written) {
        state.SkipWithError("the MIDI file could not be written");
    }
}
BENCHMARK(BM_WriteMidiFile)->Unit(benchmark::kMillisecond);

// The same call as in BM_BuildPerformance on a text of nearly the same size, so a gap between the
// two times comes from what the score contains.
void BM_EndingsIntoOneBar(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    CLaidOutScore& score = *Fixture().endings;
    CPerformance performance;
    for (auto _ : state) {
        BuildPerformance(score.Tunes(), MidiPitchMap(score.Settings()), false, score.Context(), performance);
        benchmark::DoNotOptimize(performance.GetSize());
    }
    state.counters["events"] = static_cast<double>(performance.GetSize());
}
BENCHMARK(BM_EndingsIntoOneBar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
