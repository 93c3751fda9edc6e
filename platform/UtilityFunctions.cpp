/*
 * Gathers small platform helpers written against the Win32-shaped types: a seeded pseudo-random
 * sequence, a nibble-table CRC-16, file and folder tests, file times as SYSTEMTIME, paths derived
 * from the running program's file name, in-place C-string parsers, a line-by-line text copy and
 * window centring. Each path helper has two layers: an ...Of function works on a program path it
 * is given, and the Get... wrapper feeds it the path read from /proc/self/exe. The string helpers
 * answer null, 0 or false for a null pointer.
 */
#include "platform/UtilityFunctions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/DebugTrace.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "platform/Wnd.h"

namespace platform {

namespace {

// One sequence shared by all callers; RandomSeed restarts it, and the same seed repeats the same
// numbers.
uint32_t g_randomSeed = 1;

// Each entry is the reflected 0x8005 polynomial run over one 4-bit value.
constexpr std::array<uint16_t, 16> MakeNibbleTable() {
    std::array<uint16_t, 16> table{};
    for (uint16_t i = 0; i < 16; ++i) {
        uint16_t crc = i;
        for (int bit = 0; bit < 4; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = crc;
    }
    return table;
}
constexpr std::array<uint16_t, 16> kCrcNibbles = MakeNibbleTable();

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

uint32_t ParseHexDigits(const char *text, size_t count) {
    if (!text)
        return 0;
    // Nine zeroed bytes hold at most eight digits and a terminator, so strtoul reads no further
    // than count characters; it stops at the first non-hex character, so "1G" gives 1 and "zz"
    // gives 0.
    char digits[9] = {};
    for (size_t i = 0; i < count && text[i] != '\0'; ++i)
        digits[i] = text[i];
    return static_cast<uint32_t>(std::strtoul(digits, nullptr, 16));
}

SYSTEMTIME ToLocalSystemTime(const struct timespec &ts) {
    SYSTEMTIME st;
    struct tm tm {};
    const time_t seconds = ts.tv_sec;
    // When the conversion fails, st is returned without any of the fields below being set.
    if (!localtime_r(&seconds, &tm))
        return st;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
    return st;
}

// Where the extension of the program's file name starts (npos when it has none).
size_t ExtensionDot(const std::string &module) {
    // A dot counts only after the last '/': "/a/b.d/prog" has no extension, while "/a/prog.bin"
    // has one at its final dot.
    const size_t sep = module.rfind('/');
    const size_t dot = module.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return std::string::npos;
    return dot;
}

bool ModuleKnown(const std::string &module) {
    if (!module.empty())
        return true;
    DebugPrintf("cannot find name of executable\n");
    return false;
}

} // namespace

void RandomSeed(uint32_t seed) {
    g_randomSeed = seed;
}

int RandomNext() {
    // The state wraps modulo 2^32 and bits 16 to 30 are answered, 0 to 32767: from seed 1 the
    // state becomes 2745024 and the result is 41.
    g_randomSeed = g_randomSeed * 214013u + 2531011u;
    return static_cast<int>((g_randomSeed >> 16) & 0x7FFF);
}

uint32_t RandomBelow(uint32_t n) {
    // Scales into [0, n) by multiplying and dropping 15 bits, in 64 bits so the product never
    // wraps: 32767 and n = 10 give 9; n = 0 always gives 0.
    return static_cast<uint32_t>((static_cast<uint64_t>(RandomNext()) * n) >> 15);
}

bool FileExists(const char *path) {
    struct stat st;
    return path && ::stat(path, &st) == 0;
}

bool DriveExists(const char * /*path*/) {
    return false;
}

bool FolderExists(const char *path) {
    if (!path)
        return false;
    // A two-character path goes to DriveExists, which answers false, so such a path is never
    // reported as a folder.
    if (std::strlen(path) == 2)
        return DriveExists(path);
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

uint16_t Crc16(const void *data, size_t size, uint16_t start) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    uint16_t crc = start;
    for (size_t i = 0; i < size; ++i) {
        // Each byte enters as two nibbles, low first; the start value lets one CRC run on over
        // several buffers.
        crc = static_cast<uint16_t>((crc >> 4) ^ kCrcNibbles[(crc ^ bytes[i]) & 0xF]);
        crc = static_cast<uint16_t>((crc >> 4) ^ kCrcNibbles[(crc ^ (bytes[i] >> 4)) & 0xF]);
    }
    return crc;
}

int64_t PerformanceCounter() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Monotonic nanoseconds; a difference divided by PerformanceFrequency gives seconds.
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t PerformanceFrequency() {
    return 1000000000;
}

uint32_t SwapRedBlue(uint32_t color) {
    // Swaps bytes 0 and 2 and keeps bytes 1 and 3: 0x00112233 becomes 0x00332211.
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

std::string LocalTimeText() {
    return LocalTimeText(std::time(nullptr));
}

std::string LocalTimeText(std::time_t moment) {
    struct tm tm {};
    if (!localtime_r(&moment, &tm))
        return {};
    char text[64];
    // Month/day/two-digit year, then 24-hour time, every field zero-padded to two digits.
    std::snprintf(text, sizeof text, "%02u/%02u/%02u, %02u:%02u:%02u", unsigned(tm.tm_mon + 1),
                  unsigned(tm.tm_mday), unsigned(tm.tm_year % 100), unsigned(tm.tm_hour), unsigned(tm.tm_min),
                  unsigned(tm.tm_sec));
    return text;
}

bool GetFileTimeOf(const char *path, int which, SYSTEMTIME &out) {
    if (!path || which < 0 || which > 2)
        return false;
    struct statx sx;
    if (statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    struct statx_timestamp t = sx.stx_mtime;
    // 0 is creation time, falling back to the status-change time when no birth time is reported; 1
    // is last access; 2 keeps modification time.
    if (which == 0)
        t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    else if (which == 1)
        t = sx.stx_atime;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(t.tv_sec);
    ts.tv_nsec = static_cast<long>(t.tv_nsec);
    out = ToLocalSystemTime(ts);
    return true;
}

std::string GetModulePath() {
    std::string path(256, '\0');
    for (;;) {
        // readlink adds no terminator and silently cuts a long target, so a result that fills the
        // buffer is retried with twice the room: 256, 512, 1024 and so on.
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) {
            DebugPrintf("GetModuleFileName: %s\n", GetLastErrorText());
            return {};
        }
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

int SiblingPathOf(const std::string &module, const char *name, std::string &out) {
    // Like the other ...Of helpers, answers 2 for an empty path and 11 when the needed separator
    // or dot is missing, and writes out only on success with 0.
    if (!ModuleKnown(module))
        return 2;
    const size_t sep = module.rfind('/');
    if (sep == std::string::npos) {
        DebugPrintf("%s: no valid separator\n", module.c_str());
        return 11;
    }
    // Keeps the trailing '/': "/a/prog" with "x.ini" gives "/a/x.ini", and a null name gives the
    // folder alone.
    out = module.substr(0, sep + 1) + (name ? name : "");
    return 0;
}

int PathWithExtensionOf(const std::string &module, const char *ext, std::string &out) {
    if (!ModuleKnown(module))
        return 2;
    const size_t dot = ExtensionDot(module);
    if (dot == std::string::npos) {
        DebugPrintf("%s: no valid extension\n", module.c_str());
        return 11;
    }
    const char *bare = ext ? ext : "";
    // One leading dot is dropped, so ".cfg" and "cfg" both turn "/a/prog.bin" into "/a/prog.cfg";
    // an empty extension leaves "/a/prog.".
    if (*bare == '.')
        ++bare;
    out = module.substr(0, dot + 1) + bare;
    return 0;
}

int PathWithoutExtensionOf(const std::string &module, std::string &out) {
    if (!ModuleKnown(module))
        return 2;
    const size_t dot = ExtensionDot(module);
    if (dot == std::string::npos) {
        DebugPrintf("%s: no valid extension\n", module.c_str());
        return 11;
    }
    out = module.substr(0, dot);
    return 0;
}

int ModuleFolderOf(const std::string &module, std::string &out) {
    if (!ModuleKnown(module))
        return 2;
    const size_t sep = module.rfind('/');
    if (sep == std::string::npos) {
        DebugPrintf("%s: no valid appname\n", module.c_str());
        return 11;
    }
    out = module.substr(0, sep + 1);
    return 0;
}

int ModuleFolderWideOf(const std::wstring &module, std::wstring &out) {
    // No empty check here: an empty path has no '/' and answers 11.
    const size_t sep = module.rfind(L'/');
    if (sep == std::wstring::npos) {
        DebugPrintf("%s: unexpected file format\n", WideToUtf8(module).c_str());
        return 11;
    }
    out = module.substr(0, sep + 1);
    return 0;
}

int GetSiblingPath(const char *name, std::string &out) {
    return SiblingPathOf(GetModulePath(), name, out);
}
int GetPathWithExtension(const char *ext, std::string &out) {
    return PathWithExtensionOf(GetModulePath(), ext, out);
}
int GetPathWithoutExtension(std::string &out) {
    return PathWithoutExtensionOf(GetModulePath(), out);
}
int GetModuleFolder(std::string &out) {
    return ModuleFolderOf(GetModulePath(), out);
}
int GetModuleFolderWide(std::wstring &out) {
    return ModuleFolderWideOf(Utf8ToWide(GetModulePath()), out);
}

bool IsDecimalDigit(int c) {
    return c >= '0' && c <= '9';
}

char *NextWord(char *text) {
    if (!text)
        return nullptr;
    // Answers the start of the next word or the terminating NUL, never null for non-null text.
    while (*text && !IsBlankOrTab(*text))
        ++text;
    while (IsBlankOrTab(*text))
        ++text;
    return text;
}

char *SplitLine(char *text) {
    if (!text)
        return nullptr;
    char *end = std::strpbrk(text, "\r\n");
    if (!end)
        return nullptr;
    // The whole run of CR and LF becomes NULs, so blank lines are swallowed: "a\n\nb" leaves "a"
    // and answers "b". Text without a line end answers null.
    while (*end == '\r' || *end == '\n')
        *end++ = '\0';
    return end;
}

void TrimLineEnd(char *text) {
    if (!text)
        return;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
        text[--n] = '\0';
}

char *SkipBlanks(char *text) {
    if (!text)
        return nullptr;
    while (IsBlankOrTab(*text))
        ++text;
    return text;
}

void TrimTrailingBlanks(char *text) {
    if (!text)
        return;
    size_t n = std::strlen(text);
    // Only spaces are removed; trailing tabs stay.
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
}

uint32_t ParseHex2(const char *text) {
    return ParseHexDigits(text, 2);
}
uint32_t ParseHex4(const char *text) {
    return ParseHexDigits(text, 4);
}
uint32_t ParseHex8(const char *text) {
    return ParseHexDigits(text, 8);
}

uint32_t AbsDifference(uint32_t a, uint32_t b) {
    // Subtracts the smaller from the larger, so unsigned values never wrap: 3 and 5 give 2 either
    // way.
    return a > b ? a - b : b - a;
}
double AbsDifference(double a, double b) {
    return a > b ? a - b : b - a;
}

namespace {
// A stream over a regular file opened without waiting on it; null with errno set otherwise.
FILE *OpenStream(const char *path, int flags, const char *mode) {
    platform::FileHandle file = platform::OpenRegularFile(path ? path : "", flags, 0666);
    if (!file.IsOpen())
        return nullptr;
    // On success the stream owns the descriptor, so file releases it; if fdopen fails the
    // descriptor stays with file.
    FILE *stream = ::fdopen(file.Get(), mode);
    if (stream)
        file.Release();
    return stream;
}
} // namespace

int CopyTextFile(const char *from, const char *to) {
    FILE *in = OpenStream(from, O_RDONLY, "r");
    if (!in) {
        const int error = errno;
        DebugPrintf("%s: %s\n", from, GetErrorText(error));
        // Failures answer the negated errno and success the count of lines copied, so the sign
        // tells them apart.
        return -error;
    }
    FILE *out = OpenStream(to, O_WRONLY | O_CREAT | O_TRUNC, "w");
    if (!out) {
        const int error = errno;
        DebugPrintf("%s: %s\n", to, GetErrorText(error));
        std::fclose(in);
        return -error;
    }
    char line[261];
    int count = 0;
    int error = 0;
    // fgets takes at most 260 characters, so a longer line is copied in pieces and counted once
    // per piece.
    while (std::fgets(line, sizeof line, in)) {
        if (std::fputs(line, out) == EOF) {
            error = errno ? errno : EIO;
            break;
        }
        ++count;
    }
    // fgets answers null both at end of file and on a read error; ferror separates the two, and an
    // error without errno is reported as EIO.
    if (!error && std::ferror(in))
        error = errno ? errno : EIO;
    std::fclose(in);
    // fclose flushes buffered output, so a failed final write surfaces only here.
    if (std::fclose(out) != 0 && !error)
        error = errno ? errno : EIO;
    if (error) {
        DebugPrintf("%s: %s\n", to, GetErrorText(error));
        return -error;
    }
    return count;
}

bool IsControlKeyDown() {
    return GetKeyState(VK_CONTROL) < 0;
}

CPoint CenteredPosition(CSize window, CSize screen) {
    auto place = [](long size, long room) {
        // Centres on each axis and clamps to 0 when the window is larger: 300 wide on a 1024
        // screen starts at 362, 1500 wide at 0.
        long pos = (room - size) / 2;
        if (pos + size > room)
            pos = room - size;
        return static_cast<int>(pos < 0 ? 0 : pos);
    };
    return CPoint(place(window.cx, screen.cx), place(window.cy, screen.cy));
}

const char *LastSeparator(const char *path) {
    // Only '/' counts as a separator; null when there is none.
    return path ? std::strrchr(path, '/') : nullptr;
}
const wchar_t *LastSeparator(const wchar_t *path) {
    return path ? std::wcsrchr(path, L'/') : nullptr;
}

} // namespace platform
