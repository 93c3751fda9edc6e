// The main frame's three bars: docked at the start (the cool bar at the top left of the file
// bar, the object bar at the left), the bars' menu toggles with their check marks, and the
// toolbar images in the menus. (Moving the bars with the pointer is tested on displays with
// and without a window manager, in gui_wm.)
#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/shell/Resource.h"
#include "tests/support/wx/AppFixture.h"

namespace {

class DockingBarsTest : public AppTest {
protected:
    wxAuiPaneInfo &Pane(const char *name) { return Frame()->GetDockManager().GetPane(name); }
    static bool Upright(wxWindow *bar) { return bar->GetSize().y > bar->GetSize().x; }

    bool Checked(UINT command) {
        Frame()->GetMenuBar()->UpdateMenus();
        return Frame()->GetMenuBar()->IsChecked(WxId(command));
    }

    wxUIActionSimulator sim; // for the menus, which take the input to themselves
};

} // namespace

TEST_F(DockingBarsTest, BarsStartDockedWithTheCoolBarLeftOfTheFileBar) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *cool = Frame()->GetCoolBar(), *file = Frame()->GetFileBar(),
                 *objects = Frame()->GetObjectBar();
    EXPECT_TRUE(Pane("cool").IsDocked());
    EXPECT_EQ(Pane("cool").dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(Pane("file").dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(Pane("objects").dock_direction, wxAUI_DOCK_LEFT);
    // One row at the top: the cool bar first, then the file bar; the view below them.
    EXPECT_EQ(cool->GetScreenPosition().y, file->GetScreenPosition().y);
    EXPECT_LT(cool->GetScreenRect().GetRight(), file->GetScreenPosition().x);
    EXPECT_FALSE(Upright(cool));
    EXPECT_FALSE(Upright(file));
    // The object bar stands upright at the left, under the top row, beside the view.
    EXPECT_TRUE(Upright(objects));
    EXPECT_GT(objects->GetScreenPosition().y, cool->GetScreenRect().GetBottom());
    EXPECT_LT(objects->GetScreenRect().GetRight(), View().GetWxWindow()->GetScreenPosition().x);
    // Every button is there to be seen, also the last one of each bar.
    for (wxAuiToolBar *bar : {cool, file, objects}) {
        const wxAuiToolBarItem *last = bar->FindToolByIndex(static_cast<int>(bar->GetToolCount()) - 1);
        EXPECT_TRUE(bar->GetToolFitsByIndex(static_cast<int>(bar->GetToolCount()) - 1)) << last->GetId();
    }
}

// "객체 그리기" hides the object bar and takes its check mark away; choosing it again brings
// both back. "도구" does the same for the cool bar and the file bar together.
TEST_F(DockingBarsTest, HidingABarTakesItsCheckMarkAway) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *objects = Frame()->GetObjectBar();
    ASSERT_TRUE(objects->IsShownOnScreen());
    EXPECT_TRUE(Checked(ID_VIEW_OBJECT_BAR));

    Frame()->ExecuteCommand(ID_VIEW_OBJECT_BAR);
    PumpUntil([&] {
        return !objects->IsShownOnScreen() &&
               View().GetWxWindow()->GetScreenPosition().x < 10 + Frame()->GetScreenPosition().x;
    });
    EXPECT_FALSE(objects->IsShownOnScreen());
    EXPECT_FALSE(Checked(ID_VIEW_OBJECT_BAR));
    EXPECT_LT(View().GetWxWindow()->GetScreenPosition().x,
              10 + Frame()->GetScreenPosition().x); // the view takes the room

    Frame()->ExecuteCommand(ID_VIEW_OBJECT_BAR);
    PumpUntil([&] { return objects->IsShownOnScreen(); });
    EXPECT_TRUE(objects->IsShownOnScreen());
    EXPECT_TRUE(Checked(ID_VIEW_OBJECT_BAR));

    Frame()->ExecuteCommand(ID_VIEW_TOOLBAR);
    PumpUntil([&] {
        return !Frame()->GetCoolBar()->IsShownOnScreen() && !Frame()->GetFileBar()->IsShownOnScreen();
    });
    EXPECT_FALSE(Frame()->GetCoolBar()->IsShownOnScreen());
    EXPECT_FALSE(Frame()->GetFileBar()->IsShownOnScreen());
    EXPECT_FALSE(Checked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(Checked(ID_VIEW_OBJECT_BAR));
    Frame()->ExecuteCommand(ID_VIEW_TOOLBAR);
    PumpUntil([&] { return Frame()->GetFileBar()->IsShownOnScreen(); });
    EXPECT_TRUE(Frame()->GetFileBar()->IsShownOnScreen());
    EXPECT_TRUE(Checked(ID_VIEW_TOOLBAR));
}

// Menu items carry the image of the toolbar button with their command, at menu size, and the
// open menu shows them: the folder's yellow beside "열기" and the disk's blue below it, beside
// "저장". The toolkit draws an open menu paler while its main window has lost the focus to
// the menu's grab (with a window manager always, without one when the window held the focus
// before), so the colours are told by their hue, not by how bright they are.
TEST_F(DockingBarsTest, MenuItemsShowTheImageOfTheirToolbarButton) {
    ASSERT_TRUE(Start());
    wxMenuBar *bar = Frame()->GetMenuBar();
    const UINT withImage[] = {ID_FILE_NEW,       ID_FILE_OPEN,     ID_FILE_SAVE,      ID_FILE_PRINT,
                              ID_EDIT_CUT,       ID_EDIT_COPY,     ID_EDIT_PASTE,     ID_INSERT_TEXT,
                              ID_INSERT_BARCODE, ID_INSERT_QRCODE, ID_INSERT_PICTURE, ID_INSERT_LINE,
                              ID_INSERT_RECT,    ID_APP_ABOUT};
    for (const UINT id : withImage) {
        wxMenuItem *item = bar->FindItem(WxId(id));
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->GetBitmapBundle().IsOk()) << id;
        EXPECT_EQ(item->GetBitmap().GetSize(), wxSize(16, 16)) << id;
    }
    for (const UINT id : {ID_FILE_SAVE_AS, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_EDIT_UNDO})
        EXPECT_FALSE(bar->FindItem(WxId(id))->GetBitmapBundle().IsOk()) << id;

    Frame()->Raise();
    PumpUntilDrawn();
    const wxPoint title = bar->ClientToScreen(wxPoint(25, 10));
    support::EventCounter menus;
    sim.MouseMove(title);
    sim.MouseClick();
    PumpUntil([&] { return menus.Count(wxEVT_MENU_OPEN) > 0; });
    PumpUntilDrawn();
    const std::string shot = TempPath("menu.png");
    wxArrayString output, errors;
    const long rc = wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC);
    sim.Char(WXK_ESCAPE);
    PumpUntil([&] { return menus.Count(wxEVT_MENU_CLOSE) > 0; });
    ASSERT_EQ(rc, 0) << "ImageMagick's import is needed for the screenshot";
    wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    // The image column of the open menu, under the menu bar.
    const wxPoint origin = bar->ClientToScreen(wxPoint(0, bar->GetSize().y));
    int yellow = 0, blue = 0;
    long yellowRows = 0, blueRows = 0;
    for (int y = origin.y; y < origin.y + 90; ++y)
        for (int x = origin.x; x < origin.x + 40; ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r > 180 && r - b > 60 && g - b > 40) {
                ++yellow;
                yellowRows += y;
            } else if (b - r > 40 && b - g > 25) {
                ++blue;
                blueRows += y;
            }
        }
    ASSERT_GT(yellow, 20);
    ASSERT_GT(blue, 20);
    EXPECT_LT(yellowRows / yellow, blueRows / blue); // the folder above the disk
}
