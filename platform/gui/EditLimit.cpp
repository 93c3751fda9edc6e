/*
 * Holds text edits and spin controls to a maximum number of characters. Under GTK it hooks
 * "insert-text" on the single-line entry, or on a multi-line edit's text buffer. The handler
 * splits the current text at the insertion point and asks FittingPrefix how many inserted
 * characters fit. When fewer than all fit, it stops the signal, rings the bell and inserts just
 * that prefix. The Limit lives as data on the watched object, so later calls only change its
 * maxLength. On other toolkits, only single-line text edits get the native maximum length.
 */
#include "platform/gui/EditLimit.h"

#include <cstring>
#include <string>

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "platform/DialogControls.h"
#include "platform/TextCodec.h"

namespace platform {

#ifdef __WXGTK__

namespace {

const char *const kLimitKey = "tabrino-edit-limit";

struct Limit {
    size_t maxLength = 0;
};

// The inserted text in bytes, and the bytes of its first `characters` characters.
size_t ByteLength(const gchar *text, gint length) {
    // A negative length means the text is NUL-terminated, so its bytes are counted with strlen.
    return length < 0 ? std::strlen(text) : static_cast<size_t>(length);
}
size_t BytesOf(const gchar *text, size_t characters) {
    // Converts a character count to a UTF-8 byte offset: in "éa", one character is two bytes.
    return static_cast<size_t>(g_utf8_offset_to_pointer(text, static_cast<glong>(characters)) - text);
}

// The characters of the insertion the edit takes; all of them when there is no limit.
size_t Fitting(const Limit &limit, const std::string &before, const gchar *text, size_t bytes,
               const std::string &after, size_t *insertedCharacters) {
    // Counts in wide characters, the unit FittingPrefix and maxLength use.
    const std::wstring inserted = Utf8ToWide(std::string_view(text, bytes));
    *insertedCharacters = inserted.size();
    if (limit.maxLength == 0)
        return inserted.size();
    return FittingPrefix(Utf8ToWide(before), inserted, Utf8ToWide(after), limit.maxLength);
}

void EntryInsert(GtkEditable *editable, const gchar *text, gint length, gint *position, gpointer data) {
    const Limit &limit = *static_cast<const Limit *>(data);
    // A limit of 0 has been lifted: the handler stays connected but lets everything through.
    if (limit.maxLength == 0)
        return;
    gchar *whole = gtk_editable_get_chars(editable, 0, -1);
    const std::string all(whole);
    g_free(whole);
    // The position is in characters, so it is turned into bytes to split the UTF-8 text: in "aéb",
    // position 2 becomes byte 3.
    const size_t cut = BytesOf(all.c_str(), static_cast<size_t>(*position));
    const size_t bytes = ByteLength(text, length);
    size_t characters = 0;
    const size_t fitting = Fitting(limit, all.substr(0, cut), text, bytes, all.substr(cut), &characters);
    // Everything fits, so the default insertion goes ahead untouched.
    if (fitting == characters)
        return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    gtk_widget_error_bell(GTK_WIDGET(editable));
    if (fitting == 0)
        return;
    // Blocked so the shortened re-insertion does not re-enter this handler; insert_text advances
    // position past what went in.
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(EntryInsert), data);
    gtk_editable_insert_text(editable, text, static_cast<gint>(BytesOf(text, fitting)), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(EntryInsert), data);
}

void BufferInsert(GtkTextBuffer *buffer, GtkTextIter *location, const gchar *text, gint length,
                  gpointer data) {
    const Limit &limit = *static_cast<const Limit *>(data);
    if (limit.maxLength == 0)
        return;
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar *head = gtk_text_buffer_get_text(buffer, &start, location, TRUE);
    gchar *tail = gtk_text_buffer_get_text(buffer, location, &end, TRUE);
    const std::string before(head), after(tail);
    g_free(head);
    g_free(tail);
    size_t characters = 0;
    const size_t fitting = Fitting(limit, before, text, ByteLength(text, length), after, &characters);
    if (fitting == characters)
        return;
    g_signal_stop_emission_by_name(buffer, "insert-text");
    // A buffer is not a widget, so the bell rings on the view that Watched stored on it.
    if (GtkWidget *view = static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(buffer), "tabrino-edit-view")))
        gtk_widget_error_bell(view);
    if (fitting == 0)
        return;
    // The location moves to the end of what went in, as the toolkit's own insertion leaves it.
    g_signal_handlers_block_by_func(buffer, reinterpret_cast<gpointer>(BufferInsert), data);
    gtk_text_buffer_insert(buffer, location, text, static_cast<gint>(BytesOf(text, fitting)));
    g_signal_handlers_unblock_by_func(buffer, reinterpret_cast<gpointer>(BufferInsert), data);
}

// The object whose insertions the limit watches: a multi-line edit's text buffer, or the
// single-line entry itself.
GObject *Watched(wxTextCtrl *edit) {
    GtkWidget *widget = edit->GetConnectWidget();
    if (GTK_IS_TEXT_VIEW(widget)) {
        GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
        // Remembers the view on its buffer so BufferInsert has a widget to ring the bell on.
        g_object_set_data(G_OBJECT(buffer), "tabrino-edit-view", widget);
        return G_OBJECT(buffer);
    }
    return GTK_IS_EDITABLE(widget) ? G_OBJECT(widget) : nullptr;
}

// Holds the watched object's insertions to the limit from now on (0 lifts it).
void HoldToLimit(GObject *watched, int maxLength) {
    if (!watched)
        return;
    auto *limit = static_cast<Limit *>(g_object_get_data(watched, kLimitKey));
    if (!limit) {
        // No limit yet and none asked for: nothing is connected.
        if (maxLength <= 0)
            return;
        limit = new Limit;
        // The Limit is freed together with the object, so the pointer given to the handler lives
        // as long as the handler does.
        g_object_set_data_full(watched, kLimitKey, limit, [](gpointer p) { delete static_cast<Limit *>(p); });
        if (GTK_IS_TEXT_BUFFER(watched))
            g_signal_connect(watched, "insert-text", G_CALLBACK(BufferInsert), limit);
        else
            g_signal_connect(watched, "insert-text", G_CALLBACK(EntryInsert), limit);
    }
    // Zero or a negative maximum lifts the limit.
    limit->maxLength = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
}

} // namespace

void LimitEditText(wxTextCtrl *edit, int maxLength) {
    HoldToLimit(edit ? Watched(edit) : nullptr, maxLength);
}

void LimitEditText(wxSpinCtrl *number, int maxLength) {
    // The spin control's own widget is watched, through the entry handler.
    HoldToLimit(number ? G_OBJECT(number->GetHandle()) : nullptr, maxLength);
}

#else

void LimitEditText(wxTextCtrl *edit, int maxLength) {
    // Multi-line edits and limits of zero or below are left as they are.
    if (edit && !edit->IsMultiLine() && maxLength > 0)
        edit->SetMaxLength(static_cast<unsigned long>(maxLength));
}

// Spin controls get no limit here.
void LimitEditText(wxSpinCtrl *, int) {}

#endif

} // namespace platform
