// The File menu's "인쇄 설정(&R)..." opens the print setup: printer, paper and orientation.
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/xrc/xmlres.h>

#include "app/shell/Resource.h"
#include "tests/support/wx/AppFixture.h"

TEST_F(AppTest, PrintSetupCommandOpensThePrintSetupDialog) {
    ASSERT_TRUE(Start());
    wxString title;
    bool complete = false;
    // CallAfter queues this check before the command runs, so the modal dialog's own event loop
    // runs it while the dialog shows; if no modal dialog is up then, title stays empty and
    // complete false.
    wxTheApp->CallAfter([&] {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal()) {
                title = d->GetTitle();
                // True only when each of the four names finds a control of that type in the
                // dialog.
                complete = XRCCTRL(*d, "1139", wxChoice) && XRCCTRL(*d, "1137", wxChoice) &&
                           XRCCTRL(*d, "1056", wxRadioButton) && XRCCTRL(*d, "1057", wxRadioButton);
                // Cancelling ends the modal loop, so ExecuteCommand can return.
                d->EndModal(wxID_CANCEL);
            }
    });
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(title, wxString::FromUTF8("인쇄 설정"));
    EXPECT_TRUE(complete);
}
