// The keyboard focus comes back to where it was when a window of ours that stood over it goes
// (a dialog, a message box, the print job's windows): the toolkit keeps no focus in a window
// that was disabled meanwhile (the main window while a job runs), and the window that closes
// leaves its focus nowhere in particular.
#pragma once

#include <wx/window.h>
// After the window: the weak reference needs to know what it refers to.
#include <wx/weakref.h>

namespace platform {

class FocusReturn {
public:
    // Notes the window that has the focus now.
    FocusReturn();
    // Gives the focus back (Restore).
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

    // The noted window takes the focus again, unless it is gone, hidden or disabled, or the
    // focus stands in a window that the user can type into already.
    void Restore();

private:
    wxWeakRef<wxWindow> m_window;
};

// From now on every modal dialog of the program (ours, the toolkit's message boxes and file
// dialogs) gives the focus back when it closes. Once is enough; more calls do nothing.
void KeepFocusAcrossModalDialogs();

} // namespace platform
