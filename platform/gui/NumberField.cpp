#include "platform/gui/NumberField.h"

#include <cerrno>
#include <cstdlib>

#include <wx/spinctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace platform {

#ifdef __WXGTK__

namespace {

// The spin button writes its value into the entry: not when the entry holds a whole number
// outside the range and the value is that number pulled onto the range (the toolkit taking
// the typed number). Any other value (an arrow stepping from the end, the program setting
// one) is written as usual.
gboolean KeepTypedOutput(GtkSpinButton *spin, gpointer) {
    const gchar *text = gtk_entry_get_text(GTK_ENTRY(spin));
    char *end = nullptr;
    errno = 0;
    const long long typed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE)
        return FALSE;
    GtkAdjustment *adjustment = gtk_spin_button_get_adjustment(spin);
    const double lower = gtk_adjustment_get_lower(adjustment);
    const double upper = gtk_adjustment_get_upper(adjustment);
    const double value = gtk_adjustment_get_value(adjustment);
    const double number = static_cast<double>(typed);
    return (number > upper && value == upper) || (number < lower && value == lower);
}

} // namespace

void KeepTypedNumber(wxSpinCtrl *field) {
    if (field)
        g_signal_connect(field->GetHandle(), "output", G_CALLBACK(KeepTypedOutput), nullptr);
}

#else

void KeepTypedNumber(wxSpinCtrl *) {}

#endif

} // namespace platform
