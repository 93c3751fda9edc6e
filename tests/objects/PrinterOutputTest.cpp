#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>

#include "objects/PrinterOutput.h"
#include "platform/TempFolder.h"
#include "platform/TextCodec.h"
#include "tests/support/RecordingPrinter.h"

using namespace objects;

namespace {

// Content in a heap block of exactly its own size, so that a read one byte past the end
// is caught by AddressSanitizer (a std::string would hide it behind its terminator).
struct ExactBytes {
    std::unique_ptr<char[]> block;
    size_t size;
    explicit ExactBytes(const std::string &s) : block(new char[s.size() ? s.size() : 1]), size(s.size()) {
        if (!s.empty())
            std::memcpy(block.get(), s.data(), s.size());
    }
    std::string_view view() const { return {block.get(), size}; }
};

struct ExactWide {
    std::unique_ptr<wchar_t[]> block;
    size_t size;
    explicit ExactWide(const std::wstring &s) : block(new wchar_t[s.size() ? s.size() : 1]), size(s.size()) {
        if (!s.empty())
            std::wmemcpy(block.get(), s.data(), s.size());
    }
};

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

const char *const kHead = "A93,46,0,3,1,1,N,";

} // namespace

// ---------------------------------------------------------------------------------------

TEST(PrinterGeometry, MarginRules) {
    struct Row {
        int x, fold, clamp, keep;
    };
    const Row rows[] = {
        // clang-format off
        {40, 7, 7, 7},
        {34, 1, 1, 1},
        {33, 0, 33, 33},
        {20, 13, 33, 20},
        {1, 32, 33, 1},
        {0, 0, 33, 0},
        {-5, 0, 33, -5},
        {126, 93, 93, 93},
        // clang-format on
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(ApplyMargin(r.x, MarginRule::Fold), r.fold);
        EXPECT_EQ(ApplyMargin(r.x, MarginRule::Clamp), r.clamp);
        EXPECT_EQ(ApplyMargin(r.x, MarginRule::Keep), r.keep);
    }
}

TEST(PrinterGeometry, TopRule) {
    const int rows[][2] = {
        // clang-format off
        {29, 1},
        {30, 0},
        {31, 1},
        {0, 1},
        {-40, 1},
        {76, 46},
        // clang-format on
    };
    for (const auto &r : rows)
        EXPECT_EQ(ApplyTopRule(r[0]), r[1]) << r[0];
}

TEST(PrinterGeometry, ZoomPercentTruncates) {
    EXPECT_EQ(ZoomPercent(1.5), 150);
    EXPECT_EQ(ZoomPercent(2.0), 200);
    EXPECT_EQ(ZoomPercent(2.5), 250);
    EXPECT_EQ(ZoomPercent(1.0), 100);
    // Five keypad steps up from 1.0 land just below 2.0.
    double zoom = 1.0;
    for (int i = 0; i < 5; ++i)
        zoom += 0.2;
    EXPECT_EQ(ZoomPercent(zoom), 199);
}

// Printed size does not follow the zoom: the same object printed at any zoom lands on
// (about) the dots it has at 200 percent.
TEST(PrinterGeometry, ScaleFactorByZoom) {
    struct Row {
        int value, percent, expected;
    };
    const Row rows[] = {
        // clang-format off
        {93, 150, 123},
        {61, 150, 81},
        {293, 150, 389},
        {93, 200, 93},
        {93, 250, 74},
        {11, 250, 8},
        {93, 100, 186},
        {93, 300, 62},
        {100, 199, 100},
        {199, 199, 200},
        {-7, 100, -14},
        {450, 500, 180},
        // clang-format on
    };
    for (const Row &r : rows)
        EXPECT_EQ(ScaleToPrinter(r.value, r.percent), r.expected) << r.value << " at " << r.percent;
}

// ---------------------------------------------------------------------------------------

struct TranslationRow {
    const char *content;
    CounterStep style;
    std::vector<std::string> definitions;
    const char *data; // what follows the command head
};

