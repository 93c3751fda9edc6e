// Cursor kinds. A cursor is named by its Win32 system cursor id; the window peer maps the
// id to a real cursor. 0 is the null cursor (keep whatever is shown).
#pragma once

using HCURSOR = int;

enum : HCURSOR {
    IDC_NULL = 0,
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
};
