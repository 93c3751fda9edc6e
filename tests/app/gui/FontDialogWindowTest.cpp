// The text dialog's font button as the user meets it: a real click opens the font dialog
// with its effects; the face, size, style, strike-out, underline and colour chosen there
// reach the object with the text dialog's OK.
#include <functional>
#include <string>

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/FontPoints.h"
#include "app/controls/gui/DialogWindowWx.h"
#include "app/controls/gui/FontDialog.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "objects/DiagramText.h"
#include "tests/support/wx/AppFixture.h"

namespace {

template <typename T> T *Named(wxWindow *dlg, const char *name) {
    auto *w = dynamic_cast<T *>(dlg->FindWindow(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void ClickOn(wxWindow *w) {
    support::UserInput input;
    support::ClickOn(input, w);
}

template <typename Event> void Send(wxWindow *w, Event e) {
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// Opens the font dialog with a real click on the text dialog's font button, lets act use it
// (act closes it) and returns once it has closed.
void UseFontDialog(wxWindow *fontButton, const std::function<void(wxDialog &)> &act) {
    bool seen = false, closed = false;
    RunInEventLoop(
        [&] {
            ClickOn(fontButton);
            PumpUntil([&] { return closed; });
        },
        [&] {
            wxDialog *fonts = ModalDialog(app::kFontDialogTitle);
            if (!fonts || seen)
                return;
            seen = true;
            act(*fonts);
            closed = true;
        });
    ASSERT_TRUE(seen);
}

} // namespace

// A size typed in the font dialog comes back as typed when the dialog opens again, whatever
// the editor's zoom; the object holds the height that size makes at the screen's resolution.
TEST_F(AppTest, FontSizeComesBackAsTyped) {
    ASSERT_TRUE(Start());
    auto *text = new CDiagramText;
    text->SetRect(40, 40, 200, 70);
    text->SetData(L"가나 AB");
    text->SetPrinterFont(0);
    Side().Add(text);
    const struct {
        double zoom;
        const char *typed;
    } cases[] = {
        // clang-format off
        {2.0, "20"},
        {1.0, "7"},
        {5.0, "9"},
        {2.0, "10.5"},
        {1.4, "11"},
        {3.0, "36"},
        {2.0, "72"},
        // clang-format on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " pt at zoom " << c.zoom);
        Editor().SetZoom(c.zoom);
        app::PropertyDialog *model = OpenPropertiesOf(text);
        ASSERT_NE(model, nullptr);
        wxDialog *dlg = app::WxDialogOf(*model);
        ASSERT_NE(dlg, nullptr);
        wxWindow *button = ControlOf(dlg, IDC_TEXT_FONT_BUTTON);
        ASSERT_TRUE(button->IsEnabled());
        UseFontDialog(button, [&](wxDialog &fonts) {
            auto *size = Named<wxComboBox>(&fonts, app::kFontSizeBox);
            ClickOn(size);
            support::UserInput input;
            input.Char('A', wxMOD_CONTROL); // the whole size
            input.Text(c.typed);
            PumpUntil([&] { return size->GetValue() == c.typed; });
            EXPECT_EQ(size->GetValue().ToStdString(), c.typed);
            ClickOn(fonts.FindWindow(wxID_OK));
        });
        ClickOn(dlg->FindWindow(wxID_OK));
        PumpUntil([&] { return !dlg->IsShown(); });
        EXPECT_EQ(std::abs(text->GetFontHeight()), app::PixelsOfPoints(std::stod(c.typed), g_screenDpi));

        model = OpenPropertiesOf(text);
        UseFontDialog(ControlOf(dlg, IDC_TEXT_FONT_BUTTON), [&](wxDialog &fonts) {
            EXPECT_EQ(Named<wxComboBox>(&fonts, app::kFontSizeBox)->GetValue().ToStdString(), c.typed);
            if (std::string(c.typed) == "10.5")
                SaveScreenshot("dialog-font-size");
            ClickOn(fonts.FindWindow(wxID_CANCEL));
        });
        model->OnCancel();
        PumpPending();
    }
}

// A height written by another program, whatever size it makes, stays to the pixel when the
// font dialog is opened and closed with OK, and so does the object's line in the file.
TEST_F(AppTest, FontDialogOkKeepsAHeightFromElsewhere) {
    ASSERT_TRUE(Start());
    auto *text = new CDiagramText;
    text->SetRect(40, 40, 200, 70);
    text->SetData(L"AB");
    text->SetPrinterFont(0);
    Side().Add(text);
    for (const LONG height : {-27, -26, -25, -13, 19, -1, 0}) {
        SCOPED_TRACE(height);
        text->SetFontHeight(height);
        // The text takes its size when it draws.
        Editor().RedrawWindow();
        PumpUntilDrawn();
        const CString line = text->ToLine();
        app::PropertyDialog *model = OpenPropertiesOf(text);
        ASSERT_NE(model, nullptr);
        wxDialog *dlg = app::WxDialogOf(*model);
        UseFontDialog(ControlOf(dlg, IDC_TEXT_FONT_BUTTON), [&](wxDialog &fonts) {
            EXPECT_EQ(Named<wxComboBox>(&fonts, app::kFontSizeBox)->GetValue().ToStdWstring(),
                      app::PointsTextOfHeight(height, g_screenDpi));
            ClickOn(fonts.FindWindow(wxID_OK));
        });
        ClickOn(dlg->FindWindow(wxID_OK));
        PumpUntil([&] { return !dlg->IsShown(); });
        EXPECT_EQ(text->GetFontHeight(), height);
        EXPECT_EQ(text->ToLine(), line);
    }
}

TEST_F(AppTest, FontButtonChoosesTheFontWithItsEffects) {
    ASSERT_TRUE(Start());
    auto *text = new CDiagramText;
    text->SetRect(40, 40, 140, 56);
    text->SetData(L"ABC");
    Side().Add(text);
    app::PropertyDialog *model = OpenPropertiesOf(text);
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);

    // The Windows font first: it enables the font button.
    auto *windowsFont = dynamic_cast<wxRadioButton *>(ControlOf(dlg, IDC_TEXT_WINDOWS_FONT));
    ASSERT_NE(windowsFont, nullptr);
    windowsFont->SetValue(true);
    Send(windowsFont, wxCommandEvent(wxEVT_RADIOBUTTON, windowsFont->GetId()));
    PumpPending();
    wxWindow *button = ControlOf(dlg, IDC_TEXT_FONT_BUTTON);
    ASSERT_TRUE(button->IsEnabled());

    std::string face;
    // The click goes through the display server; the command waits until the font dialog
    // it opens has been used and closed.
    UseFontDialog(button, [&](wxDialog &dialog) {
        wxDialog *fonts = &dialog;
        auto *faces = Named<wxListBox>(fonts, app::kFontFaceList);
        faces->SetSelection(
            faces->FindString("Liberation Serif") != wxNOT_FOUND ? faces->FindString("Liberation Serif") : 0);
        face = faces->GetStringSelection().ToStdString(wxConvUTF8);
        Send(faces, wxCommandEvent(wxEVT_LISTBOX, faces->GetId()));
        auto *styles = Named<wxListBox>(fonts, app::kFontStyleList);
        styles->SetSelection(2); // bold
        Send(styles, wxCommandEvent(wxEVT_LISTBOX, styles->GetId()));
        Named<wxComboBox>(fonts, app::kFontSizeBox)->SetValue("36");
        for (const char *effect : {app::kFontStrikeOut, app::kFontUnderline}) {
            auto *box = Named<wxCheckBox>(fonts, effect);
            box->SetValue(true);
            Send(box, wxCommandEvent(wxEVT_CHECKBOX, box->GetId()));
        }
        auto *colour = Named<wxColourPickerCtrl>(fonts, app::kFontColour);
        colour->SetColour(wxColour(200, 0, 0));
        Send(colour, wxColourPickerEvent(colour, colour->GetId(), wxColour(200, 0, 0)));
        const wxFont sample = Named<wxWindow>(fonts, app::kFontSample)->GetFont();
        EXPECT_TRUE(sample.GetUnderlined());
        EXPECT_TRUE(sample.GetStrikethrough());
        EXPECT_EQ(sample.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(Named<wxWindow>(fonts, app::kFontSample)->GetForegroundColour(), wxColour(200, 0, 0));
        SaveScreenshot("dialog-font");
        ClickOn(fonts->FindWindow(wxID_OK));
    });
    PumpPending();
    const CString label =
        CString(dynamic_cast<wxStaticText *>(ControlOf(dlg, IDC_TEXT_FONT_LABEL))->GetLabel().ToStdWstring());
    EXPECT_EQ(label, CString(("36 pt, " + face).c_str()));

    Send(dlg->FindWindow(wxID_OK), wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    PumpPending();
    EXPECT_EQ(text->GetPrinterFont(), 0);
    EXPECT_EQ(text->GetFontName(), CString(face.c_str()));
    EXPECT_EQ(text->GetFontHeight(), static_cast<int>(36 * g_screenDpi / 72.0 + 0.5));
    EXPECT_EQ(text->GetBold(), 1);
    EXPECT_EQ(text->GetUnderline(), 1);
    EXPECT_EQ(text->GetStrikeOut(), 1);
    EXPECT_EQ(text->GetTextColor(), RGB(200, 0, 0));
}
