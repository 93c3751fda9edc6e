#include <chrono>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "WxTestEnvironment.h"
#include "app/printroad/CardPrintDialog.h"
#include "app/printroad/gui/PrintSetup.h"
#include "app/printroad/gui/PrintingReportMessageBox.h"
#include "core/TabrinoDoc.h"
#include "tests/support/TempHomeTest.h"
#include "tests/support/wx/ModalScript.h"
#include "tests/support/wx/Pump.h"

#include "tests/support/wx/QueuedInput.h"
#include "tests/support/wx/Screenshot.h"
#include "tests/support/wx/ToolkitCheck.h"

#include <gtk/gtk.h>

namespace {

template <typename T> T *Control(wxWindow *dlg, int id) {
    return dynamic_cast<T *>(dlg->FindWindow(XRCID(std::to_string(id).c_str())));
}

void Click(wxRadioButton *radio) {
    radio->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
    e.SetEventObject(radio);
    e.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(e);
}

void Click(wxButton *button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

class PrintWindowsTest : public TempHomeTest {
protected:
    void SetUp() override {
        TempHomeTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Tabrino", wxPoint(0, 0), wxSize(1000, 700));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        TempHomeTest::TearDown();
    }
    wxFrame *frame = nullptr;
};

TEST_F(PrintWindowsTest, PrintDialogShowsTheDefaultsAndStoresTheChoicesOnStart) {
    CCardPrintDialog dlg;
    dlg.SetPrinters({L"TabrinoPDF", L"Office"}, 1);
    bool checked = false;
    WhenModal([&] {
        wxDialog *w = ModalDialog("인쇄");
        ASSERT_NE(w, nullptr);
        // Defaults of a first run.
        EXPECT_TRUE(Control<wxRadioButton>(w, IDC_RANGE_CURRENT)->GetValue());
        EXPECT_TRUE(Control<wxRadioButton>(w, IDC_ROUTE_DRIVER)->GetValue());
        EXPECT_TRUE(Control<wxRadioButton>(w, IDC_PRINT_ONLY)->GetValue());
        EXPECT_TRUE(Control<wxRadioButton>(w, IDC_DIRECTION_NORMAL)->GetValue());
        EXPECT_EQ(Control<wxTextCtrl>(w, IDC_PRINT_COUNT)->GetValue(), "1");
        EXPECT_EQ(Control<wxChoice>(w, IDC_PRINTER_LIST)->GetStringSelection(), "Office");
        EXPECT_EQ(Control<wxChoice>(w, IDC_COM_LIST)->GetStringSelection(), "COM1");
        EXPECT_EQ(Control<wxChoice>(w, IDC_USB_LIST)->GetStringSelection(), "USB001");
        EXPECT_EQ(Control<wxChoice>(w, IDC_FORM_LIST)->GetStringSelection(), "Download Form1");
        EXPECT_EQ(Control<wxChoice>(w, IDC_COM_LIST)->GetCount(), 20u);
        EXPECT_TRUE(Control<wxChoice>(w, IDC_PRINTER_LIST)->IsEnabled());
        EXPECT_FALSE(Control<wxChoice>(w, IDC_COM_LIST)->IsEnabled());
        EXPECT_FALSE(Control<wxChoice>(w, IDC_USB_LIST)->IsEnabled());

        // The user picks the serial printer on COM4, form download of form 2, turned labels,
        // and types copies past the field's limit.
        EXPECT_EQ(Control<wxSpinCtrl>(w, IDC_COPIES)->GetMax(), CCardPrintDialog::kMaxCopies);
        Click(Control<wxRadioButton>(w, IDC_ROUTE_SERIAL));
        // The label printer takes at most 99 copies.
        EXPECT_EQ(Control<wxSpinCtrl>(w, IDC_COPIES)->GetMax(), CCardPrintDialog::kMaxDirectCopies);
        EXPECT_TRUE(Control<wxChoice>(w, IDC_COM_LIST)->IsEnabled());
        EXPECT_FALSE(Control<wxChoice>(w, IDC_PRINTER_LIST)->IsEnabled());
        EXPECT_FALSE(Control<wxButton>(w, IDC_PRINTER_PROPERTIES)->IsEnabled());
        Control<wxChoice>(w, IDC_COM_LIST)->SetSelection(3);
        Click(Control<wxRadioButton>(w, IDC_FORM_DOWNLOAD));
        Control<wxChoice>(w, IDC_FORM_LIST)->SetSelection(1);
        Click(Control<wxRadioButton>(w, IDC_DIRECTION_ROTATED));
        Control<wxSpinCtrl>(w, IDC_COPIES)->SetValue("3");

        // The count arrows step the count edit.
        wxSpinEvent up(wxEVT_SPIN_UP, Control<wxSpinButton>(w, IDC_PRINT_COUNT_SPIN)->GetId());
        Control<wxSpinButton>(w, IDC_PRINT_COUNT_SPIN)->GetEventHandler()->ProcessEvent(up);
        EXPECT_EQ(Control<wxTextCtrl>(w, IDC_PRINT_COUNT)->GetValue(), "2");

        checked = true;
        Click(dynamic_cast<wxButton *>(w->FindWindow(wxID_OK)));
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    ASSERT_TRUE(checked);
    EXPECT_EQ(dlg.m_nPrintMethod, 2);
    EXPECT_EQ(dlg.m_bFormDownload, 1);
    EXPECT_EQ(dlg.m_nFormNo, 1);
    EXPECT_EQ(dlg.m_nRotation, 1);
    EXPECT_EQ(dlg.GetCopies(), 3);
    EXPECT_EQ(dlg.GetPrinterName(), CString(L"Office"));
    const auto keys = SettingsKeys();
    EXPECT_EQ(keys.at("PROGRAM/PRINTING_MODE"), "1");
    EXPECT_EQ(keys.at("DEVICE_PORT/COM_PORT"), "3");
    EXPECT_EQ(keys.at("DEVICE_FORM/FORM_NO"), "1");
    EXPECT_EQ(keys.at("PROGRAM/PRINTING_ROTATION_MODE"), "1");
    EXPECT_EQ(keys.at("PROGRAM/RANGE_CNT"), "2");
}

// Copies typed for a system printer, then the label printer chosen: the field keeps the
// number as typed (its arrows stop at the label printer's 99), and 시작 refuses it in words.
TEST_F(PrintWindowsTest, CopiesTypedForTheSystemPrinterStayAsTypedWhenTheLabelPrinterIsChosen) {
    CCardPrintDialog dlg;
    wxString shown;
    double value = 0;
    std::vector<std::string> messages;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        for (GtkWindow *box : support::VisibleMessageBoxes()) {
            messages.push_back(support::MessageBoxText(box));
            support::AnswerMessageBox(box, GTK_RESPONSE_OK);
            if (wxDialog *w = ModalDialog("인쇄"))
                wxTheApp->CallAfter([w] { w->EndModal(wxID_CANCEL); });
        }
    });
    WhenModal([&] {
        wxDialog *w = ModalDialog("인쇄");
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(support::PumpUntil([w] { return w->IsShownOnScreen(); }));
        support::PumpUntilDrawn();
        auto *copies = Control<wxSpinCtrl>(w, IDC_COPIES);
        support::UserInput input;
        const wxRect field = copies->GetScreenRect();
        input.MoveTo(field.GetPosition() + wxPoint(10, field.height / 2));
        input.DoubleClick();
        input.Text("150");
        wxWindow *serial = Control<wxRadioButton>(w, IDC_ROUTE_SERIAL);
        input.MoveTo(serial->GetScreenRect().GetPosition() + wxPoint(8, serial->GetSize().y / 2));
        input.Click();
        ASSERT_TRUE(
            support::PumpUntil([copies] { return copies->GetMax() == CCardPrintDialog::kMaxDirectCopies; }));
        shown = copies->GetTextValue();
        value = gtk_spin_button_get_value(GTK_SPIN_BUTTON(copies->GetHandle()));
        answer.Start(20);
        // 시작, by Enter from the field; the message runs a loop of its own.
        copies->SetFocus();
        ASSERT_TRUE(support::PumpUntil([copies] { return wxWindow::FindFocus() == copies; }));
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
    answer.Stop();
    EXPECT_EQ(shown, "150");
    EXPECT_EQ(value, 99.0) << "the arrows do not stop at the label printer's end";
    EXPECT_EQ(messages, std::vector<std::string>{"인쇄 매수는 1부터 99까지 입력할 수 있습니다."});
}

TEST_F(PrintWindowsTest, PrintDialogCancelStoresNothing) {
    CCardPrintDialog dlg;
    WhenModal([] {
        wxDialog *w = ModalDialog("인쇄");
        ASSERT_NE(w, nullptr);
        Click(Control<wxRadioButton>(w, IDC_ROUTE_USB));
        w->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// A settings file that selects no route and no range: the toolkit still shows one button of
// each group checked, but OK keeps the choice the file made, as the dialog without a window
// does.
TEST_F(PrintWindowsTest, PrintDialogKeepsAGroupTheFileLeftUnselected) {
    WriteSettings("[PROGRAM]\r\nRANGE=4\r\nPRINTING_MODE=3\r\n");
    CCardPrintDialog dlg;
    WhenModal([] {
        wxDialog *w = ModalDialog("인쇄");
        ASSERT_NE(w, nullptr);
        // Another control's change passes the controls to the dialog and back.
        wxSpinEvent up(wxEVT_SPIN_UP, Control<wxSpinButton>(w, IDC_PRINT_COUNT_SPIN)->GetId());
        Control<wxSpinButton>(w, IDC_PRINT_COUNT_SPIN)->GetEventHandler()->ProcessEvent(up);
        Click(dynamic_cast<wxButton *>(w->FindWindow(wxID_OK)));
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    EXPECT_EQ(dlg.m_nPrintMethod, 0);
    const auto keys = SettingsKeys();
    EXPECT_EQ(keys.at("PROGRAM/PRINTING_MODE"), "3");
    EXPECT_EQ(keys.at("PROGRAM/RANGE"), "4");
    EXPECT_EQ(keys.at("PROGRAM/RANGE_CNT"), "2");
}

TEST_F(PrintWindowsTest, ProgressWindowCentresOnFirstUseAndCancelStopsTheJob) {
    auto *box = new CPrintingReportMessageBox(frame);
    EXPECT_TRUE(box->IsShown());
    const wxRect main = frame->GetScreenRect();
    const wxSize size = box->GetSize();
    EXPECT_EQ(box->GetScreenPosition().x, (main.GetRight() + 1 - size.x) / 2);
    EXPECT_EQ(g_bUserAbort, 0);

    _stPrintStatus status;
    EXPECT_EQ(box->PrepareReport(status), 1);
    EXPECT_FALSE(box->OkButton()->IsShown());
    EXPECT_TRUE(box->CancelButton()->IsShown());
    EXPECT_EQ(status.stopOnError, 1); // STOPERROR defaults to on
    EXPECT_EQ(status.beepOnError, 0);

    box->AppendReport(L"전체인쇄 :  (%d / %d) - %2.0f%%\r\n", 1, 1, 100.0);
    box->AppendReportText(L"인쇄장치 :  USB\r\n");
    EXPECT_EQ(box->ReportText(), CString(L"전체인쇄 :  (1 / 1) - 100%\n인쇄장치 :  USB\n"));

    EXPECT_EQ(app::PrintAbortProc(), 1);
    Click(box->CancelButton());
    EXPECT_FALSE(box->IsShown()); // hidden, not destroyed
    EXPECT_EQ(g_bUserAbort, 1);
    EXPECT_EQ(app::PrintAbortProc(), 0);
    box->Destroy();
}

TEST_F(PrintWindowsTest, ProgressWindowOkKeepsItsPlace) {
    WriteSettings("[PROGRAM]\nSTOPERROR=0\nBEEPERROR=1\n[PRINTING_DIALOG_WINDOWS]\nX=140\nY=90\n");
    auto *box = new CPrintingReportMessageBox(frame);
    EXPECT_EQ(box->GetScreenPosition(), wxPoint(140, 90));
    _stPrintStatus status;
    box->PrepareReport(status);
    EXPECT_EQ(status.stopOnError, 0);
    EXPECT_EQ(status.beepOnError, 1);

    box->Move(-10, 260);
    WhenModal([box] { Click(box->OkButton()); });
    box->HoldUntilOk(); // the closing report: OK shown, Cancel hidden, until OK
    EXPECT_EQ(g_bUserAbort, 1);
    const auto keys = SettingsKeys();
    EXPECT_EQ(keys.at("PRINTING_DIALOG_WINDOWS/X"), "0");
    EXPECT_EQ(keys.at("PRINTING_DIALOG_WINDOWS/Y"), "260");
    box->Destroy();
}

// The closing report appears with OK where Cancel stood. A click there and an Enter that the
// user gave while the job still ran are queued for the program; they must not close the
// report unread. Enter given once the report shows presses OK, also from the report text.
TEST_F(PrintWindowsTest, ClosingReportTakesNoInputQueuedBeforeItAndEnterPressesOk) {
    auto *box = new CPrintingReportMessageBox(frame);
    _stPrintStatus status;
    box->PrepareReport(status);
    box->AppendReportText(L"인쇄를 마치지 못했습니다.\r\n");
    ASSERT_TRUE(support::PumpUntil([box] { return box->CancelButton()->IsShownOnScreen(); }));
    support::PumpUntilDrawn();
    const wxRect cancel = box->CancelButton()->GetScreenRect();
    support::QueueClickAndEnter(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2);

    bool openWithQueuedInputHandled = false;
    bool okWhereCancelStood = false;
    WhenModal([&] {
        // Anything of the queued input still to come is handed out now.
        support::PumpPending();
        openWithQueuedInputHandled = box->IsModal();
        okWhereCancelStood =
            box->OkButton()->GetScreenRect().Contains(cancel.GetPosition() + cancel.GetSize() / 2);
        SaveScreenshot("closing-report");
        if (!openWithQueuedInputHandled)
            return;
        // The user reads the report, clicks into its text and presses Enter.
        support::UserInput input;
        const wxRect text = box->ReportControl()->GetScreenRect();
        input.MoveTo(wxPoint(text.x + 20, text.y + 10));
        input.Click();
        ASSERT_TRUE(support::PumpUntil([box] { return wxWindow::FindFocus() == box->ReportControl(); }));
        input.Char(WXK_RETURN);
        if (!support::PumpUntil([box] { return !box->IsModal(); })) {
            ADD_FAILURE() << "Enter left the report open";
            box->EndModal(wxID_CANCEL);
        }
    });
    g_bUserAbort = 0;
    box->HoldUntilOk();
    EXPECT_TRUE(openWithQueuedInputHandled) << "the queued click or Enter closed the report";
    EXPECT_TRUE(okWhereCancelStood);
    EXPECT_FALSE(box->IsModal());
    EXPECT_EQ(g_bUserAbort, 1) << "OK closed it";
    EXPECT_EQ(SettingsKeys().count("PRINTING_DIALOG_WINDOWS/X"), 1u) << "OK keeps the window's place";
    box->Destroy();
}

} // namespace

// Where the print dialog and the print setup start: the printer chosen last, while the
// system still has it, else the system's default, else the first.
TEST(PrintSetupChoice, ListsStartFromTheCurrentPrinter) {
    const struct {
        const wchar_t *current;
        std::vector<CString> names;
        int systemDefault;
        int offered;
    } cases[] = {
        {L"", {L"Office", L"Labels"}, 1, 1},
        {L"Office", {L"Office", L"Labels"}, 1, 0},
        {L"Gone", {L"Office", L"Labels"}, -1, 0},
        {L"Gone", {L"Office", L"Labels"}, 1, 1},
        {L"Office", {}, -1, -1},
        {L"", {L"Office"}, 5, 0},
    };
    for (const auto &c : cases) {
        app::SetCurrentSystemPrinter(c.current);
        app::SystemPrinters printers;
        printers.names = c.names;
        printers.defaultIndex = c.systemDefault;
        EXPECT_EQ(app::OfferedPrinter(printers), c.offered)
            << CString(c.current).ToUtf8() << " " << c.systemDefault;
    }
    app::SetCurrentSystemPrinter(L"");
}
