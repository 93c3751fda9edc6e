// The menus by keyboard, as their captions promise: Alt and the letter a caption underlines
// opens that menu, F10 the first; the arrows walk the menus and their items, Escape closes
// them, and in an open menu an item's letter chooses the item. So wherever the keyboard is in
// the main window (the page, the zoom box, a bar), and there again once the menu has gone.
// Every key goes through the display server to the window with the focus, as a keyboard's
// do. These run with a window manager on their display and again without one.
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/QueuedInput.h"

namespace {

enum class Place { Page, ZoomBox, Bar };

std::string NameOf(Place place) {
    switch (place) {
    case Place::Page:
        return "Page";
    case Place::ZoomBox:
        return "ZoomBox";
    case Place::Bar:
        return "Bar";
    }
    return "Unknown";
}

// Whether the keys typed now reach one of the program's windows (the toolkit's own dialogs
// included): a window manager hands the keyboard over in its own time.
bool KeysReachUs() {
    GList *all = gtk_window_list_toplevels();
    bool active = false;
    for (GList *it = all; it && !active; it = it->next)
        active = gtk_window_is_active(GTK_WINDOW(it->data));
    g_list_free(all);
    return active;
}

// Presses Escape, as the user does, on the modal window of that title once it is up and
// takes keys; notes that it came and shows it.
class EscapeWhenUp : public wxTimer {
public:
    EscapeWhenUp(const char *title, std::string screenshot)
        : m_title(title), m_screenshot(std::move(screenshot)) {
        Start(20);
    }
    void Notify() override {
        wxDialog *d = ModalDialog(m_title);
        if (!d || !d->IsShownOnScreen() || !KeysReachUs())
            return;
        Stop();
        came = true;
        SaveScreenshot(m_screenshot);
        support::QueueKey(WXK_ESCAPE);
    }
    bool came = false;

private:
    const char *m_title;
    std::string m_screenshot;
};

void PrintTo(Place place, std::ostream *out) {
    *out << NameOf(place);
}

class MenuKeysTest : public AppTest {
protected:
    wxMenuBar *MenuBar() { return Frame()->GetMenuBar(); }

    // The menu of the bar that shows now, by its place in the bar; -1 for none.
    int OpenMenu() {
        for (size_t i = 0; i < MenuBar()->GetMenuCount(); ++i)
            if (gtk_widget_get_mapped(MenuBar()->GetMenu(i)->m_menu))
                return static_cast<int>(i);
        return -1;
    }

    // The item the keyboard stands on in the open menu; null for none.
    wxMenuItem *ChosenItem() {
        const int open = OpenMenu();
        if (open < 0)
            return nullptr;
        wxMenu *menu = MenuBar()->GetMenu(static_cast<size_t>(open));
        GtkWidget *selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu->m_menu));
        for (wxMenuItem *item : menu->GetMenuItems())
            if (selected && item->GetMenuItem() == selected)
                return item;
        return nullptr;
    }

    // No menu shows, the bar holds no caption chosen, and nothing holds the keyboard for it.
    bool MenusClosed() {
        GtkWidget *first = gtk_menu_get_attach_widget(GTK_MENU(MenuBar()->GetMenu(0)->m_menu));
        GtkWidget *bar = first ? gtk_widget_get_parent(first) : nullptr;
        return OpenMenu() < 0 && bar && !gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(bar)) &&
               !gtk_grab_get_current();
    }

    // Whether the keys typed now go to w.
    bool TakesKeys(wxWindow *w) { return w && wxWindow::FindFocus() == w && Frame()->IsActive(); }

    // The keyboard put where the user puts it: a click on the page or in the zoom box, or Tab
    // from the zoom box to the bar after it. The window that takes the keys then.
    wxWindow *PutKeyboard(Place place) {
        support::UserInput input;
        const wxRect page = EditorWindow()->GetScreenRect();
        // Without a window manager the keys go to the window under the pointer.
        input.MoveTo(page.GetPosition() + wxPoint(page.width / 2, page.height / 2));
        if (place == Place::Page) {
            input.Click();
            return PumpUntil([&] { return TakesKeys(EditorWindow()); }) ? EditorWindow() : nullptr;
        }
        support::ClickOn(input, Frame()->GetZoomBox());
        if (!PumpUntil([&] { return TakesKeys(Frame()->GetZoomBox()); }))
            return nullptr;
        if (place == Place::ZoomBox)
            return Frame()->GetZoomBox();
        support::QueueKey(WXK_TAB);
        PumpUntil([&] { return dynamic_cast<wxAuiToolBar *>(wxWindow::FindFocus()) && Frame()->IsActive(); });
        return dynamic_cast<wxAuiToolBar *>(wxWindow::FindFocus());
    }

    // A key typed, then pumps until what it should do holds.
    bool Key(int key, int modifiers, const std::function<bool()> &then) {
        support::QueueKey(key, modifiers);
        return PumpUntil(then);
    }
};

