// The toolkit's window of a dialog: the dialog's XRC template (object name = the template
// id), its controls found by their numeric names ("1041" is control 1041) and kept in step
// with the dialog's DialogControls around every handler. A wxDialog template stands on its
// own; a wxPanel template is a child panel inside the parent window. The controls a template
// leaves to the program are made by their registered makers (platform/gui/ControlMakers.h);
// those the dialog adds at run time are made and destroyed as its controls' state says.
#pragma once

#include "platform/DialogWindow.h"
#include "platform/Raster.h"

class wxDialog;

namespace app {

// Makes every dialog's window a toolkit window from now on.
void InstallWxDialogWindows();

// The toolkit dialog of a dialog's window, or null (no window, a child panel, or not a
// toolkit one).
wxDialog *WxDialogOf(const CDialog &dialog);
// The picture the window's preview control `id` shows, or null.
platform::SharedRaster WxPreviewOf(const CDialog &dialog, int id);

} // namespace app
