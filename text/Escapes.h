// The escapes that keep a text inside one field of an object line, and the one line-break
// rule for text entering an object.
#pragma once

#include <optional>
#include <string_view>

#include "platform/MfcString.h"

// ":" ";" "," "|" "#" and CR LF to "\colon" "\semicolon" "\comma" "\bar" "\hash"
// "\newline", and back. A lone CR or LF is also written as "\newline", so no text can
// break the line it is written in; it reads back as CR LF.
void EscapeText(CString &text);
void UnescapeText(CString &text);

namespace text {
// The longest text a label object keeps from a file: far more than a label shows or the
// printer takes (509 bytes a line), and small enough that drawing and saving it stay cheap.
constexpr int kMaxObjectText = 64 * 1024;
// Cuts a longer text to kMaxObjectText characters, never inside a CR LF; true when it was cut.
bool CutLongText(CString &text);

// What UnescapeText makes of an escaped field and CutLongText then keeps of it, in one pass
// that ends where the cut falls: a field of any length costs no more than what is kept.
// `cut` tells whether it was cut.
CString UnescapedText(std::wstring_view escaped, bool &cut);
// The same with the object header's escapes (UnescapeHeaderText).
CString UnescapedHeaderText(std::wstring_view escaped, bool &cut);

// Whether a text is, at a glance, the same once escaped and unescaped again (as it is written
// and read back): one with no backslash and no line break is. Spares a long text's copies.
bool ReadsBackAsItIs(std::wstring_view text);
// The text as it is written with `escape` and read back with `unescape`, when that is longer
// than an open keeps (kMaxObjectText); nothing otherwise.
std::optional<CString> LongerThanAnOpenKeeps(const CString &text, void (*escape)(CString &),
                                             void (*unescape)(CString &));

// Lone CR or LF becomes CR LF.
void NormalizeLineBreaks(CString &text);
// Text entering an object goes through here: no NUL (the file format cannot keep one),
// line breaks as CR LF.
void NormalizeEnteringText(CString &text);

// The object header's own escapes (title and name): ":" ";" "," and line breaks only.
void EscapeHeaderText(CString &text);
void UnescapeHeaderText(CString &text);
} // namespace text
