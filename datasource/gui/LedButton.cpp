/*
 * A drawn LED control whose states each hold a text colour, a background colour and an icon in
 * m_states, with m_state indexing the one shown. Every state change goes through ChangeState,
 * which lets an optional handler replace the request, keeps the result only when it names an
 * existing state, and restarts the one-shot blink timer. Painting fills the state's background,
 * puts the icon at one edge and writes the wrapped label beside it through the WxDC adapter, which
 * takes Win32-style fonts and DrawText flags. Colour, icon and tooltip setters ignore out-of-range
 * states.
 */
#include "datasource/gui/LedButton.h"

#include <cwchar>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "platform/StringTable.h"
#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"

namespace {
using platform::FromWx;
using platform::SystemColor;
using platform::ToWx;
// Used by the constructor and SetStateCount, so every new state starts with the system button text
// and face colours and no icon.
CLedButton::LedData DefaultState() {
    return {SystemColor(wxSYS_COLOUR_BTNTEXT), SystemColor(wxSYS_COLOUR_BTNFACE), wxBitmap()};
}
// The control's font as the drawing surface takes it.
LOGFONT LogFontOf(const wxFont &font) {
    LOGFONT lf;
    // A negative lfHeight gives the character height in pixels, following the Win32 LOGFONT
    // convention.
    lf.lfHeight = -font.GetPixelSize().y;
    lf.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
    std::wcsncpy(lf.lfFaceName, font.GetFaceName().wc_str(), LF_FACESIZE - 1);
    return lf;
}
} // namespace

CLedButton::CLedButton(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                       DWORD buttonStyle)
    : wxControl(parent, id, pos, size, wxBORDER_NONE), m_buttonStyle(buttonStyle), m_blink(this) {
    // The paint covers the whole client area, so nothing is erased first; wxAutoBufferedPaintDC
    // expects this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_states.assign(2, DefaultState());
    Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        DrawItem(dc, GetClientRect());
    });
    // A system colour change puts every state back to the system colours, so colours set through
    // SetColors are lost.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent &e) {
        ResetColors(TRUE);
        e.Skip();
    });
    // The blink is one-shot: after its period the LED goes to the other state and stays.
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { ChangeState(m_blinkOther, FALSE, TRUE); });
}

CLedButton::~CLedButton() {
    m_blink.Stop();
}

void CLedButton::SetStateCount(UINT count, BOOL redraw) {
    // assign replaces every state, so earlier icons and colours go; m_state is left as it is and
    // may now be past the count, in which case drawing shows no icon and the system face colour.
    m_states.assign(count, DefaultState());
    if (redraw)
        Refresh();
}

void CLedButton::ChangeState(UINT state, BOOL setState, BOOL redraw) {
    if (m_handler)
        state = m_handler->ChangeState(state, m_state, setState);
    // The handler's answer, not the request, is checked against the count.
    if (state != m_state && state < m_states.size())
        m_state = state;
    // Each change restarts the timer. With blinking on and the LED away from the other state a
    // one-shot starts; when it fires the LED lands in that state, the condition is false and it
    // stays. Example: other state 0, SetLedState(1), and 150 ms later the LED shows 0.
    m_blink.Stop();
    if (m_blinkId != 0 && m_state != m_blinkOther)
        m_blink.StartOnce(static_cast<int>(m_blinkPeriod));
    if (redraw)
        Refresh();
}

void CLedButton::SetBlink(UINT timerId, UINT periodMs, UINT otherState) {
    // The new settings take effect at the next ChangeState; the id only switches blinking on and
    // is not given to the timer.
    m_blink.Stop();
    m_blinkId = timerId;
    m_blinkPeriod = periodMs;
    m_blinkOther = otherState;
}

void CLedButton::SetHandler(StateHandler *handler) {
    m_handler = handler;
    // The current state is re-asked through the new handler at once, so the handler may move it,
    // and the control redraws.
    ChangeState(m_state, TRUE, TRUE);
}

BOOL CLedButton::SetIcon(UINT state, const wxBitmap &icon) {
    if (state >= m_states.size())
        return FALSE;
    m_states[state].icon = icon.IsOk() ? icon : wxBitmap();
    Refresh();
    return icon.IsOk() ? TRUE : FALSE;
}

BOOL CLedButton::SetIcon(UINT state, UINT iconId, int cx, int cy) {
    if (state >= m_states.size())
        return FALSE;
    // Asked only when it exists: the toolkit reports a missing resource as an error.
    wxXmlResource *res = wxXmlResource::Get();
    // Resources are looked up by the id written in decimal.
    const wxString name = wxString::Format("%u", iconId);
    wxBitmap icon;
    if (res->GetResourceNode(name))
        icon = res->LoadBitmap(name);
    // A zero dimension keeps the image's own size on that axis; a 32x16 icon with cx 16 and cy 0
    // becomes 16x16.
    if (icon.IsOk() && (cx > 0 || cy > 0)) {
        const wxImage image = icon.ConvertToImage();
        icon = wxBitmap(image.Scale(cx > 0 ? cx : image.GetWidth(), cy > 0 ? cy : image.GetHeight(),
                                    wxIMAGE_QUALITY_HIGH));
    }
    return SetIcon(state, icon);
}

void CLedButton::SetIcons(UINT iconState0, UINT iconState1) {
    // An id of 0 leaves that state's icon untouched.
    if (iconState0)
        SetIcon(0, iconState0, 0, 0);
    if (iconState1)
        SetIcon(1, iconState1, 0, 0);
}

