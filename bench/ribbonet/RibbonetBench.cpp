// How fast the library turns calls into command lines, and what it adds to a label job
// written to a serial printer (the pseudo-terminal printer, which has no baud rate of its
// own) against the time the bytes need on a real line at 115200 baud.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "peers/PtyPrinter.h"
#include "platform/Ini.h"
#include "printerlink/ribbonet/Commands.h"
#include "printerlink/ribbonet/Log.h"
#include "printerlink/ribbonet/Ribbonet.h"
#include "printerlink/ribbonet/TavrekDevice.h"

namespace {

namespace fs = std::filesystem;

// Runs the benchmarks in a private program folder (log off).
struct Home {
    Home()
    {
        std::string tmpl = (fs::temp_directory_path() / "rbbench.XXXXXX").string();
        path = mkdtemp(tmpl.data());
        setenv("TABRINO_HOME", path.c_str(), 1);
        ribbonet::Log::Instance().Start();
    }
    ~Home() { fs::remove_all(path); }
    std::string path;
};

Home &TheHome()
{
    static Home home;
    return home;
}

void BM_FormatCommandLines(benchmark::State &state)
{
    TheHome();
    using ribbonet::Args;
    using ribbonet::Cmd;
    Args text;
    text.n[0] = 120; text.n[1] = 340; text.n[2] = 0; text.n[3] = 3; text.n[4] = 1; text.n[5] = 1;
    text.c[0] = 'N';
    text.data = "Tabrino 2026-12-14 LOT 0042";
    text.dataLen = 27;
    Args bar;
    bar.n[0] = 50; bar.n[1] = 400; bar.n[2] = 0; bar.n[3] = 2; bar.n[4] = 2; bar.n[5] = 5; bar.n[6] = 80;
    bar.c[0] = 'B';
    bar.data = "8801234567893";
    bar.dataLen = 13;
    Args box;
    box.n[0] = 10; box.n[1] = 10; box.n[2] = 600; box.n[3] = 780; box.n[4] = 3;
    Args print;
    print.n[0] = 1;
    ribbonet::Wire wire;
    size_t bytes = 0;
    for (auto _ : state) {
        ribbonet::BuildCommand(Cmd::A, text, wire, g_printDevice);
        bytes += wire.first.size();
        ribbonet::BuildCommand(Cmd::B, bar, wire, g_printDevice);
        bytes += wire.first.size();
        ribbonet::BuildCommand(Cmd::LB, box, wire, g_printDevice);
        bytes += wire.first.size();
        ribbonet::BuildCommand(Cmd::P, print, wire, g_printDevice);
        bytes += wire.first.size();
        benchmark::DoNotOptimize(wire);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4, benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_FormatCommandLines);

// A 1-bit 100 x 50 picture as the label objects write it.
std::string PictureFile(const std::string &folder)
{
    const int stride = 16, rows = 50;
    std::string b(62, '\0');
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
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
        for (int k = 0; k < stride; ++k) b += k < 13 ? static_cast<char>(0x5A + r) : '\0';
    put32(2, static_cast<uint32_t>(b.size()));
    const std::string path = folder + "/picture.bmp";
    std::ofstream(path, std::ios::binary) << b;
    return path;
}

// 100 labels of 10 text lines, 2 barcodes and 1 picture each, then the print line.
void BM_LabelJobToSerialPrinter(benchmark::State &state)
{
    Home &home = TheHome();
    peers::PtyPrinter printer;
    WritePrivateProfileString("ComPorts", "COM1", printer.SlavePath().c_str(), home.path + "/Inkroll.ini");
    const std::string picture = PictureFile(home.path);
    if (RB_SerialOpenOption(1, 115200, 'N', 8, 1) != 0) {
        state.SkipWithError("the pseudo-terminal printer did not open");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        printer.Clear();
        for (int label = 0; label < 100; ++label) {
            for (int t = 0; t < 10; ++t) RB_A_ASCIIText(20, 30 + 40 * t, 0, 3, 1, 1, 'N', "Tabrino LOT 0042 ITEM 12", 24);
            RB_B_BarCode(40, 500, 0, 2, 2, 5, 80, 'B', "8801234567893", 13);
            RB_B_BarCode(40, 620, 0, 8, 2, 5, 60, 'N', "TAB-0042-12", 11);
            RB_GP_DirectGraphicPrintFile(400, 40, picture.c_str(), static_cast<int>(picture.size()));
            RB_P_Print(1);
        }
        state.PauseTiming();
        bytes = printer.Raw().size();
        state.ResumeTiming();
    }
    RB_SerialClose();
    // Ten bit times per byte (start, 8 data, stop) at 115200 baud.
    const double lineSeconds = static_cast<double>(bytes) * 10.0 / 115200.0;
    state.counters["bytes/job"] = static_cast<double>(bytes);
    state.counters["line_s/job"] = lineSeconds;
    state.counters["jobs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LabelJobToSerialPrinter)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
