// Layout and drawing of the largest score text into a two-colour picture, on the shipped fonts as
// the picture export does it, and the writing of that picture: its rows run-length coded as a PCX
// stores them, and the whole picture as a BMP (a PCX header counts at most 65536 rows, fewer than
// this picture has).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_score.h"
#include "export/bmp_writer.h"
#include "export/byte_sink.h"
#include "export/mono_bitmap.h"
#include "export/pcx_writer.h"
#include "language/symbol_dictionary.h"
#include "model/font_set.h"
#include "model/score_builder.h"
#include "model/tune.h"
#include "platform/messages.h"
#include "platform/qt/qt_surface.h"
#include "render/font_set_builder.h"
#include "render/qt/offscreen_gui.h"
#include "render/qt/picture_export.h"

namespace {

// Counts the bytes instead of keeping them: the cost measured is the coding, not the memory.
class CCountingSink : public CByteSink {
public:
    // Ignores the data and reports success, so a writer using this sink runs its full course.
    bool Write(const std::uint8_t*, std::size_t size) override
    {
        m_bytes += size;
        return true;
    }
    std::size_t m_bytes = 0;
};

// Lays out one score and keeps what a drawing of it needs. The params are local to the
// constructor, but the surface, fonts and dictionary they point at are members.
struct CBenchLayout {
    CCapturingMessageSink sink;
    CSymbolDictionary dictionary;
    CQtSurface surface{nullptr};
    CFontSet fonts;
    std::vector<std::unique_ptr<CTune>> tunes;
    CSize extent;

    explicit CBenchLayout(const std::string& text)
    {
        // Local to the constructor, so the sink receives messages only while the score is being
        // laid out.
        CScopedMessageSink scope(&sink);
        dictionary.LoadFromText(bench_score::Dictionary());
        int H = 130;
        CreateFontSet(surface, H, 117, fonts);
        CLayoutParams params;
        params.fonts = &fonts;
        params.dc = &surface;
        params.leftX = 20;
        params.staffSize = H;
        params.alignBars = true;
        params.dictionary = &dictionary;
        tunes = BuildScore(text, params);
        // Tunes are stacked, so heights add up while the width is that of the widest. The sum is
        // kept in 64 bits and narrowed only for the extent.
        long long height = 0;
        int width = 0;
        for (const auto& tune : tunes) {
            width = std::max(width, tune->GetWidth());
            height += tune->GetHeight();
        }
        // The 20 repeats the leftX given to the layout. Tunes 3000 and 2500 wide, 500 and 700
        // high, give 3020 by 1200; no tunes at all give 20 by 1, so neither side is ever zero.
        extent = CSize{std::max(1, 20 + width), static_cast<int>(std::max(1LL, height))};
    }
    ~CBenchLayout()
    {
        // Members outlive the destructor body, so without this line the tunes would still exist
        // when the fonts they were laid out with are destroyed.
        tunes.clear();
        DestroyFontSet(surface, fonts);
    }

    // The picture only borrows the tunes by pointer. Nothing in the layout is replaced, so one
    // layout can be drawn repeatedly.
    CMonoBitmap Draw() const
    {
        CScorePicture picture;
        picture.tunes = &tunes;
        picture.extent = extent;
        return RenderMonoPicture(picture);
    }
};

void BM_LayoutAndDrawPicture(benchmark::State& state)
{
    const std::string text = bench_score::Score(static_cast<std::size_t>(state.range(0)));
    CSize extent;
    for (auto _ : state) {
        // Built and destroyed inside the loop, so loading the dictionary, creating the fonts and
        // freeing the tunes count in the time too.
        CBenchLayout layout(text);
        CMonoBitmap bitmap = layout.Draw();
        extent = layout.extent;
        benchmark::DoNotOptimize(bitmap.Row(0));
    }
    state.counters["width"] = extent.cx;
    state.counters["height"] = extent.cy;
    // Bytes here are score text, not picture data, so the rate reads as text laid out and drawn
    // per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The drawing alone, on a layout made once.
void BM_DrawPicture(benchmark::State& state)
{
    const CBenchLayout layout(bench_score::Score(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        CMonoBitmap bitmap = layout.Draw();
        benchmark::DoNotOptimize(bitmap.Row(0));
    }
    state.counters["height"] = layout.extent.cy;
}

void BM_WritePicture(benchmark::State& state)
{
    const CBenchLayout layout(bench_score::Score(bench_score::MAX_SCORE));
    const CMonoBitmap bitmap = layout.Draw();
    const std::size_t bytesPerLine = PcxBytesPerLine(bitmap.Width());
    // In PCX coding a lone byte with its top two bits set needs a count byte before it, so a row
    // can at most double: 100 bytes become 200 at worst.
    std::vector<std::uint8_t> encoded(2 * bytesPerLine);
    std::size_t pcxBytes = 0;
    std::size_t bmpBytes = 0;
    for (auto _ : state) {
        // New sinks each time start from zero, so the counters report one picture rather than the
        // sum over all iterations.
        CCountingSink pcx;
        for (int y = 0; y < bitmap.Height(); ++y) {
            // Relies on each bitmap row holding at least bytesPerLine bytes.
            const std::size_t size = EncodePcxRow(std::span(bitmap.Row(y), bytesPerLine), encoded.data());
            pcx.Write(encoded.data(), size);
        }
        CCountingSink bmp;
        WriteBmp(bitmap, bmp, nullptr, "bench.bmp");
        pcxBytes = pcx.m_bytes;
        bmpBytes = bmp.m_bytes;
    }
    state.counters["rows"] = bitmap.Height();
    state.counters["pcx_bytes"] = static_cast<double>(pcxBytes);
    state.counters["bmp_bytes"] = static_cast<double>(bmpBytes);
}

}  // namespace

// The arguments are text sizes in bytes: 262143 and 1048575.
BENCHMARK(BM_LayoutAndDrawPicture)
    ->Arg(bench_score::MAX_SCORE / 4)
    ->Arg(bench_score::MAX_SCORE)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPicture)->Arg(bench_score::MAX_SCORE / 4)->Arg(bench_score::MAX_SCORE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePicture)->Unit(benchmark::kMillisecond);

// Written out instead of BENCHMARK_MAIN because the GUI and the music fonts must be ready before
// any benchmark creates a Qt surface. The gui object lives until main returns, past the last
// benchmark.
int main(int argc, char** argv)
{
    COffscreenGui gui;
    if (!gui.IsReady() || !LoadMusicFontsBesideProgram()) {
        std::fprintf(stderr, "bench_drawing: the music fonts must be built beside the program\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
