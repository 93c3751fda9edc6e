// The menus by keyboard, as their captions promise: Alt and the letter a caption underlines
// opens that menu, F10 the first; the arrows walk the menus and their items, Escape closes
// them, and in an open menu an item's letter chooses the item. So wherever the keyboard is in
// the main window (the page, the zoom box, a bar, or a bar floating in a window of its own),
// and there again once the menu has gone.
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
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "app/shell/BarDocking.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/QueuedInput.h"

namespace {

enum class Place { Page, ZoomBox, Bar, FloatingZoomBox };

std::string NameOf(Place place) {
    switch (place) {
    case Place::Page:
        return "Page";
    case Place::ZoomBox:
        return "ZoomBox";
    case Place::Bar:
        return "Bar";
    case Place::FloatingZoomBox:
        return "FloatingZoomBox";
    }
    return "Unknown";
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

    // Where the keys go now, for a failure's message.
    static std::string KeysNow() {
        std::string where = "the keys go nowhere";
        GList *all = gtk_window_list_toplevels();
        for (GList *it = all; it; it = it->next) {
            GtkWindow *window = GTK_WINDOW(it->data);
            if (!gtk_window_is_active(window))
                continue;
            GtkWidget *focus = gtk_window_get_focus(window);
            const char *title = gtk_window_get_title(window);
            where = std::string("the keys go to ") + (focus ? G_OBJECT_TYPE_NAME(focus) : "no widget") +
                    " in \"" + (title ? title : "") + "\"";
        }
        g_list_free(all);
        return where;
    }

    // The keys back in w once a dialog opened from there has gone. The main window owns the
    // dialogs: from a floating bar they may come back to its page instead, as the window
    // manager hands the keyboard to the one window or the other (without one, the page).
    bool KeysBackAfterDialog(wxWindow *w) {
        const bool floating = w && wxGetTopLevelParent(w) != Frame();
        return TakesKeys(w) || (floating && TakesKeys(EditorWindow()));
    }

    // The zoom bar taken by its gripper into the middle of the page and let go there, where
    // it floats in a window of its own; the window, once it shows with the bar in it.
    wxWindow *FloatZoomBar() {
        wxAuiToolBar *bar = Frame()->GetCoolBar();
        const wxRect page = EditorWindow()->GetScreenRect();
        const wxPoint from = bar->ClientToScreen(wxPoint(3, bar->GetSize().y / 2));
        const wxPoint to = page.GetPosition() + wxPoint(page.width / 2, page.height / 2);
        // Each move handled before the next: a move over a window that shows up under the
        // pointer may reach the program as more than one event.
        wxUIActionSimulator move;
        auto moveTo = [&](wxPoint at) {
            move.MouseMove(at);
            PumpUntil([&] { return wxGetMouseState().GetPosition() == at; });
            PumpPending();
        };
        support::UserInput input;
        moveTo(from);
        input.Press();
        for (int i = 1; i <= 12; ++i)
            moveTo(from + (to - from) * i / 12);
        input.Release();
        wxWindow *window = nullptr;
        PumpUntil([&] {
            window = wxGetTopLevelParent(bar);
            return window != Frame() && !Frame()->GetBarDocking().IsMoving() && window->IsShownOnScreen() &&
                   window->GetScreenRect().Contains(bar->GetScreenRect());
        });
        PumpUntilDrawn();
        return window != Frame() ? window : nullptr;
    }

    // The keyboard put where the user puts it: a click on the page or in the zoom box (the
    // zoom bar floating first, for the floating one), or Tab from the zoom box to the bar
    // after it. The window that takes the keys then.
    wxWindow *PutKeyboard(Place place) {
        if (place == Place::FloatingZoomBox) {
            wxWindow *window = FloatZoomBar();
            if (!window || window->GetLabel() != "Zoom")
                return nullptr;
            support::UserInput input;
            support::ClickOn(input, Frame()->GetZoomBox());
            return PumpUntil([&] { return TakesKeys(Frame()->GetZoomBox()); }) ? Frame()->GetZoomBox()
                                                                               : nullptr;
        }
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
            << "after Escape a menu stays open or " << KeysNow();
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
        << "after Escape a menu stays open or " << KeysNow();
}

// In an open menu an item's letter chooses the item: Alt+V, S hides the status bar and shows
// it again; Alt+F, R opens 인쇄 설정, which has no shortcut. The keys come back each time.
TEST_P(MenuKeysFromTest, AnItemsLetterChoosesTheItem) {
    ASSERT_TRUE(Start());
    wxWindow *keys = PutKeyboard(GetParam());
    ASSERT_NE(keys, nullptr) << "the keyboard is not in the " << NameOf(GetParam());
    const std::string place = NameOf(GetParam());

    wxStatusBar *status = Frame()->GetStatusBar();
    ASSERT_NE(status, nullptr);
    for (const bool shown : {false, true}) {
        ASSERT_TRUE(Key('v', wxMOD_ALT, [&] { return OpenMenu() == 3; }));
        EXPECT_TRUE(Key('s', wxMOD_NONE, [&] { return status->IsShown() == shown && MenusClosed(); }))
            << "Alt+V, S left the status bar " << (status->IsShown() ? "shown" : "hidden");
        EXPECT_TRUE(PumpUntil([&] { return TakesKeys(keys); })) << "after Alt+V, S " << KeysNow();
    }

    ASSERT_TRUE(Key('f', wxMOD_ALT, [&] { return OpenMenu() == 0; }));
    {
        EscapeWhenUp closer("인쇄 설정", "menu-keys-" + place + "-print-setup");
        support::QueueKey('r');
        ASSERT_TRUE(PumpUntil([&] { return closer.came && !ModalDialog("인쇄 설정"); }))
            << "Alt+F, R opened no 인쇄 설정 (or Escape left it open)";
    }
    EXPECT_TRUE(PumpUntil([&] { return MenusClosed() && KeysBackAfterDialog(keys); }))
        << "after 인쇄 설정 " << KeysNow();
}

INSTANTIATE_TEST_SUITE_P(Places, MenuKeysFromTest,
                         testing::Values(Place::Page, Place::ZoomBox, Place::Bar, Place::FloatingZoomBox),
                         [](const testing::TestParamInfo<Place> &info) { return NameOf(info.param); });

// A floating bar belongs to the main window: the shortcut keys typed there reach its commands
// as they do from the page. Alt+Backspace undoes (Alt with a key no caption underlines is no
// menu's), Ctrl+S saves (a label with no name asks where) and the keys stay in the floating
// zoom box; Ctrl+P opens the print dialog, and the keys come back once it has gone.
TEST_F(MenuKeysTest, ShortcutKeysFromAFloatingBarReachTheMainWindow) {
    ASSERT_TRUE(Start());
    Side().PushUndo();
    AddRect(30, 30, 120, 90);
    wxWindow *keys = PutKeyboard(Place::FloatingZoomBox);
    ASSERT_NE(keys, nullptr) << "the keyboard is not in the floating zoom box";

    EXPECT_TRUE(Key(WXK_BACK, wxMOD_ALT, [&] { return Side().GetSize() == 0; }))
        << "Alt+Backspace did not undo: " << Side().GetSize() << " objects";
    EXPECT_TRUE(PumpUntil([&] { return MenusClosed() && TakesKeys(keys); }))
        << "after Alt+Backspace " << KeysNow();

    EXPECT_TRUE(Key('s', wxMOD_CONTROL, [&] { return prompt.savePathAsked == 1; }))
        << "Ctrl+S did not save (asked " << prompt.savePathAsked << " times where to)";
    EXPECT_TRUE(PumpUntil([&] { return TakesKeys(keys); })) << "after Ctrl+S " << KeysNow();
    {
        EscapeWhenUp closer("인쇄", "menu-keys-FloatingZoomBox-print");
        support::QueueKey('p', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&] { return closer.came && !ModalDialog("인쇄"); }))
            << "Ctrl+P opened no print dialog (or Escape left it open)";
    }
    EXPECT_TRUE(PumpUntil([&] { return KeysBackAfterDialog(keys); })) << "after 인쇄 " << KeysNow();
}

// 그리기's items carry no letters: the arrows reach them and Enter chooses one. Arrows and
// Enter are the menu's while it is open: the selected object on the page stays where it was,
// and once the menu has gone the page takes the keys again (Delete deletes the object).
TEST_F(MenuKeysTest, TheArrowsAndEnterAreTheMenusWhileItIsOpen) {
    ASSERT_TRUE(Start());
    CDiagramEntity *box = AddRect(30, 30, 120, 90);
    ASSERT_TRUE(ClickToSelect(box));
    const CRect before = box->GetRect();
    // The pointer rests away from where the menus drop: an item the pointer stands on when
    // its menu maps is chosen by the pointer, whenever the toolkit sees it get there.
    support::UserInput input;
    const wxSize page = EditorWindow()->GetClientSize();
    input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(page.x - 20, page.y - 20)));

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
