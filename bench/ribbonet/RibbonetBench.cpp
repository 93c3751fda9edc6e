// How fast the library turns calls into command lines, what it adds to a label job written
// to a serial printer (the pseudo-terminal printer, which has no baud rate of its own)
// against the time the bytes need on a real line at 115200 baud, and how soon the program's
// windows get their turn while a command waits on a line the printer stopped reading.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "platform/Ini.h"
#include "printerlink/ribbonet/Commands.h"
#include "printerlink/ribbonet/Log.h"
#include "printerlink/ribbonet/Ribbonet.h"
#include "printerlink/ribbonet/TavrekDevice.h"
#include "printerlink/zorvek/Transport.h"

namespace {

namespace fs = std::filesystem;

// Runs the benchmarks in a private program folder (log off).
struct Home {
    Home() {
        std::string tmpl = (fs::temp_directory_path() / "rbbench.XXXXXX").string();
        path = mkdtemp(tmpl.data());
        setenv("TABRINO_HOME", path.c_str(), 1);
        ribbonet::Log::Instance().Start();
    }
    ~Home() { fs::remove_all(path); }
    std::string path;
};

Home &TheHome() {
    static Home home;
    return home;
}

void BM_FormatCommandLines(benchmark::State &state) {
    TheHome();
    namespace cmd = ribbonet::cmd;
    const ribbonet::TextArgs text{120, 340, 0, 3, 1, 1, 'N', {"Tabrino 2026-12-14 LOT 0042", 27}, {}};
    const ribbonet::BarArgs bar{50, 400, 0, 2, 2, 5, 80, 'B', {"8801234567893", 13}, {}};
    const ribbonet::BoxArgs box{10, 10, 600, 780, 3};
    const ribbonet::NumberArgs print{1};
    ribbonet::Wire wire;
    size_t bytes = 0;
    for (auto _ : state) {
        ribbonet::BuildCommand(cmd::A, text, wire, g_printDevice);
        bytes += wire.first.size();
        ribbonet::BuildCommand(cmd::B, bar, wire, g_printDevice);
        bytes += wire.first.size();
        ribbonet::BuildCommand(cmd::LB, box, wire, g_printDevice);
        bytes += wire.first.size();
        ribbonet::BuildCommand(cmd::P, print, wire, g_printDevice);
        bytes += wire.first.size();
        benchmark::DoNotOptimize(wire);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 4, benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_FormatCommandLines);

// A 1-bit 100 x 50 picture as the label objects write it.
std::string PictureFile(const std::string &folder) {
    const int stride = 16, rows = 50;
    std::string b(62, '\0');
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, 62);
    put32(14, 40);
    put32(18, 100);
    put32(22, rows);
    b[26] = 1;
    b[28] = 1;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < stride; ++k)
            b += k < 13 ? static_cast<char>(0x5A + r) : '\0';
    put32(2, static_cast<uint32_t>(b.size()));
    const std::string path = folder + "/picture.bmp";
    std::ofstream(path, std::ios::binary) << b;
    return path;
}

// CPU time of the calling thread: the library's own work, without the printer's.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// 100 labels of 10 text lines, 2 barcodes and 1 picture each, then the print line, through
// the serial or the USB exports.
struct LabelCalls {
    int (*text)(int, int, int, int, int, int, char, const char *, int);
    int (*barcode)(int, int, int, int, int, int, int, char, const char *, int);
    int (*graphic)(int, int, const char *, int);
    int (*print)(int);
};

void HundredLabels(const LabelCalls &calls, const std::string &picture) {
    for (int label = 0; label < 100; ++label) {
        for (int t = 0; t < 10; ++t)
            calls.text(20, 30 + 40 * t, 0, 3, 1, 1, 'N', "Tabrino LOT 0042 ITEM 12", 24);
        calls.barcode(40, 500, 0, 2, 2, 5, 80, 'B', "8801234567893", 13);
        calls.barcode(40, 620, 0, 8, 2, 5, 60, 'N', "TAB-0042-12", 11);
        calls.graphic(400, 40, picture.c_str(), static_cast<int>(picture.size()));
        calls.print(1);
    }
}

