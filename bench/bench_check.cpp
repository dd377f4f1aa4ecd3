// The checker alone, and layout plus checker, on the largest score text: what the program does
// after each layout and after each pause in the typing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_score.h"
#include "language/symbol_dictionary.h"
#include "model/font_set.h"
#include "model/score_builder.h"
#include "model/score_checker.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/font_set_builder.h"

namespace {

// Times CScoreChecker::Check on a score text of MAX_SCORE bytes, once against tunes laid out
// beforehand and once together with BuildScore in every iteration. Each benchmark first sets up a
// CBenchLayout, whose params point at its own fake surface, fonts and dictionary. The tunes are
// declared after that object, so they are gone before it is. The problems counter holds the result
// of the last check.
struct CBenchLayout {
    CBenchLayout()
    {
        InstallDefaultMusicMetrics(surface);
        dictionary.LoadFromText(bench_score::Dictionary());
        CreateFontSet(surface, H, 117, fonts);
        params.fonts = &fonts;
        params.dc = &surface;
        params.staffSize = H;
        params.alignBars = true;
        params.dictionary = &dictionary;
    }
    // The body runs before any member is destroyed, so the surface and the fonts both still exist
    // here.
    ~CBenchLayout() { DestroyFontSet(surface, fonts); }

    CCapturingMessageSink sink;
    // Declared after sink: members are built in this order and destroyed in reverse, so the scope
    // never holds a pointer to a dead sink.
    CScopedMessageSink scope{&sink};
    CFakeSurface surface;
    CSymbolDictionary dictionary;
    CFontSet fonts;
    int H = 130;
    CLayoutParams params;
};

void BM_CheckScore(benchmark::State& state)
{
    const std::string text = bench_score::Score(bench_score::MAX_SCORE);
    CBenchLayout layout;
    const auto tunes = BuildScore(text, layout.params);
    std::size_t problems = 0;
    for (auto _ : state) {
        const std::vector<CScoreProblem> found = CScoreChecker::Check(text, tunes);
        problems = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["problems"] = static_cast<double>(problems);
}

void BM_LayoutAndCheckScore(benchmark::State& state)
{
    const std::string text = bench_score::Score(bench_score::MAX_SCORE);
    CBenchLayout layout;
    std::size_t problems = 0;
    for (auto _ : state) {
        auto tunes = BuildScore(text, layout.params);
        const std::vector<CScoreProblem> found = CScoreChecker::Check(text, tunes);
        problems = found.size();
        benchmark::DoNotOptimize(found.data());
        // The tunes are freed with the clock stopped, leaving layout and check in the time.
        state.PauseTiming();
        tunes.clear();
        state.ResumeTiming();
    }
    state.counters["problems"] = static_cast<double>(problems);
}

}  // namespace

BENCHMARK(BM_CheckScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndCheckScore)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
