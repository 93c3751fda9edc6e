/*
 * Catches title-bar double clicks through one GLib emission hook on every widget's button-press
 * signal, added on the first call. Watched windows are kept in a map by their GTK widget. The hook
 * finds the pressed widget's top-level there, and the window's destroy event removes its entry.
 * The hook returns TRUE on every path, so it stays installed.
 */
#include "platform/gui/TitleBar.h"

#include <map>
#include <utility>

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace platform {

#ifdef __WXGTK__

namespace {

struct Watch {
    wxWindow *window;
    std::function<void()> handler;
};

std::map<GtkWidget *, Watch> &Watches() {
    static std::map<GtkWidget *, Watch> watches;
    return watches;
}

// Sees every button press before the widgets do, also those the window's own handler keeps.
gboolean PressSeen(GSignalInvocationHint *, guint count, const GValue *params, gpointer) {
    if (count < 2)
        return TRUE;
    auto *widget = GTK_WIDGET(g_value_get_object(&params[0]));
    const auto *event = static_cast<const GdkEvent *>(g_value_get_boxed(&params[1]));
    guint button = 0;
    double x = 0, y = 0;
    if (!widget || !event || gdk_event_get_event_type(event) != GDK_2BUTTON_PRESS ||
        !gdk_event_get_button(event, &button) || button != 1 || !gdk_event_get_root_coords(event, &x, &y))
        return TRUE;
    const auto it = Watches().find(gtk_widget_get_toplevel(widget));
    if (it == Watches().end())
        return TRUE;
    // The title bar: the window's own part above its client area.
    wxWindow *window = it->second.window;
    const wxRect outer = window->GetScreenRect();
    const wxPoint at(static_cast<int>(x), static_cast<int>(y));
    // Screen coordinates: with the client area's top at y=100, a double click at y=80 inside the
    // outer rectangle counts, and one at y=120 does not.
    if (outer.Contains(at) && at.y < window->ClientToScreen(wxPoint(0, 0)).y) {
        // A copy runs, so a handler that replaces or erases this entry leaves itself intact.
        const std::function<void()> handler = it->second.handler;
        handler();
    }
    return TRUE;
}

} // namespace

void OnTitleDoubleClick(wxWindow *window, std::function<void()> handler) {
    static const gulong hook = g_signal_add_emission_hook(
        g_signal_lookup("button-press-event", GTK_TYPE_WIDGET), 0, PressSeen, nullptr, nullptr);
    (void)hook;
    auto *widget = static_cast<GtkWidget *>(window ? window->GetHandle() : nullptr);
    if (!widget)
        return;
    Watches()[widget] = Watch{window, std::move(handler)};
    window->Bind(wxEVT_DESTROY, [window, widget](wxWindowDestroyEvent &e) {
        e.Skip();
        if (e.GetEventObject() == window)
            Watches().erase(widget);
    });
}

#else

void OnTitleDoubleClick(wxWindow *, std::function<void()>) {}

#endif

} // namespace platform