class MenuKeysFromTest : public MenuKeysTest, public testing::WithParamInterface<Place> {};

// Every menu whose caption carries a letter opens by Alt and that letter; Escape closes it
// and the keys go where they went before. F10 opens the first menu, and the arrows reach
// every other, 그리기 (which has no letter) included.
TEST_P(MenuKeysFromTest, AltAndTheLetterOpenItsMenuAndF10TheFirst) {
    ASSERT_TRUE(Start());
    wxWindow *keys = PutKeyboard(GetParam());
    ASSERT_NE(keys, nullptr) << "the keyboard is not in the " << NameOf(GetParam());
    const std::string place = NameOf(GetParam());

    struct Row {
        const char *caption;
        int letter;
        int menu;
    };
    // clang-format off
    const Row rows[] = {
        {"파일(&F)", 'f', 0},
        {"편집(&E)", 'e', 1},
        {"보기(&V)", 'v', 3},
        {"도움말(&H)", 'h', 4},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(MenuBar()->GetMenuLabel(static_cast<size_t>(row.menu)), wxString::FromUTF8(row.caption));
        ASSERT_TRUE(Key(row.letter, wxMOD_ALT, [&] { return OpenMenu() == row.menu; }))
            << "Alt+" << static_cast<char>(row.letter) << " opened menu " << OpenMenu();
        SaveScreenshot("menu-keys-" + place + "-alt-" + static_cast<char>(row.letter));
        EXPECT_TRUE(Key(WXK_ESCAPE, wxMOD_NONE, [&] { return MenusClosed() && TakesKeys(keys); }))
            << "after Escape a menu stays open or the keys went elsewhere";
    }

    ASSERT_TRUE(Key(WXK_F10, wxMOD_NONE, [&] { return OpenMenu() == 0; }))
        << "F10 opened menu " << OpenMenu();
    for (int menu = 1; menu < static_cast<int>(MenuBar()->GetMenuCount()); ++menu)
        ASSERT_TRUE(Key(WXK_RIGHT, wxMOD_NONE, [&] { return OpenMenu() == menu; }))
            << "Right arrow opened menu " << OpenMenu() << ", not " << menu;
    ASSERT_TRUE(Key(WXK_LEFT, wxMOD_NONE, [&] { return OpenMenu() == 3; }))
        << "Left arrow opened " << OpenMenu();
    SaveScreenshot("menu-keys-" + place + "-f10-left");
    EXPECT_TRUE(Key(WXK_ESCAPE, wxMOD_NONE, [&] { return MenusClosed() && TakesKeys(keys); }))
        << "after Escape a menu stays open or the keys went elsewhere";
}

