// The program's values as the toolkit takes them, and back: colours (COLORREF and
// wxColour) and texts (CString and wxString).
#pragma once

#include <wx/colour.h>
#include <wx/settings.h>
#include <wx/string.h>

#include "platform/MfcString.h"
#include "platform/Types.h"

namespace platform {

wxColour ToWx(COLORREF c);
COLORREF FromWx(const wxColour &c);
// A colour of the desktop's theme.
COLORREF SystemColor(wxSystemColour which);

wxString ToWx(const CString &s);
CString FromWx(const wxString &s);

} // namespace platform
