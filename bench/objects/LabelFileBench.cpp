// A large label of every object type: saving it, opening it again, and the undo snapshot
// the editor takes of it. Every object's own fields go through its line writer, its line
// reader and its copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/TabrinoDoc.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "objects/LabelObjects.h"
#include "platform/TextCodec.h"
#include "tests/support/LongTextLabel.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/SilentPrompt.h"
#include "tests/support/TempDir.h"
#include "text/Units.h"

namespace fs = std::filesystem;

namespace {

// Objects of the six types in turn, each with text that needs its escapes.
void Fill(CDiagramEntityContainer &side, int count, const std::string &picture) {
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 7.0, y = (i / 100) * 5.0;
        CDiagramEntity *obj = nullptr;
        switch (i % 6) {
        case 0: {
            auto *text = new CDiagramText;
            text->SetData(L"Lot: 7, ^D0|#x\r\n한글 둘째 줄");
            text->SetFontName(L"Nanum, Gothic");
            text->SetRotation(i % 4);
            obj = text;
            break;
        }
        case 1: {
            auto *bar = new CDiagramBarcode;
            bar->SetData(L"AB,12:34");
            bar->SetSymbology(BARCODE_CODE128B);
            obj = bar;
            break;
        }
        case 2: {
            auto *qr = new CDiagramQRCode;
            qr->SetData(L"QR, 12:34");
            obj = qr;
            break;
        }
        case 3: {
            auto *pic = new CDiagramPicture;
            pic->SetImageFile(CString(picture));
            pic->SetRotation(1);
            obj = pic;
            break;
        }
        case 4:
            obj = new CDiagramLine;
            break;
        default:
            obj = new CDiagramRect;
            break;
        }
        obj->SetRect(x, y, x + 40, y + 20);
        obj->SetName(L"이름, 1");
        side.Add(obj);
    }
}

// A label of this many objects: as many as a label file may bring in. (Before labels were
// bounded the cases below ran on 12,000 objects under other names; their figures do not
// compare with these.)
struct Label {
    explicit Label(int objects) : doc(&prompt) {
        objects::RegisterLabelObjectTypes();
        g_screenDpi = 96;
        const std::string picture = (fs::path(folder.Path()) / "logo.png").string();
        fixtures::WritePng(picture, 8, 8, [](int x, int y) {
            return fixtures::Pixel{(x ^ y) & 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        });
        Fill(doc.GetSide(0), objects, picture);
        path = CString((fs::path(folder.Path()) / "large.LID").string());
    }
    TempDir folder;
    support::SilentPrompt prompt;
    CTabrinoDoc doc;
    CString path;
};

int Objects(const benchmark::State &state) {
    return static_cast<int>(state.range(0));
}

// Saving over the label's own file, as Ctrl+S does: every line built, checked and written,
// the file flushed and renamed over the old one.
void SaveLabel(benchmark::State &state) {
    Label label(Objects(state));
    for (auto _ : state)
        if (!label.doc.OnSaveDocument(label.path))
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * Objects(state));
    state.counters["bytes"] = static_cast<double>(fs::file_size(label.path.ToUtf8()));
}
BENCHMARK(SaveLabel)->ArgName("objects")->Arg(core::kMaxLabelObjects)->Unit(benchmark::kMillisecond);

// Opening that file again.
void OpenLabel(benchmark::State &state) {
    Label label(Objects(state));
    label.doc.OnSaveDocument(label.path);
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state)
        if (!doc.OnOpenDocument(label.path) || doc.GetSide(0).GetSize() != Objects(state))
            state.SkipWithError("open failed");
    state.SetItemsProcessed(state.iterations() * Objects(state));
}
BENCHMARK(OpenLabel)->ArgName("objects")->Arg(core::kMaxLabelObjects)->Unit(benchmark::kMillisecond);

// A label of QR codes whose frames are not square (0.8 x 0.6 in, as a label written elsewhere
// may hold them): an open squares each frame without making its symbol, so it costs what an
// open of as many other objects costs (the symbols are made when the page shows them).
void OpenQRCodeLabel(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    std::string text = "Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
    for (int i = 0; i < Objects(state); ++i) {
        const double x = (i % 40) * 0.9, y = (i / 40) * 0.7;
        char line[160];
        std::snprintf(line, sizeof line,
                      "qrcode:%f,%f,%f,%f,QR %d,,0,QR %d,1,0,0,1,0.010417,1,2,2,2,0,0,0,3;\r\n", x, y,
                      x + 0.8, y + 0.6, i, i);
        text += line;
    }
    const CString path(folder.File("qrcodes.LID", platform::WideToUtf16Le(CString(text).str())));
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state)
        if (!doc.OnOpenDocument(path) || doc.GetSide(0).GetSize() != Objects(state))
            state.SkipWithError("open failed");
    state.SetItemsProcessed(state.iterations() * Objects(state));
}
BENCHMARK(OpenQRCodeLabel)->ArgName("objects")->Arg(core::kMaxLabelObjects)->Unit(benchmark::kMillisecond);

