// What the undo history costs in memory: 1,000 arrow-key nudges of one object, or of all of
// them, on a label of 2,000 objects, and 1,000 Ctrl+C with nothing selected on a label of
// 200, all as key presses in the editing window. Each run reports the growth of the
// process's resident memory over the keys (each run in a child process of its own), the
// bytes the history counts and the steps it still holds (its budget is 256 MB a side).
// UndoStep times one Ctrl+Z on a label of 2,000 objects of which one text holds 65,536
// characters (a held Ctrl+Z repeats it many times a second): goal under 20 ms a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "core/DiagramEntityContainer.h"
#include "core/TabrinoEditor.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "objects/LabelObjects.h"
#include "objects/Utility.h"

namespace {

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A label of texts, barcodes, boxes and lines in a grid, as a busy sheet of labels has them.
void Fill(CDiagramEntityContainer &side, int count) {
    for (int i = 0; i < count; ++i) {
        CDiagramEntity *obj = nullptr;
        switch (i % 4) {
        case 0:
        case 1: {
            auto *text = new CDiagramText;
            text->SetData(L"상품명 Label text " + CString(std::to_wstring(i).c_str()));
            obj = text;
            break;
        }
        case 2: {
            auto *barcode = new CDiagramBarcode;
            barcode->SetData(CString(std::to_wstring(100000 + i).c_str()));
            obj = barcode;
            break;
        }
        default:
            obj = i % 8 == 3 ? static_cast<CDiagramEntity *>(new CDiagramRect) : new CDiagramLine;
            break;
        }
        const double x = (i % 50) * 12.0, y = (i / 50) * 10.0;
        obj->SetRect(x, y, x + 40, y + 8);
        side.Add(obj);
    }
}

struct Label {
    explicit Label(int objects) {
        objects::RegisterLabelObjectTypes();
        g_screenDpi = 96;
        platform::SetWindowPeerFactory(
            [](CWnd &, CWnd *, DWORD, const CRect &, UINT) { return std::make_unique<IWindowPeer>(); });
        sides[0].SetPaperSize(CSize(620, 420));
        editor.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, sides);
        Fill(sides[0], objects);
    }
    ~Label() { platform::SetWindowPeerFactory(nullptr); }
    void Key(UINT vk, bool ctrl = false) {
        platform::SetKeyDown(VK_CONTROL, ctrl);
        editor.SendMessage(WM_KEYDOWN, vk, 1);
        platform::ResetKeyState();
    }
    CDiagramEntityContainer sides[2];
    CTabrinoEditor editor;
};

enum Work { NudgeOne, NudgeAll, CopyNothing };

struct Figures {
    double grownMb = 0;
    double historyMb = 0;
    double steps = 0;
    double seconds = 0;
};

// The keys on a fresh label in a child process of its own, so that no memory freed by an
// earlier run is reused and hidden from the growth.
Figures RunInChild(Work work, int objects) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        Label label(objects);
        CDiagramEntityContainer &side = label.sides[0];
        if (work == NudgeOne)
            side.GetAt(objects / 2)->Select(TRUE);
        else if (work == NudgeAll)
            side.SelectAll();
        Figures f;
        const double before = ResidentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            if (work == CopyNothing)
                label.Key('C', true);
            else
                label.Key(i % 2 ? VK_LEFT : VK_RIGHT);
        }
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.grownMb = ResidentMegabytes() - before;
        f.historyMb = double(side.GetUndoBytes()) / (1 << 20);
        f.steps = side.GetUndoCount();
        const bool sent = ::write(pipe[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        std::_Exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    Figures f;
    const bool read = child > 0 && ::read(pipe[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(pipe[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return read ? f : Figures{};
}

void UndoMemory(benchmark::State &state) {
    const Work work = static_cast<Work>(state.range(0));
    const int objects = static_cast<int>(state.range(1));
    Figures f;
    for (auto _ : state) {
        f = RunInChild(work, objects);
        if (f.seconds == 0) {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["RSS_growth_MB"] = f.grownMb;
    state.counters["history_MB"] = f.historyMb;
    state.counters["steps_held"] = f.steps;
    state.SetLabel(work == NudgeOne   ? "1,000 nudges of one object"
                   : work == NudgeAll ? "1,000 nudges of every object"
                                      : "1,000 Ctrl+C with nothing selected");
}
BENCHMARK(UndoMemory)
    ->Args({NudgeOne, 2000})
    ->Args({NudgeAll, 2000})
    ->Args({CopyNothing, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// One Ctrl+Z on a label of 2,000 objects with one text of 65,536 characters, after nudges of
// one object gave the history its steps.
void UndoStep(benchmark::State &state) {
    Label label(2000);
    CDiagramEntityContainer &side = label.sides[0];
    auto *text = static_cast<CDiagramText *>(side.GetAt(0));
    std::wstring words;
    for (int i = 0; words.size() < 65536; ++i)
        words += std::wstring(64, static_cast<wchar_t>(L'a' + i % 26)) + L" ";
    words.resize(65536);
    text->SetData(CString(words.c_str()));
    text->SetTitle(CString(words.c_str()));
    side.GetAt(1000)->Select(TRUE);
    for (auto _ : state) {
        state.PauseTiming();
        if (side.GetUndoCount() == 0)
            for (int i = 0; i < 200; ++i)
                label.Key(i % 2 ? VK_LEFT : VK_RIGHT);
        state.ResumeTiming();
        label.Key('Z', true);
    }
    // Each undo puts new objects in the list: the long text is looked up afresh.
    if (side.GetSize() != 2000 || side.GetAt(0)->GetTitle().GetLength() != 65536)
        state.SkipWithError("the undo did not bring the label back");
}
BENCHMARK(UndoStep)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
