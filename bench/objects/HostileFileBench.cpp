// Hostile files at the cost of good ones: opening a label of 131,000 lines that no type
// accepts against one of as many text lines (of which a label keeps 2,000 as objects and
// counts the rest), forty picture objects naming one
// 8192 x 8192 picture, decoded once and held once, and the peak memory of a label naming
// progressive CMYK JPEGs of under a kilobyte that claim 8192 x 8192 pixels, or 24-bit BMPs
// of 8192 x 8192 pixels (201 MB a file), and opening a label beside a folder full of names of
// copies that killed saves would leave.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "NullPrinter.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramText.h"
#include "objects/LabelObjects.h"
#include "objects/Utility.h"
#include "platform/SharedPictures.h"
#include "platform/TempFolder.h"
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

// The large inputs (131,000 lines, 8192 x 8192 pictures) take long to build, so each is
// written once for the program and shared by every run of the cases that read it; their
// folder goes when the program ends.
const TempDir &LargeFiles() {
    static const TempDir folder("tabrino-bench-large");
    return folder;
}

// The label file of each kind of lines.
CString LabelOf(Kind kind) {
    static std::map<Kind, CString> written;
    if (const auto it = written.find(kind); it != written.end())
        return it->second;
    const std::string path =
        (fs::path(LargeFiles().Path()) / ("lines" + std::to_string(kind) + ".LID")).string();
    const std::string bytes = platform::WideToUtf16Le(Lines(kind));
    FILE *f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0)
        return CString();
    return ok ? (written[kind] = CString(path)) : CString();
}

void OpenLabel(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    const Kind kind = static_cast<Kind>(state.range(0));
    const CString path = LabelOf(kind);
    support::SilentPrompt prompt;
    CTabrinoDoc doc(&prompt);
    // A label brings in no more objects than its bound: the text lines past it are read no
    // further than to count them.
    const int objects = kind == TextLines ? std::min(kLines, core::kMaxLabelObjects) : 0;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(path) || doc.GetSide(0).GetSize() != objects) {
            state.SkipWithError("the label did not open as expected");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["objects"] = objects;
    state.SetLabel(kind == TextLines   ? "text lines, as many objects as a label keeps"
                   : kind == JunkLines ? "junk lines"
                                       : "broken lines of known types");
}
BENCHMARK(OpenLabel)
    ->Arg(TextLines)
    ->Arg(JunkLines)
    ->Arg(BrokenLinesOfKnownTypes)
    ->Unit(benchmark::kMillisecond);

// A label beside a folder full of names that look like copies killed saves of it left (of
// the user's own, of ended processes), as many as a script can put there: the open looks
// through as many entries as its bound, names five copies and counts the others, whatever
// the count. The names are made once for the program; the label itself is small.
void OpenBesideManyCopyNames(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    const int names = static_cast<int>(state.range(0));
    const fs::path folder = fs::path(LargeFiles().Path()) / ("copies" + std::to_string(names));
    const CString path((folder / "label.LID").string());
    static std::map<int, bool> made;
    if (!made[names]) {
        fs::create_directory(folder);
        CTabrinoDoc writer;
        auto *text = new CDiagramText;
        text->SetRect(CRect(10, 10, 200, 40));
        writer.GetSide(0).Add(text);
        const pid_t gone = ::fork();
        if (gone == 0)
            std::_Exit(0);
        ::waitpid(gone, nullptr, 0);
        char name[64];
        bool ok = writer.OnSaveDocument(path);
        for (int n = 0; ok && n < names; ++n) {
            std::snprintf(name, sizeof name, "label.LID.%d-%016x.orig", static_cast<int>(gone), n);
            FILE *f = std::fopen((folder / name).c_str(), "wb");
            ok = f && std::fclose(f) == 0;
        }
        if (!ok) {
            state.SkipWithError("cannot write the folder");
            return;
        }
        made[names] = true;
    }
    struct Told : support::SilentPrompt {
        CString message;
        void ShowMessage(const CString &text) override { message = text; }
    } prompt;
    CTabrinoDoc doc(&prompt);
    for (auto _ : state) {
        prompt.message.Empty();
        if (!doc.OnOpenDocument(path) || prompt.message.Find(L"… 외 ") < 0) {
            state.SkipWithError("the open did not name a few copies and count the rest");
            break;
        }
    }
    int lines = 1;
    for (int i = 0; i < prompt.message.GetLength(); ++i)
        lines += prompt.message[i] == L'\n';
    state.counters["names_in_folder"] = names;
    state.counters["message_lines"] = lines;
}
// 150,000 names pass the 10,000 names of copies and the 100,000 entries an open looks through.
BENCHMARK(OpenBesideManyCopyNames)->Arg(2001)->Arg(150000)->Unit(benchmark::kMillisecond);

