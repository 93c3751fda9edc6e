// The dialog base over its XRC template: the About box opens from template 101 with its
// version line, resizes and closes without ever making a banner window.
#include <wx/stattext.h>

#include "tests/support/wx/AppFixture.h"
#include "app/dialogs/gui/SODialog.h"
#include "tests/support/wx/ToolkitCheck.h"

TEST_F(AppTest, DialogFromTemplateOpensResizesAndClosesWithoutBanner)
{
    ASSERT_TRUE(Start());
    CSODialog about(101, Frame());
    EXPECT_FALSE(about.IsWindow());  // nothing made before it is shown
    ASSERT_TRUE(about.Create());
    ASSERT_TRUE(about.IsWindow());
    EXPECT_EQ(about.GetDialog()->GetTitle(), wxString(L"Tabrino 정보"));
    auto *version = dynamic_cast<wxStaticText *>(about.GetDlgItem(1158));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), "Version : 1.01-04 (2017/11/02)");

    about.ShowWindow(SW_SHOW);
    about.GetDialog()->SetSize(500, 300);
    PumpUntil([&] {
        return about.GetDialog()->IsShownOnScreen() && about.GetDialog()->GetSize() == wxSize(500, 300);
    });
    EXPECT_FALSE(about.GetBanner().IsWindow());
    about.EndDialog(IDOK);
    EXPECT_FALSE(about.IsWindowVisible());

    CSODialog missing(9999, Frame());
    support::ExpectToolkitComplaint complaint("XRC resource \"9999\"");
    EXPECT_EQ(missing.DoModal(), IDCANCEL);  // no template: refused, nothing shown
}