void UndoSnapshotOfLabel(benchmark::State &state) {
    Label label(Objects(state));
    CDiagramEntityContainer &side = label.doc.GetSide(0);
    for (auto _ : state) {
        side.PushUndo();
        state.PauseTiming();
        side.ClearUndoStack();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Objects(state));
}
BENCHMARK(UndoSnapshotOfLabel)
    ->ArgName("objects")
    ->Arg(core::kMaxLabelObjects)
    ->Unit(benchmark::kMillisecond);

// Labels under the read cap that hold far more than a label shows: one text of 500,000
// escaped line breaks (0), 300,000 one-letter texts (1), one text of 15 million characters
// (2). Reading one must cost little more than reading the file: its texts are cut and its
// objects past the bound are left out as it is read.
std::string OversizedLabel(int which) {
    auto textLine = [](double x, double y, const std::string &text) {
        char head[96];
        std::snprintf(head, sizeof head, "text:%.2f,%.2f,%.2f,%.2f,", x, y, x + 0.9, y + 0.2);
        return head + text + ",,0," + text +
               ",0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,1,2,0,0,0;";
    };
    std::string text = "Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
    if (which == 0) {
        std::string breaks;
        for (int i = 0; i < 500000; ++i)
            breaks += "\\newline";
        text += textLine(0.1, 0.1, breaks) + "\r\n";
    } else if (which == 1) {
        for (int i = 0; i < 300000; ++i)
            text += textLine((i * 37 % 250) / 96.0, (i * 23 % 350) / 96.0, "A") + "\r\n";
    } else {
        text += textLine(0.1, 0.1, std::string(15000000, 'x')) + "\r\n";
    }
    std::string bytes(2 * text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        bytes[2 * i] = text[i];
    return bytes;
}

void OpenOversizedLabel(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    const CString path(folder.File("oversized.LID", OversizedLabel(static_cast<int>(state.range(0)))));
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state)
        if (!doc.OnOpenDocument(path))
            state.SkipWithError("open failed");
    state.counters["MB"] = static_cast<double>(fs::file_size(path.ToUtf8())) / 1e6;
}
BENCHMARK(OpenOversizedLabel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Labels of long texts within every bound (235 texts of 65,536 characters, 61.6 MB; 1,000
// of 16,000, 64 MB): the open the program does before its window shows. Goal: well under a
// second, so that the window comes up within one.
void OpenLongTextLabel(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    const int count = static_cast<int>(state.range(0)), length = static_cast<int>(state.range(1));
    const CString path(folder.File("long.LID", fixtures::LongTextLabelBytes(count, length)));
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state)
        if (!doc.OnOpenDocument(path) || doc.GetSide(0).GetSize() != count ||
            doc.GetSide(0).GetAt(0)->GetData().GetLength() != length)
            state.SkipWithError("open failed");
    state.counters["MB"] = static_cast<double>(fs::file_size(path.ToUtf8())) / 1e6;
}
BENCHMARK(OpenLongTextLabel)
    ->ArgNames({"texts", "characters"})
    ->Args({235, 65536})
    ->Args({1000, 16000})
    ->Unit(benchmark::kMillisecond);

// Saving a label of 100 long texts (words of their own, each text in the title and the data
// of its object), as Ctrl+S does again and again. A save costs what its characters cost:
// 65,536 characters a text take about 4 times what 16,384 take (goal: at most 6 times). The
// first save of the label, which also takes the memory for the file's bytes from the system,
// is timed apart ("first ms").
void SaveLongTexts(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    constexpr int kTexts = 100;
    const int length = static_cast<int>(state.range(0));
    const CString path(folder.File("long.LID", fixtures::LongTextLabelBytes(kTexts, length)));
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    if (!doc.OnOpenDocument(path) || doc.GetSide(0).GetSize() != kTexts) {
        state.SkipWithError("open failed");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!doc.OnSaveDocument(path)) {
        state.SkipWithError("save failed");
        return;
    }
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["first ms"] = first.count();
    const auto bytes = fs::file_size(path.ToUtf8());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(SaveLongTexts)->ArgName("chars")->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
