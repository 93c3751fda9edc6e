// Counter codes whose "+" stands close behind the "^": the code keeps its two-character
// number, has an empty start value and is consumed, on the screen and in the symbols, for the
// text object's "!"-closed codes and the symbols' two-character steps alike. A number that is
// not two digits cannot go to the printer: its object is refused there, with the reason.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "ObjectTestSupport.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "objects/PrinterOutput.h"
#include "peers/QrReader.h"
#include "peers/ZbarReader.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

// Picks both how a case is expanded for display and how its counter step is read for the printer:
// Symbol uses the two-character step, Text the step closed by "!".
enum class Style { Text, Symbol };

// One counter code scenario. `content` is the object's data, `shown` is what the screen and the
// decoded symbol must carry, and `definitions` are the printer lines expected before the command.
struct CounterCase {
    const char *name;
    Style style;
    const wchar_t *content;
    const wchar_t *shown;
    std::vector<std::string> definitions;
    const char *data; // the command's data field; null: the printer is not sent the object
};

// Lets gtest name a failing case by its `name` instead of dumping the struct's bytes.
void PrintTo(const CounterCase &c, std::ostream *os) {
    *os << c.name;
}

// For example, "SymbolWithStart" reads "^C127+03" as counter 12 with start "7" and step 03. It
// shows "A7B", defines C12,"7" and sends "A"C12+3"B". The null-data rows put the "+" too close to
// the "^" for a two-digit number, so they are refused.
const CounterCase kCases[] = {
    // clang-format off
    {"SymbolPlusThreeAfterCaret", Style::Symbol, L"X^C1+01Y", L"XY", {}, nullptr},
    {"SymbolPlusRightAfterC", Style::Symbol, L"^C+05Z", L"Z", {}, nullptr},
    {"SymbolTwoShortCodes", Style::Symbol, L"A^C1+01B^C2+02C", L"ABC", {}, nullptr},
    // Four characters after the "^": an ordinary code with an empty start, and one with a start.
    {"SymbolEmptyStart", Style::Symbol, L"A^C12+03B", L"AB", {"C12,\"\""}, "\"A\"C12+3\"B\""},
    {"SymbolWithStart", Style::Symbol, L"A^C127+03B", L"A7B", {"C12,\"7\""}, "\"A\"C12+3\"B\""},
    {"TextPlusThreeAfterCaret", Style::Text, L"X^C1+1!Y", L"XY", {}, nullptr},
    {"TextPlusRightAfterC", Style::Text, L"^C+12!Z", L"Z", {}, nullptr},
    {"TextWithStart", Style::Text, L"A^C0107+1!B", L"A07B", {"C01,\"07\""}, "\"A\"C01+1\"B\""},
    // clang-format on
};

// A fixed moment, so that ExpandFieldCodes gives the same result whatever the clock says.
std::tm Noon() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 12;
    return t;
}

// Each Check method draws its object on the screen, checks the shown text, then draws to a
// printing DC and hands over to ExpectSent.
class CounterCodes : public ObjectTest, public ::testing::WithParamInterface<CounterCase> {
protected:
    // The definitions, then the command with the case's data field; or nothing, and the
    // job told why.
    void ExpectSent(const char *head) {
        // The head differs per object kind and is prepended to the case's data field. It is
        // compared as a literal string.
        const CounterCase &c = GetParam();
        std::vector<std::string> expected = c.definitions;
        if (c.data)
            expected.push_back(std::string(head) + c.data);
        EXPECT_EQ(printer.Commands(), expected);
        // A refused object produces exactly one job line, and a sent one produces none.
        EXPECT_EQ(job.lines.size(), c.data ? 0u : 1u);
        if (!c.data && !job.lines.empty()) {
            EXPECT_TRUE(job.lines.back().starts_with(L"일련번호 코드 ^C"))
                << CString(job.lines.back()).ToUtf8();
        }
        // Clearing here matters because symbol cases run the barcode and QR checks in one test.
        // Without it, the QR check would also see the barcode's commands and report.
        printer.calls.clear();
        job.lines.clear();
    }

