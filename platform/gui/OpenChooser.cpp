#include "platform/gui/OpenChooser.h"

#include <sys/stat.h>

#include <cerrno>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "platform/FileReasons.h"

namespace platform {

wxString ChooseFileToOpen(wxWindow *parent, const wxString &title, const wxString &wildcard) {
    // Without the toolkit's must-exist check: the name is looked at here, when the chooser
    // says it has one, and a name that is not there leaves the chooser as it was.
    wxFileDialog dialog(parent, title, wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN);
    dialog.Bind(
        wxEVT_BUTTON,
        [&dialog](wxCommandEvent &event) {
            const wxString path = dialog.GetPath();
            struct stat st {};
            if (path.empty() || ::stat(path.utf8_str(), &st) == 0) {
                event.Skip(); // the chooser ends with its name
                return;
            }
            const std::string why = path.utf8_string() + ": " + FileReason(errno);
            wxMessageDialog(&dialog, wxString::FromUTF8(why), "Tabrino", wxOK).ShowModal();
        },
        wxID_OK);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

} // namespace platform
