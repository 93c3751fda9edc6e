// CTextProgressCtrl: a progress bar that paints itself, with a text centred over the filled
// and the empty part in two colours (the wait box's bar). It keeps its own range and
// position; the window is made by Create and may be gone before the object.
#pragma once

#include <wx/window.h>

#include "platform/MfcString.h"
#include "platform/Types.h"

class wxDC;

class CTextProgressCtrl {
public:
    CTextProgressCtrl();
    ~CTextProgressCtrl();
    CTextProgressCtrl(const CTextProgressCtrl &) = delete;
    CTextProgressCtrl &operator=(const CTextProgressCtrl &) = delete;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size);
    wxWindow *GetWindow() const;

    // The text shown; while it is empty the percentage done is shown.
    void SetWindowText(const CString &text);
    CString GetWindowText() const { return m_text; }

    void EnablePercentText(BOOL on);
    void SetRange(int lower, int upper);
    // The old position; -1 (and nothing stored) without a window.
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    int StepIt() { return SetPos(m_pos + m_step); }
    int OffsetPos(int n) { return SetPos(m_pos + n); }
    int SetStep(int step);

    void SetBarColor(COLORREF c) { m_barColor = c; }
    void SetBgColor(COLORREF c) { m_bgColor = c; }
    void SetTextColor(COLORREF c) { m_textColor = c; }
    void SetTextOnBarColor(COLORREF c) { m_textOnBarColor = c; }
    COLORREF GetBarColor() const { return m_barColor; }
    COLORREF GetBgColor() const { return m_bgColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetTextOnBarColor() const { return m_textOnBarColor; }

    // The text a paint writes (empty when the percentage text is off).
    CString DisplayText() const;
    // The filled part's width in a client area this wide; 0 for an empty range.
    int BarWidth(int clientWidth) const;
    // Paints the bar into a client rectangle; an empty range paints nothing.
    void Paint(wxDC &dc, const wxRect &client) const;

private:
    class Window;
    friend class Window;
    double Fraction() const;

    Window *m_window = nullptr;
    int m_pos = 0;
    int m_step = 1;
    int m_upper = 100;
    int m_lower = 0;
    CString m_text;
    BOOL m_showText = TRUE;
    int m_lastWidth = -1;
    COLORREF m_barColor;
    COLORREF m_bgColor;
    COLORREF m_textColor;
    COLORREF m_textOnBarColor;
};
