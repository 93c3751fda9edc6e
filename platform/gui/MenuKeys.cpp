#include "platform/gui/MenuKeys.h"

#include <wx/event.h>
#include <wx/window.h>
// After the window: the weak reference needs to know what it refers to.
#include <wx/weakref.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace platform {

bool IsMenuBarKey(const wxKeyEvent &e) {
    return e.GetKeyCode() == WXK_F10 || (e.AltDown() && !e.ControlDown());
}

#ifdef __WXGTK__

namespace {

// The key being handled now goes to window's menu bar: a caption's letter opens that menu,
// F10 the first. False when the menu bar has no use for it.
bool ActivateIn(wxWindow *window) {
    auto *target = window ? window->GetHandle() : nullptr;
    GdkEvent *event = gtk_get_current_event();
    bool taken = false;
    if (target && GTK_IS_WINDOW(target) && event && gdk_event_get_event_type(event) == GDK_KEY_PRESS)
        taken = gtk_window_activate_key(GTK_WINDOW(target), &event->key);
    if (event)
        gdk_event_free(event);
    return taken;
}

} // namespace

void SendMenuKeysTo(wxWindow *window, wxWindow *owner) {
    if (!window || !owner)
        return;
    // Seen before the window's controls, since the toolkit gives a top-level window no later
    // look at a key that none of them took; a key the menu bar has no use for (Alt+Down in
    // a combo box) goes on to them.
    window->Bind(wxEVT_CHAR_HOOK, [owner = wxWeakRef<wxWindow>(owner)](wxKeyEvent &e) {
        if (!IsMenuBarKey(e) || !ActivateIn(owner))
            e.Skip();
    });
}

#else

void SendMenuKeysTo(wxWindow *, wxWindow *) {}

#endif

} // namespace platform
