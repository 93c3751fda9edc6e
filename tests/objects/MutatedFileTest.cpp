// A seeded mutation loop over object lines: each mutant is read, drawn in every mode,
// written and read again. It runs in the sanitizer build, where any overflow or bad
// access in the readers fails it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/EntityFactory.h"
#include "tests/objects/ObjectTestSupport.h"
#include "text/FieldTokenizer.h"

namespace {

std::vector<std::wstring> Seeds()
{
    std::ifstream in(TABRINO_SOURCE_DIR "/tests/objects/seeds/objects.txt");
    std::vector<std::wstring> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(CString(line).str());
    return lines;
}

// Small edits that reach the readers' edge cases: numbers at the ends of int and double,
// dropped and doubled separators, stray escapes.
std::wstring Mutate(std::wstring s, std::mt19937 &rng)
{
    static const wchar_t *const kPieces[] = {L"2147483647", L"-2147483648", L"99999999999", L"1e308", L"-1e308",
                                             L"nan",        L"inf",         L",",           L";",     L":",
                                             L"\\newline",  L"\\comma",     L"-0.5",        L"",      L"\\"};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t at = rng() % s.size();
        switch (rng() % 3) {
        case 0:
            s.erase(at, 1 + rng() % 6);
            break;
        case 1:
            s.insert(at, kPieces[rng() % std::size(kPieces)]);
            break;
        default: {
            // Replace a number field with an extreme one.
            const size_t end = s.find_first_of(L",;", at);
            s.replace(at, end == std::wstring::npos ? 0 : end - at, kPieces[rng() % 7]);
            break;
        }
        }
    }
    return s;
}

class MutatedFile : public ObjectTest {};

TEST_F(MutatedFile, EveryMutantReadsDrawsAndWritesSafely)
{
    const std::vector<std::wstring> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    std::mt19937 rng(8);
    for (int round = 0; round < 150; ++round) {
        for (const std::wstring &seed : seeds) {
            const std::wstring line = Mutate(seed, rng);
            const CFieldTokenizer tok(CString(line), L",");
            int i = 0;
            double d = 0;
            for (int k = 0; k < tok.GetCount(); ++k) {
                tok.GetField(k, i);
                tok.GetField(k, d);
            }
            std::unique_ptr<CDiagramEntity> obj(CreateEntityFromString(CString(line)));
            if (!obj)
                continue;
            for (double zoom : {1.0, 2.0}) {
                platform::RecordingDC screen;
                obj->DrawZoomed(&screen, OUTPUT_SCREEN, zoom);
                platform::RecordingDC page = PrintingDC();
                obj->DrawZoomed(&page, OUTPUT_DRIVER, zoom);
                platform::RecordingDC direct = PrintingDC();
                obj->DrawZoomed(&direct, OUTPUT_USB, zoom);
            }
            const CString written = obj->ToLine();
            std::unique_ptr<CDiagramEntity> again(CreateEntityFromString(written));
            ASSERT_NE(again, nullptr) << CString(line).ToUtf8();
            EXPECT_EQ(again->ToLine(), written) << CString(line).ToUtf8();
        }
    }
}

} // namespace
