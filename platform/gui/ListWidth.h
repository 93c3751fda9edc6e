// Lists as wide as their items. A template gives a list a width, but the items come from the
// program (or the printers and data the machine has) and the font from the desktop: a list
// narrower than its longest item cuts it off ("QR_ECLEVE..."), and alike items look the same.
#pragma once

class wxChoice;
class wxWindow;

namespace platform {

// The width the list's longest item needs in the list's own font, its arrow button included.
int ListWidthForItems(wxChoice *list);

// Makes the list at least that wide; the template's width stays the least it has. True when
// it grew.
bool WidenListToItems(wxChoice *list);

// Lays the window's controls out again after lists grew; a top-level window grows to hold
// them and never shrinks.
void MakeRoomForWiderLists(wxWindow *window);

} // namespace platform
