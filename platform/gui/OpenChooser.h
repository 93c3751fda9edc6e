// The toolkit's file chooser for a file to open. A name typed into it that is not there (or
// cannot be reached) keeps the chooser open after a box that says why in the program's words,
// "path: 파일이나 폴더가 없습니다", where the toolkit's own check would say it in English.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace platform {

// The path chosen; empty when the chooser was cancelled.
wxString ChooseFileToOpen(wxWindow *parent, const wxString &title, const wxString &wildcard);

} // namespace platform
