// The small windows nothing in the program opens: the grid-size dialog exchanging its two
// values, the folder browser over the file system's tree, the colour static on screen, and
// the window helpers of the utility module.
#include <sys/stat.h>

#include <wx/button.h>
#include <wx/dirctrl.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/controls/ColorStatic.h"
#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/GridSizeDialog.h"
#include "app/dialogs/gui/FolderBrowser.h"
#include "platform/gui/WindowHelpers.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// Sends the button's own click event through its handler, so the dialog's OK or Cancel handling
// runs as for a real click; a missing id fails the check and returns from this helper only.
void Click(wxDialog *dialog, int id) {
    wxWindow *button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Ends a modal dialog that a failed check left open, so the test cannot hang.
struct EndModalGuard {
    // A getter rather than a pointer: the dialog is asked for only when the guard is destroyed, so
    // it is seen as it is then, or as null once gone.
    std::function<wxDialog *()> dialog;
    ~EndModalGuard() {
        // Only a dialog still in its modal loop is ended; the cancel makes DoModal or Browse
        // return, so the test goes on instead of waiting.
        if (wxDialog *d = dialog(); d && d->IsModal())
            d->EndModal(wxID_CANCEL);
    }
};

// Null when the dialog has no window or the control with `id` is not a text control.
wxTextCtrl *Edit(CDialog &dlg, int id) {
    wxDialog *d = app::WxDialogOf(dlg);
    return d ? dynamic_cast<wxTextCtrl *>(d->FindWindow(id)) : nullptr;
}

} // namespace

