// Barcodes: building a symbol's bitmap through the barcode library against the zint command
// writing the same symbol, and the undo snapshot of a side of 100 barcodes (every edit
// takes one). Built symbols are shared, so a snapshot encodes nothing.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/DiagramEntityContainer.h"
#include "objects/DiagramBarcode.h"
#include "objects/Utility.h"

// Passed to posix_spawnp as the environment the zint child inherits.
extern char **environ;

namespace {

// One symbol as both sides build it: the symbology and data for CDiagramBarcode, and the type
// number and data for the zint command.
struct Sample {
    int symbology;
    const wchar_t *data;
    const char *zintType; // the zint command's -b
    const char *zintData;
};

// Eleven samples, indexed 0 to 10 by both DenseRange(0, 10) registrations and by i % 11 in the
// undo snapshot. Adding or removing a sample means changing those bounds too.
const Sample kSamples[] = {
    {BARCODE_UPCA, L"03600029145", "34", "03600029145"},
    {BARCODE_UPCE, L"0654321", "37", "0654321"},
    {BARCODE_EAN13, L"400638133393", "13", "400638133393"},
    {BARCODE_EAN8, L"9638507", "13", "9638507"},
    {BARCODE_CODE39, L"CODE-39", "8", "CODE-39"},
    {BARCODE_I2OF5, L"123456", "3", "123456"},
    {BARCODE_CODABAR, L"A40156A", "18", "A40156A"},
    {BARCODE_CODE93, L"CODE93", "25", "CODE93"},
    {BARCODE_CODE128A, L"1234ABC", "20", "1234ABC"},
    {BARCODE_CODE128B, L"Label 128", "20", "Label 128"},
    {BARCODE_CODE128C, L"20261214", "20", "20261214"},
};

// Builds a .bmp path in the system temp directory from the name and the process id. For example,
// "bench-zint" in process 4242 gives bench-zint4242.bmp, so two runs at once write different
// files.
std::string TempBmp(const char *name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + std::to_string(::getpid()) + ".bmp"))
        .string();
}

void BM_BuildBitmap(benchmark::State &state) {
    // Set before the barcode is configured, so every run builds at the same resolution.
    g_screenDpi = 96;
    const Sample &s = kSamples[state.range(0)];
    CDiagramBarcode bc;
    bc.SetSymbology(s.symbology);
    bc.SetData(s.data);
    const CString path(TempBmp("bench-tempbar"));
    for (auto _ : state) {
        objects::ClearBarcodeImageCache(); // a new symbol every time: encode, write, load
        if (!bc.BuildBitmap(path)) {
            state.SkipWithError("the symbol was not built");
            break;
        }
    }
    // Removes the temporary bitmap after the run, including after a failed build.
    std::filesystem::remove(path.ToUtf8());
}
BENCHMARK(BM_BuildBitmap)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_ZintCommand(benchmark::State &state) {
    const Sample &s = kSamples[state.range(0)];
    const std::string out = TempBmp("bench-zint");
    // The arguments are built once, outside the loop. data() gives the mutable char pointers that
    // posix_spawnp's argv takes, and they stay valid because the strings are never changed.
    std::string type = std::string("--barcode=") + s.zintType;
    std::string data = std::string("--data=") + s.zintData;
    std::string output = "--output=" + out;
    char zint[] = "zint";
    char *argv[] = {zint, type.data(), data.data(), output.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        // Searches PATH for zint and runs it with this process's environment. A nonzero return
        // means the command could not be started.
        if (posix_spawnp(&pid, "zint", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("no zint command (Debian package zint)");
            break;
        }
        int status = 0;
        // Waits for the child, so each iteration times a complete run of the command. A signal or
        // any nonzero exit status stops the run.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zint failed");
            break;
        }
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_ZintCommand)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_UndoSnapshot100Barcodes(benchmark::State &state) {
    g_screenDpi = 96;
    CDiagramEntityContainer side;
    for (int i = 0; i < 100; ++i) {
        auto *bc = new CDiagramBarcode;
        // Cycles through all eleven samples: 100 = 9 × 11 + 1, so sample 0 is used ten times and
        // the others nine.
        const Sample &s = kSamples[i % 11];
        bc->SetSymbology(s.symbology);
        bc->SetData(s.data);
        // Each barcode's bitmap is built into its own bitmap file before any snapshot, so the
        // timed loop starts with every symbol already built.
        bc->BuildBitmap(bc->GetBitmapFile());
        bc->SetRotation(i % 4);
        // Lays the 100 barcodes out in 10 columns 20 apart and rows 40 apart, each 156 by 38. For
        // example, i = 37 spans (140, 120) to (296, 158), so boxes in a row overlap. Rotation
        // cycles through 0 to 3.
        bc->SetRect(i % 10 * 20, i / 10 * 40, i % 10 * 20 + 156, i / 10 * 40 + 38);
        side.Add(bc);
    }
    // As in the core snapshot, only PushUndo is timed, and the stack is emptied between iterations
    // outside the timing.
    for (auto _ : state) {
        side.PushUndo();
        state.PauseTiming();
        side.ClearUndoStack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSnapshot100Barcodes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
