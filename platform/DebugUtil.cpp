/*
 * Gives status codes their text and writes narrow debug output to standard error. GetErrorText
 * chooses between the IP status table (11000-11022), the SNMP table (40-48) and the system's error
 * strings, trims trailing line breaks, and copies at most 259 characters into a per-thread buffer.
 * GetLastErrorText passes errno to it.
 */
#include "platform/DebugUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

const char *const kIpStatus[] = {
    "IP_STATUS_BASE", "IP_BUF_TOO_SMALL", "IP_DEST_NET_UNREACHABLE", "IP_DEST_HOST_UNREACHABLE",
    "IP_DEST_PROT_UNREACHABLE", "IP_DEST_PORT_UNREACHABLE", "IP_NO_RESOURCES", "IP_BAD_OPTION",
    "IP_HW_ERROR", "IP_PACKET_TOO_BIG", "IP_REQ_TIMED_OUT", "IP_BAD_REQ", "IP_BAD_ROUTE",
    "IP_TTL_EXPIRED_TRANSIT", "IP_TTL_EXPIRED_REASSEM", "IP_PARAM_PROBLEM", "IP_SOURCE_QUENCH",
    "IP_OPTION_TOO_BIG", "IP_BAD_DESTINATION", "IP_ADDR_DELETED", "IP_SPEC_MTU_CHANGE", "IP_MTU_CHANGE",
    "IP_UNLOAD",
};

const char *const kSnmp[] = {
    "SNMP No Response Received", "SNMP SELECT_FDERRORS", "SNMP TRAP_ERRORS", "SNMP TRAP_DUPINIT",
    "SNMP NOTRAPS", "SNMP AGAIN", "SNMP INVALID_CTL", "SNMP INVALID_SESSION", "SNMP INVALID_BUFFER",
};

} // namespace

const char *GetErrorText(int code)
{
    thread_local char buffer[260];
    // Negating the most negative int is not representable; it has no text of its own anyway.
    const long long value = code < 0 ? -static_cast<long long>(code) : code;
    std::string text;
    // Example: -40 counts as 40 and gives "SNMP No Response Received", while 11010 gives
    // "IP_REQ_TIMED_OUT (11010)".
    if (value >= 11000 && value <= 11022) {
        text = std::string(kIpStatus[value - 11000]) + " (" + std::to_string(value) + ")";
    } else if (value >= 40 && value <= 48) {
        text = kSnmp[value - 40];
    } else if (value <= 0x7FFFFFFF) {
        char sys[256];
        // The returned pointer is used rather than sys, since it need not point into sys; a null
        // answer becomes empty text.
        const char *s = strerror_r(static_cast<int>(value), sys, sizeof sys);
        text = s ? s : "";
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    return buffer;
}

const char *GetLastErrorText() { return GetErrorText(errno); }

int DebugPrintf(const char *format, ...)
{
    char buffer[3000];
    va_list args;
    va_start(args, format);
    // Output past 2999 characters is cut, and the answer is 1 however much was written.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stderr);
    return 1;
}

void FormatWide(wchar_t *buffer, size_t size, const wchar_t *format, va_list args)
{
    if (!buffer || size == 0) return;
    if (std::vswprintf(buffer, size, format, args) < 0) buffer[size - 1] = L'\0';
}