// The job into the pseudo-terminal printer at 115200 baud. The line itself takes
// line_s/job; cpu_of_line is the writer's CPU time over that (goal: under 1%).
void BM_LabelJobToSerialPrinter(benchmark::State &state) {
    Home &home = TheHome();
    peers::PtyPrinter printer;
    WritePrivateProfileString("ComPorts", "COM1", printer.SlavePath().c_str(), home.path + "/Inkroll.ini");
    const std::string picture = PictureFile(home.path);
    if (RB_SerialOpenOption(1, 115200, 'N', 8, 1) != 0) {
        state.SkipWithError("the pseudo-terminal printer did not open");
        return;
    }
    const LabelCalls serial{RB_A_ASCIIText, RB_B_BarCode, RB_GP_DirectGraphicPrintFile, RB_P_Print};
    size_t bytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        printer.Clear();
        state.ResumeTiming();
        const double start = ThreadSeconds();
        HundredLabels(serial, picture);
        cpu += ThreadSeconds() - start;
    }
    RB_SerialClose();
    // The printer reads on its own thread: let it take in the rest of the last job.
    printer.WaitForBytes(std::numeric_limits<size_t>::max(), std::chrono::milliseconds(300));
    bytes = printer.Raw().size();
    // Ten bit times per byte (start, 8 data, stop) at 115200 baud.
    const double lineSeconds = static_cast<double>(bytes) * 10.0 / 115200.0;
    const double cpuPerJob = cpu / static_cast<double>(state.iterations());
    state.counters["bytes/job"] = static_cast<double>(bytes);
    state.counters["line_s/job"] = lineSeconds;
    state.counters["cpu_s/job"] = cpuPerJob;
    state.counters["cpu_of_line_%"] = 100.0 * cpuPerJob / lineSeconds;
}
BENCHMARK(BM_LabelJobToSerialPrinter)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same job through the USB exports into the fake USB printer, which takes every
// transfer at once. usb_s/job is what the bytes need at full speed (19 packets of 64 bytes
// per millisecond frame); lib_of_usb is the job's time over that (goal: under 1%).
void BM_LabelJobToUsbPrinter(benchmark::State &state) {
    Home &home = TheHome();
    const std::string picture = PictureFile(home.path);
    auto fake = std::make_shared<peers::FakeUsbBackend>();
    auto &device = fake->AddDevice("TB0001");
    zorvek::InstallBackend(fake);
    if (RB_USB_Open() != 0) {
        state.SkipWithError("the fake USB printer did not open");
        zorvek::InstallBackend(nullptr);
        return;
    }
    const LabelCalls usb{RB_USB_A_ASCIIText, RB_USB_B_BarCode, RB_USB_GP_DirectGraphicPrintFile,
                         RB_USB_P_Print};
    size_t bytes = 0;
    double spent = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HundredLabels(usb, picture);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        bytes = 0;
        for (const auto &w : device.writes)
            bytes += w.size();
        device.writes.clear();
        state.ResumeTiming();
    }
    RB_USB_Close();
    zorvek::InstallBackend(nullptr);
    const double usbSeconds = static_cast<double>(bytes) / (19.0 * 64.0 * 1000.0);
    state.counters["bytes/job"] = static_cast<double>(bytes);
    state.counters["usb_s/job"] = usbSeconds;
    const double jobSeconds = spent / static_cast<double>(state.iterations());
    state.counters["lib_s/job"] = jobSeconds;
    state.counters["lib_of_usb_%"] = 100.0 * jobSeconds / usbSeconds;
}
BENCHMARK(BM_LabelJobToUsbPrinter)->Unit(benchmark::kMillisecond)->Iterations(5);

// A window event (the progress window's Cancel, a repaint) that comes while a command waits
// on a line the printer stopped reading: the program handles it in the library's next turn.
// The event arrives from another thread at a moment of its own; the turn that finds it lets
// the printer read again.
struct StalledLine {
    std::atomic<std::chrono::steady_clock::time_point::rep> eventAt{0};
    peers::PtyPrinter *printer = nullptr;
    std::vector<double> reactionsMs;
};
StalledLine g_stalled;

} // namespace

extern "C" void TabrinoRunPendingEvents(int) {
    const auto at = g_stalled.eventAt.exchange(0);
    if (at == 0)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    g_stalled.reactionsMs.push_back(static_cast<double>(now - at) * 1e-6);
    g_stalled.printer->SendXon();
}

namespace {

// reaction_ms: from the event's arrival to its handling, the mean and the slowest of the
// run (goal: the progress window's Cancel reacts within 100 ms).
void BM_EventWhileThePrinterHoldsTheLine(benchmark::State &state) {
    Home &home = TheHome();
    peers::PtyPrinter printer;
    WritePrivateProfileString("ComPorts", "COM1", printer.SlavePath().c_str(), home.path + "/Inkroll.ini");
    if (RB_SerialOpenOption(1, 115200, 'N', 8, 1) != 0) {
        state.SkipWithError("the pseudo-terminal printer did not open");
        return;
    }
    g_stalled.printer = &printer;
    g_stalled.reactionsMs.clear();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The printer stops reading: a byte it sent after its XOFF waiting at the port shows
        // the XOFF has stopped the output.
        printer.Send("\x13#");
        char mark = 0;
        if (g_printDevice.m_hComPort.AwaitInput(3000, 50, nullptr) != 1 ||
            g_printDevice.m_hComPort.Read(&mark, 1) != 1) {
            state.SkipWithError("the printer did not stop the line");
            break;
        }
        const auto delay = std::chrono::milliseconds(15 + (round++ * 7) % 40);
        std::thread event([delay] {
            std::this_thread::sleep_for(delay);
            g_stalled.eventAt = std::chrono::steady_clock::now().time_since_epoch().count();
        });
        state.ResumeTiming();
        if (RB_DirectCommand("HELD", 4) != 0)
            state.SkipWithError("the command failed");
        state.PauseTiming();
        event.join();
        state.ResumeTiming();
    }
    RB_SerialClose();
    g_stalled.printer = nullptr;
    const auto &r = g_stalled.reactionsMs;
    if (!r.empty()) {
        double sum = 0;
        for (const double ms : r)
            sum += ms;
        state.counters["reaction_ms"] = sum / static_cast<double>(r.size());
        state.counters["reaction_max_ms"] = *std::max_element(r.begin(), r.end());
    }
}
BENCHMARK(BM_EventWhileThePrinterHoldsTheLine)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
