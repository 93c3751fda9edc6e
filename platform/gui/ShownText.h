// Whether a text shows on one line as it is written, for names the program lists in its
// menus.
#pragma once

#include <wx/string.h>

namespace platform {

// False for a text holding a control character (C0, DEL, C1), a format character (Unicode
// category Cf: direction overrides and isolates, zero-width spaces and joiners, the byte
// order mark) or a line or paragraph separator (U+2028, U+2029). Such a character shows as
// nothing, turns the text after it around ("evil<U+202E>DIL.txt" reads "eviltxt.LID") or
// breaks the line, so that the line would not show what it names.
bool ShowsAsWritten(const wxString &text);

} // namespace platform
