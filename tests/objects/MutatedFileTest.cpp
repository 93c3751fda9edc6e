// Seeded mutation loops over object lines, whole .LID documents and field-code texts:
// each mutant is read, drawn or translated, and written again where it can be. They run
// in the sanitizer build, where any overflow or bad access in the readers fails them.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/PrinterOutput.h"
#include "platform/TextCodec.h"
#include "text/FieldTokenizer.h"

namespace {

// If the seed file cannot be opened, the loop reads nothing and the list comes back empty, which
// the test's first assertion catches. Blank lines are skipped, and each line goes through CString
// to reach a wide string.
std::vector<std::wstring> Seeds() {
    std::ifstream in(TABRINO_SOURCE_DIR "/tests/objects/seeds/objects.txt");
    std::vector<std::wstring> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(CString(line).str());
    return lines;
}

// Small edits that reach the readers' edge cases: numbers at the ends of int and double,
// dropped and doubled separators, stray escapes.
std::wstring Mutate(std::wstring s, std::mt19937 &rng) {
    // The first seven pieces are numbers; the replace branch draws only from them. The empty piece
    // makes an insertion that changes nothing.
    static const wchar_t *const kPieces[] = {
        L"2147483647", L"-2147483648", L"99999999999", L"1e308",   L"-1e308", L"nan", L"inf", L",",
        L";",          L":",           L"\\newline",   L"\\comma", L"-0.5",   L"",    L"\\"};
    // Between one and four edits are made. The loop stops early once erasures empty the string,
    // since at needs a size above zero.
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t at = rng() % s.size();
        switch (rng() % 3) {
        case 0:
            // erase clamps the count at the end of the string, so cutting up to 6 characters near
            // the end is allowed.
            s.erase(at, 1 + rng() % 6);
            break;
        case 1:
            s.insert(at, kPieces[rng() % std::size(kPieces)]);
            break;
        default: {
            // Replace a number field with an extreme one.
            const size_t end = s.find_first_of(L",;", at);
            // The text from at up to the next comma or semicolon is replaced. For "1,22;" with at
            // = 2, end is 4 and "22" becomes the piece. With no separator ahead, the count is 0
            // and the piece is simply inserted.
            s.replace(at, end == std::wstring::npos ? 0 : end - at, kPieces[rng() % 7]);
            break;
        }
        }
    }
    return s;
}

class MutatedFile : public ObjectTest {};

TEST_F(MutatedFile, EveryMutantReadsDrawsAndWritesSafely) {
    const std::vector<std::wstring> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    // The fixed seed gives the same mutants on every run, so a failure can be reproduced from the
    // printed line.
    std::mt19937 rng(8);
    for (int round = 0; round < 150; ++round) {
        for (const std::wstring &seed : seeds) {
            const std::wstring line = Mutate(seed, rng);
            // Each field is parsed both as int and as double, apart from any object, so the
            // tokenizer's number readers meet every mutant; the results are discarded.
            const CFieldTokenizer tok(CString(line), L",");
            int i = 0;
            double d = 0;
            for (int k = 0; k < tok.GetCount(); ++k) {
                tok.GetField(k, i);
                tok.GetField(k, d);
            }
            // A null result means the mutant was rejected as an object line, which is allowed;
            // only lines that do load must draw and write.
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
            // A mutant may be written differently from how it was read. What it writes must then
            // load again and write the same bytes.
            const CString written = obj->ToLine();
            std::unique_ptr<CDiagramEntity> again(CreateEntityFromString(written));
            ASSERT_NE(again, nullptr) << CString(line).ToUtf8();
            EXPECT_EQ(again->ToLine(), written) << CString(line).ToUtf8();
        }
    }
}

