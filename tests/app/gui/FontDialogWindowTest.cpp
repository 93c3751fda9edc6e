// The text dialog's font button as the user meets it: a real click opens the font dialog
// with its effects; the face, size, style, strike-out, underline and colour chosen there
// reach the object with the text dialog's OK.
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/controls/gui/FontDialog.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "objects/DiagramText.h"
#include "tests/support/wx/AppFixture.h"

namespace {

wxWindow *Control(wxWindow *dlg, int id) {
    return dlg->FindWindow(XRCID(std::to_string(id).c_str()));
}

template <typename T> T *Named(wxWindow *dlg, const char *name) {
    auto *w = dynamic_cast<T *>(dlg->FindWindow(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void ClickOn(wxWindow *w) {
    support::UserInput input;
    const wxRect r = w->GetScreenRect();
    input.MoveTo(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    input.Click();
}

template <typename Event> void Send(wxWindow *w, Event e) {
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

} // namespace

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
    auto *windowsFont = dynamic_cast<wxRadioButton *>(Control(dlg, IDC_TEXT_WINDOWS_FONT));
    ASSERT_NE(windowsFont, nullptr);
    windowsFont->SetValue(true);
    Send(windowsFont, wxCommandEvent(wxEVT_RADIOBUTTON, windowsFont->GetId()));
    PumpPending();
    wxWindow *button = Control(dlg, IDC_TEXT_FONT_BUTTON);
    ASSERT_TRUE(button->IsEnabled());

    std::string face;
    bool seen = false, closed = false;
    // The click goes through the display server; the command waits until the font dialog
    // it opens has been used and closed.
    RunInEventLoop(
        [&] {
            ClickOn(button);
            PumpUntil([&] { return closed; });
        },
        [&] {
            wxDialog *fonts = ModalDialog(app::kFontDialogTitle);
            if (!fonts || seen)
                return;
            seen = true;
            auto *faces = Named<wxListBox>(fonts, app::kFontFaceList);
            faces->SetSelection(faces->FindString("Liberation Serif") != wxNOT_FOUND
                                    ? faces->FindString("Liberation Serif")
                                    : 0);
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
            const wxFont sample = Named<wxStaticText>(fonts, app::kFontSample)->GetFont();
            EXPECT_TRUE(sample.GetUnderlined());
            EXPECT_TRUE(sample.GetStrikethrough());
            EXPECT_EQ(sample.GetWeight(), wxFONTWEIGHT_BOLD);
            EXPECT_EQ(Named<wxStaticText>(fonts, app::kFontSample)->GetForegroundColour(),
                      wxColour(200, 0, 0));
            SaveScreenshot("dialog-font");
            ClickOn(fonts->FindWindow(wxID_OK));
            closed = true;
        });
    ASSERT_TRUE(seen);
    PumpPending();
    const CString label =
        CString(dynamic_cast<wxStaticText *>(Control(dlg, IDC_TEXT_FONT_LABEL))->GetLabel().ToStdWstring());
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
