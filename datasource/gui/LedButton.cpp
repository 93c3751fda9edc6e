#include "datasource/gui/LedButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
COLORREF SystemColor(wxSystemColour which)
{
    const wxColour c = wxSystemSettings::GetColour(which);
    return RGB(c.Red(), c.Green(), c.Blue());
}
wxColour ToWx(COLORREF c)
{
    return wxColour(static_cast<unsigned char>(GetRValue(c)), static_cast<unsigned char>(GetGValue(c)),
                    static_cast<unsigned char>(GetBValue(c)));
}
CLedButton::LedData DefaultState()
{
    return {SystemColor(wxSYS_COLOUR_BTNTEXT), SystemColor(wxSYS_COLOUR_BTNFACE), wxBitmap()};
}
} // namespace

CLedButton::CLedButton(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, bool iconAtRight)
    : wxControl(parent, id, pos, size, wxBORDER_NONE), m_iconAtRight(iconAtRight), m_blink(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_states.assign(2, DefaultState());
    Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        DrawItem(dc, GetClientRect());
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent &e) {
        ResetColors(TRUE);
        e.Skip();
    });
    // The blink is one-shot: after its period the LED goes to the other state and stays.
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { ChangeState(m_blinkOther, FALSE, TRUE); });
}

CLedButton::~CLedButton()
{
    m_blink.Stop();
}

void CLedButton::SetStateCount(UINT count, BOOL redraw)
{
    m_states.assign(count, DefaultState());
    if (redraw) Refresh();
}

void CLedButton::ChangeState(UINT state, BOOL setState, BOOL redraw)
{
    if (m_handler) state = m_handler->ChangeState(state, m_state, setState);
    if (state != m_state && state < m_states.size()) m_state = state;
    m_blink.Stop();
    if (m_blinkId != 0 && m_state != m_blinkOther) m_blink.StartOnce(static_cast<int>(m_blinkPeriod));
    if (redraw) Refresh();
}

void CLedButton::SetBlink(UINT timerId, UINT periodMs, UINT otherState)
{
    m_blink.Stop();
    m_blinkId = timerId;
    m_blinkPeriod = periodMs;
    m_blinkOther = otherState;
}

void CLedButton::SetHandler(StateHandler *handler)
{
    m_handler = handler;
    ChangeState(m_state, TRUE, TRUE);
}

BOOL CLedButton::SetIcon(UINT state, const wxBitmap &icon)
{
    if (state >= m_states.size()) return FALSE;
    m_states[state].icon = icon.IsOk() ? icon : wxBitmap();
    Refresh();
    return icon.IsOk() ? TRUE : FALSE;
}

void CLedButton::FreeIcon(UINT state)
{
    if (state < m_states.size()) m_states[state].icon = wxBitmap();
}

void CLedButton::ResetColors(BOOL redraw)
{
    for (LedData &d : m_states) {
        d.text = SystemColor(wxSYS_COLOUR_BTNTEXT);
        d.background = SystemColor(wxSYS_COLOUR_BTNFACE);
    }
    if (redraw) Refresh();
}

void CLedButton::SetColors(UINT state, COLORREF text, COLORREF background, BOOL redraw)
{
    if (state >= m_states.size()) return;
    m_states[state].text = text;
    m_states[state].background = background;
    if (redraw) Refresh();
}

COLORREF CLedButton::GetTextColor(UINT state) const
{
    return state < m_states.size() ? m_states[state].text : SystemColor(wxSYS_COLOUR_BTNTEXT);
}

COLORREF CLedButton::GetBackgroundColor(UINT state) const
{
    return state < m_states.size() ? m_states[state].background : SystemColor(wxSYS_COLOUR_BTNFACE);
}

BOOL CLedButton::SetToolTipText(const CString &text, BOOL activate)
{
    if (text.IsEmpty()) return FALSE;
    m_tip = text;
    return ActivateToolTip(activate);
}

BOOL CLedButton::ActivateToolTip(BOOL on)
{
    if (m_tip.IsEmpty()) return FALSE;
    if (on)
        SetToolTip(wxString(m_tip.c_str()));
    else
        UnsetToolTip();
    return TRUE;
}

void CLedButton::DrawBackground(wxDC &dc, const wxRect &rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWx(GetBackgroundColor(m_state))));
    dc.DrawRectangle(rect);
}

void CLedButton::DrawItem(wxDC &dc, const wxRect &rect)
{
    const bool disabled = !IsEnabled();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawBackground(dc, rect);
    const bool known = m_state < m_states.size();
    const wxBitmap icon = known ? m_states[m_state].icon : wxBitmap();
    wxRect textArea = rect;
    if (icon.IsOk()) {
        const int y = rect.y + (rect.height - icon.GetHeight()) / 2;
        const int x = m_iconAtRight ? rect.GetRight() + 1 - icon.GetWidth() : rect.x;
        dc.DrawBitmap(disabled ? icon.ConvertToDisabled() : icon, x, y, true);
        if (m_iconAtRight)
            textArea.width = x - 3 - rect.x;
        else {
            textArea.x = x + icon.GetWidth() + 3;
            textArea.width = rect.GetRight() + 1 - textArea.x;
        }
    }
    const wxString label = GetLabel();
    if (label.empty() || textArea.width <= 0) return;
    if (disabled) {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHILIGHT));
        wxRect shifted = textArea;
        shifted.Offset(1, 1);
        dc.DrawLabel(label, shifted, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    } else {
        dc.SetTextForeground(ToWx(GetTextColor(m_state)));
    }
    dc.DrawLabel(label, textArea, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