// A failure names its row by the content.
void PrintTo(const TranslationRow &row, std::ostream *os) {
    *os << ::testing::PrintToString(std::string(row.content));
}

class FieldTranslation : public ::testing::TestWithParam<TranslationRow> {};

TEST_P(FieldTranslation, DefinitionsThenCommand) {
    const TranslationRow &row = GetParam();
    const ExactBytes content(row.content);
    const CommandLines lines = TranslateFieldCodes(kHead, content.view(), row.style);
    EXPECT_EQ(lines.definitions, row.definitions);
    EXPECT_EQ(lines.command, std::string(kHead) + row.data);
}

const TranslationRow kTranslationRows[] = {
    {"^D0", CounterStep::UpToBang, {"TDy4-mn-dd"}, "\"\"TD"},
    {"AB^D0CD", CounterStep::UpToBang, {"TDy4-mn-dd"}, "\"AB\"TD\"CD\""},
    {"Batch ^C0100+1!", CounterStep::UpToBang, {"C01,\"00\""}, "\"Batch \"C01+1"},
    {"AB", CounterStep::UpToBang, {}, "\"AB\""},
    {"Label Text Data", CounterStep::UpToBang, {}, "\"Label Text Data\""},
    {"", CounterStep::UpToBang, {}, ""},
    // The printer reads a backslash in quoted data as "the next byte as it is".
    {"12\" PIPE", CounterStep::UpToBang, {}, "\"12\\\" PIPE\""},
    {"C:\\X", CounterStep::UpToBang, {}, "\"C:\\\\X\""},
    {"\"", CounterStep::UpToBang, {}, "\"\\\"\""},
    {"\\\\\"", CounterStep::UpToBang, {}, "\"\\\\\\\\\\\"\""},
    // A backslash just before a reference must not take the literal's closing quotation mark.
    {"A\\^D0", CounterStep::UpToBang, {"TDy4-mn-dd"}, "\"A\\\\\"TD"},
    {"Lot \"A\" ^C0100+1! ^D0\"",
     CounterStep::UpToBang,
     {"C01,\"00\"", "TDy4-mn-dd"},
     "\"Lot \\\"A\\\" \"C01+1\" \"TD\"\\\"\""},
    // A counter's start value is quoted data as well.
    {"^C01\"\\+1!", CounterStep::UpToBang, {"C01,\"\\\"\\\\\""}, "\"\"C01+1"},
    {"^C01a\"+01x\\", CounterStep::TwoChars, {"C01,\"a\\\"\""}, "\"\"C01+1\"x\\\\\""},
    // Hangul beside a quotation mark: the code page's two-byte characters pass as they are.
    {"\xC7\xD1\"\xB1\xDB", CounterStep::UpToBang, {}, "\"\xC7\xD1\\\"\xB1\xDB\""},
    {"^D1^T2", CounterStep::UpToBang, {"TDy2-mn-dd", "TTh:m+"}, "\"\"TD\"\"TT"},
    {"^D2x^D3^D4^T0^T1^T3",
     CounterStep::UpToBang,
     {"TDdd/me/y4", "TDy4/mn/dd", "TDdd/mn/y4", "TTh:m:s", "TTh:m", "TTh:m:s+"},
     "\"\"TD\"x\"TD\"\"TD\"\"TT\"\"TT\"\"TT"},
    // An unknown format sends an empty definition line; its reference stays.
    {"^D7", CounterStep::UpToBang, {""}, "\"\"TD"},
    {"a^T4b", CounterStep::UpToBang, {""}, "\"a\"TT\"b\""},
    // A counter without any "+" is no code: the "^" goes, the rest is text.
    {"x^Cabc", CounterStep::UpToBang, {}, "\"xCabc\""},
    {"^V01,03", CounterStep::UpToBang, {"V01,03"}, "\"\"V01"},
    {"^V01,03+5\x7f", CounterStep::UpToBang, {"V01,03"}, "\"\"V01+5"},
    {"^V01,03+5\x7f"
     "end",
     CounterStep::UpToBang,
     {"V01,03"},
     "\"\"V01+5\"end\""},
    // No DEL among the six bytes after the operation: no value, the rest is text.
    {"^V01,03+5abcdef\x7f", CounterStep::UpToBang, {"V01,03"}, "\"\"V01\"+5abcdef\x7f\""},
    // Each counter keeps its own step length.
    {"^C01+10!^C02+5!", CounterStep::UpToBang, {"C01,\"\"", "C02,\"\""}, "\"\"C01+10\"\"C02+5"},
    {"^C01A+1234!x", CounterStep::UpToBang, {"C01,\"A\""}, "\"\"C01+1234\"x\""},
    // A text counter without its "!" takes two step characters.
    {"^C0100+12abc", CounterStep::UpToBang, {"C01,\"00\""}, "\"\"C01+12\"abc\""},
    {"^C01100+01", CounterStep::TwoChars, {"C01,\"100\""}, "\"\"C01+1"},
    {"Batch ^C0100+01!", CounterStep::TwoChars, {"C01,\"00\""}, "\"Batch \"C01+1\"!\""},
    {"^C01+05^C02+10", CounterStep::TwoChars, {"C01,\"\"", "C02,\"\""}, "\"\"C01+5\"\"C02+10"},
    // Codes cut short by the end of the content are plain text.
    {"AB^D", CounterStep::UpToBang, {}, "\"AB^D\""},
    {"AB^T", CounterStep::UpToBang, {}, "\"AB^T\""},
    {"^V0", CounterStep::UpToBang, {}, "\"^V0\""},
    {"^V01,0", CounterStep::UpToBang, {}, "\"^V01,0\""},
    {"^C01+", CounterStep::UpToBang, {}, "\"^C01+\""},
    {"^C01+5", CounterStep::UpToBang, {}, "\"^C01+5\""},
    {"^C01+", CounterStep::TwoChars, {}, "\"^C01+\""},
    {"^C01+0", CounterStep::TwoChars, {}, "\"^C01+0\""},
    {"^", CounterStep::UpToBang, {}, "\"^\""},
    {"^V01,03+5", CounterStep::UpToBang, {"V01,03"}, "\"\"V01\"+5\""},
};
INSTANTIATE_TEST_SUITE_P(Rows, FieldTranslation, ::testing::ValuesIn(kTranslationRows));