void CLedButton::FreeIcon(UINT state) {
    // No redraw; the old icon stays on screen until the next paint.
    if (state < m_states.size())
        m_states[state].icon = wxBitmap();
}

void CLedButton::ResetColors(BOOL redraw) {
    for (LedData &d : m_states) {
        d.text = SystemColor(wxSYS_COLOUR_BTNTEXT);
        d.background = SystemColor(wxSYS_COLOUR_BTNFACE);
    }
    if (redraw)
        Refresh();
}

void CLedButton::SetTextColor(UINT state, COLORREF text, BOOL redraw) {
    if (state >= m_states.size())
        return;
    m_states[state].text = text;
    if (redraw)
        Refresh();
}

void CLedButton::SetBackgroundColor(UINT state, COLORREF background, BOOL redraw) {
    if (state >= m_states.size())
        return;
    m_states[state].background = background;
    if (redraw)
        Refresh();
}

void CLedButton::SetColors(UINT state, COLORREF text, COLORREF background, BOOL redraw) {
    if (state >= m_states.size())
        return;
    m_states[state].text = text;
    m_states[state].background = background;
    if (redraw)
        Refresh();
}

COLORREF CLedButton::GetTextColor(UINT state) const {
    // An out-of-range state answers the system colour instead of failing.
    return state < m_states.size() ? m_states[state].text : SystemColor(wxSYS_COLOUR_BTNTEXT);
}

COLORREF CLedButton::GetBackgroundColor(UINT state) const {
    return state < m_states.size() ? m_states[state].background : SystemColor(wxSYS_COLOUR_BTNFACE);
}

BOOL CLedButton::SetToolTipText(const CString &text, BOOL activate) {
    // An empty text returns FALSE and keeps the earlier tip.
    if (text.IsEmpty())
        return FALSE;
    m_tip = text;
    return ActivateToolTip(activate);
}

BOOL CLedButton::SetToolTipText(UINT stringId, BOOL activate) {
    return SetToolTipText(CString(platform::ResourceString(stringId)), activate);
}

BOOL CLedButton::ActivateToolTip(BOOL on) {
    if (m_tip.IsEmpty())
        return FALSE;
    if (on)
        SetToolTip(wxString(m_tip.c_str()));
    else
        UnsetToolTip();
    return TRUE;
}

void CLedButton::DrawBackground(wxDC &dc, const wxRect &rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWx(GetBackgroundColor(m_state))));
    dc.DrawRectangle(rect);
}

void CLedButton::DrawItem(wxDC &dc, const wxRect &rect) {
    const bool disabled = !IsEnabled();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawBackground(dc, rect);
    // m_state can be past the count after SetStateCount shrinks it, so the icon is looked up only
    // for a known state.
    const bool known = m_state < m_states.size();
    const wxBitmap icon = known ? m_states[m_state].icon : wxBitmap();
    const int iconWidth = icon.IsOk() ? icon.GetWidth() : 0;

    // The icon at one edge, centred vertically; the text beside it, 3 pixels off.
    CRect text(rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1);
    // With a 100-pixel rect and a 16-pixel icon: icon at the left puts it at x 0 and the text from
    // 19; at the right the icon is at 84 and the text ends at 81.
    const bool iconAtRight = (m_buttonStyle & BS_LEFTTEXT) != 0;
    const int iconX = iconAtRight ? text.right - iconWidth : text.left;
    if (iconAtRight)
        text.right = iconX - 3;
    else
        text.left = iconX + iconWidth + 3;
    if (icon.IsOk())
        dc.DrawBitmap(disabled ? icon.ConvertToDisabled() : icon, iconX,
                      rect.y + (rect.height - icon.GetHeight()) / 2, true);

    const CString label = FromWx(GetLabel());
    if (label.IsEmpty() || text.Width() <= 0)
        return;
    UINT align = DT_LEFT;
    // BS_CENTER holds both the left and right bits, so it is tested as a whole before BS_RIGHT
    // alone.
    if ((m_buttonStyle & BS_CENTER) == BS_CENTER)
        align = DT_CENTER;
    else if (m_buttonStyle & BS_RIGHT)
        align = DT_RIGHT;
    platform::WxDC cdc(dc);
    cdc.SelectFont(LogFontOf(GetFont()));
    cdc.SetBkMode(TRANSPARENT);
    // The wrapped block, measured and then centred in the text area's height.
    CRect block = text;
    // DT_CALCRECT only measures: block gets the wrapped label's height and nothing is drawn.
    cdc.DrawText(label, block, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER);
    const int height = block.Height();
    block = text;
    // A 48-pixel text area and a 30-pixel block give a top 9 pixels down.
    block.top = text.top + (text.Height() - height) / 2;
    block.bottom = block.top + height;
    const UINT format = DT_WORDBREAK | DT_NOCLIP | align;
    // Disabled text is embossed: a highlight copy one pixel down and right, then the
    // shadow-coloured text over it.
    if (disabled) {
        cdc.SetTextColor(SystemColor(wxSYS_COLOUR_3DHILIGHT));
        CRect shifted = block;
        shifted.OffsetRect(1, 1);
        cdc.DrawText(label, shifted, format);
        cdc.SetTextColor(SystemColor(wxSYS_COLOUR_BTNSHADOW));
    } else {
        cdc.SetTextColor(GetTextColor(m_state));
    }
    cdc.DrawText(label, block, format);
}
