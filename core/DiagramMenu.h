// CDiagramMenu: the editor's own context menu (cut, copy, paste, group, ungroup), shown
// when the right button goes up over anything but a single selected object.
#pragma once

#include "platform/Wnd.h"

class CDiagramEditor;

class CDiagramMenu {
public:
    CDiagramMenu() = default;
    ~CDiagramMenu();
    CDiagramMenu(const CDiagramMenu &) = delete;
    CDiagramMenu &operator=(const CDiagramMenu &) = delete;

    // Builds the menu on the first call and sets the item states from the editor on
    // every call. The editor tracks it with itself as owner.
    CMenu *BuildMenu(CDiagramEditor *editor);

private:
    CMenu m_menu;
};
