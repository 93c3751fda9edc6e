// A label file that was cut short, holds what no number is, or holds more than a label can
// show opens with what it holds, and the user is told, once, how much of it is damaged or
// left out before a save could write only that back. A label the program would not read
// again is never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "RecordingQREncoder.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "platform/TextCodec.h"
#include "tests/support/RecordingDC.h"
#include "text/Escapes.h"

namespace {

struct MessagePrompt : CDocumentPrompt {
    std::vector<CString> messages;
    void ShowMessage(const CString &text) override { messages.push_back(text); }
    int AskYesNoCancel(const CString &) override { return IDNO; }
    BOOL AskSavePath(const CString &, CString &) override { return FALSE; }
};

const std::wstring kHead = L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
// A new text object as the program writes it, and a rectangle.
const std::wstring kText = L"text:0.500000,0.250000,1.500000,0.500000,Label Text Data,,0,Label Text Data,"
                           L"0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,1,2,0,0,0;";
const std::wstring kRect = L"rect:0.500000,0.250000,1.500000,1.250000,,,0,0.010417,0,16777215,0,0,0;";

class DamagedLabel : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        doc.SetPrompt(&prompt);
    }

    // Writes the file's bytes and opens it.
    bool Open(const std::string &bytes) {
        const std::filesystem::path path = dir / "label.LID";
        std::ofstream(path, std::ios::binary) << bytes;
        return doc.OnOpenDocument(CString(path.string())) != FALSE;
    }
    bool Open(const std::wstring &text) { return Open(platform::WideToUtf16Le(text)); }

    CDiagramEntity *Object(int index) { return doc.GetSide(0).GetAt(index); }
    CString LastMessage() const { return prompt.messages.empty() ? CString() : prompt.messages.back(); }

    MessagePrompt prompt;
    CTabrinoDoc doc;
};

bool NamesDamagedPlaces(const CString &message, int count) {
    return message.Find(FormatString(L"손상된 곳 %d군데", count)) >= 0 &&
           message.Find(L"저장하면 화면에 보이는 내용만 저장됩니다.") >= 0;
}

// A file copied half-way: the last line ends 40 characters early, inside the text's tail. The
// text still loads as its line reads (the fields that are gone read as 0, so it has lost its
// printer font), and the user hears of the one damaged place.
TEST_F(DamagedLabel, ACutFileNamesTheCutLine) {
    const std::string whole = platform::WideToUtf16Le(kHead + kRect + L"\r\n" + kText + L"\r\n");
    ASSERT_TRUE(Open(whole.substr(0, whole.size() - 2 * 40)));
    ASSERT_EQ(doc.GetSide(0).GetSize(), 2);
    auto *text = dynamic_cast<CDiagramText *>(Object(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData(), CString(L"Label Text Data"));
    EXPECT_EQ(text->GetPrinterFont(), 0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(NamesDamagedPlaces(LastMessage(), 1)) << LastMessage().ToUtf8();
    EXPECT_EQ(LastMessage().Find(L"줄을 읽지 못해"), -1) << "no line was left out";
}

struct FaultCase {
    const char *name;
    std::wstring lines; // after the paper line
    int damaged;        // places the message names; 0: no message
    std::function<void(CDiagramEntityContainer &)> check;
};

void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << c.name;
}

class DamagedFields : public DamagedLabel, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DamagedFields, LoadAsReadAndAreCounted) {
    ASSERT_TRUE(Open(kHead + GetParam().lines));
    GetParam().check(doc.GetSide(0));
    if (GetParam().damaged == 0) {
        EXPECT_TRUE(prompt.messages.empty()) << LastMessage().ToUtf8();
    } else {
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(NamesDamagedPlaces(LastMessage(), GetParam().damaged)) << LastMessage().ToUtf8();
    }
}

