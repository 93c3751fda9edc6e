#include "app/printroad/PrintRoad.h"

#include <vector>

#include "core/DiagramEntity.h"
#include "core/DiagramEntityContainer.h"
#include "core/TabrinoEditor.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "text/Units.h"

namespace app {

namespace {

// What drawing at another zoom changes of an object that the view shows: its place and size
// (a text takes the size of what it draws) and the zoom it last drew at.
struct ShownObject {
    CDiagramEntity *object;
    double left, top, right, bottom;
    CSize minSize, maxSize;
    double zoom;
};

std::vector<ShownObject> ShownObjects(const CTabrinoEditor &editor) {
    std::vector<ShownObject> shown;
    if (const CDiagramEntityContainer *side = editor.GetContainer()) {
        for (int i = 0; i < side->GetSize(); ++i) {
            CDiagramEntity *o = side->GetAt(i);
            shown.push_back({o, o->GetLeft(), o->GetTop(), o->GetRight(), o->GetBottom(), o->GetMinSize(),
                             o->GetMaxSize(), o->GetZoom()});
        }
    }
    return shown;
}

void Restore(const std::vector<ShownObject> &shown) {
    for (const ShownObject &s : shown) {
        s.object->SetSizeLimits(s.minSize, s.maxSize);
        s.object->SetRect(s.left, s.top, s.right, s.bottom);
        s.object->SetZoom(s.zoom);
    }
}

} // namespace

void EditorLabelPass::PrintPass(int mode) {
    // The printer's commands are laid out for the zoom shown as "100 %". A pass at the zoom
    // the view shows would move objects by the truncation of every edge at that zoom and
    // size rendered text by it, so one label would print differently by a view setting; the
    // pass draws at that zoom whatever the view shows, and leaves the view as it was.
    const double zoom = kPrinterZoom;
    const CSize paper = m_editor.GetPaperSize();
    CRect target(0, 0, static_cast<LONG>(paper.cx * zoom + 0.5), static_cast<LONG>(paper.cy * zoom + 0.5));
    target.OffsetRect(29, 29);
    const std::vector<ShownObject> shown = ShownObjects(m_editor);
    m_editor.SetRedraw(FALSE);
    m_editor.PrintLabel(&m_dc, mode, target, zoom);
    m_editor.SetRedraw(TRUE);
    Restore(shown);
}

CSize JobPaperMm(const CTabrinoEditor &editor) {
    return text::PaperMmFromPixels(editor.GetPaperSize(), g_screenDpi);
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
