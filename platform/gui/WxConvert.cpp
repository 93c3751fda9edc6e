#include "platform/gui/WxConvert.h"

namespace platform {

// Colours keep only their red, green and blue bytes, so a wxColour's alpha is lost on the way
// back; SystemColor reads the desktop theme's colour through the same conversion.
wxColour ToWx(COLORREF c) {
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromWx(const wxColour &c) {
    return RGB(c.Red(), c.Green(), c.Blue());
}

COLORREF SystemColor(wxSystemColour which) {
    return FromWx(wxSystemSettings::GetColour(which));
}

wxString ToWx(const CString &s) {
    return wxString(s.c_str());
}

CString FromWx(const wxString &s) {
    return CString(s.ToStdWstring());
}

} // namespace platform
