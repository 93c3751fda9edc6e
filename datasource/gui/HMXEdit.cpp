/*
 * A text control that swaps its colours on focus and can block the user's editing. Focus events
 * set m_focused and repaint from the focused or the normal colour pair, and every colour setter
 * repaints at once. Editing is blocked by leaving key, character, paste, right-click and
 * context-menu events unskipped while AllowEditing is off.
 */
#include "datasource/gui/HMXEdit.h"

#include <wx/settings.h>

#include "platform/gui/WxConvert.h"

namespace {
using platform::SystemColor;
using platform::ToWx;
} // namespace

// Both colour pairs start as the system's window text and background, so focus shows no change
// until a setter makes the pairs differ.
CHMXEdit::CHMXEdit(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style),
      m_focusedText(SystemColor(wxSYS_COLOUR_WINDOWTEXT)), m_focusedBg(SystemColor(wxSYS_COLOUR_WINDOW)),
      m_normalText(SystemColor(wxSYS_COLOUR_WINDOWTEXT)), m_normalBg(SystemColor(wxSYS_COLOUR_WINDOW)) {
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent &e) {
        m_focused = true;
        ApplyColors();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &e) {
        m_focused = false;
        ApplyColors();
        e.Skip();
    });
    // Not skipping an event stops the control's default handling, so with editing off, typing,
    // pasting and the context menu do nothing.
    const auto blockable = [this](wxEvent &e) {
        if (m_allowEditing)
            e.Skip();
    };
    Bind(wxEVT_KEY_DOWN, blockable);
    Bind(wxEVT_CHAR, blockable);
    Bind(wxEVT_TEXT_PASTE, blockable);
    Bind(wxEVT_RIGHT_UP, blockable);
    Bind(wxEVT_CONTEXT_MENU, blockable);
}

void CHMXEdit::ApplyColors() {
    SetForegroundColour(ToWx(m_focused ? m_focusedText : m_normalText));
    SetBackgroundColour(ToWx(m_focused ? m_focusedBg : m_normalBg));
    Refresh();
}

BOOL CHMXEdit::SetNormalBackgroundColor(COLORREF c) {
    m_normalBg = c;
    ApplyColors();
    return TRUE;
}
BOOL CHMXEdit::SetNormalTextColor(COLORREF c) {
    m_normalText = c;
    ApplyColors();
    return TRUE;
}
BOOL CHMXEdit::SetFocusedBackgroundColor(COLORREF c) {
    m_focusedBg = c;
    ApplyColors();
    return TRUE;
}
BOOL CHMXEdit::SetFocusedTextColor(COLORREF c) {
    m_focusedText = c;
    ApplyColors();
    return TRUE;
}

// Builds a fresh font from the given size, weight, style and face; each of the single setters
// below changes one attribute of the current font instead.
BOOL CHMXEdit::SetTextFont(int points, BOOL bold, BOOL italic, const CString &face) {
    wxFont font(wxFontInfo(points).Bold(bold != 0).Italic(italic != 0).FaceName(face.c_str()));
    SetFont(font);
    Refresh();
    return TRUE;
}
BOOL CHMXEdit::SetFontBold(BOOL bold) {
    wxFont f = GetFont();
    f.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    SetFont(f);
    return TRUE;
}
BOOL CHMXEdit::SetFontItalic(BOOL italic) {
    wxFont f = GetFont();
    f.SetStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    SetFont(f);
    return TRUE;
}
BOOL CHMXEdit::SetFontHeight(int points) {
    wxFont f = GetFont();
    f.SetPointSize(points);
    SetFont(f);
    return TRUE;
}
BOOL CHMXEdit::SetFontFaceName(const CString &face) {
    wxFont f = GetFont();
    f.SetFaceName(face.c_str());
    SetFont(f);
    return TRUE;
}

BOOL CHMXEdit::SetToolTipText(const CString &text, BOOL activate) {
    m_tip = text;
    return ActivateToolTip(activate);
}
// With no tip text nothing changes, so activating before SetToolTipText has no effect; every
// setter here answers TRUE.
BOOL CHMXEdit::ActivateToolTip(BOOL on) {
    if (m_tip.IsEmpty())
        return TRUE;
    if (on)
        SetToolTip(wxString(m_tip.c_str()));
    else
        UnsetToolTip();
    return TRUE;
}

BOOL CHMXEdit::AllowEditing(BOOL on) {
    m_allowEditing = on;
    return TRUE;
}
