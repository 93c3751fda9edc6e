/*
 * Wires up the program's dialogs in one call. It installs the toolkit dialog windows, the record
 * browser's windows and the property dialogs. It then gives CTabrinoView four callbacks that build
 * and run the new-file, paper-size, form and environment dialogs modally over the view. Each
 * callback makes its dialog on the stack, so the dialog lives only for its one DoModal.
 */
#include "app/shell/DialogsInstall.h"

#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/PaperSizeDialog.h"
#include "app/dialogs/PropertyDialogs.h"
#include "app/dialogs/PropertyEnvironmentDlg.h"
#include "app/dialogs/PropertyFormDlg.h"
#include "app/dialogs/PropertyNewFileDlg.h"
#include "app/shell/TabrinoView.h"
#include "datasource/gui/BrowserWindows.h"

namespace app {

void InstallDialogs() {
    InstallWxDialogWindows();
    datasource::InstallBrowserWindows();
    InstallPropertyDialogs();
    CTabrinoView::SetNewFileDialog(
        [](CTabrinoView &view, bool prefilled, CSize currentMm) -> std::optional<CSize> {
            CPropertyNewFileDlg dlg;
            // Prefilling copies the current size in millimetres into the dialog; otherwise the
            // dialog keeps its own starting values.
            if (prefilled) {
                dlg.m_width = currentMm.cx;
                dlg.m_height = currentMm.cy;
                dlg.m_prefilled = 1;
            }
            // Any result other than IDOK counts as a cancel and yields an empty optional, so no
            // size is returned.
            if (dlg.DoModal(&view) != IDOK)
                return std::nullopt;
            return CSize(dlg.m_width, dlg.m_height);
        });
    CTabrinoView::SetPaperSizeDialog([](CTabrinoView &view) {
        CPaperSizeDialog dlg;
        // The editor is given before LoadFromEditor so the dialog has an editor to load its values
        // from.
        dlg.SetEditor(&view.GetEditor());
        dlg.LoadFromEditor();
        dlg.DoModal(&view);
    });
    CTabrinoView::SetFormDialog([](CTabrinoView &view) {
        CPropertyFormDlg dlg;
        dlg.DoModal(&view);
    });
    CTabrinoView::SetEnvironmentDialog([](CTabrinoView &view) {
        CPropertyEnvironmentDlg dlg;
        dlg.DoModal(&view);
    });
}

} // namespace app
