// Saving and loading a label of as many objects as a label may hold, and the undo snapshot
// the editor takes before every change.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "tests/support/SilentPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEntity.h"

namespace fs = std::filesystem;

namespace {

// Adds count TestEntity objects to the side on a grid of 100 columns, 7 apart, and rows 5 apart.
// For example, i = 250 lands at x = 350, y = 10 with a 40 by 20 rectangle. Groups cycle through 0
// to 6. The title and payload carry commas, a colon, a bar, a hash, a semicolon and Korean text,
// so the saved file contains separators and non-ASCII characters.
void Fill(CDiagramEntityContainer &side, int count) {
    for (int i = 0; i < count; ++i) {
        auto *obj = new TestEntity;
        const double x = (i % 100) * 7.0, y = (i / 100) * 5.0;
        obj->SetRect(x, y, x + 40, y + 20);
        obj->SetTitle(L"제목, title: 1");
        obj->SetGroup(i % 7);
        obj->payload = L"payload|#;,한글";
        side.Add(obj);
    }
}

// Saves the same filled document to one file in a temporary folder on each iteration, overwriting
// it, and a failed save ends the run with an error. Items processed are iterations times objects.
// The bytes counter reports the size of the last file written.
void BM_SaveLabel(benchmark::State &state) {
    TempDir folder;
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    Fill(doc.GetSide(0), static_cast<int>(state.range(0)));
    const fs::path file = fs::path(folder.Path()) / "bench.LID";
    const CString path(file.string());
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::error_code error;
    state.counters["bytes"] = static_cast<double>(fs::file_size(file, error));
}
// The most objects a label holds: a larger one is neither opened whole nor saved.
BENCHMARK(BM_SaveLabel)->Arg(core::kMaxLabelObjects)->Unit(benchmark::kMillisecond);

void BM_LoadLabel(benchmark::State &state) {
    // Registers the "test" type with TestEntity's line reader before the file is written and
    // opened. Every way out of this function, including the failed save, unregisters it again with
    // nullptr.
    RegisterEntityType(L"test", &TestEntity::CreateFromLine);
    TempDir folder;
    support::SilentPrompt prompt;
    const CString path((fs::path(folder.Path()) / "bench.LID").string());
    {
        CTabrinoDoc source(&prompt);
        Fill(source.GetSide(0), static_cast<int>(state.range(0)));
        if (!source.OnSaveDocument(path)) {
            state.SkipWithError("the label to load was not saved");
            RegisterEntityType(L"test", nullptr);
            return;
        }
    }
    CTabrinoDoc doc(&prompt);
    for (auto _ : state) {
        // Each iteration reopens the same file into one document and checks that side 0 holds
        // exactly range(0) objects. A load that drops objects, or keeps the previous load's, stops
        // the run.
        if (!doc.OnOpenDocument(path) || doc.GetSide(0).GetSize() != state.range(0)) {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    RegisterEntityType(L"test", nullptr);
}
BENCHMARK(BM_LoadLabel)->Arg(core::kMaxLabelObjects)->Unit(benchmark::kMillisecond);

// Times only PushUndo on a side of 1000 objects. Clearing the undo stack is paused out of the
// timing, so each iteration snapshots into an empty stack instead of a growing one.
void BM_UndoSnapshot(benchmark::State &state) {
    CDiagramEntityContainer side;
    Fill(side, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        side.PushUndo();
        state.PauseTiming();
        side.ClearUndoStack();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UndoSnapshot)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
