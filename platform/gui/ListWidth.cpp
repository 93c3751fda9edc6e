/*
 * Only minimum sizes change here: a list widened by WidenListToItems shows wider once
 * MakeRoomForWiderLists lays its window out, so callers widen every list first and then lay out
 * once.
 */
#include "platform/gui/ListWidth.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace platform {

int ListWidthForItems(wxChoice *list) {
    // Drops the cached best size, so items added since the last layout count.
    list->InvalidateBestSize();
    return list->GetBestSize().x;
}

bool WidenListToItems(wxChoice *list) {
    if (!list)
        return false;
    const int needed = ListWidthForItems(list);
    wxSize least = list->GetMinSize();
    if (least.x >= needed)
        return false;
    least.x = needed;
    list->SetMinSize(least);
    return true;
}

void MakeRoomForWiderLists(wxWindow *window) {
    wxSizer *sizer = window ? window->GetSizer() : nullptr;
    if (!sizer)
        return;
    if (window->IsTopLevel()) {
        const wxSize fitting = sizer->ComputeFittingWindowSize(window);
        const wxSize now = window->GetSize();
        if (fitting.x > now.x || fitting.y > now.y)
            window->SetSize(std::max(fitting.x, now.x), std::max(fitting.y, now.y));
    }
    window->Layout();
}

} // namespace platform
