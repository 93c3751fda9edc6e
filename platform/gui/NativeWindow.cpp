/*
 * Realizing the GTK widget creates its native window without mapping it; windows that are not
 * top-level are ignored.
 */
#include "platform/gui/NativeWindow.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform {

void MakeNativeWindow(wxWindow *topLevel) {
    if (!topLevel || !topLevel->IsTopLevel())
        return;
    if (GtkWidget *widget = topLevel->GetHandle())
        gtk_widget_realize(widget);
}

} // namespace platform
