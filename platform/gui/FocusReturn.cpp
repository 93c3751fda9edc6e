#include "platform/gui/FocusReturn.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

namespace platform {

namespace {

// A window the keys reach: shown, enabled, in a top-level window that is shown.
bool TakesKeys(const wxWindow *w) {
    if (!w || !w->IsShownOnScreen() || !w->IsEnabled())
        return false;
    const wxWindow *top = wxGetTopLevelParent(const_cast<wxWindow *>(w));
    return top && top->IsShown() && top->IsEnabled() && !top->IsBeingDeleted();
}

} // namespace

FocusReturn::FocusReturn() : m_window(wxWindow::FindFocus()) {}

FocusReturn::~FocusReturn() {
    Restore();
}

void FocusReturn::Restore() {
    wxWindow *noted = m_window;
    // A focus the user can type into stays where it is (the toolkit gave it back itself, or
    // the user put it there meanwhile).
    if (!TakesKeys(noted) || TakesKeys(wxWindow::FindFocus()))
        return;
    noted->SetFocus();
}

namespace {

// Each modal dialog notes the focus as it opens and gives it back as it closes.
class ModalFocusHook : public wxModalDialogHook {
public:
    ~ModalFocusHook() override {
        if (m_registered)
            Unregister();
    }
    void Install() {
        if (!std::exchange(m_registered, true))
            Register();
    }

protected:
    int Enter(wxDialog *dialog) override {
        m_open.emplace_back(dialog, std::make_unique<FocusReturn>());
        return wxID_NONE;
    }
    void Exit(wxDialog *dialog) override {
        const auto it = std::find_if(m_open.rbegin(), m_open.rend(),
                                     [dialog](const auto &open) { return open.first == dialog; });
        if (it == m_open.rend())
            return;
        // Given back once the dialog is off the list.
        const std::unique_ptr<FocusReturn> back = std::move(it->second);
        m_open.erase(std::next(it).base());
    }

private:
    bool m_registered = false;
    std::vector<std::pair<wxDialog *, std::unique_ptr<FocusReturn>>> m_open;
};

} // namespace

void KeepFocusAcrossModalDialogs() {
    static ModalFocusHook hook;
    hook.Install();
}

} // namespace platform
