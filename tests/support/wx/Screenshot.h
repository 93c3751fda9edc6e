// A picture of the whole display under $TABRINO_SCREENSHOTS/name.png, when that folder is
// set: the windows as the user sees them, to be looked at.
#pragma once

#include <cstdlib>
#include <string>

#include <wx/arrstr.h>
#include <wx/utils.h>

#include "tests/support/wx/Pump.h"

inline void SaveScreenshot(const std::string &name) {
    const char *folder = std::getenv("TABRINO_SCREENSHOTS");
    if (!folder || !*folder)
        return;
    support::PumpUntilDrawn();
    wxArrayString output, errors;
    const std::string path = std::string(folder) + "/" + name + ".png";
    // The program's windows stay as they are meanwhile: a sync run would disable them, and a
    // window disabled loses its keyboard focus.
    wxExecute(wxString::FromUTF8("import -window root '" + path + "'"), output, errors,
              wxEXEC_SYNC | wxEXEC_NODISABLE);
}
