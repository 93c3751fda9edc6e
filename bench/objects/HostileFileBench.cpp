// Hostile files at the cost of good ones: opening a label of 131,000 lines that no type
// accepts against one of as many text objects, and forty picture objects naming one
// 8192 x 8192 picture, decoded once and held once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramText.h"
#include "objects/LabelObjects.h"
#include "objects/Utility.h"
#include "platform/SharedPictures.h"
#include "platform/TextCodec.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/SilentPrompt.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 131000;

// The lines of each kind of file, as many of each.
enum Kind { TextLines, JunkLines, BrokenLinesOfKnownTypes };

std::wstring Lines(Kind kind) {
    std::wstring text = L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
    CDiagramText sample;
    sample.SetRect(CRect(10, 10, 200, 40));
    sample.SetData(L"Label text 123");
    const std::wstring textLine = sample.ToLine().str();
    std::mt19937 random(21);
    std::uniform_int_distribution<int> printable(0x21, 0x7E);
    const wchar_t *const keywords[] = {L"barcode", L"qrcode", L"picture", L"text", L"line", L"rect"};
    for (int i = 0; i < kLines; ++i) {
        std::wstring line;
        switch (kind) {
        case TextLines:
            line = textLine;
            break;
        case JunkLines:
            // Printable bytes of a text line's length, never a line end or a colon-led keyword.
            for (size_t k = 0; k < textLine.size(); ++k)
                line += static_cast<wchar_t>(printable(random));
            break;
        case BrokenLinesOfKnownTypes:
            line = std::wstring(keywords[i % 6]) + L":" + std::wstring(textLine.size() - 8, L'x');
            break;
        }
        text += line + L"\r\n";
    }
    return text;
}

void OpenLabel(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    const Kind kind = static_cast<Kind>(state.range(0));
    const CString path((fs::path(folder.Path()) / "bench.LID").string());
    const std::string bytes = platform::WideToUtf16Le(Lines(kind));
    FILE *f = std::fopen(path.ToUtf8().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state) {
        if (!doc.OnOpenDocument(path) || doc.GetSide(0).GetSize() != (kind == TextLines ? kLines : 0))
            state.SkipWithError("the label did not open as expected");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.SetLabel(kind == TextLines   ? "text lines"
                   : kind == JunkLines ? "junk lines"
                                       : "broken lines of known types");
}
BENCHMARK(OpenLabel)
    ->Arg(TextLines)
    ->Arg(JunkLines)
    ->Arg(BrokenLinesOfKnownTypes)
    ->Unit(benchmark::kMillisecond);

// Forty picture objects read from their lines, all naming one 8192 x 8192 PNG, half of them
// turned a quarter: one decode and one turn, 2 x 192 MB held, whatever the count.
void FortyObjectsOfOneLargePicture(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    const std::string png = (fs::path(folder.Path()) / "large.png").string();
    if (!fixtures::WritePng(png, 8192, 8192, [](int x, int y) {
            return fixtures::Pixel{((x / 64) ^ (y / 64)) & 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        })) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    CString escaped(png.c_str());
    EscapeText(escaped);
    const int decodesBefore = platform::PictureDecodeCount();
    size_t held = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CDiagramEntity>> pictures;
        for (int i = 0; i < 40; ++i) {
            CString line;
            line.Format(L"picture:0.1,0.1,2.1,2.1,,,0,%s,0,0,0,0,0.01,%d,0;", escaped.c_str(), i % 2);
            pictures.emplace_back(CreateEntityFromString(line));
            if (!pictures.back() || !static_cast<CDiagramPicture *>(pictures.back().get())->IsBitmapReady())
                state.SkipWithError("a picture did not load");
        }
        held = platform::PictureBytesInUse();
    }
    state.counters["decodes_per_iteration"] =
        double(platform::PictureDecodeCount() - decodesBefore) / double(state.iterations());
    state.counters["MB_held"] = double(held) / (1 << 20);
}
BENCHMARK(FortyObjectsOfOneLargePicture)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
