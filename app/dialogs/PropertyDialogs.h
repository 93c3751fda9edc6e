// Which property dialog each object's template id gets. The application installs the
// table once at start (the window tests and the headless tests too); each dialog adds one
// line to the table in PropertyDialogs.cpp.
#pragma once

namespace app {

void InstallPropertyDialogs();

} // namespace app
