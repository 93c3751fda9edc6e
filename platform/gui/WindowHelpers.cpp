#include "platform/gui/WindowHelpers.h"

#include <wx/display.h>

#include "platform/UtilityFunctions.h"

namespace platform {

// Two standalone helpers: one centres a window on the first display's geometry, offsetting
// CenteredPosition's answer by the display's origin, then raises it; the other hides a window
// while it resizes it.
void CenterWindowOnDesktop(wxWindow *window) {
    if (!window)
        return;
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxSize size = window->GetSize();
    const CPoint at = CenteredPosition(CSize(size.x, size.y), CSize(screen.width, screen.height));
    window->Move(screen.x + at.x, screen.y + at.y);
    window->Raise();
}

void ResizeHidden(wxWindow *window, int width, int height) {
    if (!window)
        return;
    window->Hide();
    window->SetSize(wxDefaultCoord, wxDefaultCoord, width, height, wxSIZE_USE_EXISTING);
    window->Show();
}

} // namespace platform
