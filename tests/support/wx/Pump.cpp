#include "tests/support/wx/Pump.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "platform/Wnd.h"

// Last: the X headers define names that others use.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace support {

namespace {

// One window's frame clock, asked for a frame; painted once the frame has passed.
struct FrameWatch {
    GdkFrameClock *clock = nullptr;
    gulong handler = 0;
    bool painted = false;

    static void AfterPaint(GdkFrameClock *, gpointer self) {
        static_cast<FrameWatch *>(self)->painted = true;
    }
};

void GaveUp(std::chrono::milliseconds deadline, const std::source_location &where) {
    std::fprintf(stderr, "%s:%u: gave up waiting after %lld ms\n", where.file_name(),
                 static_cast<unsigned>(where.line()), static_cast<long long>(deadline.count()));
}

} // namespace

void PumpPending() {
    // The round trip brings in every event the server made for the requests before it,
    // input sent through the server included.
    if (GdkDisplay *display = gdk_display_get_default())
        gdk_display_sync(display);
    // What one delivery causes (a posted call, a message, a layout) is due now as well.
    for (int round = 0; round < 50; ++round) {
        wxYield();
        platform::DeliverPostedMessages();
        if (!gtk_events_pending() && !wxTheApp->HasPendingEvents())
            break;
    }
}

bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline,
               std::source_location where) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        PumpPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end) {
            GaveUp(deadline, where);
            return false;
        }
        // Another thread or process may be the one to make it hold; look again shortly.
        wxMilliSleep(2);
    }
}

namespace {

// One frame of every window on the screen; the paint phase of each draws all that was due.
bool OneFrame(std::chrono::steady_clock::time_point end, const std::source_location &where) {
    std::vector<std::unique_ptr<FrameWatch>> frames;
    GList *all = gtk_window_list_toplevels();
    for (GList *it = all; it; it = it->next) {
        GtkWidget *window = GTK_WIDGET(it->data);
        GdkFrameClock *clock = gtk_widget_get_mapped(window) ? gtk_widget_get_frame_clock(window) : nullptr;
        if (!clock)
            continue;
        auto watch = std::make_unique<FrameWatch>();
        watch->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
        watch->handler =
            g_signal_connect(clock, "after-paint", G_CALLBACK(FrameWatch::AfterPaint), watch.get());
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
        frames.push_back(std::move(watch));
    }
    g_list_free(all);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const bool painted = PumpUntil(
        [&] {
            for (const auto &f : frames)
                if (!f->painted)
                    return false;
            return true;
        },
        std::max(left, std::chrono::milliseconds(0)), where);
    for (const auto &f : frames) {
        g_signal_handler_disconnect(f->clock, f->handler);
        g_object_unref(f->clock);
    }
    return painted;
}

} // namespace

bool PumpUntilDrawn(std::chrono::milliseconds deadline, std::source_location where) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    EventCounter seen;
    PumpPending();
    // A paint may leave more to paint (an object that took its size while it was drawn, a
    // refresh posted for later): frames follow until one passes without a paint of ours.
    for (;;) {
        const int paints = seen.Count(wxEVT_PAINT);
        if (!OneFrame(end, where))
            return false;
        // The drawing requests reach the server before anyone else looks at the screen, and
        // what the paint posted is delivered.
        PumpPending();
        if (seen.Count(wxEVT_PAINT) == paints)
            return true;
    }
}

EventCounter::EventCounter() {
    wxEvtHandler::AddFilter(this);
}

EventCounter::~EventCounter() {
    wxEvtHandler::RemoveFilter(this);
}

int EventCounter::FilterEvent(wxEvent &event) {
    std::lock_guard lock(m_mutex);
    ++m_counts[event.GetEventType()];
    return Event_Skip;
}

int EventCounter::Count(wxEventType type) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(type);
    return it == m_counts.end() ? 0 : it->second;
}

