// Private-profile ini files with the Win32 rules the program was written against:
// section and key names match case-insensitively, surrounding blanks are trimmed, a
// value in matching quotes loses them, integers are read from their leading digits and
// a missing key gives the default. Writes keep every other line (comments included) and
// replace the file as platform::ReplaceFile does, so a crash leaves the old file. A missing
// file reads as empty and the first write creates it; a file that is there but cannot be read
// (not a regular file, far too large, no permission) reads as empty too, and is never written
// over: its writes fail.
#pragma once

#include <string>

#include "platform/MfcString.h"
#include "platform/Types.h"

// UTF-8 text.
std::string GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                                    const std::string &path);
// The key's integer: optional blanks and sign, then decimal digits up to the first other
// character ("12abc" is 12, "abc" is 0); defaultValue when the key or file is missing.
int GetPrivateProfileInt(const char *section, const char *key, int defaultValue, const std::string &path);
// A null value deletes the key; a null key deletes the whole section. FALSE when the file
// cannot be read or written (the old file stays as it was).
BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const std::string &path);

// Wide forms for the editor's CString code; the file itself is UTF-8.
CString GetPrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *defaultValue,
                                const CString &path);
int GetPrivateProfileInt(const wchar_t *section, const wchar_t *key, int defaultValue, const CString &path);
BOOL WritePrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *value,
                               const CString &path);

namespace platform {

// False when the file is there but cannot be read; *why (when given) then says why.
bool IniFileReadable(const std::string &path, std::string *why = nullptr);

} // namespace platform