TEST_F(AppTest, GridSizeDialogExchangesWidthAndHeight) {
    ASSERT_TRUE(Start());
    CGridSizeDialog dlg;
    dlg.SetPrompt(&prompt);
    dlg.m_width = 12;
    dlg.m_height = 34;
    bool ran = false;
    // CallAfter runs the lambda once the modal loop of DoModal below is pumping events, so the
    // dialog's window exists while the checks run.
    wxTheApp->CallAfter([&] {
        EndModalGuard guard{[&] { return app::WxDialogOf(dlg); }};
        wxDialog *d = app::WxDialogOf(dlg);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetTitle(), "Grid size");
        EXPECT_EQ(d->FindWindow(wxID_OK)->GetLabel(), L"확인");
        EXPECT_EQ(d->FindWindow(wxID_CANCEL)->GetLabel(), L"취소");
        wxTextCtrl *width = Edit(dlg, 1010), *height = Edit(dlg, 1011);
        ASSERT_TRUE(width && height);
        EXPECT_EQ(width->GetValue(), "12");
        EXPECT_EQ(height->GetValue(), "34");

        // Not a whole number: the dialog says so and stays open with the values kept.
        width->SetValue("abc");
        // The spaces around 7 are accepted, as the final height of 7 shows, so only the width
        // makes this OK fail.
        height->SetValue(" 7 ");
        Click(d, wxID_OK);
        EXPECT_TRUE(d->IsModal());
        // One prompt message, and the model's width still 12: the refused OK leaves the model as
        // it was.
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(dlg.m_width, 12);
        EXPECT_EQ(width->GetValue(), "abc");

        // With both values valid, OK ends the modal loop; DoModal then answers IDOK with the model
        // at 25 by 7.
        width->SetValue("25");
        Click(d, wxID_OK);
        ran = true;
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.m_width, 25);
    EXPECT_EQ(dlg.m_height, 7);

    // Cancel keeps the values there were.
    wxTheApp->CallAfter([&] {
        EndModalGuard guard{[&] { return app::WxDialogOf(dlg); }};
        ASSERT_NE(Edit(dlg, 1010), nullptr);
        EXPECT_EQ(Edit(dlg, 1010)->GetValue(), "25");
        Edit(dlg, 1010)->SetValue("99");
        Click(app::WxDialogOf(dlg), wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(dlg.m_width, 25);
    // Once DoModal returns, the dialog's window no longer exists.
    EXPECT_FALSE(dlg.HasWindow());
}

TEST_F(AppTest, FolderBrowserPicksAFolderFromTheFileSystemTree) {
    ASSERT_TRUE(Start());
    const std::string dir = TempPath("browse");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string alpha = dir + "/alpha", beta = dir + "/beta";
    ASSERT_EQ(mkdir(alpha.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(beta.c_str(), 0700), 0);

    CFolderBrowser browser(Frame(), L"폴더를 고르십시오");
    // Before any Browse the browser holds no path.
    EXPECT_STREQ(browser.GetPath(), L"");
    // Runs inside Browse(alpha) below, so alpha is the start folder checked first.
    wxTheApp->CallAfter([&] {
        EndModalGuard guard{[&] { return browser.GetDialog(); }};
        ASSERT_NE(browser.GetDialog(), nullptr);
        bool titled = false;
        for (wxWindow *child : browser.GetDialog()->GetChildren())
            titled |= dynamic_cast<wxStaticText *>(child) && child->GetLabel() == L"폴더를 고르십시오";
        EXPECT_TRUE(titled);
        // The start folder is highlighted, and the status line shows its path.
        EXPECT_EQ(CString(browser.GetPath()), CString(alpha));
        EXPECT_STREQ(browser.GetDisplayName(), L"alpha");
        EXPECT_EQ(browser.GetStatusText(), CString(alpha));

        // Setting the tree's path updates GetPath, the display name and the status line without
        // pumping events.
        browser.GetTree()->SetPath(wxString::FromUTF8(beta));
        EXPECT_EQ(CString(browser.GetPath()), CString(beta));
        EXPECT_STREQ(browser.GetDisplayName(), L"beta");
        EXPECT_EQ(browser.GetStatusText(), CString(beta));

        // The tree starts at the file system's root.
        wxTreeCtrl *tree = browser.GetTree()->GetTreeCtrl();
        // The tree's first item under its root is the file system's root, "/".
        wxTreeItemIdValue cookie;
        const wxTreeItemId top = tree->GetFirstChild(browser.GetTree()->GetRootId(), cookie);
        ASSERT_TRUE(top.IsOk());
        EXPECT_EQ(tree->GetItemText(top), "/");
        browser.GetDialog()->EndModal(wxID_OK);
    });
    // OK answers the folder highlighted when the dialog ended, beta, not the start folder alpha.
    EXPECT_EQ(browser.Browse(CString(alpha)), CString(beta));

    // Cancel answers the path the browser held before, whatever was highlighted meanwhile.
    wxTheApp->CallAfter([&] {
        EndModalGuard guard{[&] { return browser.GetDialog(); }};
        ASSERT_NE(browser.GetDialog(), nullptr);
        browser.GetTree()->SetPath(wxString::FromUTF8(alpha));
        EXPECT_EQ(CString(browser.GetPath()), CString(alpha));
        browser.GetDialog()->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(browser.Browse(), CString(beta));
    // The held path stays beta, and the dialog is destroyed once Browse returns.
    EXPECT_EQ(CString(browser.GetPath()), CString(beta));
    EXPECT_EQ(browser.GetDialog(), nullptr);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_F(AppTest, ColorStaticShowsItsColourOnScreen) {
    ASSERT_TRUE(Start());
    CColorStatic colour;
    // A 60 by 40 child of the editor, so client points run from (0,0) to (59,39).
    ASSERT_TRUE(colour.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(30, 30, 90, 70), &Editor(), 0));
    colour.SetColor(RGB(0, 128, 255));
    Frame()->Raise();
    PumpUntilDrawn();

    const std::string shot = TempPath("colour.png");
    wxArrayString output, errors;
    // Takes a shot of the whole screen with ImageMagick's import, so what is checked is what the
    // display really shows.
    ASSERT_EQ(wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC), 0);
    wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    wxWindow *window = platform::WxWindowOf(&colour);
    ASSERT_NE(window, nullptr);
    // Maps a point of the control's client area to screen coordinates before reading the shot's
    // pixel.
    auto pixel = [&](int x, int y) {
        const wxPoint p = window->ClientToScreen(wxPoint(x, y));
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    // (30,20) lies near the middle of the 60 by 40 control, inside its one-pixel outline.
    EXPECT_EQ(pixel(30, 20), wxColour(0, 128, 255)); // inside
    EXPECT_EQ(pixel(0, 0), wxColour(0, 0, 0));       // the outline
    EXPECT_EQ(pixel(59, 39), wxColour(0, 0, 0));
}

TEST_F(AppTest, WindowHelpersCentreAndResizeWhereTheWindowStands) {
    ASSERT_TRUE(Start());
    auto *frame = new wxFrame(nullptr, wxID_ANY, "helpers", wxPoint(10, 10), wxSize(400, 300), wxBORDER_NONE);
    frame->Show();
    PumpUntil([&] { return frame->IsShownOnScreen(); });
    const wxRect screen = wxDisplay(0u).GetGeometry();
    platform::CenterWindowOnDesktop(frame);
    PumpUntil(
        [&] { return frame->GetPosition() == wxPoint((screen.width - 400) / 2, (screen.height - 300) / 2); });
    EXPECT_EQ(frame->GetPosition(), wxPoint((screen.width - 400) / 2, (screen.height - 300) / 2));

    const wxPoint at = frame->GetPosition();
    // ResizeHidden must leave the frame shown, sized 500 by 200, and at the position it had.
    platform::ResizeHidden(frame, 500, 200);
    PumpUntil([&] { return frame->IsShown() && frame->GetSize() == wxSize(500, 200); });
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetSize(), wxSize(500, 200));
    EXPECT_EQ(frame->GetPosition(), at);
}
