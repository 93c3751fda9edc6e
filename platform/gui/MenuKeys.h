// The keys that open the menus, typed in a small window that belongs to another (a bar
// floating off the main window). Such a window has no menu bar, but it is a part of its
// owner: the owner's menu bar takes those keys, as it does from a window of its own.
#pragma once

class wxWindow;

namespace platform {

// From now on, Alt with a letter typed in the top-level window opens the menu of owner's
// top-level window whose caption underlines the letter, and F10 its first menu, as typed
// there; every other key (Alt with a letter no caption underlines too) goes on as before.
void SendMenuKeysTo(wxWindow *window, wxWindow *owner);

} // namespace platform