// Quoted data is escaped byte by byte. That is sound only while no character of the code
// page the printer reads takes a quotation mark or a backslash as one of its bytes: a
// two-byte character must pass whole, and a quotation mark or backslash the user typed must
// be the only ones sent.
TEST(QuotedDataCodePage, NoOtherCharacterCarriesAQuotationMarkOrABackslash) {
    std::wstring every;
    for (wchar_t c = 1; c <= 0xFFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && c != L'"' && c != L'\\')
            every += c;
    const std::string bytes = platform::WideToCp949(every);
    // Hangul and Hanja arrive as two bytes each: the text was converted, not replaced.
    ASSERT_GT(bytes.size(), every.size() + 8000);
    if (bytes.find_first_of("\"\\") == std::string::npos)
        return;
    for (const wchar_t c : every) {
        const std::string one = platform::WideToCp949(std::wstring(1, c));
        EXPECT_EQ(one.find_first_of("\"\\"), std::string::npos) << "U+" << std::hex << static_cast<int>(c);
    }
}

// ---------------------------------------------------------------------------------------

TEST(FieldDisplay, DateAndTimeFormats) {
    const std::tm afternoon = At(2026, 3, 5, 14, 7, 9);
    const std::tm noon = At(2026, 12, 31, 12, 30, 0);
    struct Row {
        const wchar_t *content;
        const std::tm *now;
        const wchar_t *shown;
    };
    const Row rows[] = {
        {L"^D0", &afternoon, L"2026-03-05"},
        {L"^D1", &afternoon, L"26-03-05"},
        {L"^D2", &afternoon, L"05/MAR/2026"},
        {L"^D3", &afternoon, L"2026/03/05"},
        {L"^D4", &afternoon, L"05/03/2026"},
        {L"^D7", &afternoon, L""},
        {L"^T0", &afternoon, L"14:07:09"},
        {L"^T1", &afternoon, L"14:07"},
        {L"^T2", &afternoon, L"14:07 PM"},
        {L"^T3", &afternoon, L"14:07:09 PM"},
        {L"^T2", &noon, L"12:30 AM"},
        {L"^D2", &noon, L"31/DEC/2026"},
        {L"Made ^D0 at ^T1.", &afternoon, L"Made 2026-03-05 at 14:07."},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ExpandFieldCodes(r.content, *r.now).str(), r.shown) << r.content;
}