// The file is read in binary, so UTF-16 bytes and CR LF pairs arrive unchanged.
std::string ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::filesystem::path &path, const std::string &bytes) {
    // trunc makes a shorter mutant fully replace a longer earlier one at the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Seed documents written by the document itself from the seed objects: all of them,
// the text objects alone, and one with the paper line repeated so that a second side starts.
std::vector<std::string> SeedDocuments(const std::vector<std::wstring> &objects) {
    std::vector<std::string> docs;
    CTabrinoDoc all;
    CTabrinoDoc texts;
    for (const std::wstring &line : objects) {
        // Text lines are parsed a second time rather than shared, so each document gets an object
        // of its own to Add.
        if (CDiagramEntity *obj = CreateEntityFromString(CString(line)))
            all.GetSide(0).Add(obj);
        // rfind with position 0 matches only at the start, so this is a prefix test.
        if (line.rfind(L"text:", 0) == 0)
            if (CDiagramEntity *obj = CreateEntityFromString(CString(line)))
                texts.GetSide(0).Add(obj);
    }
    docs.push_back(all.StoreToBytes());
    docs.push_back(texts.StoreToBytes());
    std::wstring twoSides = platform::Utf16LeToWide(all.StoreToBytes());
    // GetSide(0).ToLine gives the paper line. Two copies of it, then the first seed object, are
    // appended after the stored text.
    const std::wstring paper = all.GetSide(0).ToLine().str() + L"\r\n";
    twoSides += paper + paper + objects.front() + L"\r\n";
    docs.push_back(platform::WideToUtf16Le(twoSides));
    return docs;
}

// The split is on CR LF only. "a\r\nb" gives {"a", "b"}, a trailing CR LF adds no empty entry, and
// a lone CR or LF stays inside its line.
std::vector<std::wstring> SplitLines(const std::wstring &text) {
    std::vector<std::wstring> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L"\r\n", pos);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Whole-file edits: lines dropped, doubled, swapped or edited as object lines, then and
// now a raw byte changed, inserted or cut, which also reaches odd lengths and lone surrogates.
std::string MutateDocument(const std::string &bytes, std::mt19937 &rng) {
    std::vector<std::wstring> lines = SplitLines(platform::Utf16LeToWide(bytes));
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits && !lines.empty(); ++e) {
        const size_t at = rng() % lines.size();
        switch (rng() % 5) {
        case 0:
            // The five cases are chosen with equal odds: drop, duplicate, swap with a random line
            // (possibly itself), blank, or edit as an object line.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 1:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
            break;
        case 2:
            std::swap(lines[at], lines[rng() % lines.size()]);
            break;
        case 3:
            lines[at].clear();
            break;
        default:
            lines[at] = Mutate(lines[at], rng);
            break;
        }
    }
    std::wstring text;
    // Every line, the last included, gets a CR LF again before the text is encoded back to
    // UTF-16LE.
    for (const std::wstring &line : lines)
        text += line + L"\r\n";
    std::string out = platform::WideToUtf16Le(text);
    // A raw byte edit follows in one round of three on average. Inserting a byte shifts every
    // later pair, and resizing to at cuts the file, which can leave an odd length.
    if (!out.empty() && rng() % 3 == 0) {
        const size_t at = rng() % out.size();
        static const char kBytes[] = {'\0', '\r', '\n', '\xff', '\xd8', '\xdc', ':', ','};
        switch (rng() % 3) {
        case 0:
            out[at] = kBytes[rng() % std::size(kBytes)];
            break;
        case 1:
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), kBytes[rng() % std::size(kBytes)]);
            break;
        default:
            out.resize(at);
            break;
        }
    }
    return out;
}

// These recording contexts are marked as printing directly, in place of the fixture's PrintingDC.
void DrawEverywhere(CDiagramEntity &obj) {
    for (double zoom : {1.0, 2.0}) {
        platform::RecordingDC screen;
        obj.DrawZoomed(&screen, OUTPUT_SCREEN, zoom);
        platform::RecordingDC page;
        page.SetPrinting(true);
        obj.DrawZoomed(&page, OUTPUT_DRIVER, zoom);
        platform::RecordingDC direct;
        direct.SetPrinting(true);
        obj.DrawZoomed(&direct, OUTPUT_USB, zoom);
    }
}

