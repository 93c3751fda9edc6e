/*
 * Tests that a WxNumSpinPeer keeps a CNumSpinCtrl, a vertical wxSpinButton and its buddy
 * wxTextCtrl in step. The fixture builds both widgets in a shown frame, and Arrow feeds the button
 * the spin events a click would send. The test then checks the edit's text and the button's range
 * and position after each step.
 */
#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "app/controls/gui/NumSpinPeerWx.h"

namespace {

class NumSpinWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "spin");
        buddy = new wxTextCtrl(frame, wxID_ANY);
        button = new wxSpinButton(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        frame->Show();
    }
    void TearDown() override { frame->Destroy(); }

    void Arrow(bool up) {
        // The event goes straight to the button's handler, so the peer has updated the edit before
        // the next expectation runs.
        wxSpinEvent e(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame *frame = nullptr;
    wxTextCtrl *buddy = nullptr;
    wxSpinButton *button = nullptr;
};

TEST_F(NumSpinWindowTest, ArrowsStepTheEditAndStopAtTheLimits) {
    CNumSpinCtrl spin;
    spin.SetPrecision(1);
    spin.SetLimits(0.0, 10.0, 0.5);
    app::WxNumSpinPeer peer(spin, button, buddy);
    // The button counts in steps, not values: (10 - 0) / 0.5 gives 20 steps.
    EXPECT_EQ(button->GetMax(), 20);

    spin.SetPos(9.2);
    EXPECT_EQ(buddy->GetValue(), "9.2");
    Arrow(true);
    // 9.2 plus the 0.5 step gives 9.7. The next step would give 10.2, which is past the maximum,
    // so the value stops at 10 and the button sits at its top step, 20.
    EXPECT_EQ(buddy->GetValue(), "9.7");
    Arrow(true);
    EXPECT_EQ(buddy->GetValue(), "10");
    EXPECT_EQ(button->GetValue(), 20);
    Arrow(false);
    EXPECT_EQ(buddy->GetValue(), "9.5");

    // A value typed past the limit is pulled back when the dialog takes it.
    buddy->ChangeValue("250");
    // ClampToLimits reads the typed 250, returns the maximum and writes it back into the edit.
    EXPECT_DOUBLE_EQ(spin.ClampToLimits(), 10.0);
    EXPECT_EQ(buddy->GetValue(), "10");
}

} // namespace
