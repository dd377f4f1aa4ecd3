// The print layout of the largest score text on an A4 printer at 600 pixels per inch: the fit search
// (staff height 0; the first layout, up to 11 more sizes and the final pass) to one page and to the
// page width, and the fixed staff height; each with its pagination. Measured on the shipped fonts
// through Qt, and on the fake metrics the core tests use.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_score.h"
#include "language/symbol_dictionary.h"
#include "model/tune_settings.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "platform/qt/qt_surface.h"
#include "render/fake_music_metrics.h"
#include "render/print_layout.h"
#include "render/qt/music_print.h"
#include "render/qt/offscreen_gui.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>

namespace {

// A4 less a sixth of an inch that the printer cannot reach, all round.
constexpr int kDpi = 600;
constexpr CPoint kOffset{100, 100};
constexpr CSize kArea{4760, 6816};

CTuneSettings Settings(int staffHeight, char mode)
{
    CTuneSettings settings;
    settings.FontSizes().staffHeight = staffHeight;
    settings.Format().scaleMode = mode;
    settings.Format().spreadVertically = 1;
    settings.Format().alignBars = 1;
    return settings;
}

void Run(benchmark::State& state, CDrawingContext& printer, const CTuneSettings& settings)
{
    const std::string text = bench_score::Score(bench_score::MAX_SCORE);
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CSymbolDictionary dictionary;
    dictionary.LoadFromText(bench_score::Dictionary());
    CPrintLayout print(DEFAULT_PRINT_TUNE_SPACING, &dictionary);
    for (auto _ : state) {
        if (print.BeginPrinting(printer, settings, text) != EPrintLayout::Done) {
            state.SkipWithError("the print could not be laid out");
            break;
        }
        // Freeing the model is the allocator's work; it is left out, as in the layout benchmark.
        state.PauseTiming();
        state.counters["layouts"] = print.GetLayoutCount();
        state.counters["pages"] = print.GetPageCount();
        state.counters["H"] = print.GetH();
        print.EndPrinting();
        state.ResumeTiming();
    }
    state.counters["messages"] = static_cast<double>(sink.Messages().size());
}

void BM_PrintLayoutQt(benchmark::State& state, int staffHeight, char mode)
{
    CQtSurfaceOptions options;
    options.printing = true;
    options.pixelsPerInchX = kDpi;
    options.pixelsPerInchY = kDpi;
    options.physicalOffset = kOffset;
    options.printableSize = kArea;
    CQtSurface printer(nullptr, options);
    Run(state, printer, Settings(staffHeight, mode));
}

void BM_PrintLayoutFake(benchmark::State& state, int staffHeight, char mode)
{
    CFakeSurface printer(true);
    InstallDefaultMusicMetrics(printer);
    printer.SetPrinterPage(kDpi, kDpi, kOffset, kArea);
    Run(state, printer, Settings(staffHeight, mode));
}

class CBenchHooks : public CMusicPrintHooks {
public:
    explicit CBenchHooks(const CSymbolDictionary& dictionary) : m_dictionary(dictionary) {}
    const CSymbolDictionary* Dictionary() const override { return &m_dictionary; }

private:
    const CSymbolDictionary& m_dictionary;
};

// The whole print job to a PDF file: settings read, layout, drawing, the file written.
void BM_PrintToPdf(benchmark::State& state)
{
    const std::size_t tunes = static_cast<std::size_t>(state.range(0));
    std::string text;
    const std::string march = bench_score::Score(4096);
    const std::string tune = march.substr(0, march.find("Tolvane:1.0", 1));
    for (std::size_t i = 0; i < tunes; ++i) {
        text += tune;
    }
    CCapturingMessageSink sink;
    CScopedMessageSink scope(&sink);
    CSymbolDictionary dictionary;
    dictionary.LoadFromText(bench_score::Dictionary());
    CBenchHooks hooks(dictionary);
    const QString path = QDir::temp().filePath(QStringLiteral("tolvane-bench-print.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(kDpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const CMusicPrintResult result = PrintScoreMusic(printer, text, &hooks);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        pages = result.pages;
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
    QFile::remove(path);
}

}  // namespace

BENCHMARK(BM_PrintToPdf)->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintLayoutQt, fit_to_page, 0, 'F')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintLayoutQt, fit_to_width, 0, 'M')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintLayoutQt, staff_height_250, 250, 'M')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintLayoutFake, fit_to_page, 0, 'F')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintLayoutFake, fit_to_width, 0, 'M')->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    COffscreenGui gui;
    if (!gui.IsReady() || !LoadMusicFontsBesideProgram()) {
        std::fprintf(stderr, "bench_print: the music fonts must be built beside the program\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
