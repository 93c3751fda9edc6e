// CHMXEdit: an edit control with its own text and background colours for the focused and
// the unfocused state, its own font, a tooltip and a switch that blocks typing (the wait
// box's message).
#pragma once

#include <wx/textctrl.h>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CHMXEdit : public wxTextCtrl {
public:
    CHMXEdit(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style);

    BOOL SetNormalBackgroundColor(COLORREF c);
    BOOL SetNormalTextColor(COLORREF c);
    BOOL SetFocusedBackgroundColor(COLORREF c);
    BOOL SetFocusedTextColor(COLORREF c);
    BOOL GetNormalBackgroundColor(COLORREF &c) const {
        c = m_normalBg;
        return TRUE;
    }
    BOOL GetNormalTextColor(COLORREF &c) const {
        c = m_normalText;
        return TRUE;
    }
    BOOL GetFocusedBackgroundColor(COLORREF &c) const {
        c = m_focusedBg;
        return TRUE;
    }
    BOOL GetFocusedTextColor(COLORREF &c) const {
        c = m_focusedText;
        return TRUE;
    }

    // Size in points, bold, italic and face name.
    BOOL SetTextFont(int points, BOOL bold, BOOL italic, const CString &face);
    BOOL SetFontBold(BOOL bold);
    BOOL SetFontItalic(BOOL italic);
    BOOL SetFontHeight(int points);
    BOOL SetFontFaceName(const CString &face);

    BOOL SetToolTipText(const CString &text, BOOL activate = TRUE);
    BOOL ActivateToolTip(BOOL on);
    // While editing is not allowed, typing, pasting and the right-button menu do nothing.
    BOOL AllowEditing(BOOL on = TRUE);
    BOOL IsEditingAllowed() const { return m_allowEditing; }

private:
    void ApplyColors();

    bool m_focused = false;
    BOOL m_allowEditing = TRUE;
    COLORREF m_focusedText, m_focusedBg, m_normalText, m_normalBg;
    CString m_tip;
};
