// Controls that a dialog template leaves to the program (an "unknown" object of the XRC
// template): when a window is loaded from the template, the maker registered for the
// template and the control's id makes the control, and it takes the place the template
// keeps for it. The folder that owns a control registers its maker, so the window that
// loads the template needs to know nothing of it.
#pragma once

#include <functional>

#include "platform/Types.h"

class wxWindow;

namespace platform {

// Makes the control as a child of the window loaded from the template; null on failure.
using ControlMaker = std::function<wxWindow *(wxWindow *window)>;

void RegisterControlMaker(UINT templateId, int controlId, ControlMaker maker);

// Puts a made control in each place that template templateId, just loaded into window, left
// to the program. False when a place has no maker or its maker made nothing.
bool PlaceMadeControls(wxWindow *window, UINT templateId);

} // namespace platform
