/*
 * Adds a char hook to the dialog that turns an unmodified Enter into a click on the given button.
 * The click is sent to that button's own event handler.
 */
#include "app/controls/gui/DialogKeys.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace app {

void PressDefaultOnEnter(wxDialog &dialog, int buttonId) {
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog, buttonId](wxKeyEvent &e) {
        const int key = e.GetKeyCode();
        if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || e.HasAnyModifiers()) {
            e.Skip();
            return;
        }
        auto *text = dynamic_cast<wxTextCtrl *>(wxWindow::FindFocus());
        if (text && text->IsMultiLine()) {
            e.Skip();
            return;
        }
        auto *button = dynamic_cast<wxButton *>(dialog.FindWindow(buttonId));
        // A missing, disabled or hidden button lets Enter pass on untouched, so the hook never
        // presses a button the user could not press.
        if (!button || !button->IsEnabled() || !button->IsShown()) {
            e.Skip();
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, buttonId);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    });
}

} // namespace app
