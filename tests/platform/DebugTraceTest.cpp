// Error texts (the IP status and SNMP tables, and the system's texts) and the debug output.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DebugTrace.h"

using namespace platform;

// Negative codes are looked up by their absolute value, so -11010 and 11010 give the same text. IP
// status entries carry their number in parentheses, while SNMP entries do not. A code in neither
// table, such as 2 or -2, must give the C library's strerror text for its absolute value.
TEST(DebugTrace, ErrorTextsComeFromTheTablesOrTheSystem) {
    struct Case {
        int code;
        const char *text;
    } cases[] = {
        // clang-format off
        {11010, "IP_REQ_TIMED_OUT (11010)"},
        {-11010, "IP_REQ_TIMED_OUT (11010)"},
        {11000, "IP_STATUS_BASE (11000)"},
        {11022, "IP_UNLOAD (11022)"},
        {40, "SNMP No Response Received"},
        {45, "SNMP AGAIN"},
        {48, "SNMP INVALID_BUFFER"},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_STREQ(GetErrorText(c.code), c.text) << c.code;
    EXPECT_STREQ(GetErrorText(2), std::strerror(2));
    EXPECT_STREQ(GetErrorText(-2), std::strerror(2));
    const std::string text = GetErrorText(2);
    EXPECT_FALSE(text.empty());
    // Besides matching strerror, the text for a system code must end without a line break.
    EXPECT_NE(text.back(), '\n');
}

TEST(DebugTrace, FormatWideStaysInsideTheBuffer) {
    wchar_t buffer[8];
    // FormatWide takes a va_list, so this variadic lambda builds one to pass the test's arguments
    // through. Each call reports the capacity as 8 wide characters.
    auto format = [&](const wchar_t *fmt, ...) {
        va_list args;
        va_start(args, fmt);
        FormatWide(buffer, 8, fmt, args);
        va_end(args);
    };
    // "12-ab" is 5 characters plus the terminator, which fits in 8.
    format(L"%d-%ls", 12, L"ab");
    EXPECT_STREQ(buffer, L"12-ab");
    format(L"%ls", L"far too long for eight");
    // The 22-character argument cannot fit, so only the last slot is checked: output is cut to 7
    // characters and always terminated.
    EXPECT_EQ(buffer[7], L'\0');
}

TEST(DebugTrace, ErrorTextOrNoResponse) {
    // Only zero maps to the fixed text. Any other code, negative included, goes to the error-text
    // lookup.
    EXPECT_STREQ(ErrorTextOrNoResponse(0), "no response from ODU");
    EXPECT_STREQ(ErrorTextOrNoResponse(-11010), "IP_REQ_TIMED_OUT (11010)");
    EXPECT_STREQ(ErrorTextOrNoResponse(2), std::strerror(2));
}

TEST(DebugTrace, DebugOutputGoesToStandardError) {
    testing::internal::CaptureStderr();
    // DebugTrace adds no line break of its own, so this line and the next run together in the
    // captured output.
    DebugTrace(L"%d %ls", 5, L"태그");
    DebugTrace(L"%ls", std::wstring(3000, L'x').c_str());
    const uint8_t bytes[2] = {'h', 'i'};
    HexDump(bytes, 2);
    const std::string out = testing::internal::GetCapturedStderr();
    // The 3000-character argument comes out as the prefix plus 1019 characters, 1023 in all.
    const std::string longLine = "ZVT " + std::string(1019, 'x');
    // Each HexDump line is the matching HexDumpLines entry followed by a newline.
    EXPECT_EQ(out, "ZVT 5 태그" + longLine + HexDumpLines(bytes, 2)[0] + "\n");
}

TEST(DebugTrace, HexDumpLines) {
    const uint8_t bytes[20] = {0x00, 0x41, 0x1F, 0x7F, 0xFF, 0x20, 0x7E, 0x80, 0x30, 0x31,
                               0x0A, 0x0D, 0x61, 0x62, 0x63, 0x64, 0x65, 0x09, 0xC8, 0x5A};
    const std::string full = "00000:  00 41 1F 7F FF 20 7E 80 30 31 0A 0D 61 62 63 64  | .A.?? ~?01..abcd |";
    const std::string five =
        "00000:  00 41 1F 7F FF " + std::string(11 * 3, ' ') + " | .A.??" + std::string(11, ' ') + " |";
    const std::string tail =
        "00010:  65 09 C8 5A " + std::string(12 * 3, ' ') + " | e.?Z" + std::string(12, ' ') + " |";
    struct Case {
        size_t size;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {}},
        {5, {five}},
        {16, {full}},
        {20, {full, tail}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexDumpLines(bytes, c.size), c.lines) << c.size << " bytes";
}