TEST(FieldDisplay, CountersVariablesAndDel) {
    const std::tm now = At(2026, 3, 5, 14, 7, 9);
    struct Row {
        const wchar_t *content;
        const wchar_t *shown;
    };
    const Row rows[] = {
        // clang-format off
        {L"Batch ^C0100+1!", L"Batch 00"},
        {L"^C01+10!^C02007+5!x", L"007x"},
        {L"^V01,03", L"111"},
        {L"^V12,05", L"22222"},
        {L"^V01,03+5\x7f", L"111+5"},
        {L"a\x7f" L"b", L"ab"},
        {L"x^Cabc", L"xCabc"},
        {L"\uD55C\uAE00 ^D9", L"\uD55C\uAE00 "},
        // clang-format on
    };
    for (const Row &r : rows)
        EXPECT_EQ(ExpandFieldCodes(r.content, now).str(), r.shown) << r.content;
}

// Barcode and QR code symbols show dates 0 and 2 in their own forms and read a counter's
// step as two characters; the rest is shared with the text object.
TEST(FieldDisplay, SymbolStyle) {
    const std::tm afternoon = At(2026, 12, 13, 14, 5, 0);
    const std::tm morning = At(2026, 3, 5, 9, 15, 0);
    const std::tm noon = At(2026, 3, 5, 12, 30, 0);
    struct Row {
        const wchar_t *content;
        const std::tm *now;
        const wchar_t *shown;
    };
    const Row rows[] = {
        {L"AB^D3CD", &afternoon, L"AB2026/12/13CD"},
        {L"^D0", &afternoon, L"26/12/13"},
        {L"^D1", &afternoon, L"26-12-13"},
        {L"^D2", &afternoon, L"13-DEC-2026"},
        {L"^D4", &afternoon, L"13/12/2026"},
        {L"^D9", &afternoon, L""},
        {L"^T2", &afternoon, L"14:05 PM"},
        {L"^T2", &noon, L"12:30 AM"},
        {L"^T3", &morning, L"09:15:00 AM"},
        {L"X^C017+01Y", &afternoon, L"X7Y"},
        // The "!" of a text object's counter is ordinary text after a two-character step.
        {L"^C0100+01!", &afternoon, L"00!"},
        {L"^C01+05^C02+10", &afternoon, L""},
        {L"X^C0", &afternoon, L"XC0"},
        {L"^V03,02", &afternoon, L"33"},
        {L"^V01,03+10\x7f", &afternoon, L"111+10"},
        {L"^Q", &afternoon, L"^Q"},
        {L"^C01+", &afternoon, L"^C01+"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ExpandFieldCodes(r.content, *r.now, DisplayStyle::Symbol).str(), r.shown) << r.content;
    // The text object keeps its own forms and its "!".
    EXPECT_EQ(ExpandFieldCodes(L"^D0|^D2|^C0100+01!", afternoon).str(), L"2026-12-13|13/DEC/2026|00");
}

// A code cut short shows as it is written, as it prints; nothing is read past the end.
TEST(FieldDisplay, TruncatedCodesStayLiteralOnScreenAndPrinter) {
    const std::tm now = At(2026, 3, 5, 14, 7, 9);
    const char *const cut[] = {"AB^D", "^T", "^V0", "^V01,0", "^C01+", "^C01+5", "^", "x^", "^C+1"};
    for (const char *text : cut) {
        SCOPED_TRACE(text);
        const std::string narrow(text);
        const ExactWide wide(std::wstring(narrow.begin(), narrow.end()));
        const CString shown = ExpandFieldCodes(CString(std::wstring(wide.block.get(), wide.size)), now);
        EXPECT_EQ(shown.ToUtf8(), narrow);

        // The reader itself, on a block of exactly the code's size.
        for (size_t pos = 0; pos < wide.size; ++pos) {
            FieldCode<wchar_t> code;
            bool dropCaret = false;
            EXPECT_FALSE(ReadFieldCode(std::wstring_view(wide.block.get(), wide.size), pos,
                                       CounterStep::UpToBang, code, dropCaret));
        }
        const ExactBytes bytes(narrow);
        const CommandLines lines = TranslateFieldCodes("", bytes.view(), CounterStep::TwoChars);
        EXPECT_TRUE(lines.definitions.empty());
        EXPECT_EQ(lines.command, "\"" + narrow + "\"");
    }
}

// ---------------------------------------------------------------------------------------

class SendingTest : public ::testing::Test {
protected:
    RecordingPrinter printer;
};

TEST_F(SendingTest, DefinitionsGoBeforeTheirCommand) {
    JobReportCapture job;
    const CommandLines lines = TranslateFieldCodes(kHead, "Lot ^C0100+1! ^D0", CounterStep::UpToBang);
    EXPECT_TRUE(SendCommandLines(3, lines));
    const std::vector<std::string> expected = {"C01,\"00\"", "TDy4-mn-dd",
                                               std::string(kHead) + "\"Lot \"C01+1\" \"TD"};
    EXPECT_EQ(printer.Commands(), expected);
    for (const PrinterCall &c : printer.calls)
        EXPECT_EQ(c.mode, 3);
    EXPECT_TRUE(job.lines.empty());
}

TEST_F(SendingTest, AJobHearsOnlyFromSendsWithinItsOutput) {
    PrintJobReport job;
    job.stopOnError = false;
    std::vector<std::wstring> lines;
    job.report = [&lines](const CString &line) { lines.push_back(line.str()); };
    {
        PrintOutput output(job);
        printer.results = {105};
        EXPECT_FALSE(SendBox(2, 1, 2, 3, 4, 1));
        {
            JobReportCapture inner(false);
            printer.results = {106};
            EXPECT_FALSE(SendBox(2, 1, 2, 3, 4, 1));
            EXPECT_EQ(inner.lines.size(), 1u);
        }
        printer.results = {107};
        EXPECT_FALSE(SendLineDiagonal(2, 1, 2, 3, 4, 1));
    }
    printer.results = {108};
    EXPECT_FALSE(SendBox(2, 1, 2, 3, 4, 1));
    EXPECT_EQ(job.errors, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(L"105"), std::wstring::npos);
    EXPECT_NE(lines[1].find(L"107"), std::wstring::npos);
    // Every output sent to the one printer the test put in place.
    EXPECT_EQ(printer.calls.size(), 4u);
}

TEST_F(SendingTest, LineBreaksAndNulNeverReachACommandLine) {
    const char *const bad[] = {"A\r\nB", "A\nB", "A\rB"};
    for (const char *content : bad) {
        JobReportCapture job(false);
        EXPECT_FALSE(SendCommandLines(2, TranslateFieldCodes(kHead, content, CounterStep::UpToBang)));
        EXPECT_EQ(job.lines.size(), 1u);
        EXPECT_EQ(job.job.errors, 1);
    }
    JobReportCapture job(false);
    const std::string withNul("A\0B", 3);
    EXPECT_FALSE(SendCommandLines(2, TranslateFieldCodes(kHead, withNul, CounterStep::UpToBang)));
    // A refused definition holds back its command as well.
    EXPECT_FALSE(SendCommandLines(2, TranslateFieldCodes(kHead, "^C01\n+1!x", CounterStep::UpToBang)));
    EXPECT_TRUE(printer.calls.empty());
}

// Whether every quoted field of a command line is closed: outside quotation marks a line
// holds its own fields; inside, a backslash takes the next byte as it is.
bool QuotedFieldsClosed(const std::string &line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
    }
    return !quoted;
}

