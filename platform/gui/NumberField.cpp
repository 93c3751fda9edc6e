#include "platform/gui/NumberField.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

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

namespace {

// The width in pixels of the widest number of that many digits, in the field's own font (the
// one it draws its text with).
int WidestNumber(wxSpinCtrl *field, int length) {
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string number(static_cast<size_t>(length), digit);
        PangoLayout *layout = gtk_widget_create_pango_layout(field->GetHandle(), number.c_str());
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        widest = std::max(widest, width);
    }
    return widest;
}

} // namespace

bool FitNumberToLength(wxSpinCtrl *field, int length) {
    if (!field || length <= 0)
        return false;
    field->InvalidateBestSize();
    const int needed =
        std::max(field->GetSizeFromTextSize(WidestNumber(field, length)).x, field->GetBestSize().x);
    wxSize least = field->GetMinSize();
    if (least.x == needed)
        return false;
    least.x = needed;
    field->SetMinSize(least);
    return true;
}

#else

void KeepTypedNumber(wxSpinCtrl *) {}

bool FitNumberToLength(wxSpinCtrl *, int) {
    return false;
}

#endif

} // namespace platform
