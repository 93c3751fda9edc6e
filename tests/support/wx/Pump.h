// Window tests wait for what they expect next, never for a while: the toolkit's events are
// pumped until a condition holds (a dialog shown, a window painted, a file written). The
// deadline is only reached by a test that is failing anyway.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <source_location>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/gdicmn.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace support {

// Long enough that only a stuck test meets it, also on a machine busy with other work: a
// state that holds is seen at once, so the bound costs nothing while the test passes.
constexpr std::chrono::milliseconds kPumpDeadline{30000};

// Delivers what is due now and waits for nothing else: the display server's events for every
// request made so far, the toolkit's pending events and idle work, calls posted for later and
// posted window messages.
void PumpPending();

// Pumps until done() holds; false (and a line on standard error saying where) when the
// deadline passed first.
bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds deadline = kPumpDeadline,
               std::source_location where = std::source_location::current());

// Pumps until every window on the screen has painted what it had to and the display server
// holds the result: a screenshot taken then shows what the program drew.
bool PumpUntilDrawn(std::chrono::milliseconds deadline = kPumpDeadline,
                    std::source_location where = std::source_location::current());

// Whether the keys typed now go to w: its window is the one the keyboard goes to (a window
// manager hands that over in its own time), and w, or its part that takes keys, has the focus
// there. Asked of the toolkit that sends the keys: without a window manager a menu of the main
// window, opened from a floating bar, takes the keyboard through the main window, and once it
// has gone the focus is back in the bar although wxWidgets, given the main window's loss of
// it last, counts it nowhere.
bool TakesKeys(wxWindow *w);
// Whether the keys typed now reach the program: one of its windows (the toolkit's own dialogs
// included) has the keyboard, and a modal window then takes them, whichever of ours has it.
bool KeysReachUs();
// Whether a window manager manages the screen; without one a window is up once it is mapped.
bool WindowManagerRuns();
// Whether the window manager (if any) is done bringing a new top-level window up: it has
// placed it and handed it the keyboard, which it does last.
bool ManagerIsDoneWith(wxWindow *top);

// The events the toolkit hands to the program's windows while it lives, by type.
class EventCounter : public wxEventFilter {
public:
    EventCounter();
    ~EventCounter() override;
    EventCounter(const EventCounter &) = delete;
    EventCounter &operator=(const EventCounter &) = delete;

    int FilterEvent(wxEvent &event) override;
    int Count(wxEventType type) const;

private:
    mutable std::mutex m_mutex;
    std::map<wxEventType, int> m_counts;
};

// The input the display server sends the program while it lives: keys and buttons counted
// as the toolkit reads them (it hands them on within the same round of pending events), the
// pointer where the toolkit last handed it to a window (it holds back pointer moves until
// its next frame). A native control or an open menu counts as well as our own windows.
class DisplayInput {
public:
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, kKinds };
    DisplayInput();
    ~DisplayInput();
    DisplayInput(const DisplayInput &) = delete;
    DisplayInput &operator=(const DisplayInput &) = delete;

    int Count(Kind kind) const { return m_counts[kind]; }
    // Where on the screen the last pointer event handed to a window was.
    wxPoint Pointer() const { return m_pointer; }

    void Take(Kind kind) { ++m_counts[kind]; }
    void Pointed(wxPoint screen) { m_pointer = screen; }

private:
    int m_counts[kKinds] = {};
    wxPoint m_pointer{-1, -1};
    unsigned long m_hook = 0;
};

// Input as the user gives it, through the display server. Each step returns once the program
// has handled all of it.
class UserInput {
public:
    using Where = std::source_location;
    void MoveTo(wxPoint screen, Where where = Where::current());
    void Press(Where where = Where::current());
    void Release(Where where = Where::current());
    void Click(Where where = Where::current());
    void DoubleClick(Where where = Where::current());
    // A key with its modifiers; text typed a character at a time.
    void Char(int key, int modifiers = wxMOD_NONE, Where where = Where::current());
    void Text(const char *text, Where where = Where::current());

private:
    // Sends, then pumps until so many more keys or buttons of each kind have come.
    void SendAndWait(const std::function<void()> &send,
                     const std::vector<std::pair<DisplayInput::Kind, int>> &more, const Where &where);

    wxUIActionSimulator m_sim;
    DisplayInput m_seen;
};

} // namespace support
