/*
 * Writes the library's diagnostic log. Start reads LogLevel from Inkroll.ini in the program folder
 * and, unless it is zero, fixes one file path in the Inkroll subfolder, removes old log files and
 * writes a separator and a start line. After that, Line and Dump append timestamped text or hex
 * dumps to that path, and they do nothing while the path is empty. Format builds text from a small
 * printf subset over FmtArg values. A clock set through SetClock drives file names, timestamps and
 * purge ages.
 */
#include "printerlink/ribbonet/Log.h"

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

namespace ribbonet {
namespace {

constexpr const char *kBuildDate = "2014/03/21";

void AppendNumber(std::string &out, unsigned long long magnitude, bool negative, int base, bool upper,
                  bool leftAlign, bool zeroPad, int width) {
    // 32 slots are enough for the 20 decimal or 16 hex digits of a 64-bit magnitude.
    char digits[32];
    int n = 0;
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // A do-while, so that zero still produces the single digit "0".
    do {
        digits[n++] = set[magnitude % static_cast<unsigned>(base)];
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude);
    int len = n + (negative ? 1 : 0);
    int pad = width > len ? width - len : 0;
    // For -42 at width 5, len is 3 and pad is 2. zeroPad gives "-0042" and no flag gives "  -42";
    // leftAlign puts the spaces after the number and overrides zeroPad.
    if (!leftAlign && !zeroPad)
        out.append(static_cast<size_t>(pad), ' ');
    if (negative)
        out += '-';
    if (!leftAlign && zeroPad)
        out.append(static_cast<size_t>(pad), '0');
    while (n)
        out += digits[--n];
    if (leftAlign)
        out.append(static_cast<size_t>(pad), ' ');
}

std::tm LocalTime(std::chrono::system_clock::time_point t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return tm;
}

// Days since 1970 counted in local time, so "today" and a file's day compare as the user
// sees the calendar.
long long LocalDay(std::time_t secs) {
    std::tm tm{};
    localtime_r(&secs, &tm);
    // tm_gmtoff turns UTC seconds into local wall-clock seconds before they are split into days.
    long long local = static_cast<long long>(secs) + tm.tm_gmtoff;
    // Floor division: local -1 gives (-1-86399)/86400 = -1, not 0, so the last second before 1970
    // does not join day 0.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

bool IsOldLogName(const std::string &name) {
    // Seven is the shortest name that holds both "rb_" and ".log". The match ignores case, so the
    // current day's file matches too and is kept only because of its age.
    if (name.size() < 7)
        return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string l;
    for (char c : name)
        l += lower(c);
    return l.compare(0, 3, "rb_") == 0 && l.compare(l.size() - 4, 4, ".log") == 0;
}

} // namespace

// Copies fmt, replacing each spec with its next argument. It supports the '-' and '0' flags, a
// decimal width, and the conversions d, i, u, x, X, c and s.
std::string Format(std::string_view fmt, std::span<const FmtArg> args) {
    std::string out;
    out.reserve(fmt.size() + 32);
    auto next = args.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool leftAlign = false, zeroPad = false;
        int width = 0;
        size_t j = i + 1;
        // Flags may repeat and come in any order before the width.
        for (; j < fmt.size() && (fmt[j] == '-' || fmt[j] == '0'); ++j)
            (fmt[j] == '-' ? leftAlign : zeroPad) = true;
        for (; j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9'; ++j)
            width = width * 10 + (fmt[j] - '0');
        // A spec cut off at the end of fmt is dropped, and output ends there.
        if (j >= fmt.size())
            break;
        char conv = fmt[j];
        i = j;
        // With no arguments left, the spec is consumed and prints nothing, not even padding.
        if (next == args.end())
            continue;
        // The argument is taken before the switch. An unknown conversion, such as '.' from an
        // unsupported precision, still uses one up and prints nothing.
        const FmtArg &a = *next++;
        switch (conv) {
        case 'd':
        case 'i': {
            long long v = a.i;
            // 0ULL - v yields the magnitude without overflowing, even for the most negative value.
            unsigned long long m =
                v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            AppendNumber(out, m, v < 0, 10, false, leftAlign, zeroPad, width);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            // As printf sees an int: 32 bits, two's complement.
            unsigned long long m = static_cast<uint32_t>(static_cast<int32_t>(a.i));
            // For example, -1 prints as ffffffff under %x and as 4294967295 under %u.
            AppendNumber(out, m, false, conv == 'u' ? 10 : 16, conv == 'X', leftAlign, zeroPad, width);
            break;
        }
        case 'c': {
            std::string one;
            // A zero character prints nothing, but the width still pads.
            if (a.i != 0)
                one += static_cast<char>(a.i);
            int pad = width > static_cast<int>(one.size()) ? width - static_cast<int>(one.size()) : 0;
            if (!leftAlign)
                out.append(static_cast<size_t>(pad), ' ');
            out += one;
            if (leftAlign)
                out.append(static_cast<size_t>(pad), ' ');
            break;
        }
        case 's': {
            // Width counts bytes, so multibyte text pads less than it appears to.
            int pad = width > static_cast<int>(a.s.size()) ? width - static_cast<int>(a.s.size()) : 0;
            if (!leftAlign)
                out.append(static_cast<size_t>(pad), ' ');
            out += a.s;
            if (leftAlign)
                out.append(static_cast<size_t>(pad), ' ');
            break;
        }
        default:
            break;
        }
    }
    return out;
}

std::string LogText(std::string_view bytes) {
    // Converts code page 949 bytes to UTF-8 by way of wide text.
    return platform::WideToUtf8(platform::Cp949ToWide(bytes));
}

Log &Log::Instance() {
    // A function-local static, built on first use and shared by the whole process.
    static Log log;
    return log;
}

void Log::SetClock(Clock clock) {
    m_clock = std::move(clock);
}

std::chrono::system_clock::time_point Log::Now() const {
    // An empty clock falls back to the system clock.
    return m_clock ? m_clock() : std::chrono::system_clock::now();
}

void Log::Start() {
    m_path.clear();
    const std::string folder = platform::ProgramFolder(false);
    // A missing key or file reads as 0, which leaves logging off.
    m_level = GetPrivateProfileInt("LogLevel", "LogLevel", 0, folder + "/Inkroll.ini");
    // m_path stays cleared, so Line, Dump and Append all return without writing.
    if (m_level == 0)
        return;
    platform::ProgramFolder(true);

    // One file name for the life of the process, also past midnight.
    std::tm tm = LocalTime(Now());
    char name[40];
    std::snprintf(name, sizeof name, "RB_%04d%02d%02d.LOG", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    const std::string logFolder = folder + "/Inkroll";
    // The result is ignored: a folder that already exists is fine, and any other failure shows up
    // when the open below fails.
    mkdir(logFolder.c_str(), 0700);
    m_path = logFolder + "/" + name;
    // The purge runs before the open; the current file is never more than ten days old, so it
    // survives.
    PurgeOld(logFolder);

    const platform::FileHandle file = platform::OpenRegularFile(m_path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (!file.IsOpen())
        return;
    // The separator is CRLF followed by 69 dashes and marks where each process start begins.
    std::string separator = "\r\n" + std::string(69, '-');
    bool written =
        write(file.Get(), separator.data(), separator.size()) == static_cast<ssize_t>(separator.size());
    // The start line is written only after the whole separator was written.
    if (written)
        Line(kLevel1, "Start Label Printer Version [%s].....", {S(kBuildDate)});
}

void Log::PurgeOld(const std::string &folder) {
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    const long long today = LocalDay(std::chrono::system_clock::to_time_t(Now()));
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (!IsOldLogName(name))
            continue;
        std::string path = folder + "/" + name;
        struct stat st {};
        // lstat is used so that links are not followed; only regular files can be removed.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Counts calendar days, not hours: a file last changed eleven local days ago is removed,
        // and one from ten days ago stays.
        if (today - LocalDay(st.st_mtime) > 10)
            unlink(path.c_str());
    }
    closedir(dir);
}

void Log::Append(std::string_view text) {
    if (m_path.empty())
        return;
    // The file is reopened on every append, so nothing stays open between calls.
    const platform::FileHandle file = platform::OpenRegularFile(m_path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (!file.IsOpen())
        return;
    size_t done = 0;
    // Loops over short writes until all the text is out.
    while (done < text.size()) {
        ssize_t n = write(file.Get(), text.data() + done, text.size() - done);
        // Stops on an error or a zero-length write, and the rest of the text is lost.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

void Log::Line(int level, std::string_view text) {
    if (!On(level) || m_path.empty())
        return;
    auto now = Now();
    std::tm tm = LocalTime(now);
    // Milliseconds within the current second, taken from the same instant as the timestamp.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Times before 1970 give a negative remainder, which is moved into 0 to 999.
    if (ms < 0)
        ms += 1000;
    char stamp[48];
    // Every record starts with CRLF, so each one is ended by the next rather than by its own line
    // break.
    std::snprintf(stamp, sizeof stamp, "\r\n[%04d/%02d/%02d %02d:%02d:%02d.%03d] ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    std::string line = stamp;
    line += text;
    Append(line);
}

std::string Log::HexDump(std::string_view bytes) {
    std::string out = "\r\n";
    out.reserve(bytes.size() * 5 + 80);
    char buf[16];
    for (size_t offset = 0; offset < bytes.size(); offset += 16) {
        // Each row covers 16 bytes; the last row may be shorter.
        const size_t n = std::min<size_t>(16, bytes.size() - offset);
        std::snprintf(buf, sizeof buf, "%04Xh :  ", static_cast<unsigned>(offset));
        std::string line = buf;
        std::string hex;
        for (size_t k = 0; k < n; ++k) {
            std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(bytes[offset + k]));
            hex += buf;
            // "- " splits the row's hex column after the eighth byte.
            if (k == 7)
                hex += "- ";
        }
        // 16 bytes at 3 characters plus the 2-character split make 50, and padding to 55 lines the
        // text column of a short row up with full rows.
        hex.resize(std::max<size_t>(hex.size(), 55), ' ');
        line += hex;
        // Each half shows its bytes up to the first zero, as a C string would.
        auto half = [&](size_t from) {
            std::string h;
            for (size_t k = from; k < std::min<size_t>(from + 8, n); ++k) {
                char ch = bytes[offset + k];
                if (ch == '\0')
                    break;
                h += ch;
            }
            h.resize(std::max<size_t>(h.size(), 8), ' ');
            return h;
        };
        // Bytes other than zero are copied as they are. For the 3 bytes "AB\0", the row is "[AB"
        // plus 6 spaces, then 8 more spaces for the empty second half, then "]", with no middle
        // space because the row is short.
        line += "[" + half(0) + (n == 16 ? " " : "") + half(8) + "]\r\n";
        out += line;
    }
    return out;
}

void Log::Dump(std::string_view bytes) {
    // Dumps are written only when On accepts kLevel1 and a log path is set.
    if (!On(kLevel1) || m_path.empty())
        return;
    Append(HexDump(bytes));
}

} // namespace ribbonet
