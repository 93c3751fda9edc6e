// Window helpers of the utility module. Nothing in the program calls them.
#pragma once

#include <wx/window.h>

namespace platform {

// Centres a top-level window on the screen, kept inside it, and brings it to the front.
void CenterWindowOnDesktop(wxWindow *window);
// Hides a window, gives it a new size where it stands, and shows it again.
void ResizeHidden(wxWindow *window, int width, int height);

} // namespace platform
