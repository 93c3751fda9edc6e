// The toolkit's window of a dialog model: the model's XRC template (object name = the
// template id), its controls found by their numeric names ("1041" is control 1041) and
// kept in step with the model's DialogControls around every handler.
#pragma once

#include <memory>

#include "app/dialogs/DialogWindow.h"
#include "platform/Raster.h"

class wxDialog;

namespace app {

// Makes every dialog model's window a toolkit window from now on.
void InstallWxDialogWindows();

// The toolkit dialog of a model's window, or null (no window, or a headless one).
wxDialog *WxDialogOf(const DialogModel &model);
// The picture the window's preview control `id` shows, or null.
platform::SharedRaster WxPreviewOf(const DialogModel &model, int id);

} // namespace app
