/*
 * A progress bar object that owns a private child window: the window forwards its paints to Paint
 * and clears the cached bar width on resize, and the two point at each other, with whichever goes
 * first clearing the other's pointer. The object keeps range, position, text and colours itself.
 * SetPos repaints only when the filled width in pixels changes, and Paint draws the label twice,
 * clipped to the filled and the empty part, in two colours.
 */
#include "datasource/gui/TextProgressCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "platform/gui/WxConvert.h"

namespace {

using platform::SystemColor;
using platform::ToWx;

} // namespace

class CTextProgressCtrl::Window : public wxWindow {
public:
    Window(CTextProgressCtrl *owner, wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size)
        : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE), m_owner(owner) {
        SetBackgroundStyle(wxBG_STYLE_PAINT); // nothing erased: the paint covers it all
        Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
            wxAutoBufferedPaintDC dc(this); // drawn off screen first, so it does not flicker
            if (m_owner)
                m_owner->Paint(dc, GetClientRect());
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
            // The cached width no longer matches the new size, so the next SetPos repaints.
            e.Skip();
            if (m_owner)
                m_owner->m_lastWidth = -1;
        });
    }
    // When the parent destroys the window first, the owner forgets it: GetWindow answers null and
    // SetPos returns -1.
    ~Window() override {
        if (m_owner)
            m_owner->m_window = nullptr;
    }
    CTextProgressCtrl *m_owner;
};

CTextProgressCtrl::CTextProgressCtrl()
    : m_barColor(SystemColor(wxSYS_COLOUR_HIGHLIGHT)), m_bgColor(SystemColor(wxSYS_COLOUR_WINDOW)),
      m_textColor(SystemColor(wxSYS_COLOUR_HIGHLIGHT)), m_textOnBarColor(SystemColor(wxSYS_COLOUR_WINDOW)) {}

CTextProgressCtrl::~CTextProgressCtrl() {
    // The window is detached before Destroy so its destructor and paints no longer reach this
    // object.
    if (m_window) {
        m_window->m_owner = nullptr;
        m_window->Destroy();
    }
}

wxWindow *CTextProgressCtrl::GetWindow() const {
    return m_window;
}

bool CTextProgressCtrl::Create(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size) {
    // A second Create returns false and keeps the first window.
    if (m_window)
        return false;
    m_window = new Window(this, parent, id, pos, size);
    return true;
}

void CTextProgressCtrl::SetWindowText(const CString &text) {
    m_text = text;
    if (m_window)
        m_window->Refresh();
}

void CTextProgressCtrl::EnablePercentText(BOOL on) {
    // Only the truth value counts: passing 2 while the text already shows does not repaint.
    const BOOL changed = (on != 0) != (m_showText != 0);
    m_showText = on;
    if (m_window && changed)
        m_window->Refresh();
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
    // No repaint here; the new range shows at the next SetPos or paint.
    m_lower = lower;
    m_upper = upper;
}

int CTextProgressCtrl::SetStep(int step) {
    const int old = m_step;
    m_step = step;
    return old;
}

double CTextProgressCtrl::Fraction() const {
    // An empty or reversed range fills nothing (and divides by nothing).
    if (m_upper <= m_lower)
        return 0.0;
    // Not clamped: range 0..200 at position 50 gives 0.25, a position past the top gives more than
    // 1 and the percentage text can pass 100.
    return static_cast<double>(m_pos - m_lower) / static_cast<double>(m_upper - m_lower);
}

int CTextProgressCtrl::BarWidth(int clientWidth) const {
    // A 200-pixel client at 0.25 fills 50 pixels; fractions are truncated and anything past the
    // full width is held to it.
    const double w = clientWidth * Fraction();
    if (w <= 0)
        return 0;
    return w >= clientWidth ? clientWidth : static_cast<int>(w);
}

int CTextProgressCtrl::SetPos(int pos) {
    if (!m_window)
        return -1;
    const int old = m_pos;
    m_pos = pos;
    // A move of less than a pixel repaints nothing, even when the percentage changes.
    const int width = BarWidth(m_window->GetClientSize().GetWidth());
    // With 300 pixels over 0..1000, moving from 1 to 3 keeps the width at 0 and paints nothing.
    if (width != m_lastWidth) {
        m_lastWidth = width;
        m_window->Refresh();
        // Update paints now, since a long loop may not return to the event loop before the next
        // step.
        m_window->Update();
    }
    return old;
}

CString CTextProgressCtrl::DisplayText() const {
    if (!m_showText)
        return CString();
    if (!m_text.IsEmpty())
        return m_text;
    // The percentage is truncated: 99.9 percent shows as 99%.
    return FormatString(L"%d%%", static_cast<int>(Fraction() * 100));
}

void CTextProgressCtrl::Paint(wxDC &dc, const wxRect &client) const {
    if (m_lower >= m_upper)
        return;
    wxRect bar = client;
    bar.width = BarWidth(client.width);
    wxRect rest = client;
    rest.x = client.x + bar.width;
    rest.width = client.width - bar.width;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWx(m_barColor)));
    if (bar.width > 0)
        dc.DrawRectangle(bar);
    dc.SetBrush(wxBrush(ToWx(m_bgColor)));
    if (rest.width > 0)
        dc.DrawRectangle(rest);

    const CString text = DisplayText();
    if (!m_showText || text.IsEmpty())
        return;
    const wxString label(text.c_str());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Both copies are centred in the whole client area, so the halves line up; the characters over
    // the fill take the on-bar colour and the rest the plain text colour.
    if (bar.width > 0) {
        wxDCClipper clip(dc, bar);
        dc.SetTextForeground(ToWx(m_textOnBarColor));
        dc.DrawLabel(label, client, wxALIGN_CENTER);
    }
    if (rest.width > 0) {
        wxDCClipper clip(dc, rest);
        dc.SetTextForeground(ToWx(m_textColor));
        dc.DrawLabel(label, client, wxALIGN_CENTER);
    }
}
