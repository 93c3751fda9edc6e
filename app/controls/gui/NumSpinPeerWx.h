// The window side of CNumSpinCtrl: a wxSpinButton with its buddy edit. The arrows step the
// value in the edit through the control's own rules; the button's integer position only
// mirrors the value.
#pragma once

#include "app/controls/NumSpinCtrl.h"

class wxSpinButton;
class wxTextCtrl;

namespace app {

class WxNumSpinPeer : public NumSpinPeer {
public:
    // Attaches itself to control (limits apply at once); buddy may be null.
    WxNumSpinPeer(CNumSpinCtrl &control, wxSpinButton *button, wxTextCtrl *buddy);
    ~WxNumSpinPeer() override;
    WxNumSpinPeer(const WxNumSpinPeer &) = delete;
    WxNumSpinPeer &operator=(const WxNumSpinPeer &) = delete;

    bool HasBuddy() const override { return m_buddy != nullptr; }
    CString GetBuddyText() const override;
    void SetBuddyText(const CString &text) override;
    void SetRange32(int low, int high) override;
    void SetIntPos(int pos) override;
    bool Wraps() const override;

private:
    CNumSpinCtrl &m_control;
    wxSpinButton *m_button;
    wxTextCtrl *m_buddy;
};

} // namespace app