// A counter's number and a variable's number, digit count and value stand outside the quoted
// data, where the printer's language escapes nothing: a code that holds anything else there
// is refused with its reason, and nothing of its object goes out. The same codes with
// numbers in those places go as they are.
TEST_F(SendingTest, FieldCodesWhosePartsOutsideTheQuotesAreNoNumbersAreRefused) {
    const std::wstring cannot = L" 를 프린터로 보낼 수 없습니다: ";
    const std::wstring number = L"번호는 숫자 두 자리여야 합니다.\r\n";
    const std::wstring digits = L"자리 수는 숫자 두 자리여야 합니다.\r\n";
    const std::wstring comma = L"번호와 자리 수 사이에는 쉼표가 와야 합니다.\r\n";
    const std::wstring value = L"+, -, *, / 뒤의 값은 정수여야 합니다.\r\n";
    struct Row {
        const char *content;
        CounterStep style;
        std::wstring refusal; // empty: sent
    };
    // clang-format off
    const Row rows[] = {
        {"^V\"1,23", CounterStep::UpToBang, L"변수 코드 ^V\"1,23" + cannot + number},
        {"AB^V01,23+\"1\x7f" "CD", CounterStep::TwoChars, L"변수 코드 ^V01,23+\"1<DEL>" + cannot + value},
        {"^V\\1,23", CounterStep::UpToBang, L"변수 코드 ^V\\1,23" + cannot + number},
        {"^V01,23+1\\\x7f", CounterStep::UpToBang, L"변수 코드 ^V01,23+1\\<DEL>" + cannot + value},
        {"^V,1,23", CounterStep::UpToBang, L"변수 코드 ^V,1,23" + cannot + number},
        {"^V01,23+1,2\x7f", CounterStep::TwoChars, L"변수 코드 ^V01,23+1,2<DEL>" + cannot + value},
        {"^V01\"23", CounterStep::UpToBang, L"변수 코드 ^V01\"23" + cannot + comma},
        {"^V01,\"3x", CounterStep::UpToBang, L"변수 코드 ^V01,\"3" + cannot + digits},
        {"^V0\x7f,23", CounterStep::UpToBang, L"변수 코드 ^V0<DEL>,23" + cannot + number},
        {"^V01,2\x7f+1", CounterStep::UpToBang, L"변수 코드 ^V01,2<DEL>" + cannot + digits},
        {"^V01,23+\r1\x7f", CounterStep::TwoChars, L"변수 코드 ^V01,23+<CR>1<DEL>" + cannot + value},
        {"^V01,23*\n\x7f", CounterStep::TwoChars, L"변수 코드 ^V01,23*<LF><DEL>" + cannot + value},
        {"^V\x01" "1,23", CounterStep::TwoChars, L"변수 코드 ^V<01>1,23" + cannot + number},
        {"^V01,23+\x7f", CounterStep::UpToBang, L"변수 코드 ^V01,23+<DEL>" + cannot + value},
        {"^VAB,12", CounterStep::UpToBang, L"변수 코드 ^VAB,12" + cannot + number},
        {"^V01,1x", CounterStep::UpToBang, L"변수 코드 ^V01,1x" + cannot + digits},
        {"^V01,23/1.5\x7f", CounterStep::UpToBang, L"변수 코드 ^V01,23/1.5<DEL>" + cannot + value},
        {"x^C\"1+1!y", CounterStep::UpToBang, L"일련번호 코드 ^C\"1+1!" + cannot + number},
        {"^C1+01", CounterStep::TwoChars, L"일련번호 코드 ^C1+01" + cannot + number},
        {"^C0\\5+01", CounterStep::TwoChars, L"일련번호 코드 ^C0\\5+01" + cannot + number},
        // A long start value is cut in the report.
        {"^C\"\"0123456789012345678901234567890+1!", CounterStep::UpToBang, L"일련번호 코드 ^C\"\"01234567890123456789..." + cannot + number},
        // Numbers where the printer takes them: sent, the value with its sign.
        {"^V01,23+12345\x7f", CounterStep::UpToBang, L""},
        {"^V02,03--7\x7f", CounterStep::TwoChars, L""},
        {"^V00,99", CounterStep::UpToBang, L""},
        {"^V01,03+5abcdef\x7f", CounterStep::UpToBang, L""},
        {"^C01\"+1!", CounterStep::UpToBang, L""},
        // clang-format on
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.content);
        printer.calls.clear();
        JobReportCapture job(false);
        const CommandLines lines = TranslateFieldCodes(kHead, r.content, r.style);
        EXPECT_EQ(lines.refusal.str(), r.refusal);
        EXPECT_EQ(SendCommandLines(2, lines), r.refusal.empty());
        if (!r.refusal.empty()) {
            EXPECT_TRUE(printer.calls.empty());
            EXPECT_EQ(job.lines, std::vector<std::wstring>{r.refusal});
            EXPECT_EQ(job.job.errors, 1);
            continue;
        }
        EXPECT_TRUE(job.lines.empty());
        for (const std::string &line : printer.Commands())
            EXPECT_TRUE(QuotedFieldsClosed(line)) << line;
    }
}

