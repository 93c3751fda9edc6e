// The print road behind the view's print command.
#pragma once

namespace app {

// Makes the view's print command run the print road.
void InstallPrintRoad();

} // namespace app
