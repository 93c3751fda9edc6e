// The print command as the user meets it: the print dialog, the job on the chosen route,
// the progress window's closing report.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "PrintCommandFixture.h"
#include "WxTestEnvironment.h"
#include "app/printroad/CardPrintDialog.h"
#include "app/printroad/gui/PrintCommand.h"
#include "app/printroad/gui/SystemPrinters.h"
#include "peers/FakeUsbBackend.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"
#include "tests/support/wx/ModalScript.h"

namespace {

// Each script answers one modal window in turn: the print dialog gets 2 copies and OK, and the
// progress window's closing report is read, then closed with OK. RunPrintCommand returns only
// after both windows are answered.
TEST_F(PrintCommandTest, UsbJobFromTheDialogToTheClosingReport) {
    // The route comes from this setting, because the dialog is accepted without touching it; the
    // job, printMode and the report's device line all end up on USB.
    WriteSettings("[PROGRAM]\nPRINTING_MODE=2\n");
    CString closingReport;
    bool buttonsAtClose = false;
    int copiesInRecord = 0;
    WhenDialogIsUp dialog("인쇄", [](wxDialog &d) {
        dynamic_cast<wxSpinCtrl *>(d.FindWindow(XRCID("1154")))->SetValue("2");
        Press(d, wxID_OK);
    });
    WhenDialogIsUp report("인쇄중...", [&](wxDialog &d) {
        closingReport =
            CString(dynamic_cast<wxTextCtrl *>(d.FindWindow(XRCID("1162")))->GetValue().ToStdWstring());
        buttonsAtClose = d.FindWindow(wxID_OK)->IsShown() && !d.FindWindow(wxID_CANCEL)->IsShown();
        EXPECT_FALSE(frame->IsEnabled()); // the main window waits for the job
        // The view sees the running job's record.
        copiesInRecord = printStatus ? printStatus->copies : -1;
        Press(d, wxID_OK);
    });

    app::RunPrintCommand(Context());

    // The two copies picked in the dialog reach the printer as P2 after the shared label lines.
    EXPECT_EQ(backend->WrittenText("TB0001"), "ZB\r\nQ624,800\r\n" + kLabelLines + "P2\r\n");
    EXPECT_EQ(closingReport, CString(L"전체인쇄 :  (1 / 1) - 100%\n"
                                     L"복사매수 :  (2 / 2) - 100%\n"
                                     L"문서이름 :  라벨1.LID\n"
                                     L"인쇄장치 :  USB\n"));
    EXPECT_TRUE(buttonsAtClose);
    EXPECT_EQ(printMode, app::kRouteUsb);
    EXPECT_EQ(copiesInRecord, 2);
    EXPECT_EQ(printStatus, nullptr);
    // The system printer the dialog offered first is kept by name, in lower case.
    const auto printers = app::ListSystemPrinters();
    // With no system printers, an empty name is expected. A negative default index falls back to
    // the first name, the rule that the OfferedPrinter cases also check.
    const CString offered = printers.names.empty()
                                ? CString()
                                : printers.names[static_cast<size_t>(std::max(0, printers.defaultIndex))];
    EXPECT_EQ(SettingsKeys().at("PROGRAM/DRIVER NAME"), CString(offered).MakeLower().ToUtf8());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(g_bUserAbort, 0);
    EXPECT_EQ(ModalDialog("인쇄중..."), nullptr);
    // Every printer-link handle the job opened has been closed.
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

// Cancelling the dialog must leave the backend untouched and printMode at its starting 0.
TEST_F(PrintCommandTest, CancelledDialogPrintsNothing) {
    WriteSettings("[PROGRAM]\nPRINTING_MODE=2\n");
    WhenDialogIsUp dialog("인쇄", [](wxDialog &d) { d.EndModal(wxID_CANCEL); });
    app::RunPrintCommand(Context());
    EXPECT_EQ(backend->Calls(), 0);
    EXPECT_EQ(printMode, 0);
    EXPECT_TRUE(frame->IsEnabled());
    // Destroyed dialogs stay in wxTopLevelWindows until idle time, so the ones already queued in
    // wxPendingDelete are skipped.
    for (wxWindow *w : wxTopLevelWindows)
        if (auto *d = dynamic_cast<wxDialog *>(w); d && !wxPendingDelete.Member(d)) {
            EXPECT_NE(d->GetTitle(), wxString::FromUTF8("인쇄중..."));
        }
}

} // namespace
