// A number field (a spin control) keeps the number typed into it. The toolkit, when the
// field loses the focus or its range changes, pulls a number outside the range onto the
// range's end and shows that end in its place: what the user typed would change without a
// word (150 copies becoming 99). The field's value still stops at the end, so its arrows
// stop there, but the text stays as typed, for the dialog to refuse in words.
#pragma once

class wxSpinCtrl;

namespace platform {

void KeepTypedNumber(wxSpinCtrl *field);

// A number field that keeps at most `length` characters shows them all: it is as wide as
// `length` of its font's widest digit need, whatever its range. (The toolkit makes it as wide
// as the range's longest number, so a longer number typed into it, one the dialog will refuse,
// shows its last digits only: 10000 as "0000".) True when its least width changed.
bool FitNumberToLength(wxSpinCtrl *field, int length);

} // namespace platform
