// Acting on modal dialogs as the user would, once they are up: a job in between pumps events
// too, so an action waits for its dialog (by title) rather than for the next event.
#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

inline wxDialog *ModalDialog(const char *utf8Title) {
    for (wxWindow *w : wxTopLevelWindows)
        if (auto *d = dynamic_cast<wxDialog *>(w);
            d && d->IsModal() && d->GetTitle() == wxString::FromUTF8(utf8Title))
            return d;
    return nullptr;
}

class WhenDialogIsUp : public wxTimer {
public:
    WhenDialogIsUp(const char *title, std::function<void(wxDialog &)> act)
        : m_title(title), m_act(std::move(act)) {
        Start(20);
    }
    void Notify() override {
        if (wxDialog *d = ModalDialog(m_title)) {
            Stop();
            m_act(*d);
        }
    }

private:
    const char *m_title;
    std::function<void(wxDialog &)> m_act;
};

inline void Press(wxDialog &dlg, int id) {
    auto *button = dynamic_cast<wxButton *>(dlg.FindWindow(id));
    ASSERT_NE(button, nullptr);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}