    void CheckBarcode() {
        const CounterCase &c = GetParam();
        CDiagramBarcode bc;
        bc.SetRect(100, 50, 200, 90);
        bc.SetSymbology(BARCODE_CODE128B);
        bc.SetData(c.content);
        // The bitmap must be built before the display text and image are read. Decoding proves the
        // symbol encodes the expanded text, not the raw code.
        ASSERT_TRUE(bc.BuildBitmap(bc.GetBitmapFile()));
        EXPECT_EQ(bc.GetDisplayText().str(), c.shown);
        const auto decoded = peers::DecodeRaster(*bc.GetImage());
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].data, CString(c.shown).ToUtf8());

        RecordingDC dc = PrintingDC();
        bc.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        ExpectSent("B193,96,0,8,2,5,80,B,");
    }

    void CheckQrCode() {
        const CounterCase &c = GetParam();
        CDiagramQRCode qr;
        qr.SetRect(50, 25, 100, 75);
        qr.SetData(c.content);
        RecordingDC screen;
        qr.DrawZoomed(&screen, OUTPUT_SCREEN, 1.0);
        EXPECT_EQ(qr.DisplayText().str(), c.shown);
        ASSERT_TRUE(qr.GetImage());
        EXPECT_EQ(peers::DecodeQrSymbols(*qr.GetImage(), 2, 16),
                  std::vector<std::string>{CString(c.shown).ToUtf8()});

        RecordingDC dc = PrintingDC();
        qr.DrawZoomed(&dc, OUTPUT_USB, 2.0);
        ExpectSent("R99,50,0,3,L,2,100,");
    }

    void CheckText() {
        const CounterCase &c = GetParam();
        CDiagramText text;
        text.SetRect(50, 25, 250, 85);
        text.SetData(c.content);
        RecordingDC screen;
        text.DrawZoomed(&screen, OUTPUT_SCREEN, 2.0);
        const auto outs = screen.CallsOf(DrawKind::TextOut);
        ASSERT_EQ(outs.size(), 1u);
        EXPECT_EQ(outs[0].text.str(), c.shown);

        RecordingDC dc = PrintingDC();
        text.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        ExpectSent("A93,46,0,3,1,1,N,");
    }

    JobReportCapture job{false};
};

TEST_P(CounterCodes, ShownInTheSymbolsAndSentToThePrinter) {
    const CounterCase &c = GetParam();
    const bool symbol = c.style == Style::Symbol;
    // The expected expansion is the same `shown` string that the objects later display, so this
    // checks the expansion function on its own first.
    EXPECT_EQ(objects::ExpandFieldCodes(c.content, Noon(),
                                        symbol ? objects::DisplayStyle::Symbol : objects::DisplayStyle::Text)
                  .str(),
              c.shown);
    // The head "H," only marks where the command begins. The expected command is "H," followed by
    // the case's data.
    const objects::CommandLines lines = objects::TranslateFieldCodes("H,", CString(c.content).ToUtf8(),
                                                                     symbol ? objects::CounterStep::TwoChars
                                                                            : objects::CounterStep::UpToBang);
    if (c.data) {
        EXPECT_EQ(lines.definitions, c.definitions);
        EXPECT_EQ(lines.command, std::string("H,") + c.data);
        EXPECT_TRUE(lines.refusal.IsEmpty()) << lines.refusal.ToUtf8();
    } else {
        // With no data field, only the refusal's opening words are checked. The rest of the reason
        // text is not fixed by this test.
        EXPECT_TRUE(lines.refusal.str().starts_with(L"일련번호 코드 ^C")) << lines.refusal.ToUtf8();
    }

    if (symbol) {
        {
            SCOPED_TRACE("barcode");
            CheckBarcode();
        }
        SCOPED_TRACE("QR code");
        CheckQrCode();
    } else {
        SCOPED_TRACE("text");
        CheckText();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterCodes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CounterCase> &info) { return info.param.name; });

// Each row is checked against the rule that IsSingleChar is TRUE only when the text is exactly one
// character and that character equals `ch`. Empty text, a repeated character, a mismatch, or extra
// trailing text all give FALSE.
TEST(FieldCodeDel, IsSingleCharIsExactlyThatOneCharacter) {
    struct Row {
        const wchar_t *text;
        wchar_t ch;
        BOOL expected;
    };
    const Row rows[] = {
        // clang-format off
        {L"\x7f", 0x7f, TRUE},
        {L"", 0x7f, FALSE},
        {L"\x7f\x7f", 0x7f, FALSE},
        {L"a", 0x7f, FALSE},
        {L"a", L'a', TRUE},
        {L"\x7f" L"a", 0x7f, FALSE},
        // clang-format on
    };
    for (const Row &r : rows)
        EXPECT_EQ(IsSingleChar(r.text, r.ch), r.expected) << CString(r.text).ToUtf8();
}

} // namespace