// In an open menu an item's letter chooses the item: Alt+F, R opens 인쇄 설정, which has no
// shortcut; Alt+V, S hides the status bar and shows it again. The keys come back each time.
TEST_P(MenuKeysFromTest, AnItemsLetterChoosesTheItem) {
    ASSERT_TRUE(Start());
    wxWindow *keys = PutKeyboard(GetParam());
    ASSERT_NE(keys, nullptr) << "the keyboard is not in the " << NameOf(GetParam());
    const std::string place = NameOf(GetParam());

    ASSERT_TRUE(Key('f', wxMOD_ALT, [&] { return OpenMenu() == 0; }));
    {
        EscapeWhenUp closer("인쇄 설정", "menu-keys-" + place + "-print-setup");
        support::QueueKey('r');
        ASSERT_TRUE(PumpUntil([&] { return closer.came && !ModalDialog("인쇄 설정"); }))
            << "Alt+F, R opened no 인쇄 설정 (or Escape left it open)";
    }
    EXPECT_TRUE(PumpUntil([&] { return MenusClosed() && TakesKeys(keys); }))
        << "the keys did not come back after 인쇄 설정";

    wxStatusBar *status = Frame()->GetStatusBar();
    ASSERT_NE(status, nullptr);
    for (const bool shown : {false, true}) {
        ASSERT_TRUE(Key('v', wxMOD_ALT, [&] { return OpenMenu() == 3; }));
        EXPECT_TRUE(Key('s', wxMOD_NONE, [&] { return status->IsShown() == shown && MenusClosed(); }))
            << "Alt+V, S left the status bar " << (status->IsShown() ? "shown" : "hidden");
        EXPECT_TRUE(PumpUntil([&] { return TakesKeys(keys); })) << "the keys went elsewhere after Alt+V, S";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, MenuKeysFromTest, testing::Values(Place::Page, Place::ZoomBox, Place::Bar),
                         [](const testing::TestParamInfo<Place> &info) { return NameOf(info.param); });

// 그리기's items carry no letters: the arrows reach them and Enter chooses one. Arrows and
// Enter are the menu's while it is open: the selected object on the page stays where it was,
// and once the menu has gone the page takes the keys again (Delete deletes the object).
TEST_F(MenuKeysTest, TheArrowsAndEnterAreTheMenusWhileItIsOpen) {
    ASSERT_TRUE(Start());
    CDiagramEntity *box = AddRect(30, 30, 120, 90);
    support::UserInput input;
    CRect r = box->GetRect();
    Editor().ObjectToWindowRect(r);
    input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(r.left, r.CenterPoint().y)));
    input.Click();
    ASSERT_TRUE(PumpUntil([&] { return box->IsSelected() && TakesKeys(EditorWindow()); }));
    const CRect before = box->GetRect();

    auto chosen = [&](const char *label) {
        wxMenuItem *item = ChosenItem();
        return item && item->GetItemLabelText() == wxString::FromUTF8(label);
    };
    ASSERT_TRUE(Key(WXK_F10, wxMOD_NONE, [&] { return OpenMenu() == 0; }));
    ASSERT_TRUE(Key(WXK_RIGHT, wxMOD_NONE, [&] { return OpenMenu() == 1; }));
    ASSERT_TRUE(Key(WXK_RIGHT, wxMOD_NONE, [&] { return OpenMenu() == 2; }));
    EXPECT_TRUE(Key(WXK_DOWN, wxMOD_NONE, [&] { return chosen("글자"); }));
    EXPECT_TRUE(Key(WXK_DOWN, wxMOD_NONE, [&] { return chosen("바코드"); }));
    EXPECT_TRUE(Key(WXK_DOWN, wxMOD_NONE, [&] { return chosen("QR코드"); }));
    EXPECT_TRUE(Key(WXK_UP, wxMOD_NONE, [&] { return chosen("바코드"); }));
    SaveScreenshot("menu-keys-draw-menu");
    EXPECT_EQ(box->GetRect(), before) << "the menu's arrows moved the object";
    EXPECT_TRUE(Key(WXK_RETURN, wxMOD_NONE, [&] {
        return MenusClosed() && Editor().IsPlacing() && Editor().GetPlacingObject()->GetType() == L"barcode";
    })) << "Enter on 바코드 did not start placing a barcode";
    EXPECT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
    EXPECT_TRUE(Key(WXK_ESCAPE, wxMOD_NONE, [&] { return !Editor().IsPlacing(); }))
        << "Escape on the page did not end the placing";

    // Opened and closed, the menu leaves the keys to the page.
    box->Select(TRUE);
    ASSERT_TRUE(Key('e', wxMOD_ALT, [&] { return OpenMenu() == 1; }));
    EXPECT_TRUE(Key(WXK_LEFT, wxMOD_NONE, [&] { return OpenMenu() == 0; }));
    EXPECT_TRUE(Key(WXK_ESCAPE, wxMOD_NONE, [&] { return MenusClosed() && TakesKeys(EditorWindow()); }));
    EXPECT_EQ(box->GetRect(), before) << "the menu's arrows moved the object";
    EXPECT_TRUE(Key(WXK_DELETE, wxMOD_NONE, [&] { return Side().GetSize() == 0; }))
        << "Delete after the menu did not reach the page";
}

} // namespace
