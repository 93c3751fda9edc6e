// Menu shortcut texts that are only shown. A menu label's "\tCtrl+N" would make the toolkit
// bind that key as well; the program's keys come from its own accelerator table alone, so a
// label may show a shortcut that no key reaches (the Save As item's Ctrl+A stays the
// editor's select-all).
#pragma once

class wxMenu;
class wxMenuBar;

namespace platform {

// Strips the shortcut part of every item label in the bar (no binding remains) and shows it
// again as display-only text where the toolkit allows.
void MakeMenuShortcutsDisplayOnly(wxMenuBar *bar);
void MakeMenuShortcutsDisplayOnly(wxMenu *menu);

// Items that carry an image show it, whatever the desktop's setting for menu images (GTK
// hides them by default).
void ShowMenuImages(wxMenuBar *bar);

} // namespace platform
