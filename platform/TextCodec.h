// Text encodings at the program's boundaries: UTF-8 paths and messages, UTF-16LE .LID
// files, CP949 bytes for the label printer.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Invalid input never throws: a bad sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// UTF-16LE without byte-order mark. Surrogate pairs join into one character; a lone
// surrogate and a trailing odd byte become U+FFFD.
std::wstring Utf16LeToWide(std::string_view bytes);
std::string WideToUtf16Le(std::wstring_view wide);
// The same, appended to bytes already there.
void AppendUtf16Le(std::string &out, std::wstring_view wide);

// CP949 (the Korean Windows "ANSI" code page). Characters CP949 lacks become '?'.
std::string WideToCp949(std::wstring_view wide);
std::wstring Cp949ToWide(std::string_view bytes);

} // namespace platform
