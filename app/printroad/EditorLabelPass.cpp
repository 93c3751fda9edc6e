#include "app/printroad/PrintRoad.h"

#include "core/TabrinoEditor.h"
#include "objects/Utility.h"
#include "platform/DC.h"

namespace app {

void EditorLabelPass::PrintPass(int mode) {
    const CSize paper = m_editor.GetPaperSize();
    const double zoom = m_editor.GetZoom();
    CRect target(0, 0, static_cast<LONG>(paper.cx * zoom + 0.5), static_cast<LONG>(paper.cy * zoom + 0.5));
    target.OffsetRect(29, 29);
    m_editor.SetRedraw(FALSE);
    m_editor.PrintLabel(&m_dc, mode, target, zoom);
    m_editor.SetRedraw(TRUE);
}

void PrintLabelOnPage(CTabrinoEditor &editor, CDC &dc, int mode, int printerDpi) {
    if (g_screenDpi <= 0 || printerDpi <= 0)
        return;
    const double scale = static_cast<double>(printerDpi) / g_screenDpi;
    const CSize paper = editor.GetPaperSize();
    const CRect target(0, 0, static_cast<LONG>(paper.cx * scale + 0.5),
                       static_cast<LONG>(paper.cy * scale + 0.5));
    editor.SetRedraw(FALSE);
    editor.PrintLabel(&dc, mode, target, scale);
    editor.SetRedraw(TRUE);
}

} // namespace app