// Whatever surrounds a hostile code, every line that goes out keeps its quoted fields
// closed, or nothing goes out.
TEST_F(SendingTest, EveryLineSentKeepsItsQuotedFieldsClosed) {
    const char *const pieces[] = {"^V", "^C",   "\"", "\\", ",",   "01", "+", "*",
                                  "1",  "\x7f", "AB", "!",  "^D0", "23", "-", " "};
    const size_t count = sizeof pieces / sizeof *pieces;
    // Every content of up to four pieces.
    size_t sent = 0, refused = 0;
    for (size_t n = 0; n < count * count * count * count; ++n) {
        std::string content;
        for (size_t k = n, i = 0; i < 4; ++i, k /= count)
            content += pieces[k % count];
        for (const CounterStep style : {CounterStep::UpToBang, CounterStep::TwoChars}) {
            printer.calls.clear();
            JobReportCapture job(false);
            if (SendCommandLines(2, TranslateFieldCodes(kHead, content, style)))
                ++sent;
            else
                ++refused;
            for (const std::string &line : printer.Commands())
                ASSERT_TRUE(QuotedFieldsClosed(line)) << content << " sent " << line;
        }
    }
    // Both kinds met.
    EXPECT_GT(sent, 0u);
    EXPECT_GT(refused, 0u);
}

