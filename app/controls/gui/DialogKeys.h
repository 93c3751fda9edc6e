// Enter presses a dialog's default button wherever the focus is, except in a multi-line
// edit, where it starts a new line (GTK would otherwise open a focused list or do nothing).
#pragma once

class wxDialog;

namespace app {

// buttonId: the toolkit id of the default button (wxID_OK for the OK button).
void PressDefaultOnEnter(wxDialog &dialog, int buttonId);

} // namespace app
