// CDiagramPropertyDlg: the modeless property dialog every label object owns. The object
// needs only these operations; the real dialogs create their window on the first Create,
// so objects are built and tested without a display.
#pragma once

#include <functional>
#include <memory>

#include "platform/Types.h"

class CWnd;
class CDiagramEntity;

class CDiagramPropertyDlg {
public:
    CDiagramPropertyDlg() = default;
    virtual ~CDiagramPropertyDlg() = default;
    CDiagramPropertyDlg(const CDiagramPropertyDlg &) = delete;
    CDiagramPropertyDlg &operator=(const CDiagramPropertyDlg &) = delete;

    // Creates the dialog window from its template with parent as the redraw window.
    virtual BOOL Create(UINT templateId, CWnd *parent) = 0;
    // TRUE once the window exists.
    virtual BOOL IsWindow() const = 0;
    virtual void ShowWindow(BOOL show) = 0;
    virtual void SetFocus() = 0;

    virtual CWnd *GetRedrawWnd() const { return m_redrawWnd; }
    virtual void SetRedrawWnd(CWnd *wnd) { m_redrawWnd = wnd; }
    // Repaints the redraw window after a change.
    virtual void Redraw() = 0;
    // Object to controls.
    virtual void SetValues() = 0;

    void SetEntity(CDiagramEntity *entity) { m_entity = entity; }
    CDiagramEntity *GetEntity() const { return m_entity; }

private:
    CDiagramEntity *m_entity = nullptr;
    CWnd *m_redrawWnd = nullptr;
};

namespace core {
// The application makes the dialog for a template id; the label core only knows the
// interface above, so it builds without a window toolkit. Null: no dialog for that id.
using PropertyDialogFactory =
    std::function<std::unique_ptr<CDiagramPropertyDlg>(CDiagramEntity &entity, UINT templateId)>;
// Installs the factory (an empty one removes it); answers the one it replaces.
PropertyDialogFactory SetPropertyDialogFactory(PropertyDialogFactory factory);
std::unique_ptr<CDiagramPropertyDlg> MakePropertyDialog(CDiagramEntity &entity, UINT templateId);
} // namespace core