TEST_F(SendingTest, OverlongLinesAreRefusedWhole) {
    JobReportCapture job(false);
    const std::string head = "A1,1,0,3,1,1,N,";
    const size_t room = kMaxCommandBytes - head.size() - 2; // the two quotes
    EXPECT_TRUE(
        SendCommandLines(2, TranslateFieldCodes(head, std::string(room, 'x'), CounterStep::UpToBang)));
    EXPECT_EQ(printer.Commands().back().size(), kMaxCommandBytes);
    printer.calls.clear();
    EXPECT_FALSE(
        SendCommandLines(2, TranslateFieldCodes(head, std::string(room + 1, 'x'), CounterStep::UpToBang)));
    EXPECT_TRUE(printer.calls.empty());
    ASSERT_EQ(job.lines.size(), 1u);
    EXPECT_NE(job.lines[0].find(L"510"), std::wstring::npos);
}

// The bound is the printer's, on the line as it goes out: a text that would fit as typed
// but not with its quotation marks and backslashes escaped is refused whole.
TEST_F(SendingTest, EscapesCountAgainstTheLineBound) {
    const std::string head = "A1,1,0,3,1,1,N,";
    const size_t room = kMaxCommandBytes - head.size() - 2; // the two quotes
    for (const char escaped : {'"', '\\'}) {
        SCOPED_TRACE(escaped);
        printer.calls.clear();
        JobReportCapture job(false);
        std::string content(room, 'x');
        EXPECT_TRUE(SendCommandLines(2, TranslateFieldCodes(head, content, CounterStep::UpToBang)));
        content.front() = escaped;
        EXPECT_FALSE(SendCommandLines(2, TranslateFieldCodes(head, content, CounterStep::UpToBang)));
        EXPECT_EQ(printer.calls.size(), 1u);
        ASSERT_EQ(job.lines.size(), 1u);
        EXPECT_NE(job.lines[0].find(L"(510 바이트"), std::wstring::npos) << CString(job.lines[0]).ToUtf8();
    }
    // A counter's start value is measured escaped as well.
    printer.calls.clear();
    JobReportCapture job(false);
    const std::string start(kMaxCommandBytes - 6, 'x'); // C01,"..." is 6 bytes more
    EXPECT_TRUE(
        SendCommandLines(2, TranslateFieldCodes(head, "^C01" + start + "+1!", CounterStep::UpToBang)));
    EXPECT_FALSE(SendCommandLines(
        2, TranslateFieldCodes(head, "^C01\\" + start.substr(1) + "+1!", CounterStep::UpToBang)));
    EXPECT_EQ(printer.calls.size(), 2u);
    EXPECT_EQ(job.lines.size(), 1u);
}

