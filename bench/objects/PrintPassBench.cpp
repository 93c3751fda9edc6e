// The print pass of a label of 50 text objects on the serial route, into a null transport:
// field codes translated, content converted to CP949, every command checked.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "NullPrinter.h"
#include "objects/DiagramText.h"
#include "objects/Utility.h"

static void BM_PrintPass50Texts(benchmark::State &state) {
    g_screenDpi = 96;
    NullPrinter printer;
    objects::PrintJobReport job;
    objects::PrintOutput output(job, printer);

    std::vector<std::unique_ptr<CDiagramText>> label;
    for (int i = 0; i < 50; ++i) {
        auto text = std::make_unique<CDiagramText>();
        const int row = i % 25, column = i / 25;
        text->SetRect(10 + 150 * column, 10 + 14 * row, 150 + 150 * column, 24 + 14 * row);
        // Every fifth object carries field codes, every seventh Korean text.
        if (i % 5 == 0)
            text->SetData(L"Lot ^C0100+1! made ^D0 ^T1");
        else if (i % 7 == 0)
            text->SetData(L"품목 번호 12345");
        else
            text->SetData(L"Label Text Data 0123456789");
        label.push_back(std::move(text));
    }
    NullDC dc;
    for (auto _ : state) {
        for (auto &text : label)
            text->DrawZoomed(&dc, 2 /* serial */, 2.0);
    }
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(printer.commands), benchmark::Counter::kIsRate);
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (job.errors)
        state.SkipWithError("a command was refused");
}
BENCHMARK(BM_PrintPass50Texts);

BENCHMARK_MAIN();
