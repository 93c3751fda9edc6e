// The toolkit's window of a dialog: the dialog's XRC template (object name = the template
// id), its controls found by their numeric names ("1041" is control 1041) and kept in step
// with the dialog's DialogControls around every handler.
#pragma once

#include "platform/DialogWindow.h"
#include "platform/Raster.h"

class wxDialog;

namespace app {

// Makes every dialog's window a toolkit window from now on.
void InstallWxDialogWindows();

// The toolkit dialog of a dialog's window, or null (no window, or not a toolkit one).
wxDialog *WxDialogOf(const CDialog &dialog);
// The picture the window's preview control `id` shows, or null.
platform::SharedRaster WxPreviewOf(const CDialog &dialog, int id);

} // namespace app
