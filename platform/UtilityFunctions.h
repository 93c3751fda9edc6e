// The editor's small utility module of plain C-style functions that nothing in the program
// reaches: random numbers, files and folders, CRC-16, timers, times, paths next to the
// program, small text parsers, the text-file copy and window placement. The error texts and
// the debug output the module reports with are in platform/DebugTrace.h; the window helpers
// in platform/gui/WindowHelpers.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/Types.h"

// Broken-down local time as the module hands it out.
struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

namespace platform {

// --- pseudo-random numbers: the C library's classic linear congruence, one per process.
void RandomSeed(uint32_t seed);
// 0..32767.
int RandomNext();
// 0..n-1 for n >= 1; the product is taken in 64 bits so any 32-bit n is safe.
uint32_t RandomBelow(uint32_t n);

// --- files, folders, drives. Paths are UTF-8.
bool FileExists(const char *path);
// Linux has no drive letters: always false (also for names that do not start with a letter).
bool DriveExists(const char *path);
// A two-character path ("X:") asks DriveExists; any other path must be a directory.
bool FolderExists(const char *path);

// CRC-16/ARC (polynomial 0x8005 reflected, no final XOR) from a start value, four bits at
// a time.
uint16_t Crc16(const void *data, size_t size, uint16_t start = 0);

// The monotonic clock in nanoseconds, and its ticks per second.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();

// Exchanges bytes 0 and 2 of a 32-bit colour (RGB <-> BGR).
uint32_t SwapRedBlue(uint32_t color);

// "MM/DD/YY, hh:mm:ss" of the local time (now, or of the given moment).
std::string LocalTimeText();
std::string LocalTimeText(std::time_t moment);

// Creation (0; the birth time where the file system keeps one, else the last status
// change), last access (1) or last write (2) time of a file as local time. false when the
// file is missing or the selector is another value.
bool GetFileTimeOf(const char *path, int which, SYSTEMTIME &out);

// --- paths next to the running program (/proc/self/exe, "/" as the separator). The
// composing functions answer 0, 11 when the program path lacks the part they need, or 2
// when the program path is unknown, and print why to the debug output.
// The program's path; empty (and a debug line) when it cannot be read.
std::string GetModulePath();
// The program's folder plus a file name.
int GetSiblingPath(const char *name, std::string &out);
// The program path with its extension replaced (the leading dot of ext is optional).
int GetPathWithExtension(const char *ext, std::string &out);
int GetPathWithoutExtension(std::string &out);
// The program path cut after its last separator.
int GetModuleFolder(std::string &out);
int GetModuleFolderWide(std::wstring &out);
// The same, over a given program path (what the functions above use).
int SiblingPathOf(const std::string &module, const char *name, std::string &out);
int PathWithExtensionOf(const std::string &module, const char *ext, std::string &out);
int PathWithoutExtensionOf(const std::string &module, std::string &out);
int ModuleFolderOf(const std::string &module, std::string &out);
int ModuleFolderWideOf(const std::wstring &module, std::wstring &out);

// --- small parsers over NUL-terminated narrow text. A null text gives null (or nothing).
bool IsDecimalDigit(int c);
// Skips the current word (up to a blank, tab or the end), then blanks and tabs.
char *NextWord(char *text);
// Ends the text at its first CR or LF (the whole CR/LF run becomes NUL) and answers the
// text after it; null when the text has no line end.
char *SplitLine(char *text);
void TrimLineEnd(char *text);
char *SkipBlanks(char *text);
void TrimTrailingBlanks(char *text);
// Two, four or eight hexadecimal digits; a shorter text is read up to its end.
uint32_t ParseHex2(const char *text);
uint32_t ParseHex4(const char *text);
uint32_t ParseHex8(const char *text);

uint32_t AbsDifference(uint32_t a, uint32_t b);
double AbsDifference(double a, double b);

// Copies a text file line by line (pieces of at most 260 characters); answers the number of
// pieces, or the negated errno after printing the failing path and its error text.
int CopyTextFile(const char *from, const char *to);

// Non-zero while the Ctrl key is down.
bool IsControlKeyDown();
// Where a window of the given size stands centred on a screen of the given size, kept inside
// it: never left of or above 0, never past the screen's right or bottom edge while it fits.
CPoint CenteredPosition(CSize window, CSize screen);

// The last path separator, or null.
const char *LastSeparator(const char *path);
const wchar_t *LastSeparator(const wchar_t *path);

} // namespace platform
