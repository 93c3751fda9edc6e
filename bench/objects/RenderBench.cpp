// Text rendered to the printer's 1-bit graphic with real fonts: one 80 x 100 mm label
// (640 x 800 printer dots) of Windows-font text, twenty lines of 40 dots. Needs a display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>

#include "NullPrinter.h"
#include "core/DiagramEntityContainer.h"
#include "core/TabrinoDoc.h"
#include "core/TabrinoEditor.h"
#include "objects/BarcodePreview.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "objects/Utility.h"
#include "platform/MemoryDC.h"
#include "platform/gui/WxDC.h"
#include "tests/support/LongTextLabel.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempDir.h"

// An ASCII text as the objects keep it.
static CString Wide(const std::string &ascii) {
    return CString(std::wstring(ascii.begin(), ascii.end()).c_str());
}

// The window benchmarks draw with the toolkit, which needs a display.
static bool HasDisplay(benchmark::State &state) {
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

// An editor of a large editing window's size on one side of objects, at zoom 2.
struct BenchEditor {
    CWnd parent;
    CDiagramEntityContainer sides[2];
    CTabrinoEditor editor;
    const CSize client{1400, 900};

    bool Make(benchmark::State &state, CSize paper) {
        g_screenDpi = 96;
        if (!editor.Create(WS_CHILD, CRect(CPoint(0, 0), client), &parent, sides)) {
            state.SkipWithError("the editor was not made");
            return false;
        }
        editor.ChangePaperSize(paper);
        editor.SetZoom(2.0);
        return true;
    }
};

static void BM_RenderLabel80x100(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    g_screenDpi = 96;
    NullPrinter printer;
    objects::PrintJobReport job;
    objects::PrintOutput output(job, printer);

    CDiagramText text;
    text.SetPrinterFont(0);
    text.SetFontName(L"Liberation Sans");
    text.SetFontHeight(20);
    text.SetRect(0, 0, 320, 400); // 640 x 800 at zoom 2.0
    CString content;
    for (int i = 0; i < 20; ++i) {
        if (i)
            content += L"\r\n";
        content += L"품목 12345 Label Text Data 0123456";
    }
    text.SetData(content);
    std::unique_ptr<platform::MemoryDC> screen = platform::CreateMemoryDC(16, 16);
    for (auto _ : state)
        text.DrawZoomed(&screen->Dc(), 2 /* serial */, 2.0);
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["graphics/s"] =
        benchmark::Counter(static_cast<double>(printer.commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderLabel80x100)->Unit(benchmark::kMillisecond);

// The editor's paint pass on a real surface: 1,000 objects (texts, lines, boxes) on the
// default label at zoom 2, drawn into a memory bitmap the size of a large editing window.
// One screen frame is 16 ms.
static void BM_EditorPaint1000Objects(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    BenchEditor bench;
    if (!bench.Make(state, CSize(295, 378))) // 78 x 100 mm at 96 dots per inch
        return;
    CDiagramEntityContainer *sides = bench.sides;
    for (int i = 0; i < 1000; ++i) {
        const int x = (i * 37) % 250, y = (i * 23) % 350;
        CDiagramEntity *obj = nullptr;
        switch (i % 3) {
        case 0: {
            auto *text = new CDiagramText;
            text->SetData(L"품목 12345 LOT");
            obj = text;
            break;
        }
        case 1:
            obj = new CDiagramLine;
            break;
        default:
            obj = new CDiagramRect;
            break;
        }
        obj->SetRect(x, y, x + 40, i % 3 == 1 ? y : y + 14);
        sides[0].Add(obj);
    }
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(bench.client.cx, bench.client.cy);
    for (auto _ : state)
        bench.editor.Paint(surface->Dc());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditorPaint1000Objects)->Unit(benchmark::kMillisecond);

// Labels of long texts within every bound, in the editing window at zoom 2: 235 texts of
// 65,536 characters, or 1,000 of 16,000, in words of 64 letters, every text far wider than
// the page; upright, or turned (quarter 1: clockwise, reading downwards; 3: reading
// upwards, so what shows of each line is its far end). first_paint_s: the first paint of the
// label (its texts measured); the time per iteration: a repaint. Goal: both well under a
// second.
static void BM_EditorPaintLongTexts(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    const int count = static_cast<int>(state.range(0)), length = static_cast<int>(state.range(1));
    const int quarter = static_cast<int>(state.range(2));
    BenchEditor bench;
    if (!bench.Make(state, CSize(295, 378)))
        return;
    for (int i = 0; i < count; ++i) {
        auto *text = new CDiagramText;
        text->SetData(Wide(fixtures::LongTextWords(length, static_cast<unsigned>(i))));
        text->SetRotation(quarter);
        const int x = (i * 37) % 250, y = (i * 23) % 350;
        if (quarter % 2)
            text->SetRect(x, y, x + 19, y + 86);
        else
            text->SetRect(x, y, x + 86, y + 19);
        bench.sides[0].Add(text);
    }
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(bench.client.cx, bench.client.cy);
    const auto start = std::chrono::steady_clock::now();
    bench.editor.Paint(surface->Dc());
    state.counters["first_paint_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state)
        bench.editor.Paint(surface->Dc());
}
BENCHMARK(BM_EditorPaintLongTexts)
    ->ArgNames({"texts", "chars", "quarter"})
    ->Args({235, 65536, 0})
    ->Args({1000, 16000, 0})
    ->Args({235, 65536, 1})
    ->Args({235, 65536, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One undo step as a held Ctrl+Z repeats it: the side goes back one step and the editing
// window repaints, on a label of 2,000 objects (texts, lines, boxes) of which one text holds
// 65,536 characters in words of 64 letters. Goal: under 20 ms a step.
static void BM_UndoStepAndPaint2000Objects(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    BenchEditor bench;
    if (!bench.Make(state, CSize(295, 378)))
        return;
    CDiagramEntityContainer &side = bench.sides[0];
    const CString words = Wide(fixtures::LongTextWords(65536, 1));
    for (int i = 0; i < 2000; ++i) {
        const int x = (i * 37) % 250, y = (i * 23) % 350;
        CDiagramEntity *obj = nullptr;
        if (i % 3 == 0) {
            auto *text = new CDiagramText;
            text->SetData(i == 0 ? words : CString(L"품목 12345 LOT"));
            obj = text;
        } else {
            obj = i % 3 == 1 ? static_cast<CDiagramEntity *>(new CDiagramLine) : new CDiagramRect;
        }
        obj->SetRect(x, y, x + 40, i % 3 == 1 ? y : y + 14);
        side.Add(obj);
    }
    side.GetAt(1000)->Select(TRUE);
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(bench.client.cx, bench.client.cy);
    bench.editor.Paint(surface->Dc());
    for (auto _ : state) {
        if (side.GetUndoCount() == 0) {
            state.PauseTiming();
            // Steps to go back over: nudges of one object, each its own step.
            for (int i = 0; i < 50; ++i) {
                side.PushUndo();
                side.GetAt(1000)->MoveBy(i % 2 ? -1.0 : 1.0, 0.0);
            }
            bench.editor.Paint(surface->Dc());
            state.ResumeTiming();
        }
        bench.editor.Undo();
        bench.editor.Paint(surface->Dc());
    }
    if (side.GetSize() != 2000 || side.GetAt(0)->GetTitle().GetLength() != 65536)
        state.SkipWithError("the undo did not bring the label back");
}
BENCHMARK(BM_UndoStepAndPaint2000Objects)->Unit(benchmark::kMillisecond)->Iterations(100);

// The barcode dialog's preview: one paint of an EAN-13 sample with its digit groups into a
// memory bitmap the preview's size.
static void BM_BarcodePreviewPaint(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    CBarcodePreview preview;
    preview.SetSymbology(BARCODE_EAN13);
    preview.SetText(L"400638133393");
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(460, 90);
    for (auto _ : state)
        preview.OnPaint(surface->Dc(), CRect(0, 0, 460, 90), RGB(240, 240, 240));
}
BENCHMARK(BM_BarcodePreviewPaint)->Unit(benchmark::kMicrosecond);

// The editor's paint pass over 100 barcodes of every symbology at zoom 2, all upright (0)
// or in all four rotations (1). One screen frame is 16 ms.
static void BM_EditorPaint100Barcodes(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    BenchEditor bench;
    if (!bench.Make(state, CSize(700, 450)))
        return;
    CDiagramEntityContainer *sides = bench.sides;
    const wchar_t *const data[] = {L"03600029145", L"0654321",   L"400638133393", L"9638507",
                                   L"CODE-39",     L"123456",    L"A40156A",      L"CODE93",
                                   L"1234ABC",     L"Label 128", L"20261214"};
    for (int i = 0; i < 100; ++i) {
        auto *bc = new CDiagramBarcode;
        bc->SetSymbology(i % 11);
        bc->SetData(data[i % 11]);
        bc->BuildBitmap(bc->GetBitmapFile());
        bc->SetRotation(state.range(0) ? i % 4 : 0);
        const int x = (i % 10) * 68, y = (i / 10) * 44;
        bc->SetRect(x, y, x + 60, y + 38);
        sides[0].Add(bc);
    }
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(bench.client.cx, bench.client.cy);
    bench.editor.Paint(surface->Dc()); // the first paint fits each barcode to its symbol
    for (auto _ : state)
        bench.editor.Paint(surface->Dc());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditorPaint100Barcodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The editor's paint pass over forty picture objects that all show one 8192 x 8192 picture,
// half of them turned a quarter, at zoom 2. One screen frame is 16 ms.
static void BM_EditorPaint40LargePictures(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    BenchEditor bench;
    if (!bench.Make(state, CSize(700, 450)))
        return;
    const TempDir folder("tabrino-bench");
    const std::string png = folder.Path() + "/large.png";
    if (!fixtures::WriteCheckerPng(png, 8192, 64)) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    for (int i = 0; i < 40; ++i) {
        auto *picture = new CDiagramPicture;
        picture->SetImageFile(CString(png.c_str()));
        picture->SetRotation(i % 2);
        const int x = (i % 8) * 85, y = (i / 8) * 85;
        picture->SetRect(x, y, x + 80, y + 80);
        bench.sides[0].Add(picture);
    }
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(bench.client.cx, bench.client.cy);
    for (auto _ : state)
        bench.editor.Paint(surface->Dc());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditorPaint40LargePictures)->Unit(benchmark::kMillisecond);

// The editor's paint pass over a label as full as a file may make it: the most objects a
// label brings in, all of one type (0 text, 1 line, 2 rectangle, 3 barcode, 4 QR code,
// 5 picture), over the default label at zoom 2. The bound is chosen so that this stays
// within a tenth of a second for every type; the first paint, which makes the symbols,
// is not timed.
static void BM_EditorPaintAtTheObjectBound(benchmark::State &state) {
    if (!HasDisplay(state))
        return;
    BenchEditor bench;
    if (!bench.Make(state, CSize(295, 378)))
        return;
    char folder[] = "/tmp/tabrino-bench-XXXXXX";
    const std::string png = std::string(::mkdtemp(folder)) + "/logo.png";
    fixtures::WritePng(png, 64, 64, [](int x, int y) {
        return fixtures::Pixel{((x / 8) ^ (y / 8)) & 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
    });
    for (int i = 0; i < core::kMaxLabelObjects; ++i) {
        CDiagramEntity *obj = nullptr;
        switch (state.range(0)) {
        case 0: {
            auto *text = new CDiagramText;
            text->SetData(L"품목 12345 LOT");
            obj = text;
            break;
        }
        case 1:
            obj = new CDiagramLine;
            break;
        case 2:
            obj = new CDiagramRect;
            break;
        case 3: {
            auto *bc = new CDiagramBarcode;
            bc->SetData(CString(std::to_wstring(100000 + i % 100)));
            bc->BuildBitmap(bc->GetBitmapFile());
            obj = bc;
            break;
        }
        case 4: {
            auto *qr = new CDiagramQRCode;
            qr->SetData(CString(L"QR ") + CString(std::to_wstring(i % 100)));
            obj = qr;
            break;
        }
        default: {
            auto *picture = new CDiagramPicture;
            picture->SetImageFile(CString(png.c_str()));
            obj = picture;
            break;
        }
        }
        const int x = (i * 37) % 250, y = (i * 23) % 340;
        obj->SetRect(x, y, x + 40, state.range(0) == 1 ? y : y + 30);
        bench.sides[0].Add(obj);
    }
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(bench.client.cx, bench.client.cy);
    bench.editor.Paint(surface->Dc());
    for (auto _ : state)
        bench.editor.Paint(surface->Dc());
    state.counters["objects"] = core::kMaxLabelObjects;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EditorPaintAtTheObjectBound)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    static int wxArgc = 1;
    static char name[] = "objects_render_bench";
    static char *wxArgv[] = {name, nullptr};
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (display) {
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(wxArgc, wxArgv))
            return 1;
        platform::InstallWxMemoryDC();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (display)
        wxEntryCleanup();
    return 0;
}
