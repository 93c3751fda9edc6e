#include "app/printroad/gui/PrintCommand.h"

#include <memory>
#include <optional>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/printroad/CardPrintDialog.h"
#include "app/printroad/SettingsFile.h"
#include "app/printroad/gui/DriverPrint.h"
#include "app/printroad/gui/PrintSetup.h"
#include "app/printroad/gui/PrintingReportMessageBox.h"
#include "app/printroad/gui/SystemPrinters.h"
#include "core/TabrinoDoc.h"
#include "core/TabrinoEditor.h"
#include "datasource/DataLink.h"
#include "objects/LabelObjects.h"
#include "objects/Utility.h"
#include "platform/gui/FocusReturn.h"
#include "platform/gui/WxDC.h"
#include "platform/gui/WxWindowPeer.h"

namespace app {

namespace {

// The last step of every job, also of one whose dialog was cancelled.
void EndCommand(wxWindow *mainWindow) {
    g_bUserAbort = 0;
    if (mainWindow)
        mainWindow->Raise();
}

// The direct pass draws into a context of the view's window, marked as printing.
class ViewLabelPass : public LabelPass {
public:
    ViewLabelPass(wxWindow *view, CTabrinoEditor &editor) : m_view(view), m_editor(editor) {}
    void PrintPass(int mode) override {
        {
            wxClientDC client(m_view);
            platform::WxDC dc(client, true);
            EditorLabelPass(m_editor, dc).PrintPass(mode);
        }
        // The pass drew the label for the printer over the view; the view shows its own again.
        m_view->Refresh();
    }

private:
    wxWindow *m_view;
    CTabrinoEditor &m_editor;
};

} // namespace

void RunPrintCommand(const PrintCommandContext &ctx) {
    // The job lends its waits on the printer to the program's events (the windows stay live
    // and Cancel works), so this command can be reached again while it runs: one job at a
    // time, as the printer library takes one caller at a time.
    static bool running = false;
    if (running)
        return;
    struct Running {
        Running() { running = true; }
        ~Running() { running = false; }
    } jobRuns;
    // The main window waits disabled while the job runs and keeps no focus: the keyboard
    // goes back to where it was (the page) once the job and its report are done.
    platform::FocusReturn focusBack;

    CTabrinoEditor &editor = *ctx.editor;

    // The dialog: its record range reaches at most one record below three.
    const int records = GetDataRecordCount();
    const int maximum = records < 3 ? 1 : records - 1;
    CCardPrintDialog dialog;
    // The dialog starts from the printer of the print setup (or the last job), else the
    // system's default.
    const SystemPrinters printers = ListSystemPrinters();
    dialog.SetPrinters(printers.names, OfferedPrinter(printers));
    dialog.SetPrinterProperties(
        [&dialog] { ShowPrinterPageSetup(WxDialogOf(dialog), dialog.GetPrinterName()); });
    CWnd mainWindow; // the dialog's parent; the face leaves the window alone
    if (ctx.mainWindow)
        mainWindow.Attach(std::make_unique<platform::WxWindowFace>(ctx.mainWindow), nullptr, WS_VISIBLE);
    if (dialog.DoModal(ctx.mainWindow ? &mainWindow : nullptr) != IDOK) {
        EndCommand(ctx.mainWindow);
        return;
    }

    CString title = ctx.title.Left(31);
    CString printer = dialog.GetPrinterName();
    WriteSettingText(kSectionProgram, L"DRIVER NAME", CString(printer).MakeLower());
    if (!printer.IsEmpty())
        SetCurrentSystemPrinter(printer);

    const RecordRange range =
        ComputeRecordRange(dialog.m_nRange, maximum, GetCurrentRecordNumber(), dialog.GetPrintCount());

    auto *box = new CPrintingReportMessageBox(ctx.view);
    // Every other window of the program waits for the job, the main window and whatever
    // stands on its own beside it (floating bars, property dialogs): none of them may start a
    // second job, change the label or close the program under the job.
    std::optional<wxWindowDisabler> othersWait(std::in_place, box);
    _stPrintStatus status;
    status.copies = dialog.GetCopies();
    // The view points at the record while the job runs, and at nothing once it has ended.
    struct StatusShown {
        _stPrintStatus **slot;
        ~StatusShown() {
            if (slot)
                *slot = nullptr;
        }
    } shown{ctx.printStatus};
    if (ctx.printStatus)
        *ctx.printStatus = &status;
    editor.SetCurrentSide(0);
    box->PrepareReport(status);
    const int mode = dialog.m_nPrintMethod;
    if (ctx.printMode)
        *ctx.printMode = mode;

    ReportWindowProgress progress(*box);
    JobOutcome outcome;
    if (mode == kRouteSerial || mode == kRouteUsb) {
        DirectJob job;
        job.route = mode;
        if (mode == kRouteSerial)
            job.line = ReadSerialLine();
        job.formDownload = dialog.m_bFormDownload != 0;
        job.formNo = dialog.m_nFormNo;
        job.rotation = dialog.m_nRotation;
        const CSize paperMm = JobPaperMm(editor);
        job.paperWidthMm = paperMm.cx;
        job.paperHeightMm = paperMm.cy;
        job.copies = status.copies;
        job.records = range;
        job.title = title;
        job.stopOnError = status.stopOnError != 0;
        ViewLabelPass pass(ctx.view, editor);
        outcome = DirectPrintJob(progress, pass).Run(job);
    } else {
        DriverJob job;
        // A dialog that listed no printer leaves the printer of the print setup (or the last
        // job), which has gone since: the job's report names it.
        job.printer = printer.IsEmpty() ? CurrentSystemPrinter() : printer;
        job.copies = status.copies;
        job.records = range;
        job.title = title;
        job.stopOnError = status.stopOnError != 0;
        job.labelHoldsCounter = editor.GetContainer() && objects::LabelHoldsCounter(*editor.GetContainer());
        auto draw = [&editor, mode](wxDC &page) {
            platform::WxDC dc(page, true);
            PrintLabelOnPage(editor, dc, mode, page.GetPPI().x);
        };
        outcome = DriverPrintJob(progress, draw, ctx.view).Run(job);
    }

    if (outcome == JobOutcome::StartFailed) {
        othersWait.reset();
        box->Destroy();
        wxMessageBox(L"인쇄 작업을 시작하지 못했습니다.", "Tabrino", wxOK | wxICON_EXCLAMATION,
                     ctx.mainWindow);
        EndCommand(ctx.mainWindow);
        return;
    }

    box->HoldUntilOk();
    box->Destroy();
    othersWait.reset();
    EndCommand(ctx.mainWindow);
}

} // namespace app
