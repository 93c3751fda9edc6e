// The most characters an edit takes, as a Windows edit control's limit holds them: typing
// stops at the limit (the bell rings), a paste or a dropped text goes in as far as it fits.
// Characters count as EditTextLength counts them, a line break as two. The toolkit's own
// limit does neither: a single-line control refuses a paste that does not fit whole, and a
// multi-line one has no limit at all.
#pragma once

class wxSpinCtrl;
class wxTextCtrl;

namespace platform {

// 0 lifts the limit. Text the program puts into the edit is not held to it: the program
// lifts the limit while it sets the text.
void LimitEditText(wxTextCtrl *edit, int maxLength);
// The same for the text of a number field.
void LimitEditText(wxSpinCtrl *number, int maxLength);

} // namespace platform
