// A top-level window given its size before the toolkit has made its native window (a dialog
// that grows to hold the items of its lists before it shows) is shown by the toolkit at a
// size it corrects only once the window manager has framed it: the window manager places the
// window at the corner of the screen, and the controls get less room than they need for a
// moment (the toolkit warns of negative sizes). Made first, the window keeps the size and
// the place it is given.
#pragma once

class wxWindow;

namespace platform {

// Makes the native window of a top-level window now; it stays hidden.
void MakeNativeWindow(wxWindow *topLevel);

} // namespace platform
