// The dialog base over its XRC template: the About box opens from template 101 with its
// version line, resizes and closes without ever making a banner window.
#include <wx/stattext.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/controls/gui/KCSideBannerWnd.h"
#include "app/dialogs/SODialog.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

TEST_F(AppTest, DialogFromTemplateOpensResizesAndClosesWithoutBanner) {
    ASSERT_TRUE(Start());
    CSODialog about(101);
    EXPECT_FALSE(about.HasWindow()); // nothing made before it is shown
    ASSERT_TRUE(about.CreateWindow(nullptr));
    ASSERT_TRUE(about.HasWindow());
    EXPECT_EQ(app::WxDialogOf(about)->GetTitle(), wxString(L"Tabrino 정보"));
    auto *version = dynamic_cast<wxStaticText *>(app::WxDialogOf(about)->FindWindow(1158));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), "Version : 1.01-04 (2017/11/02)");

    about.ShowDialog(true);
    app::WxDialogOf(about)->SetSize(500, 300);
    PumpUntil([&] {
        return app::WxDialogOf(about)->IsShownOnScreen() &&
               app::WxDialogOf(about)->GetSize() == wxSize(500, 300);
    });
    EXPECT_FALSE(about.GetBanner().IsWindow());
    about.EndDialog(IDOK);
    EXPECT_FALSE(about.IsVisible());

    CSODialog missing(9999);
    support::ExpectToolkitComplaint complaint("XRC resource \"9999\"");
    EXPECT_EQ(missing.DoModal(nullptr), IDCANCEL); // no template: refused, nothing shown
}