// The pictures' squares are 64 pixels wide.
const std::string &LargeBmp() {
    static const std::string path = [] {
        const std::string file = (fs::path(LargeFiles().Path()) / "large0.bmp").string();
        return fixtures::WriteCheckerBmp24(file, 8192, 64) ? file : std::string();
    }();
    return path;
}

const std::string &LargePng() {
    static const std::string path = [] {
        const std::string file = (fs::path(LargeFiles().Path()) / "large.png").string();
        return fixtures::WriteCheckerPng(file, 8192, 64) ? file : std::string();
    }();
    return path;
}

// Forty picture objects read from their lines, all naming one 8192 x 8192 PNG, half of them
// turned a quarter: one decode and one turn, 2 x 192 MB held, whatever the count.
void FortyObjectsOfOneLargePicture(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    const std::string &png = LargePng();
    if (png.empty()) {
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
// An iteration takes seconds: a full run does one or more as --benchmark_min_time asks.
BENCHMARK(FortyObjectsOfOneLargePicture)->Unit(benchmark::kMillisecond);

// A label of picture objects, one for each file: opened and painted at zoom 2 in a child process
// of its own, whose peak resident memory is the figure (a few MB before the label opens). The
// editor must stay under 600 MB: a picture is refused, or decoded within the 512 MB budget for
// pictures, which counts the file's bytes as long as they are held.
void MeasureLabelOfPictures(benchmark::State &state, const TempDir &folder,
                            const std::vector<std::string> &files) {
    std::wstring text = L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
    for (const std::string &file : files) {
        CString escaped(file.c_str());
        EscapeText(escaped);
        CString line;
        line.Format(L"picture:0.1,0.1,2.1,2.1,,,0,%s,0,0,0,0,0.01,0,0;", escaped.c_str());
        text += line.str() + L"\r\n";
    }
    const CString path((fs::path(folder.Path()) / "pictures.LID").string());
    const std::string bytes = platform::WideToUtf16Le(text);
    FILE *f = std::fopen(path.ToUtf8().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    long peakKb = 0;
    int loaded = 0;
    for (auto _ : state) {
        // The child starts with what this process holds: what earlier cases freed goes back
        // to the system first, so that the figure is the label's.
        ::malloc_trim(0);
        const pid_t child = ::fork();
        if (child == 0) {
            // The child leaves by _Exit, past the exit handlers: its temporary folder goes first.
            auto leave = [](int status) {
                platform::RemoveTempFolder();
                std::_Exit(status);
            };
            support::SilentPrompt prompt;
            CTabrinoDoc doc(&prompt);
            if (!doc.OnOpenDocument(path))
                leave(100);
            int shown = 0;
            NullDC dc;
            for (int i = 0; i < doc.GetSide(0).GetSize(); ++i) {
                auto *picture = static_cast<CDiagramPicture *>(doc.GetSide(0).GetAt(i));
                picture->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
                shown += picture->IsBitmapReady() ? 1 : 0;
            }
            leave(shown);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) == 100) {
            state.SkipWithError("the child did not open the label");
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
        loaded = WEXITSTATUS(status);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(files.front()));
    state.counters["pictures_shown"] = loaded;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    if (peakKb >= 600 * 1024) {
        static std::string why;
        why = "peak " + std::to_string(peakKb / 1024) + " MB: the label's pictures took 600 MB or more";
        state.SkipWithError(why.c_str());
    }
}

// One or two progressive CMYK JPEGs of under a kilobyte, each claiming 8192 x 8192 pixels
// (or 4096 x 4096, which fits and is decoded).
void LabelNamingHostileJpegs(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    const int files = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        paths.push_back((fs::path(folder.Path()) / ("claim" + std::to_string(i) + ".jpg")).string());
        if (!fixtures::WriteProgressiveCmykJpegClaiming(paths.back(), side, side)) {
            state.SkipWithError("cannot write the picture");
            return;
        }
    }
    MeasureLabelOfPictures(state, folder, paths);
}
BENCHMARK(LabelNamingHostileJpegs)
    ->Args({1, 8192})
    ->Args({2, 8192})
    ->Args({1, 4096})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One or two honest 24-bit BMPs of 8192 x 8192 pixels, 201 MB a file: the file's bytes and
// the pixels decoded from them are both held while a picture loads. The second file is a link
// to the first under another name: the program reads and decodes each name of its own.
void LabelNamingLargeBmps(benchmark::State &state) {
    objects::RegisterLabelObjectTypes();
    g_screenDpi = 96;
    TempDir folder;
    const int files = static_cast<int>(state.range(0));
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        paths.push_back((fs::path(folder.Path()) / ("large" + std::to_string(i) + ".bmp")).string());
        std::error_code ec;
        if (LargeBmp().empty() || (fs::create_hard_link(LargeBmp(), paths.back(), ec), ec)) {
            state.SkipWithError("cannot write the picture");
            return;
        }
    }
    MeasureLabelOfPictures(state, folder, paths);
}
BENCHMARK(LabelNamingLargeBmps)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
