// Error texts and debug output: the part of the editor's utility module that the program
// calls (the PNG bitmap reports its failures with DebugPrintf), with the debug routines
// that nothing calls. Debug output goes to standard error (the Windows build's debugger
// channel).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

// The text for a system or network status code; a negative code counts as its absolute
// value. 11000-11022 are the IP status names, 40-48 the SNMP texts, anything else the
// system's text for the error number, without a trailing line break. The text lives in a
// per-thread buffer of 260 characters until the next call.
const char *GetErrorText(int code);
// GetErrorText(errno).
const char *GetLastErrorText();
// printf-style debug line (cut at 3000 characters); answers 1.
int DebugPrintf(const char *format, ...);
// vswprintf into the caller's buffer of the given size (in characters).
void FormatWide(wchar_t *buffer, size_t size, const wchar_t *format, va_list args);
// Wide debug line with "ZVT " in front (the message cut at 1024 characters).
void DebugTrace(const wchar_t *format, ...);

namespace platform {

// Wide printf-style debug line (cut at 3000 characters).
void DebugPrintfWide(const wchar_t *format, ...);
// 0 gives "no response from ODU", any other code the error text of its absolute value.
const char *ErrorTextOrNoResponse(int code);

// The dump lines of a buffer, 16 bytes a line: "%05X:  ", the bytes as "%02X " ("   " for
// each missing one), " | ", the characters (below 32 ".", 127 and above "?", " " for each
// missing one) and " |". HexDump prints them to the debug output.
std::vector<std::string> HexDumpLines(const void *data, size_t size);
void HexDump(const void *data, size_t size);

} // namespace platform
