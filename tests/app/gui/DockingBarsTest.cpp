// The main frame's three bars as the user moves them with the mouse: docked at the start
// (the cool bar at the top left of the file bar, the object bar at the left), docked on
// every side, floating in a window of their own (the cool bar's titled "Zoom") and docked
// again; the object bar's menu toggle with its check mark; the toolbar images in the menus.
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
    wxAuiPaneInfo &Pane(wxWindow *bar) { return Frame()->GetDockManager().GetPane(bar); }
    wxRect ClientOnScreen() {
        return wxRect(Frame()->ClientToScreen(wxPoint(0, 0)), Frame()->GetClientSize());
    }
    static bool Upright(wxWindow *bar) { return bar->GetSize().y > bar->GetSize().x; }

    // Takes a docked bar by its gripper and lets it go at a screen point, where it floats.
    void DragDocked(wxAuiToolBar *bar, wxPoint to) {
        const wxPoint from = bar->ClientToScreen(Upright(bar) ? wxPoint(20, 3) : wxPoint(3, 20));
        input.MoveTo(from);
        input.Press();
        for (int i = 1; i <= 10; ++i)
            input.MoveTo(from + (to - from) * i / 10);
        input.Release();
        PumpUntil([&] { return Pane(bar).IsFloating() && wxGetTopLevelParent(bar)->IsShown(); });
        PumpUntilDrawn();
    }

    // Takes a floating bar's window by its title and lets it go with the mouse at a screen
    // point. Xvfb has no window manager to move the window, so the test moves it as one would,
    // in small steps at the end (the docking manager reads only small moves as a drag).
    // Where it docks (the window moved, then the pointer after it).
    void DragFloating(wxAuiToolBar *bar, wxPoint to) {
        wxWindow *window = wxGetTopLevelParent(bar);
        const wxPoint grip(30, 5);
        input.MoveTo(window->GetScreenPosition() + grip);
        input.Press();
        const wxPoint start = window->GetPosition(), end = to - grip - wxPoint(8, 8);
        auto step = [&](wxPoint at) {
            window->Move(at);
            PumpPending();
            input.MoveTo(window->GetScreenPosition() + grip);
        };
        for (int i = 1; i <= 5; ++i)
            step(start + (end - start) * i / 5);
        for (int i = 1; i <= 4; ++i)
            step(window->GetPosition() + wxPoint(2, 2));
        input.Release();
        PumpUntil([&] { return Pane(bar).IsDocked() && wxGetTopLevelParent(bar) == Frame(); });
        PumpUntilDrawn();
    }

    bool Checked(UINT command) {
        Frame()->GetMenuBar()->UpdateMenus();
        return Frame()->GetMenuBar()->IsChecked(WxId(command));
    }

    support::UserInput input;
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

TEST_F(DockingBarsTest, BarsDockOnEverySideFloatAndComeBack) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    PumpUntilDrawn();
    const wxRect client = ClientOnScreen();
    const wxPoint middle(client.x + 500, client.y + 350);
    wxAuiToolBar *objects = Frame()->GetObjectBar();

    // Out into the view: the bar floats in a window of its own.
    DragDocked(objects, middle);
    ASSERT_TRUE(Pane("objects").IsFloating());
    EXPECT_NE(wxGetTopLevelParent(objects), Frame());

    // Let go just past each edge of the frame's client area: docked on that side, upright
    // on the left and the right, lying on the top and the bottom.
    const struct {
        const char *side;
        wxPoint at;
        int direction;
        bool upright;
    } sides[] = {
        {"right", {client.GetRight() + 5, client.y + 300}, wxAUI_DOCK_RIGHT, true},
        {"bottom", {client.x + 500, client.GetBottom() + 5}, wxAUI_DOCK_BOTTOM, false},
        {"top", {client.x + 700, client.y - 3}, wxAUI_DOCK_TOP, false},
        {"left", {client.x - 5, client.y + 300}, wxAUI_DOCK_LEFT, true},
    };
    for (const auto &s : sides) {
        if (!Pane("objects").IsFloating())
            DragDocked(objects, middle);
        ASSERT_TRUE(Pane("objects").IsFloating()) << s.side;
        DragFloating(objects, s.at);
        EXPECT_TRUE(Pane("objects").IsDocked()) << s.side;
        EXPECT_EQ(Pane("objects").dock_direction, s.direction) << s.side;
        EXPECT_EQ(wxGetTopLevelParent(objects), Frame()) << s.side;
        EXPECT_EQ(Upright(objects), s.upright) << s.side;
    }

    // The cool bar floats under the title "Zoom" and goes back to the top, left of the file bar.
    wxAuiToolBar *cool = Frame()->GetCoolBar();
    DragDocked(cool, middle);
    ASSERT_TRUE(Pane("cool").IsFloating());
    EXPECT_EQ(wxGetTopLevelParent(cool)->GetLabel(), "Zoom");
    EXPECT_TRUE(Frame()->GetZoomBox()->IsShownOnScreen());
    DragFloating(cool, wxPoint(client.x + 10, client.y - 3));
    EXPECT_TRUE(Pane("cool").IsDocked());
    EXPECT_EQ(Pane("cool").dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(cool->GetScreenPosition().y, Frame()->GetFileBar()->GetScreenPosition().y);
    EXPECT_LT(cool->GetScreenPosition().x, Frame()->GetFileBar()->GetScreenPosition().x);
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
// open menu shows them: the folder's yellow and the disk's blue beside "열기" and "저장".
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
    for (int y = origin.y; y < origin.y + 90; ++y)
        for (int x = origin.x; x < origin.x + 40; ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            yellow += r > 200 && g > 160 && g < 220 && b < 120;
            blue += r < 110 && g < 130 && b > 160;
        }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(blue, 20);
}
