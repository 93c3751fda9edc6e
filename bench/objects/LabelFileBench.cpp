// A large label of every object type: saving it, opening it again, and the undo snapshot
// the editor takes of it. Every object's own fields go through its line writer, its line
// reader and its copy.
#include <benchmark/benchmark.h>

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

constexpr int kObjects = 12000;

struct Label {
    Label() : doc(&prompt) {
        objects::RegisterLabelObjectTypes();
        g_screenDpi = 96;
        const std::string picture = (fs::path(folder.Path()) / "logo.png").string();
        fixtures::WritePng(picture, 8, 8, [](int x, int y) {
            return fixtures::Pixel{(x ^ y) & 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        });
        Fill(doc.GetSide(0), kObjects, picture);
        path = CString((fs::path(folder.Path()) / "large.LID").string());
    }
    TempDir folder;
    support::SilentPrompt prompt;
    CTabrinoDoc doc;
    CString path;
};

void SaveLargeLabel(benchmark::State &state) {
    Label label;
    for (auto _ : state)
        if (!label.doc.OnSaveDocument(label.path))
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["bytes"] = static_cast<double>(fs::file_size(label.path.ToUtf8()));
}
BENCHMARK(SaveLargeLabel)->Unit(benchmark::kMillisecond);

void OpenLargeLabel(benchmark::State &state) {
    Label label;
    label.doc.OnSaveDocument(label.path);
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state)
        if (!doc.OnOpenDocument(label.path) || doc.GetSide(0).GetSize() != kObjects)
            state.SkipWithError("open failed");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(OpenLargeLabel)->Unit(benchmark::kMillisecond);

void UndoSnapshotOfLargeLabel(benchmark::State &state) {
    Label label;
    CDiagramEntityContainer &side = label.doc.GetSide(0);
    for (auto _ : state) {
        side.PushUndo();
        state.PauseTiming();
        side.ClearUndoStack();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(UndoSnapshotOfLargeLabel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
