// Layout time of the largest score text and of one a quarter its size: the two must differ by
// about four times, since the layout is linear in the text.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_score.h"
#include "language/symbol_dictionary.h"
#include "model/font_set.h"
#include "model/score_builder.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/font_set_builder.h"

namespace {

void BM_LayoutScore(benchmark::State& state)
{
    const std::string text = bench_score::Score(static_cast<std::size_t>(state.range(0)));
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CFakeSurface surface;
    InstallDefaultMusicMetrics(surface);
    CSymbolDictionary dictionary;
    dictionary.LoadFromText(bench_score::Dictionary());
    CFontSet fonts;
    int H = 130;
    CreateFontSet(surface, H, 117, fonts);
    CLayoutParams params;
    params.fonts = &fonts;
    params.dc = &surface;
    params.staffSize = H;
    params.alignBars = true;
    params.dictionary = &dictionary;
    std::size_t tunes = 0;
    for (auto _ : state) {
        auto built = BuildScore(text, params);
        tunes = built.size();
        benchmark::DoNotOptimize(built.data());
        // Freeing the model is the allocator's work, not the layout's; it is left out of the time.
        state.PauseTiming();
        built.clear();
        state.ResumeTiming();
    }
    state.counters["tunes"] = static_cast<double>(tunes);
    state.counters["messages"] = static_cast<double>(sink.Messages().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    DestroyFontSet(surface, fonts);
}

}  // namespace

BENCHMARK(BM_LayoutScore)->Arg(bench_score::MAX_SCORE / 4)->Arg(bench_score::MAX_SCORE)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
