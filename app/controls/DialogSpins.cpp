/*
 * Keeps one CNumSpinCtrl for each up-down of a dialog. Each spin is wired to the dialog's controls
 * through a peer that reads and writes the buddy edit's text and the up-down's range and position
 * entries. Add makes a spin once per up-down id, and Step sends an arrow's delta to the spin found
 * by that id.
 */
#include "app/controls/DialogSpins.h"

namespace app {

namespace {

// A spin's window as two entries of the controls: the buddy edit's text and the up-down's
// range and position.
class ControlsSpinPeer : public NumSpinPeer {
public:
    ControlsSpinPeer(platform::DialogControls &controls, int editId, int spinId)
        : m_controls(controls), m_edit(editId), m_spin(spinId) {}
    bool HasBuddy() const override { return true; }
    CString GetBuddyText() const override { return m_controls.Text(m_edit); }
    void SetBuddyText(const CString &text) override { m_controls.SetText(m_edit, text); }
    void SetRange32(int low, int high) override {
        platform::ControlState &c = m_controls[m_spin];
        c.rangeLow = low;
        c.rangeHigh = high;
    }
    void SetIntPos(int pos) override { m_controls[m_spin].value = pos; }
    bool Wraps() const override { return false; }

private:
    platform::DialogControls &m_controls;
    int m_edit;
    int m_spin;
};

} // namespace

// Held through a unique_ptr, so the peer address that control keeps stays fixed when the vector
// grows. The peer member is declared before control, so it is built first.
struct DialogSpins::Spin {
    Spin(platform::DialogControls &controls, int editId, int spinId)
        : spinId(spinId), peer(controls, editId, spinId) {
        control.Attach(&peer);
    }
    int spinId;
    ControlsSpinPeer peer;
    CNumSpinCtrl control;
};

DialogSpins::DialogSpins(platform::DialogControls &controls) : m_controls(controls) {}

DialogSpins::~DialogSpins() = default;

CNumSpinCtrl &DialogSpins::Add(int editId, int spinId) {
    // A later call for the same up-down returns the first spin unchanged; its editId is not looked
    // at.
    if (CNumSpinCtrl *spin = Find(spinId))
        return *spin;
    m_spins.push_back(std::make_unique<Spin>(m_controls, editId, spinId));
    return m_spins.back()->control;
}

CNumSpinCtrl *DialogSpins::Find(int spinId) {
    for (const auto &s : m_spins)
        if (s->spinId == spinId)
            return &s->control;
    return nullptr;
}

bool DialogSpins::Step(int spinId, int delta) {
    CNumSpinCtrl *spin = Find(spinId);
    if (!spin)
        return false;
    spin->OnDeltaPos(delta);
    return true;
}

} // namespace app
