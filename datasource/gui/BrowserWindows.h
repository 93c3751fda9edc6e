// The record browser's toolkit pieces that the generic dialog window and the browser's
// logic cannot know: the LED of the browser, the message edit and progress bar of the wait
// box, and the wait box itself.
#pragma once

namespace datasource {

// Registers their makers; the program does it once at start.
void InstallBrowserWindows();

} // namespace datasource
