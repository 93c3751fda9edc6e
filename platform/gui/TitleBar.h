// The title bar of a small floating window (a bar floating off the main window) is drawn by
// the toolkit itself, which takes every click on it to move the window and hands the program
// none of them, not even a double click.
#pragma once

#include <functional>

class wxWindow;

namespace platform {

// Calls handler when the left button double-clicks the title bar of the top-level window,
// for as long as the window lives.
void OnTitleDoubleClick(wxWindow *window, std::function<void()> handler);

} // namespace platform