TEST_F(MutatedFile, EveryMutatedDocumentLoadsDrawsAndSavesStably) {
    const std::vector<std::string> seeds = SeedDocuments(Seeds());
    const std::filesystem::path mutant = dir / "mutant.LID";
    const std::filesystem::path first = dir / "first.LID";
    const std::filesystem::path second = dir / "second.LID";
    std::mt19937 rng(8);
    // The one document is reused across mutants, so a failed open can be checked against whatever
    // the previous good open left in it.
    CTabrinoDoc doc;
    for (int round = 0; round < 15; ++round) {
        for (const std::string &seed : seeds) {
            const std::string bytes = MutateDocument(seed, rng);
            WriteBytes(mutant, bytes);
            // Stored bytes and path are captured first; a rejected mutant must leave both exactly
            // as they were.
            const std::string before = doc.StoreToBytes();
            const CString pathBefore = doc.GetPathName();
            if (!doc.OnOpenDocument(CString(mutant.string()))) {
                EXPECT_EQ(doc.StoreToBytes(), before);
                EXPECT_EQ(doc.GetPathName(), pathBefore);
                continue;
            }
            // Sides 0 and 1 are both drawn, since a repeated paper line can start the second side.
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < doc.GetSide(side).GetSize(); ++i)
                    DrawEverywhere(*doc.GetSide(side).GetAt(i));
            // The first save may differ from the mutant. It must then reopen in a fresh document
            // and save again to identical, non-empty bytes.
            ASSERT_TRUE(doc.OnSaveDocument(CString(first.string())));
            CTabrinoDoc again;
            ASSERT_TRUE(again.OnOpenDocument(CString(first.string())));
            ASSERT_TRUE(again.OnSaveDocument(CString(second.string())));
            const std::string firstBytes = ReadBytes(first);
            ASSERT_FALSE(firstBytes.empty());
            EXPECT_EQ(ReadBytes(second), firstBytes) << CString(platform::Utf16LeToWide(bytes)).ToUtf8();
        }
        // A file that cannot be read is a failed load: the document keeps what it had.
        const std::string before = doc.StoreToBytes();
        const CString pathBefore = doc.GetPathName();
        // A path that does not exist must fail to open and, like a rejected mutant, leave the
        // document untouched.
        EXPECT_FALSE(doc.OnOpenDocument(CString((dir / "missing.LID").string())));
        EXPECT_EQ(doc.StoreToBytes(), before);
        EXPECT_EQ(doc.GetPathName(), pathBefore);
    }
}

// Field-code text edits: codes cut, doubled and run together, with their parts replaced
// by edge characters. Inputs carry no line breaks or NUL, as the objects hand them over,
// so none may appear in what goes to the printer.
std::string MutateFieldText(std::string s, std::mt19937 &rng) {
    // These pieces are mixed into the texts; the replace branch here is a copy of the string's own
    // prefix, not a pick from this list.
    static const char *const kPieces[] = {"^",   "^D",  "^T", "^C", "^V",           "+",  "!",  "\x7f", "99",
                                          "^D9", "^C0", "+0", "-",  "\xea\xb0\x80", "00", "^^", "abc"};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // at may equal the size, so an insertion can append. For an empty string it is 0.
        const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 3) {
        case 0:
            // When at equals the size, there is nothing to erase.
            if (!s.empty() && at < s.size())
                s.erase(at, 1 + rng() % 3);
            break;
        case 1:
            s.insert(at, kPieces[rng() % std::size(kPieces)]);
            break;
        default:
            // The prefix before at is inserted at at. For "^D0" with at = 2, this gives "^D^D0",
            // which runs codes together.
            s.insert(at, s.substr(0, at));
            break;
        }
    }
    return s;
}

bool HasBreakOrNul(const std::string &line) {
    // The explicit length 3 makes the NUL part of the search set; a plain C string would end at
    // the NUL.
    return line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

TEST_F(MutatedFile, EveryMutatedFieldCodeTextTranslatesToSingleLines) {
    static const char *const kSeeds[] = {"^D0",           "^T1",
                                         "^C0100+01",     "^V01abc\x7f",
                                         "Lot ^C0100+1!", "Made ^D2 at ^T0",
                                         "^V0105+5x",     "\xed\x95\x9c ^D1"};
    // A fixed time makes the expansion independent of the clock. Fields left unset stay zero.
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 14;
    now.tm_hour = 14;
    std::mt19937 rng(8);
    for (int round = 0; round < 150; ++round) {
        for (const char *seed : kSeeds) {
            const std::string text = MutateFieldText(seed, rng);
            for (objects::CounterStep step :
                 {objects::CounterStep::UpToBang, objects::CounterStep::TwoChars}) {
                const objects::CommandLines lines =
                    objects::TranslateFieldCodes("A1,2,0,3,1,1,N,", text, step);
                for (const std::string &definition : lines.definitions)
                    EXPECT_FALSE(HasBreakOrNul(definition)) << text;
                EXPECT_FALSE(HasBreakOrNul(lines.command)) << text;
            }
            for (objects::DisplayStyle style : {objects::DisplayStyle::Text, objects::DisplayStyle::Symbol})
                objects::ExpandFieldCodes(CString(text), now, style);
        }
    }
}

} // namespace
