// Error texts of the utility module: the IP status and SNMP tables, and the system's texts.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/DebugUtil.h"

// These are the same expectations as the DebugTrace table test, here for platform/DebugUtil.h. Its
// functions are called unqualified, without using namespace platform.
TEST(DebugUtil, ErrorTextsComeFromTheTablesOrTheSystem)
{
    struct Case {
        int code;
        const char *text;
    } cases[] = {
        {11010, "IP_REQ_TIMED_OUT (11010)"},
        {-11010, "IP_REQ_TIMED_OUT (11010)"},
        {11000, "IP_STATUS_BASE (11000)"},
        {11022, "IP_UNLOAD (11022)"},
        {40, "SNMP No Response Received"},
        {45, "SNMP AGAIN"},
        {48, "SNMP INVALID_BUFFER"},
    };
    for (const Case &c : cases) EXPECT_STREQ(GetErrorText(c.code), c.text) << c.code;
    EXPECT_STREQ(GetErrorText(2), std::strerror(2));
    // The fallback takes the absolute value, so -2 gives strerror(2).
    EXPECT_STREQ(GetErrorText(-2), std::strerror(2));
    const std::string text = GetErrorText(2);
    EXPECT_FALSE(text.empty());
    // The fallback text must not end in a newline.
    EXPECT_NE(text.back(), '\n');
}

TEST(DebugUtil, FormatWideStaysInsideTheBuffer)
{
    wchar_t buffer[8];
    // The lambda turns its variadic arguments into the va_list that FormatWide takes, with a
    // capacity of 8 wide characters.
    auto format = [&](const wchar_t *fmt, ...) {
        va_list args;
        va_start(args, fmt);
        FormatWide(buffer, 8, fmt, args);
        va_end(args);
    };
    format(L"%d-%ls", 12, L"ab");
    EXPECT_STREQ(buffer, L"12-ab");
    format(L"%ls", L"far too long for eight");
    // The 22-character text is cut, and the eighth slot must hold the terminator.
    EXPECT_EQ(buffer[7], L'\0');
}
