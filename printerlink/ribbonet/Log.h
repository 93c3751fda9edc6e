// The library's daily log: Inkroll/RB_YYYYMMDD.LOG in the program folder, written only
// for the level bits set in Inkroll.ini ([LogLevel] LogLevel=): bit 0 the progress lines
// and hex dumps, bit 1 the error lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace ribbonet {

// One argument of a log or command format: %d %u %x %X %c take Int or Char, %s takes
// Bytes (by its length, never up to a zero).
// Bytes are held by the argument itself, so an argument built from a temporary text
// outlives it.
struct FmtArg {
    enum Kind { Int, Char, Bytes } kind;
    long long i = 0;
    std::string s;
};
inline FmtArg I(long long v) {
    return {FmtArg::Int, v, {}};
}
inline FmtArg Ch(char c) {
    return {FmtArg::Char, static_cast<signed char>(c), {}};
}
inline FmtArg S(std::string_view v) {
    return {FmtArg::Bytes, 0, std::string(v)};
}

// printf-style formatting into a growable string, independent of the locale. Flags '-'
// and '0' and a width are understood; a missing argument formats as nothing.
std::string Format(std::string_view fmt, std::span<const FmtArg> args);
inline std::string Format(std::string_view fmt, std::initializer_list<FmtArg> args) {
    return Format(fmt, std::span<const FmtArg>(args.begin(), args.size()));
}

// The caller's 8-bit printer text (CP949) as UTF-8 for the log.
std::string LogText(std::string_view bytes);

constexpr int kLevel1 = 1;
constexpr int kLevel2 = 2;

class Log {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static Log &Instance();

    // What loading the library does: read the level, and when it is not 0 make the log
    // folder, fix the day's file name, delete logs older than ten days, write the
    // separator and the start-up line.
    void Start();

    // Replaces the wall clock (tests); an empty function restores it.
    void SetClock(Clock clock);
    std::chrono::system_clock::time_point Now() const;

    bool On(int level) const { return (m_level & level) != 0; }
    int Level() const { return m_level; }
    const std::string &Path() const { return m_path; }

    // One stamped line, when its level is on.
    void Line(int level, std::string_view text);
    void Line(int level, std::string_view fmt, std::initializer_list<FmtArg> args) {
        if (On(level))
            Line(level, Format(fmt, args));
    }
    // The bytes about to be sent (level bit 0).
    void Dump(std::string_view bytes);

    // The dump text itself, without writing it.
    static std::string HexDump(std::string_view bytes);

private:
    void Append(std::string_view text);
    void PurgeOld(const std::string &folder);

    int m_level = 0;
    std::string m_path;
    Clock m_clock;
};

} // namespace ribbonet
