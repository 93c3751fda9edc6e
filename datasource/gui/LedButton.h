// CLedButton: an owner-drawn LED indicator with several states, each with colours and an
// icon, and optional blinking to another state. The browser shows one beside its connect
// buttons. The button style it is made with places the icon (BS_LEFTTEXT: at the right) and
// aligns the text (BS_CENTER, BS_RIGHT, else left); the text wraps between words and its
// block is centred vertically.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

class wxDC;

#include "platform/MfcString.h"
#include "platform/Types.h"

// Win32 button style bits the LED reads.
enum : DWORD { BS_LEFTTEXT = 0x20, BS_LEFT = 0x100, BS_RIGHT = 0x200, BS_CENTER = 0x300 };

class CLedButton : public wxControl {
public:
    struct LedData {
        COLORREF text;
        COLORREF background;
        wxBitmap icon;
    };
    // Asked before each state change; answers the state to use.
    class StateHandler {
    public:
        virtual ~StateHandler() = default;
        virtual UINT ChangeState(UINT requested, UINT current, BOOL setState) = 0;
    };

    CLedButton(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
               const wxSize &size = wxDefaultSize, DWORD buttonStyle = 0);
    ~CLedButton() override;

    void SetStateCount(UINT count, BOOL redraw = TRUE);
    UINT GetStateCount() const { return static_cast<UINT>(m_states.size()); }
    // A state at or past the count keeps the current one.
    void SetLedState(UINT state, BOOL redraw = TRUE) { ChangeState(state, TRUE, redraw); }
    UINT GetLedState() const { return m_state; }
    // Timer id 0 turns blinking off.
    void SetBlink(UINT timerId, UINT periodMs, UINT otherState);
    void SetHandler(StateHandler *handler);
    // The state's icon at its own size; a bad one leaves the state without an icon (FALSE).
    BOOL SetIcon(UINT state, const wxBitmap &icon);
    // The icon resource of that id (the program's bitmap resources are named by number) at
    // cx x cy, 0 for the resource's own size; FALSE when there is no such resource.
    BOOL SetIcon(UINT state, UINT iconId, int cx, int cy);
    // The icons of states 0 and 1 from resources, each only when given (not 0).
    void SetIcons(UINT iconState0, UINT iconState1);
    void FreeIcon(UINT state);
    void ResetColors(BOOL redraw = TRUE);
    void SetTextColor(UINT state, COLORREF text, BOOL redraw = TRUE);
    void SetBackgroundColor(UINT state, COLORREF background, BOOL redraw = TRUE);
    void SetColors(UINT state, COLORREF text, COLORREF background, BOOL redraw = TRUE);
    COLORREF GetTextColor(UINT state) const;
    COLORREF GetBackgroundColor(UINT state) const;
    // The tooltip starts inactive; an empty text (or a string number the program does not
    // have) changes nothing.
    BOOL SetToolTipText(const CString &text, BOOL activate = FALSE);
    BOOL SetToolTipText(UINT stringId, BOOL activate = FALSE);
    BOOL ActivateToolTip(BOOL on);

    // Draws the button into a context over a rectangle (the paint does the same).
    void DrawItem(wxDC &dc, const wxRect &rect);

protected:
    virtual void DrawBackground(wxDC &dc, const wxRect &rect);
    wxSize DoGetBestSize() const override { return wxSize(48, 48); }

private:
    void ChangeState(UINT state, BOOL setState, BOOL redraw);

    std::vector<LedData> m_states;
    UINT m_state = 0;
    DWORD m_buttonStyle;
    wxTimer m_blink;
    UINT m_blinkPeriod = 150;
    UINT m_blinkId = 0;
    UINT m_blinkOther = 0;
    StateHandler *m_handler = nullptr;
    CString m_tip;
};
