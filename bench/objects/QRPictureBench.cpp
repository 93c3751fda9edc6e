// QR codes and pictures: a symbol build against the qrencode command with the same
// settings, a memo hit, a paint of 100 unchanged QR codes, and an undo snapshot of a side
// with 50 QR codes and a large photo.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NullPrinter.h"
#include "core/DiagramEntityContainer.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/QREncoder.h"
#include "platform/TempFolder.h"
#include "tests/support/PictureFixtures.h"

namespace {

// Counts the library calls and passes them on.
struct CountingEncoder : objects::QREncoder {
    // Number of Encode calls made while this encoder is installed; each benchmark that installs it
    // copies the number into its "encoder calls" counter.
    int calls = 0;
    int Encode(const char *c, const char *p, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10,
               int a11, int a12) override {
        ++calls;
        // Every argument goes unchanged to a fresh library encoder, so the result is the library's
        // own and only the count is added.
        return objects::LibraryQREncoder().Encode(c, p, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12);
    }
};

void QRBuild(benchmark::State &state) {
    CDiagramQRCode qr;
    const CString path(platform::TempFile(platform::kTempQrPng).c_str());
    int n = 0;
    for (auto _ : state) {
        // The text changes every iteration ("LOT 1", "LOT 2", ...), so no timed build repeats the
        // data of the build before it.
        qr.SetData(CString(("LOT " + std::to_string(++n)).c_str()));
        qr.BuildBitmap(path);
        benchmark::DoNotOptimize(qr.GetImage());
    }
}
BENCHMARK(QRBuild);

// The same symbol made by the qrencode program: version 3, level L, 3-pixel modules,
// margin 1, a PNG file.
void QRCommand(benchmark::State &state) {
    const std::string out = platform::TempFile("bench-qr.png");
    int n = 0;
    for (auto _ : state) {
        const std::string cmd =
            "qrencode -v 3 -l L -s 3 -m 1 -o '" + out + "' 'LOT " + std::to_string(++n) + "' >/dev/null 2>&1";
        // A nonzero exit status from the shell marks the run with an error in the report.
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("qrencode is not installed");
    }
}
BENCHMARK(QRCommand)->Unit(benchmark::kMillisecond);

void QRMemoHit(benchmark::State &state) {
    CDiagramQRCode qr;
    const CString path(platform::TempFile(platform::kTempQrPng).c_str());
    // One untimed build first, so every timed call rebuilds the same default data at the same
    // path.
    qr.BuildBitmap(path);
    for (auto _ : state)
        qr.BuildBitmap(path);
}
BENCHMARK(QRMemoHit);

void PaintHundredQRCodes(benchmark::State &state) {
    std::vector<std::unique_ptr<CDiagramQRCode>> codes;
    for (int i = 0; i < 100; ++i) {
        auto qr = std::make_unique<CDiagramQRCode>();
        // Ten codes to a row, 10 units apart and 60 x 60 each, so they overlap. Code 23 is in
        // column 3, row 2, so its rectangle runs from 30, 20 to 90, 80.
        qr->SetRect(10.0 * (i % 10), 10.0 * (i / 10), 10.0 * (i % 10) + 60, 10.0 * (i / 10) + 60);
        qr->SetData(CString(("ITEM " + std::to_string(i)).c_str()));
        codes.push_back(std::move(qr));
    }
    NullDC dc;
    // This paint is untimed and comes before the counting encoder is installed, so the counter
    // covers only the timed repaints.
    for (auto &qr : codes)
        qr->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    CountingEncoder encoder;
    objects::SetQREncoder(&encoder);
    for (auto _ : state)
        for (auto &qr : codes)
            qr->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    // The encoder is uninstalled here, before the one on the stack goes out of scope.
    objects::SetQREncoder(nullptr);
    state.counters["encoder calls"] = encoder.calls;
}
BENCHMARK(PaintHundredQRCodes)->Unit(benchmark::kMillisecond);

void UndoSnapshotOfQRCodesAndAPhoto(benchmark::State &state) {
    const std::string photo = platform::TempFile("bench-photo.jpg");
    const auto gradient = [](int x, int y) {
        // The black-to-yellow ramp repeats every 256 steps of x + y. At x 300, y 10 the value is
        // 310 & 255 = 54.
        const int v = (x + y) & 255;
        return fixtures::Pixel{RGB(v, v, 0)};
    };
    if (!fixtures::WriteJpeg(photo, 4000, 3000, gradient)) {
        state.SkipWithError("cannot write the photo");
        return;
    }
    CDiagramEntityContainer side;
    for (int i = 0; i < 50; ++i) {
        auto *qr = new CDiagramQRCode;
        qr->SetRect(10.0 * i, 10, 10.0 * i + 60, 70);
        qr->SetData(CString(("CODE " + std::to_string(i)).c_str()));
        side.Add(qr);
    }
    auto *picture = new CDiagramPicture;
    picture->SetRect(0, 100, 400, 400);
    picture->SetImageFile(CString(photo.c_str()));
    side.Add(picture);
    CountingEncoder encoder;
    objects::SetQREncoder(&encoder);
    for (auto _ : state) {
        // Only the snapshot is timed. Clearing the stack outside the timing means each snapshot
        // starts from an empty history.
        side.PushUndo();
        state.PauseTiming();
        side.ClearUndoStack();
        state.ResumeTiming();
    }
    objects::SetQREncoder(nullptr);
    state.counters["encoder calls"] = encoder.calls;
}
BENCHMARK(UndoSnapshotOfQRCodesAndAPhoto)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