namespace {

int Modifiers(int modifiers) {
    int n = 0;
    for (int bit : {wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT, wxMOD_META})
        n += (modifiers & bit) != 0;
    return n;
}

// Every event from the server passes here as the toolkit reads it. Key and button events come
// as the core protocol's or, with the same numbers, as the input extension's.
GdkFilterReturn CountInput(GdkXEvent *raw, GdkEvent *, gpointer self) {
    const XEvent *event = static_cast<const XEvent *>(raw);
    const int type = event->type == GenericEvent ? event->xcookie.evtype : event->type;
    auto *input = static_cast<DisplayInput *>(self);
    switch (type) {
    case KeyPress:
        input->Take(DisplayInput::KeyDown);
        break;
    case KeyRelease:
        input->Take(DisplayInput::KeyUp);
        break;
    case ButtonPress:
        input->Take(DisplayInput::ButtonDown);
        break;
    case ButtonRelease:
        input->Take(DisplayInput::ButtonUp);
        break;
    default:
        break;
    }
    return GDK_FILTER_CONTINUE;
}

// Every event the toolkit hands to a window of the program passes here.
gboolean PointerHandedOn(GSignalInvocationHint *, guint count, const GValue *params, gpointer self) {
    const auto *event = count > 1 ? static_cast<const GdkEvent *>(g_value_get_boxed(&params[1])) : nullptr;
    double x = 0, y = 0;
    if (event &&
        (event->type == GDK_MOTION_NOTIFY || event->type == GDK_ENTER_NOTIFY ||
         event->type == GDK_LEAVE_NOTIFY) &&
        gdk_event_get_root_coords(event, &x, &y))
        static_cast<DisplayInput *>(self)->Pointed(
            wxPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
    return TRUE;
}

guint EventSignal() {
    return g_signal_lookup("event", GTK_TYPE_WIDGET);
}

} // namespace

bool TakesKeys(wxWindow *w) {
    wxWindow *top = w ? wxGetTopLevelParent(w) : nullptr;
    if (!top || !GTK_IS_WINDOW(top->GetHandle()))
        return false;
    GtkWindow *window = GTK_WINDOW(top->GetHandle());
    GtkWidget *focus = gtk_window_get_focus(window);
    return gtk_window_is_active(window) && focus &&
           (focus == w->GetHandle() || gtk_widget_is_ancestor(focus, w->GetHandle()));
}

bool KeysReachUs() {
    GList *all = gtk_window_list_toplevels();
    bool active = false;
    for (GList *it = all; it && !active; it = it->next)
        active = gtk_window_is_active(GTK_WINDOW(it->data));
    g_list_free(all);
    return active;
}

bool WindowManagerRuns() {
    GdkScreen *screen = gdk_screen_get_default();
    return screen && GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

bool ManagerIsDoneWith(wxWindow *top) {
    if (!top || !top->IsShownOnScreen())
        return false;
    return !WindowManagerRuns() ||
           (GTK_IS_WINDOW(top->GetHandle()) && gtk_window_is_active(GTK_WINDOW(top->GetHandle())));
}

DisplayInput::DisplayInput() {
    gdk_window_add_filter(nullptr, CountInput, this);
    m_hook = g_signal_add_emission_hook(EventSignal(), 0, PointerHandedOn, this, nullptr);
}

DisplayInput::~DisplayInput() {
    g_signal_remove_emission_hook(EventSignal(), m_hook);
    gdk_window_remove_filter(nullptr, CountInput, this);
}

void UserInput::SendAndWait(const std::function<void()> &send,
                            const std::vector<std::pair<DisplayInput::Kind, int>> &more, const Where &where) {
    std::vector<int> before;
    for (const auto &[kind, n] : more)
        before.push_back(m_seen.Count(kind));
    send();
    PumpUntil(
        [&] {
            for (size_t i = 0; i < more.size(); ++i)
                if (m_seen.Count(more[i].first) < before[i] + more[i].second)
                    return false;
            return true;
        },
        kPumpDeadline, where);
}

void UserInput::MoveTo(wxPoint screen, Where where) {
    // Where the pointer already is, the server sends nothing.
    if (wxGetMouseState().GetPosition() == screen)
        return;
    m_sim.MouseMove(screen);
    PumpUntil([&] { return m_seen.Pointer() == screen; }, kPumpDeadline, where);
}

void UserInput::Press(Where where) {
    SendAndWait([&] { m_sim.MouseDown(); }, {{DisplayInput::ButtonDown, 1}}, where);
}

void UserInput::Release(Where where) {
    SendAndWait([&] { m_sim.MouseUp(); }, {{DisplayInput::ButtonUp, 1}}, where);
}

void UserInput::Click(Where where) {
    Press(where);
    Release(where);
}

void UserInput::DoubleClick(Where where) {
    SendAndWait([&] { m_sim.MouseDblClick(); }, {{DisplayInput::ButtonDown, 2}, {DisplayInput::ButtonUp, 2}},
                where);
}

void UserInput::Char(int key, int modifiers, Where where) {
    // The modifiers are keys of their own, pressed before and released after.
    const int keys = 1 + Modifiers(modifiers);
    SendAndWait([&] { m_sim.Char(key, modifiers); },
                {{DisplayInput::KeyDown, keys}, {DisplayInput::KeyUp, keys}}, where);
}

void UserInput::Text(const char *text, Where where) {
    for (const char *c = text; *c; ++c) {
        const int key = static_cast<unsigned char>(*c);
        // A capital, or a sign a keyboard puts over a digit or another sign ("%" over "5"), with
        // its shift: the simulator's key alone gives the small letter or the sign below.
        const bool shifted = std::isupper(key) || (key != 0 && std::strchr("~!@#$%^&*()_+{}|:\"<>?", key));
        const int keys = shifted ? 2 : 1;
        SendAndWait([&] { m_sim.Char(key, shifted ? wxMOD_SHIFT : wxMOD_NONE); },
                    {{DisplayInput::KeyDown, keys}, {DisplayInput::KeyUp, keys}}, where);
    }
}

} // namespace support