std::wstring Repeat(const std::wstring &piece, int times) {
    std::wstring s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFields,
    ::testing::Values(
        FaultCase{"letters_inside_a_coordinate",
                  L"rect:0.5x00000,0.250000,1.500000,1.250000,,,0,0.010417,0,16777215,0,0,0;\r\n", 1,
                  [](CDiagramEntityContainer &side) {
                      ASSERT_EQ(side.GetSize(), 1);
                      EXPECT_EQ(side.GetAt(0)->GetRect(), CRect(48, 24, 144, 120)); // read as 0.5
                  }},
        FaultCase{"letters_in_a_colour_and_the_group_of_two_lines",
                  L"rect:0.5,0.25,1.5,1.25,,,7x,0.010417,255,16777215,0,0,0;\r\n"
                  L"rect:0.5,0.25,1.5,1.25,,,0,0.010417,25a5,16777215,0,0,0;\r\n",
                  2,
                  [](CDiagramEntityContainer &side) {
                      ASSERT_EQ(side.GetSize(), 2);
                      EXPECT_EQ(side.GetAt(0)->GetGroup(), 7);
                      EXPECT_EQ(side.GetAt(1)->GetLineColor(), COLORREF(25));
                  }},
        FaultCase{"an_empty_number_field", L"rect:0.5,0.25,1.5,1.25,,,0,,255,16777215,0,0,0;\r\n", 1,
                  [](CDiagramEntityContainer &side) {
                      ASSERT_EQ(side.GetSize(), 1);
                      EXPECT_EQ(side.GetAt(0)->GetLineWidth(), 0);
                  }},
        FaultCase{"an_older_shorter_tail_that_ends_in_a_semicolon_is_silent",
                  L"rect:0.5,0.25,1.5,1.25,,,0,0.020833,255;\r\n" + kText + L"\r\n", 0,
                  [](CDiagramEntityContainer &side) {
                      ASSERT_EQ(side.GetSize(), 2);
                      EXPECT_EQ(side.GetAt(0)->GetLineWidth(), 2);
                      EXPECT_EQ(side.GetAt(0)->GetLineColor(), COLORREF(255));
                      EXPECT_EQ(side.GetAt(0)->GetFillColor(), COLORREF(0));
                  }},
        FaultCase{"a_text_longer_than_an_object_keeps_is_cut",
                  L"text:0.5,0.25,1.5,0.5,x,,0," + std::wstring(70000, L'x') +
                      L",0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,1,2,0,0,0;\r\n",
                  1,
                  [](CDiagramEntityContainer &side) {
                      ASSERT_EQ(side.GetSize(), 1);
                      EXPECT_EQ(side.GetAt(0)->GetData(), CString(std::wstring(text::kMaxObjectText, L'x')));
                  }},
        FaultCase{"a_cut_never_splits_a_line_break",
                  L"text:0.5,0.25,1.5,0.5,x,,0,a" + Repeat(L"\\newline", 40000) +
                      L",0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,1,2,0,0,0;\r\n",
                  1,
                  [](CDiagramEntityContainer &side) {
                      ASSERT_EQ(side.GetSize(), 1);
                      const CString data = side.GetAt(0)->GetData();
                      EXPECT_EQ(data.GetLength(), text::kMaxObjectText - 1);
                      EXPECT_EQ(data.Right(2), CString(L"\r\n"));
                  }}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// Past the most objects a label holds, the rest of the file is left out and counted with the
// lines no type reads, and the message says why.
TEST_F(DamagedLabel, ObjectsPastTheBoundAreLeftOutAndCounted) {
    std::wstring text = kHead;
    for (int i = 0; i < core::kMaxLabelObjects + 3; ++i)
        text += kRect + L"\r\n";
    ASSERT_TRUE(Open(text));
    EXPECT_EQ(doc.GetSide(0).GetSize(), core::kMaxLabelObjects);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_GE(LastMessage().Find(L"이 파일에서 3줄을 읽지 못해"), 0) << LastMessage().ToUtf8();
    EXPECT_GE(LastMessage().Find(FormatString(L"객체는 %d개까지만", core::kMaxLabelObjects)), 0);
    EXPECT_EQ(LastMessage().Find(L"손상된 곳"), -1);
}

// A label whose file would pass what an open reads is not written at all: the file it would
// replace stays as it was and the user is told why. Semicolons take ten characters each in
// the file, so a few objects reach the bound.
TEST_F(DamagedLabel, ASaveTheProgramCouldNotOpenAgainIsRefusedBeforeAByteIsWritten) {
    const std::filesystem::path path = dir / "kept.LID";
    const std::string old = platform::WideToUtf16Le(kHead + kRect + L"\r\n");
    std::ofstream(path, std::ios::binary) << old;

    const CString semicolons(std::wstring(text::kMaxObjectText, L';'));
    const size_t perObject = 2 * 2 * 10 * static_cast<size_t>(text::kMaxObjectText); // title and data
    const int count = static_cast<int>(core::kMaxLabelFileBytes / perObject) + 1;
    for (int i = 0; i < count; ++i) {
        auto *obj = new CDiagramText;
        obj->SetData(semicolons);
        doc.GetSide(0).Add(obj);
    }
    EXPECT_GT(doc.StoredSize(core::kMaxLabelFileBytes), core::kMaxLabelFileBytes);
    EXPECT_FALSE(doc.OnSaveDocument(CString(path.string())));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_GE(LastMessage().Find(L"64 MB"), 0) << LastMessage().ToUtf8();

    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
        EXPECT_EQ(entry.path().filename(), "kept.LID") << "a temporary file was left";
}

// A text longer than an open keeps is not saved, since the next open would cut it: the save is
// refused before a byte is written, and the message names the object by its type, where its
// property dialog shows it and the text's first words. What counts is the text as the open
// reads it back: escapes and line breaks are counted as the characters they stand for.
TEST_F(DamagedLabel, ASaveWithATextLongerThanAnOpenKeepsIsRefused) {
    const int bound = text::kMaxObjectText;
    const struct Case {
        const char *what;
        std::function<CDiagramEntity *()> make;
        const wchar_t *named; // the object and its first words in the message; null: saved
    } cases[] = {
        {"a text at the bound",
         [&] {
             auto *t = new CDiagramText;
             t->SetData(CString(std::wstring(bound, L'x')));
             return t;
         },
         nullptr},
        {"a text at the bound in characters that take escapes",
         [&] {
             auto *t = new CDiagramText;
             t->SetData(CString(std::wstring(bound / 2, L';') + Repeat(L"\r\n", bound / 4)));
             return t;
         },
         nullptr},
        {"a text one past the bound",
         [&] {
             auto *t = new CDiagramText;
             t->SetData(CString(L"Lot 7 of the spring run " + std::wstring(bound, L'x')));
             return t;
         },
         L"글자 객체(좌 25.40 mm, 상 12.70 mm)의 글자 \"Lot 7 of the spring…\"는 65560자로"},
        {"a line break past the bound",
         [&] {
             auto *t = new CDiagramText;
             t->SetData(CString(Repeat(L"\r\n", bound / 2) + L"z"));
             return t;
         },
         L"글자 객체(좌 25.40 mm, 상 12.70 mm)의 글자 \"z\"는 65537자로"},
        {"a font name past the bound",
         [&] {
             auto *t = new CDiagramText;
             t->SetData(L"short");
             t->SetFontName(CString(L"Nanum " + std::wstring(bound, L'g')));
             return t;
         },
         L"글자 객체(좌 25.40 mm, 상 12.70 mm)의 글자 \"Nanum gggggggggggggg…\""},
        {"a QR code's data, kept with its escapes",
         [&] {
             auto *q = new CDiagramQRCode;
             q->SetData(CString(std::wstring(bound, L'q') + L"\\comma"));
             return q;
         },
         L"QR코드 객체(좌 25.40 mm, 상 12.70 mm)의 글자 \"qqqqqqqqqqqqqqqqqqqq…\"는 65537자로"},
        {"an object's name",
         [&] {
             auto *r = new CDiagramRect;
             r->SetName(CString(std::wstring(bound + 1, L'n')));
             return r;
         },
         L"사각형 객체(좌 25.40 mm, 상 12.70 mm)의 글자 \"nnnnnnnnnnnnnnnnnnnn…\""},
    };
    const std::filesystem::path path = dir / "kept.LID";
    const std::string old = platform::WideToUtf16Le(kHead + kRect + L"\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary) << old;
        prompt.messages.clear();
        CTabrinoDoc label(&prompt);
        auto *rect = new CDiagramRect;
        rect->SetRect(10, 20, 110, 220);
        label.GetSide(0).Add(rect);
        CDiagramEntity *obj = c.make();
        obj->SetRect(97.0, 49.0, 300.0, 100.0);
        label.GetSide(0).Add(obj);
        const CString data = obj->GetData();

        const bool saved = label.OnSaveDocument(CString(path.string())) != FALSE;
        EXPECT_EQ(saved, c.named == nullptr);
        std::ifstream in(path, std::ios::binary);
        const std::string now(std::istreambuf_iterator<char>(in), {});
        if (!saved) {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_GE(LastMessage().Find(c.named), 0) << LastMessage().ToUtf8();
            EXPECT_GE(LastMessage().Find(L"한 객체에서 읽는 65536자를 넘어"), 0) << LastMessage().ToUtf8();
            EXPECT_EQ(now, old);
            EXPECT_TRUE(label.GetSide(0).IsModified());
            EXPECT_EQ(label.GetPathName(), CString());
        } else {
            EXPECT_TRUE(prompt.messages.empty()) << LastMessage().ToUtf8();
            CTabrinoDoc reopened(&prompt);
            ASSERT_TRUE(reopened.OnOpenDocument(CString(path.string())));
            EXPECT_TRUE(prompt.messages.empty()) << "the saved label opened with a message";
            ASSERT_EQ(reopened.GetSide(0).GetSize(), 2);
            EXPECT_EQ(reopened.GetSide(0).GetAt(1)->GetData(), data);
        }
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
            EXPECT_EQ(entry.path().filename(), "kept.LID") << "a temporary file was left";
    }
}

// Objects pasted or duplicated past the bound are not saved, since the next open would leave
// them out; at the bound the label saves and reopens whole.
TEST_F(DamagedLabel, ASaveWithMoreObjectsThanAnOpenReadsIsRefused) {
    const std::filesystem::path path = dir / "many.LID";
    for (int i = 0; i < core::kMaxLabelObjects; ++i) {
        auto *rect = new CDiagramRect;
        rect->SetRect(10, 20, 110, 220);
        doc.GetSide(0).Add(rect);
    }
    ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));
    const auto savedSize = std::filesystem::file_size(path);

    auto *extra = new CDiagramRect;
    extra->SetRect(10, 20, 110, 220);
    doc.GetSide(0).Add(extra);
    EXPECT_FALSE(doc.OnSaveDocument(CString(path.string())));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_GE(LastMessage().Find(FormatString(L"%d개", core::kMaxLabelObjects + 1)), 0)
        << LastMessage().ToUtf8();
    EXPECT_EQ(std::filesystem::file_size(path), savedSize);

    CTabrinoDoc reopened(&prompt);
    ASSERT_TRUE(reopened.OnOpenDocument(CString(path.string())));
    EXPECT_EQ(reopened.GetSide(0).GetSize(), core::kMaxLabelObjects);
    EXPECT_EQ(prompt.messages.size(), 1u) << "the label at the bound opened with a message";
}