TEST_F(SendingTest, RefusalEndsTheJobOnlyWithStopOnError) {
    {
        JobReportCapture job(false);
        printer.results = {105};
        EXPECT_FALSE(SendBox(2, 1, 2, 3, 4, 1));
        EXPECT_TRUE(SendLineDiagonal(2, 1, 2, 3, 4, 1));
        EXPECT_FALSE(job.job.stopped);
        EXPECT_EQ(job.job.errors, 1);
        ASSERT_EQ(job.lines.size(), 1u);
        EXPECT_NE(job.lines[0].find(L"LB"), std::wstring::npos);
        EXPECT_NE(job.lines[0].find(L"105"), std::wstring::npos);
    }
    printer.calls.clear();
    {
        JobReportCapture job(true);
        printer.results = {162};
        EXPECT_FALSE(SendGraphicFile(3, 5, 6, platform::TempFile(platform::kTempTextBmp).c_str()));
        EXPECT_TRUE(job.job.stopped);
        // Nothing more goes out once the job has to end.
        EXPECT_FALSE(SendBox(3, 1, 2, 3, 4, 1));
        EXPECT_FALSE(SendCommandLines(3, TranslateFieldCodes(kHead, "AB", CounterStep::UpToBang)));
        EXPECT_EQ(printer.calls.size(), 1u);
    }
}

TEST_F(SendingTest, TransportFailureAlwaysEndsTheJob) {
    JobReportCapture job(false);
    printer.results = {0, -1};
    EXPECT_FALSE(SendCommandLines(2, TranslateFieldCodes(kHead, "^D0AB^T1", CounterStep::UpToBang)));
    EXPECT_TRUE(job.job.stopped);
    EXPECT_EQ(job.job.errors, 1);
    // The second definition failed: its command never went.
    EXPECT_EQ(printer.Commands().size(), 2u);
    ASSERT_EQ(job.lines.size(), 1u);
    EXPECT_NE(job.lines[0].find(L"-1"), std::wstring::npos);
}

TEST_F(SendingTest, ALineThatIsDownSaysSoAndEndsTheJob) {
    JobReportCapture job(false);
    printer.results = {kLineDown};
    EXPECT_FALSE(SendBox(2, 1, 2, 3, 4, 1));
    EXPECT_TRUE(job.job.stopped);
    EXPECT_TRUE(job.job.lineFailed);
    EXPECT_EQ(job.lines, std::vector<std::wstring>{L"프린터 연결 상태 및 환경 설정을 점검하십시오.\r\n"});
}
