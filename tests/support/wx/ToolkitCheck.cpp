/*
 * Turns toolkit complaints into gtest failures. A wx log target, a wx assertion handler,
 * per-domain GLib handlers and a structured GLib log writer each build a line of text and pass it
 * to Complain. Complain first offers that text to the live ExpectToolkitComplaint guards. The
 * guards form a stack through g_expected and m_outer, and the innermost is asked first. The rest
 * of the file finds the native message boxes and the file chooser among GTK's top-level windows,
 * and answers them either directly or by a click through the display server.
 */
#include "tests/support/wx/ToolkitCheck.h"

#include <cstring>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/log.h>
#include <wx/uiaction.h>

#include "tests/support/wx/Pump.h"

namespace support {

// Declared at namespace scope, ahead of the anonymous namespace, so Complain can call it and it is
// the friend the header names.
bool TakeExpected(const std::string &text);

namespace {

// The innermost live guard; null when no guard is alive.
ExpectToolkitComplaint *g_expected = nullptr;

void Complain(const std::string &what) {
    if (!TakeExpected(what))
        ADD_FAILURE() << what;
}

// Errors and warnings fail the running test; the rest goes to standard error as before.
class FailingLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString &msg, const wxLogRecordInfo &info) override {
        // wxLOG_FatalError, wxLOG_Error and wxLOG_Warning are the levels at or below
        // wxLOG_Warning, so all three fail the test.
        if (level <= wxLOG_Warning) {
            Complain(std::string(level == wxLOG_Warning ? "toolkit warning: " : "toolkit error: ") +
                     msg.ToStdString(wxConvUTF8));
            return;
        }
        wxLog::DoLogRecord(level, msg, info);
    }
    void DoLogText(const wxString &msg) override { fprintf(stderr, "%s\n", msg.utf8_str().data()); }
};

void OnAssert(const wxString &file, int line, const wxString &func, const wxString &cond,
              const wxString &msg) {
    Complain("toolkit assertion " + cond.ToStdString(wxConvUTF8) + " in " + func.ToStdString(wxConvUTF8) +
             " (" + file.ToStdString(wxConvUTF8) + ":" + std::to_string(line) +
             "): " + msg.ToStdString(wxConvUTF8));
}

// The toolkit's own libraries; messages without a domain come from modules outside the
// windows (the print backends' service lookups) and stay on standard error.
bool ToolkitDomain(const char *domain) {
    for (const char *own : {"Gtk", "Gdk", "GLib-GObject", "GdkPixbuf", "Pango"})
        if (domain && std::strcmp(domain, own) == 0)
            return true;
    return false;
}

void OnGLibMessage(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer) {
    // Any level without the critical flag is labelled as a warning.
    const char *kind = (level & G_LOG_LEVEL_CRITICAL) ? "critical" : "warning";
    Complain(std::string(domain ? domain : "") + " " + kind + ": " + (message ? message : ""));
}

// GTK writes most of its warnings (a widget given less room than it needs, say) as structured
// log entries, which pass by the handlers above.
GLogWriterOutput OnStructuredMessage(GLogLevelFlags level, const GLogField *fields, gsize count,
                                     gpointer data) {
    const char *domain = nullptr;
    const char *message = nullptr;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
            domain = static_cast<const char *>(fields[i].value);
        else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
            message = static_cast<const char *>(fields[i].value);
    }
    // Other levels and other domains, including a missing domain, still reach the default writer
    // and are printed.
    if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) && ToolkitDomain(domain)) {
        OnGLibMessage(domain, level, message, nullptr);
        return G_LOG_WRITER_HANDLED;
    }
    return g_log_writer_default(level, fields, count, data);
}

} // namespace

bool TakeExpected(const std::string &text) {
    // The walk goes from the innermost guard outward, and only the first guard whose fragment
    // occurs in the text is counted. An empty fragment matches every text.
    for (ExpectToolkitComplaint *e = g_expected; e; e = e->m_outer)
        if (text.find(e->m_fragment) != std::string::npos) {
            ++e->m_seen;
            return true;
        }
    return false;
}

void InstallToolkitCheck() {
    // SetActiveTarget returns the previous target, which is deleted here.
    delete wxLog::SetActiveTarget(new FailingLog);
    // With the level at wxLOG_Max, no record is filtered out before it reaches DoLogRecord.
    wxLog::SetLogLevel(wxLOG_Max);
    wxSetAssertHandler(OnAssert);
    for (const char *domain : {"Gtk", "Gdk", "GLib-GObject", "GdkPixbuf", "Pango"})
        g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                          OnGLibMessage, nullptr);
    // GLib accepts a writer function only once per process.
    g_log_set_writer_func(OnStructuredMessage, nullptr, nullptr);
}

ExpectToolkitComplaint::ExpectToolkitComplaint(std::string fragment)
    : m_fragment(std::move(fragment)), m_outer(g_expected) {
    // The guards must end in the reverse order of their creation, as nested scoped locals do, or
    // g_expected would point at a guard that is gone.
    g_expected = this;
}

ExpectToolkitComplaint::~ExpectToolkitComplaint() {
    g_expected = m_outer;
    EXPECT_GT(m_seen, 0) << "the toolkit did not complain about \"" << m_fragment << "\"";
}

std::vector<GtkWindow *> VisibleMessageBoxes() {
    std::vector<GtkWindow *> found;
    GList *all = gtk_window_list_toplevels();
    for (GList *it = all; it; it = it->next)
        if (GTK_IS_MESSAGE_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data)))
            found.push_back(GTK_WINDOW(it->data));
    g_list_free(all);
    return found;
}

std::string MessageBoxText(GtkWindow *box) {
    gchar *text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    std::string s = text ? text : "";
    g_free(text);
    return s;
}

GtkWindow *ActiveFileChooser() {
    GList *all = gtk_window_list_toplevels();
    GtkWindow *found = nullptr;
    for (GList *it = all; it && !found; it = it->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data)) &&
            KeysReachUs())
            found = GTK_WINDOW(it->data);
    g_list_free(all);
    return found;
}

void AnswerMessageBox(GtkWindow *box, int response) {
    // Emits the response directly; no input passes through the display server.
    gtk_dialog_response(GTK_DIALOG(box), response);
}

bool ClickMessageBoxButton(GtkWindow *box, int response) {
    GtkWidget *button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
    if (!button)
        return false;
    GtkAllocation a;
    gtk_widget_get_allocation(button, &a);
    int x = 0, y = 0;
    // The allocation is taken relative to the button's GdkWindow, so the click lands at the screen
    // origin plus the centre of the allocation. For example, origin (100, 200) with allocation x
    // 10, y 5, width 80 and height 30 gives (150, 220).
    gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
    // Sent without waiting for the toolkit to take them: the box may run its own loop, which
    // ends with the click before the caller's loop sees it.
    wxUIActionSimulator sim;
    sim.MouseMove(x + a.x + a.width / 2, y + a.y + a.height / 2);
    sim.MouseClick();
    return true;
}

} // namespace support
