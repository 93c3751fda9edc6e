/*
 * Builds one popup menu of the editor's cut, copy, paste, group and ungroup commands on the first
 * BuildMenu call, then on every call enables or grays each item from the editor's selection and
 * its container's paste count.
 */
#include "core/DiagramMenu.h"

#include "core/DiagramEditor.h"
#include "core/DiagramEntityContainer.h"

CDiagramMenu::~CDiagramMenu() {
    m_menu.DestroyMenu();
}

CMenu *CDiagramMenu::BuildMenu(CDiagramEditor *editor) {
    if (!m_menu.GetSafeHmenu() && m_menu.CreatePopupMenu()) {
        m_menu.AppendMenu(MF_STRING, ID_EDIT_CUT, L"Cut");
        m_menu.AppendMenu(MF_STRING, ID_EDIT_COPY, L"Copy");
        m_menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, L"Paste");
        m_menu.AppendMenu(MF_SEPARATOR);
        m_menu.AppendMenu(MF_STRING, ID_EDIT_GROUP, L"Group");
        m_menu.AppendMenu(MF_STRING, ID_EDIT_UNGROUP, L"Ungroup");
    }
    // With one object selected, Cut and Copy are enabled while Group and Ungroup stay grayed, as
    // both need more than one; Paste grays too when there is no container.
    const BOOL anySelected = editor->IsAnySelected();
    CDiagramEntityContainer *side = editor->GetContainer();
    const BOOL canPaste = side && side->GetPasteCount() != 0;
    const BOOL several = editor->GetSelectCount() > 1;
    auto state = [](BOOL enabled) { return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED); };
    m_menu.EnableMenuItem(ID_EDIT_CUT, state(anySelected));
    m_menu.EnableMenuItem(ID_EDIT_COPY, state(anySelected));
    m_menu.EnableMenuItem(ID_EDIT_PASTE, state(canPaste));
    m_menu.EnableMenuItem(ID_EDIT_GROUP, state(several));
    m_menu.EnableMenuItem(ID_EDIT_UNGROUP, state(several));
    return &m_menu;
}