// What the save measures is what it writes: characters past the first plane take four bytes,
// a line break inside a text is written as its escape.
TEST_F(DamagedLabel, TheMeasuredSizeIsTheWrittenSize) {
    auto *text = new CDiagramText;
    text->SetData(L"한글 😀 a;b:c\r\nnext | # line");
    doc.GetSide(0).Add(text);
    auto *rect = new CDiagramRect;
    rect->SetRect(10, 20, 110, 220);
    doc.GetSide(0).Add(rect);
    const size_t written = doc.StoreToBytes().size();
    EXPECT_EQ(doc.StoredSize(written), written);
    EXPECT_GT(doc.StoredSize(written - 1), written - 1);
}

// A damaged QR code frame (a fuzzed label had one a pixel wide and none high) opens as the
// page shows it however often it is painted: square, to its shorter side, and with the
// symbol's own size where that leaves nothing. Painting then moves no edge, and the first
// save writes what the next open shows: open, save, open, save gives the same bytes. Only a
// frame with no size has its symbol made at the open: squaring takes none, so a label of many
// QR codes opens as fast as one of other objects.
TEST_F(DamagedLabel, AQRCodeFrameOpensAsThePageShowsItSoThatSavesAgree) {
    RecordingQREncoder encoder;
    CDiagramQRCode reference;
    reference.SetData(L"QR");
    ASSERT_TRUE(reference.IsBitmapReady());
    const int side = reference.GetImage()->Width(); // the symbol's own size at zoom 1
    const CRect symbol(48, 48, 48 + side, 48 + side);
    const struct Case {
        const char *what;
        const wchar_t *frame; // left, top, right, bottom in inches (96 pixels an inch)
        const wchar_t *data;
        CRect opened;
        bool symbolAtOpen;
    } cases[] = {
        // clang-format off
        {"a pixel wide, none high", L"0.500000,0.500000,0.510417,0.500000", L"QR", symbol, true},
        {"none wide, a pixel high", L"0.500000,0.500000,0.500000,0.510417", L"QR", symbol, true},
        {"no size at all", L"0.500000,0.500000,0.500000,0.500000", L"QR", symbol, true},
        {"wider than high", L"0.500000,0.500000,1.541667,1.125000", L"QR", CRect(48, 48, 108, 108), false},
        {"square in inches, 76 x 77 pixels", L"0.006000,0.500000,0.806000,1.300000", L"QR", CRect(1, 48, 77, 124), false},
        {"a pixel square", L"0.500000,0.500000,0.510417,0.510417", L"QR", CRect(48, 48, 49, 49), false},
        // Without a symbol the page shows the placeholder in the square frame; one that is
        // left with no size keeps none.
        {"no content, wider than high", L"0.500000,0.500000,1.541667,1.125000", L"", CRect(48, 48, 108, 108), false},
        {"no content, a pixel wide", L"0.500000,0.500000,0.510417,0.500000", L"", CRect(48, 48, 48, 48), false},
        // clang-format on
    };
    const std::filesystem::path path = dir / "saved.LID";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring line = std::wstring(L"qrcode:") + c.frame + L"," + c.data + L",,0," + c.data +
                                  L",1,0,0,1,0.010417,1,2,2,2,0,0,0,3;\r\n";
        std::string saved[2];
        for (std::string &bytes : saved) {
            encoder.calls.clear();
            ASSERT_TRUE(&bytes == &saved[0] ? Open(kHead + line) : Open(saved[0]));
            EXPECT_EQ(encoder.calls.size(), &bytes == &saved[0] && c.symbolAtOpen ? 1u : 0u);
            EXPECT_TRUE(prompt.messages.empty()) << LastMessage().ToUtf8();
            ASSERT_EQ(doc.GetSide(0).GetSize(), 1);
            EXPECT_EQ(Object(0)->GetRect(), c.opened);
            for (double zoom : {1.0, 2.0, 5.0}) {
                platform::RecordingDC dc;
                Object(0)->DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
                EXPECT_EQ(Object(0)->GetRect(), c.opened) << "painted at " << zoom;
            }
            ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));
            bytes = doc.StoreToBytes();
        }
        EXPECT_EQ(saved[1], saved[0]);
    }
}

