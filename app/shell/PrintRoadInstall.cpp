/*
 * Installs the view's print handler. Each print command fills a PrintCommandContext from the view
 * and passes it to RunPrintCommand. The context points at the view's window, its top-level window,
 * its editor and the view's own print-mode and print-status fields, so the print road works on
 * those members in place.
 */
#include "app/shell/PrintRoadInstall.h"

#include <wx/toplevel.h>

#include "app/printroad/gui/PrintCommand.h"
#include "app/shell/TabrinoView.h"
#include "core/TabrinoDoc.h"
#include "platform/gui/WxConvert.h"

namespace app {

void InstallPrintRoad() {
    CTabrinoView::SetPrintHandler([](CTabrinoView &view) {
        PrintCommandContext ctx;
        ctx.view = view.GetWxWindow();
        ctx.mainWindow = ctx.view ? wxGetTopLevelParent(ctx.view) : nullptr;
        ctx.editor = &view.GetEditor();
        // The title comes from the document; without one, from the top-level window's caption;
        // without either, it keeps the context's default.
        if (view.GetDocument())
            ctx.title = view.GetDocument()->GetTitle();
        else if (auto *frame = dynamic_cast<wxTopLevelWindow *>(ctx.mainWindow))
            ctx.title = platform::FromWx(frame->GetTitle());
        ctx.printMode = &view.m_printMode;
        ctx.printStatus = &view.m_pPrintStatus;
        RunPrintCommand(ctx);
    });
}

} // namespace app
