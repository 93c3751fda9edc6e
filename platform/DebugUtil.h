// Error texts and debug output of the editor's small utility module: the functions the
// program calls. Debug output goes to standard error (the Windows build's debugger channel).
#pragma once

#include <cstdarg>
#include <cstddef>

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
