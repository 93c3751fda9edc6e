// A 2 MB text full of characters that need escapes: unescaping is what loading it costs,
// escaping what saving it costs.
#include <benchmark/benchmark.h>

#include <string>

#include "text/Escapes.h"

namespace {

CString TextOfEscapes(size_t chars) {
    std::wstring s;
    s.reserve(chars);
    const wchar_t pattern[] = L"a:b;c,d|e#f\r\n";
    while (s.size() < chars)
        s += pattern;
    s.resize(chars);
    return CString(s);
}

void BM_Unescape2MB(benchmark::State &state) {
    CString escaped = TextOfEscapes(2 * 1024 * 1024 / sizeof(wchar_t) * 2);
    EscapeText(escaped);
    for (auto _ : state) {
        CString t = escaped;
        UnescapeText(t);
        benchmark::DoNotOptimize(t);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * escaped.GetLength() * 2);
}
BENCHMARK(BM_Unescape2MB)->Unit(benchmark::kMillisecond);

void BM_Escape2MB(benchmark::State &state) {
    const CString plain = TextOfEscapes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        CString t = plain;
        EscapeText(t);
        benchmark::DoNotOptimize(t);
    }
}
// Characters of text (2 bytes each in the file before escaping).
BENCHMARK(BM_Escape2MB)->Arg(256 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
