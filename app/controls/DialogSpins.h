// The spins of a dialog: each a CNumSpinCtrl over an (edit, up-down) pair of the dialog's
// controls, which keep the edit's text and the up-down's range and position.
#pragma once

#include <memory>
#include <vector>

#include "app/controls/NumSpinCtrl.h"
#include "platform/DialogControls.h"

namespace app {

class DialogSpins {
public:
    explicit DialogSpins(platform::DialogControls &controls);
    DialogSpins(const DialogSpins &) = delete;
    DialogSpins &operator=(const DialogSpins &) = delete;
    ~DialogSpins();

    // The spin over the pair, made on the first call.
    CNumSpinCtrl &Add(int editId, int spinId);
    CNumSpinCtrl *Find(int spinId);
    // An arrow of up-down spinId steps its spin; false when no spin has that up-down.
    bool Step(int spinId, int delta);

private:
    struct Spin;
    platform::DialogControls &m_controls;
    std::vector<std::unique_ptr<Spin>> m_spins;
};

} // namespace app
