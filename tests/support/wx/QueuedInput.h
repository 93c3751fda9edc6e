// Input the user gives while the program is busy elsewhere: handed to the display server,
// which queues it for the program, and not taken by anything here. The keys go where the
// display server sends them, to the window that has the keyboard focus, as a keyboard's do.
#pragma once

#include <wx/defs.h>

namespace support {

// A left click at the screen point (x, y), then Enter.
void QueueClickAndEnter(int x, int y);

// A left click where the pointer is.
void QueueClick();

// A key with its modifiers (wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_ALT): a letter or digit, or
// WXK_RETURN, WXK_ESCAPE, WXK_TAB, WXK_DELETE, WXK_BACK, WXK_F4, WXK_F10 or an arrow key.
void QueueKey(int key, int modifiers = wxMOD_NONE);

} // namespace support