// A damaged barcode line at the bound of a label's coordinates (100,000 pixels), or with no
// height: the open reads its frame as the page shows it, each edge within the bound, so that
// painting changes neither its height nor its place and the first save writes what the next
// open shows: open, paint, save, open, save gives the same bytes twice.
TEST_F(DamagedLabel, ABarcodeAtTheCoordinateBoundOpensAsThePageShowsItSoThatSavesAgree) {
    constexpr int bound = core::kMaxEdgePixels;
    const struct Case {
        const char *what;
        const wchar_t *frame; // left, top, right, bottom in inches (96 pixels an inch)
        int rotation;
        const wchar_t *data; // Code 39
    } cases[] = {
        // clang-format off
        {"top and bottom past the bound", L"10.000000,1042.000000,11.802083,1043.000000", 0, L"0123456789"},
        {"bottom past the bound", L"10.000000,1041.500000,11.802083,1043.000000", 0, L"0123456789"},
        {"bars from the bound on", L"1041.000000,10.000000,1043.000000,10.400000", 0, L"0123456789"},
        {"upside down, past the bound", L"1041.500000,1042.000000,1043.000000,1042.000000", 2, L"0123456789"},
        {"no height, far from the bound", L"10.000000,10.000000,11.802083,10.000000", 0, L"0123456789"},
        {"turned, top past the bound", L"10.000000,1042.000000,11.000000,1043.000000", 1, L"0123456789"},
        {"turned, bars running past the bound", L"10.000000,1041.600000,11.625000,1041.900000", 3, L"0123456789"},
        {"a point past the bound", L"1042.000000,1042.000000,1042.000000,1042.000000", 0, L"0123456789"},
        {"a point past the bound, data that makes no symbol", L"1042.000000,1042.000000,1042.000000,1042.000000", 0, L"abc"},
        {"a point below the bound, data that makes no symbol", L"1041.500000,1041.500000,1041.500000,1041.500000", 0, L"abc"},
        // clang-format on
    };
    auto within = [](const CRect &r) {
        return r.left >= -bound && r.top >= -bound && r.right <= bound && r.bottom <= bound &&
               r.left <= r.right && r.top <= r.bottom;
    };
    // Along the bars' height: top and bottom of an upright or upside-down barcode, left and
    // right of a turned one.
    auto height = [](const CRect &r, int rotation) {
        return rotation % 2 == 0 ? std::make_pair(r.top, r.bottom) : std::make_pair(r.left, r.right);
    };
    const std::filesystem::path path = dir / "saved.LID";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring line =
            std::wstring(L"barcode:") + c.frame + L",,,0,4," + c.data +
            L",0,0,1,0.010417,15,Arial,0,0,0,1,0,0,2.000000,1,C\\colon\\TBTEMP\\tempbar.bmp," +
            std::to_wstring(c.rotation) + L",1,0;\r\n";
        ASSERT_TRUE(Open(kHead + line));
        ASSERT_EQ(doc.GetSide(0).GetSize(), 1);
        const CRect opened = Object(0)->GetRect();
        EXPECT_TRUE(within(opened)) << opened.left << "," << opened.top << "," << opened.right << ","
                                    << opened.bottom;
        // Shown as the program shows it, at two zooms.
        for (double zoom : {1.0, 2.0}) {
            platform::RecordingDC dc;
            Object(0)->DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
        }
        const CRect shown = Object(0)->GetRect();
        EXPECT_TRUE(within(shown)) << shown.left << "," << shown.top << "," << shown.right << ","
                                   << shown.bottom;
        EXPECT_EQ(height(shown, c.rotation), height(opened, c.rotation)) << "the paint changed the height";
        EXPECT_EQ(std::make_pair(shown.left, shown.top), std::make_pair(opened.left, opened.top));
        ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));
        const std::string saved = doc.StoreToBytes();

        // The next open shows what the save wrote, and saving it again writes the same.
        ASSERT_TRUE(Open(saved));
        EXPECT_EQ(Object(0)->GetRect(), shown);
        ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));
        EXPECT_TRUE(doc.StoreToBytes() == saved) << "the second save wrote other bytes";
        platform::RecordingDC dc;
        Object(0)->DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
        EXPECT_EQ(Object(0)->GetRect(), shown);
        EXPECT_TRUE(prompt.messages.empty()) << LastMessage().ToUtf8();
    }
}

} // namespace
