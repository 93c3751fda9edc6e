/*
 * Turns status codes into text and writes formatted debug output, narrow or wide, to standard
 * error. GetErrorText picks the IP status table, the SNMP table or the system's error string, and
 * copies the result into a per-thread buffer that GetLastErrorText and ErrorTextOrNoResponse hand
 * on. The wide routines format through FormatWide and write UTF-8. HexDumpLines only builds dump
 * lines, which HexDump prints through DebugPrintf.
 */
#include "platform/DebugTrace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/TextCodec.h"

namespace {

const char *const kIpStatus[] = {
    "IP_STATUS_BASE",
    "IP_BUF_TOO_SMALL",
    "IP_DEST_NET_UNREACHABLE",
    "IP_DEST_HOST_UNREACHABLE",
    "IP_DEST_PROT_UNREACHABLE",
    "IP_DEST_PORT_UNREACHABLE",
    "IP_NO_RESOURCES",
    "IP_BAD_OPTION",
    "IP_HW_ERROR",
    "IP_PACKET_TOO_BIG",
    "IP_REQ_TIMED_OUT",
    "IP_BAD_REQ",
    "IP_BAD_ROUTE",
    "IP_TTL_EXPIRED_TRANSIT",
    "IP_TTL_EXPIRED_REASSEM",
    "IP_PARAM_PROBLEM",
    "IP_SOURCE_QUENCH",
    "IP_OPTION_TOO_BIG",
    "IP_BAD_DESTINATION",
    "IP_ADDR_DELETED",
    "IP_SPEC_MTU_CHANGE",
    "IP_MTU_CHANGE",
    "IP_UNLOAD",
};

const char *const kSnmp[] = {
    "SNMP No Response Received", "SNMP SELECT_FDERRORS", "SNMP TRAP_ERRORS",
    "SNMP TRAP_DUPINIT",         "SNMP NOTRAPS",         "SNMP AGAIN",
    "SNMP INVALID_CTL",          "SNMP INVALID_SESSION", "SNMP INVALID_BUFFER",
};

} // namespace

const char *GetErrorText(int code) {
    // Each thread has its own buffer, so one thread's call never overwrites the text another
    // thread holds; the same thread's next call does.
    thread_local char buffer[260];
    // Negating the most negative int is not representable; it has no text of its own anyway.
    const long long value = code < 0 ? -static_cast<long long>(code) : code;
    std::string text;
    // Example: code -11003 becomes 11003 and gives "IP_DEST_HOST_UNREACHABLE (11003)", and 45
    // gives "SNMP AGAIN". Both tables are tried before the system's text, so they win for their
    // numbers.
    if (value >= 11000 && value <= 11022) {
        text = std::string(kIpStatus[value - 11000]) + " (" + std::to_string(value) + ")";
    } else if (value >= 40 && value <= 48) {
        text = kSnmp[value - 40];
    } else if (value <= 0x7FFFFFFF) {
        char sys[256];
        const char *s = strerror_r(static_cast<int>(value), sys, sizeof sys);
        text = s ? s : "";
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    return buffer;
}

const char *GetLastErrorText() {
    return GetErrorText(errno);
}

int DebugPrintf(const char *format, ...) {
    char buffer[3000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stderr);
    return 1;
}

void FormatWide(wchar_t *buffer, size_t size, const wchar_t *format, va_list args) {
    if (!buffer || size == 0)
        return;
    if (std::vswprintf(buffer, size, format, args) < 0)
        buffer[size - 1] = L'\0';
}

void DebugTrace(const wchar_t *format, ...) {
    wchar_t message[1024];
    va_list args;
    va_start(args, format);
    FormatWide(message, 1024, format, args);
    va_end(args);
    // The 1024-character limit holds for the message alone; the prefixed line is then cut to 1023,
    // so a 1023-character message loses its last 4.
    std::wstring line = L"ZVT ";
    line += message;
    if (line.size() > 1023)
        line.resize(1023);
    std::fputs(platform::WideToUtf8(line).c_str(), stderr);
}

namespace platform {

void DebugPrintfWide(const wchar_t *format, ...) {
    wchar_t buffer[3000];
    va_list args;
    va_start(args, format);
    FormatWide(buffer, 3000, format, args);
    va_end(args);
    std::fputs(WideToUtf8(buffer).c_str(), stderr);
}

const char *ErrorTextOrNoResponse(int code) {
    // Zero is kept apart because GetErrorText(0) would give the system's text for error number 0.
    if (code == 0)
        return "no response from ODU";
    return GetErrorText(code); // takes the absolute value itself
}

std::vector<std::string> HexDumpLines(const void *data, size_t size) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    std::vector<std::string> lines;
    char cell[16];
    for (size_t offset = 0; offset < size; offset += 16) {
        std::snprintf(cell, sizeof cell, "%05X:  ", static_cast<unsigned>(offset));
        std::string line = cell;
        // count is 16 except on a short last line: size 20 gives two lines, the second with 4 byte
        // cells and 12 blank ones, so the columns stay aligned.
        const size_t count = std::min<size_t>(16, size - offset);
        for (size_t i = 0; i < 16; ++i) {
            if (i < count) {
                std::snprintf(cell, sizeof cell, "%02X ", bytes[offset + i]);
                line += cell;
            } else {
                line += "   ";
            }
        }
        line += " | ";
        for (size_t i = 0; i < 16; ++i) {
            if (i >= count) {
                line += ' ';
                continue;
            }
            const uint8_t b = bytes[offset + i];
            // Printable ASCII passes; control bytes show as '.' and bytes from 127 up as '?'.
            line += b < 32 ? '.' : b >= 127 ? '?' : static_cast<char>(b);
        }
        line += " |";
        lines.push_back(std::move(line));
    }
    return lines;
}

void HexDump(const void *data, size_t size) {
    for (const std::string &line : HexDumpLines(data, size))
        DebugPrintf("%s\n", line.c_str());
}

} // namespace platform
