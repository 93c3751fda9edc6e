/*
 * Installs the wx dialog windows first, then the property dialogs.
 */
#include "app/DialogsInstall.h"

#include "app/DialogWindowWx.h"
#include "app/dialogs/PropertyDialogs.h"

namespace app {

void InstallDialogs()
{
    InstallWxDialogWindows();
    InstallPropertyDialogs();
}

} // namespace app
