// The program's dialogs: toolkit windows for every dialog, the record browser's own
// controls and wait box, the objects' property dialogs and the view's new-file, paper,
// stored-form and settings dialogs.
#pragma once

namespace app {

void InstallDialogs();

} // namespace app
