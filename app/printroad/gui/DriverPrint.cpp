#include "app/printroad/gui/DriverPrint.h"

#include "app/printroad/gui/PrintSetup.h"

#include <optional>
#include <string>

#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <gtk/gtk.h>

#include "app/printroad/gui/SystemPrinters.h"

namespace app {

namespace {

// The name the printer's queue shows for a job. The toolkit names every print document
// "<program> job #n" when it makes it, and wxWidgets gives it no other: for as long as an
// object of this class lives, the next print document made takes its name instead.
class SpooledDocumentName {
public:
    explicit SpooledDocumentName(const CString &name) {
        static const bool installed = Install();
        if (installed && !name.IsEmpty())
            Pending() = name.ToUtf8();
    }
    ~SpooledDocumentName() { Pending().reset(); }
    SpooledDocumentName(const SpooledDocumentName &) = delete;
    SpooledDocumentName &operator=(const SpooledDocumentName &) = delete;

private:
    using Constructed = void (*)(GObject *);
    static std::optional<std::string> &Pending() {
        static std::optional<std::string> name;
        return name;
    }
    static Constructed &Base() {
        static Constructed base = nullptr;
        return base;
    }
    // The print document's class gets one more step at the end of its construction.
    static bool Install() {
        auto *type = G_OBJECT_CLASS(g_type_class_ref(GTK_TYPE_PRINT_OPERATION));
        Base() = type->constructed;
        type->constructed = [](GObject *document) {
            if (Constructed base = Base())
                base(document);
            if (std::optional<std::string> &name = Pending()) {
                gtk_print_operation_set_job_name(GTK_PRINT_OPERATION(document), name->c_str());
                name.reset();
            }
        };
        return true;
    }
};

class LabelPrintout : public wxPrintout {
public:
    LabelPrintout(const wxString &title, const DriverPrintJob::DrawPage &draw, PrintProgress &progress)
        : wxPrintout(title), m_draw(draw), m_progress(progress) {}

    bool OnPrintPage(int) override {
        if (wxDC *dc = GetDC())
            m_draw(*dc);
        // The abort procedure runs after the page; a stop aborts the document.
        m_aborted = !m_progress.KeepGoing();
        return !m_aborted;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int *minPage, int *maxPage, int *from, int *to) override {
        *minPage = *maxPage = *from = *to = 1;
    }
    bool Aborted() const { return m_aborted; }

private:
    const DriverPrintJob::DrawPage &m_draw;
    PrintProgress &m_progress;
    bool m_aborted = false;
};

} // namespace

void ShowPrinterPageSetup(wxWindow *parent, const CString &printer) {
    if (printer.IsEmpty())
        return;
    wxPageSetupDialogData data(PrinterPageSetup(printer));
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() == wxID_OK) {
        wxPrintData chosen = dialog.GetPageSetupDialogData().GetPrintData();
        chosen.SetPrinterName(wxString(printer.c_str()));
        PrinterPageSetup(printer) = chosen;
    }
}

JobOutcome DriverPrintJob::Run(const DriverJob &job) {
    bool failed = false;
    bool cancelled = false;
    int sent = 0; // records whose document reached the queue whole
    const int last = job.records.last;
    const int records = last - job.records.first + 1;

    // The toolkit's print call looks for its printer among those the system lists for as long
    // as it takes, without end when the printer is not there (no printer, or a print service
    // that does not answer): the printer is asked for first, within a bound, and a job for a
    // printer that is not there ends here with the reason.
    if (const std::optional<CString> why = MissingPrinterReason(job.printer, ListSystemPrinters())) {
        m_progress.Report(*why);
        return EndJob(m_progress, true, false, 0, records);
    }

    for (int record = job.records.first; record <= last; ++record) {
        m_progress.BeginRecord();
        const double percent = static_cast<double>(record) / last * 100.0;
        if (job.copies > 1)
            m_progress.Report(FormatString(L"Start Job - (%d(%d) / %d(%d)) - %2.1f%%\r\n\r\n", record, 1,
                                           last, job.copies, percent));
        else
            m_progress.Report(
                FormatString(L"Start Job - (%d / %d) - %2.1f%%\r\n\r\n", record, last, percent));
        if (job.labelHoldsCounter)
            m_progress.Report(kCounterOnSystemPrinterReport);

        wxPrintDialogData data(PrinterPageSetup(job.printer));
        data.GetPrintData().SetPrinterName(wxString(job.printer.c_str()));
        data.GetPrintData().SetNoCopies(job.copies);
        data.SetFromPage(1);
        data.SetToPage(1);
        wxPrinter printer(&data);
        LabelPrintout printout(wxString(job.title.c_str()), m_draw, m_progress);
        bool printed = false;
        {
            const SpooledDocumentName name(job.title);
            printed = printer.Print(m_parent, &printout, false);
        }

        bool error = false;
        if (!printed) {
            if (wxPrinter::GetLastError() == wxPRINTER_ERROR && !printout.Aborted())
                return JobOutcome::StartFailed;
            error = true;
        }
        // A page the spooler took prints, whatever the abort check said after drawing it;
        // a Cancel there stops the records after it.
        if (printed)
            ++sent;
        if (printout.Aborted()) {
            cancelled = true;
            break;
        }

        // Once the last document is in the queue there is nothing left to cancel.
        if (!error && record < last) {
            while (!m_progress.KeepGoing()) {
                if (m_progress.ConfirmCancel()) {
                    error = true;
                    cancelled = true;
                    break;
                }
            }
        }
        // A document that printed cleanly is no error; the next record follows.
        if (error && !cancelled)
            failed = true;
        if (error && (cancelled || job.stopOnError))
            break;
    }
    return EndJob(m_progress, failed, cancelled, sent, records);
}

} // namespace app
