/*
 * WxNumSpinPeer joins a CNumSpinCtrl to a wxSpinButton and an optional wxTextCtrl. The constructor
 * binds the arrow events and then attaches itself to the control, which calls back through the
 * overrides to read and write the edit's text and to mirror its range and position on the button.
 */
#include "app/controls/gui/NumSpinPeerWx.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "platform/gui/WxConvert.h"

namespace app {

WxNumSpinPeer::WxNumSpinPeer(CNumSpinCtrl &control, wxSpinButton *button, wxTextCtrl *buddy)
    : m_control(control), m_button(button), m_buddy(buddy) {
    if (m_button) {
        // The value moves by the control's step from what the edit holds, not by the
        // button's own position.
        m_button->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent &e) {
            // Vetoing keeps the button from moving its own position; the control steps the value,
            // and its current value is then set again through SetPos.
            e.Veto();
            m_control.OnDeltaPos(1);
            m_control.SetPos(m_control.GetPos());
        });
        m_button->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent &e) {
            e.Veto();
            m_control.OnDeltaPos(-1);
            m_control.SetPos(m_control.GetPos());
        });
    }
    m_control.Attach(this);
}

WxNumSpinPeer::~WxNumSpinPeer() {
    // Detaches only while the control still points at this peer, so a peer attached later is left
    // in place.
    if (m_control.Peer() == this)
        m_control.Attach(nullptr);
}

CString WxNumSpinPeer::GetBuddyText() const {
    return m_buddy ? platform::FromWx(m_buddy->GetValue()) : CString();
}

void WxNumSpinPeer::SetBuddyText(const CString &text) {
    // ChangeValue sets the text without sending a text-changed event.
    if (m_buddy)
        m_buddy->ChangeValue(wxString(text.c_str()));
}

void WxNumSpinPeer::SetRange32(int low, int high) {
    if (m_button)
        m_button->SetRange(low, high);
}

void WxNumSpinPeer::SetIntPos(int pos) {
    if (m_button)
        m_button->SetValue(pos);
}

bool WxNumSpinPeer::Wraps() const {
    return m_button && m_button->HasFlag(wxSP_WRAP);
}

} // namespace app
