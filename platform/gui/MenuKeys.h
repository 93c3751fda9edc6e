// The keys that open the menus, typed in a small window that belongs to another (a bar
// floating off the main window). Such a window has no menu bar, but it is a part of its
// owner: the owner's menu bar takes those keys, as it does from a window of its own.
#pragma once

class wxKeyEvent;
class wxWindow;

namespace platform {

// A key typed with Alt held (but not Ctrl), and F10, belongs to the menu bar: Windows sends
// it as a system key, which no window of the program handles, and its default handling
// opens the menu whose caption underlines the letter (F10 the first menu). The toolkit's
// menu bar does the same with it, where it reaches the menu bar.
bool IsMenuBarKey(const wxKeyEvent &e);

// From now on, Alt with a letter typed in the top-level window opens the menu of owner's
// top-level window whose caption underlines the letter, and F10 its first menu, as typed
// there; every other key (Alt with a letter no caption underlines too) goes on as before.
void SendMenuKeysTo(wxWindow *window, wxWindow *owner);

} // namespace platform
