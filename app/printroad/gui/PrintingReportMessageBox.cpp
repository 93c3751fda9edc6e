#include "app/printroad/gui/PrintingReportMessageBox.h"

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <wx/display.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include "app/printroad/SettingsFile.h"
#include "platform/gui/WxConvert.h"
#include "printerlink/ribbonet/EventPump.h"

namespace {

using platform::ToWx;

// The pixels the report's text takes from top to bottom at the width its view has now,
// wrapped as the view wraps it; 0 when it cannot be told.
int ReportTextHeight(wxTextCtrl &report) {
    GtkWidget *widget = report.GetConnectWidget();
    if (!widget || !GTK_IS_TEXT_VIEW(widget))
        return 0;
    GtkTextView *view = GTK_TEXT_VIEW(widget);
    const int width = gtk_widget_get_allocated_width(widget) - gtk_text_view_get_left_margin(view) -
                      gtk_text_view_get_right_margin(view);
    if (width <= 0)
        return 0;
    const std::string text = report.GetValue().ToStdString(wxConvUTF8);
    PangoLayout *layout = gtk_widget_create_pango_layout(widget, text.c_str());
    switch (gtk_text_view_get_wrap_mode(view)) {
    case GTK_WRAP_NONE:
        break;
    case GTK_WRAP_CHAR:
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        break;
    case GTK_WRAP_WORD:
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        break;
    case GTK_WRAP_WORD_CHAR:
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        break;
    }
    int height = 0;
    pango_layout_get_pixel_size(layout, nullptr, &height);
    g_object_unref(layout);
    return height + gtk_text_view_get_top_margin(view) + gtk_text_view_get_bottom_margin(view) +
           gtk_text_view_get_pixels_above_lines(view) + gtk_text_view_get_pixels_below_lines(view);
}

// The pixels of the report's view that show its text.
int ReportViewHeight(wxTextCtrl &report) {
    GtkWidget *widget = report.GetConnectWidget();
    return widget ? gtk_widget_get_allocated_height(widget) : 0;
}

} // namespace

CPrintingReportMessageBox::CPrintingReportMessageBox(wxWindow *parent) {
    wxXmlResource::Get()->LoadDialog(this, parent, "166");
    m_report = dynamic_cast<wxTextCtrl *>(FindWindow(XRCID("1162")));
    m_ok = dynamic_cast<wxButton *>(FindWindow(wxID_OK));
    m_cancel = dynamic_cast<wxButton *>(FindWindow(wxID_CANCEL));
    if (m_ok)
        m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
    if (m_cancel)
        m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnCancel(); });
    // The report's scroll bar stands beside its text whenever there is more than the view
    // shows, not only while the pointer moves over it: a report that reaches past the view
    // says so.
    if (m_report && GTK_IS_SCROLLED_WINDOW(m_report->GetHandle()))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_report->GetHandle()), FALSE);
    // The title bar's close and Escape count as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { OnCancel(); });
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            OnCancel();
        else
            e.Skip();
    });
    g_bUserAbort = 0;
    OnInitDialog();
}

void CPrintingReportMessageBox::OnInitDialog() {
    wxRect main(0, 0, 0, 0);
    if (wxWindow *top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; top && top != this)
        main = top->GetScreenRect();
    const wxSize size = GetSize();
    const CPoint at = app::ProgressWindowOrigin(
        CRect(main.x, main.y, main.GetRight() + 1, main.GetBottom() + 1), CSize(size.x, size.y));
    Move(at.x, at.y);
    Show();
}

void CPrintingReportMessageBox::OnOK() {
    g_bUserAbort = 1;
    const wxPoint at = GetScreenPosition();
    app::StoreProgressWindowOrigin(CPoint(at.x, at.y));
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void CPrintingReportMessageBox::OnCancel() {
    g_bUserAbort = 1;
    // Hidden, not destroyed: the job shows the window again.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

int CPrintingReportMessageBox::PrepareReport(_stPrintStatus &status) {
    if (m_ok)
        m_ok->Hide();
    if (m_cancel)
        m_cancel->Show();
    Layout();
    status.stopOnError = app::ReadSetting(app::kSectionProgram, L"STOPERROR", 1) != 0 ? 1 : 0;
    status.beepOnError = app::ReadSetting(app::kSectionProgram, L"BEEPERROR", 0) != 0 ? 1 : 0;
    status.ended = 0;
    return 1;
}

void CPrintingReportMessageBox::ClearReport() {
    if (m_report)
        m_report->ChangeValue(wxString());
}

void CPrintingReportMessageBox::AppendReportText(const CString &text) {
    if (!m_report)
        return;
    // The report is written with CR LF line ends; the edit control wants LF.
    CString lines = text;
    lines.Replace(L"\r\n", L"\n");
    m_report->AppendText(ToWx(lines));
    m_report->ShowPosition(m_report->GetLastPosition());
}

void CPrintingReportMessageBox::AppendReport(const wchar_t *format, ...) {
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    AppendReportText(text);
}

CString CPrintingReportMessageBox::ReportText() const {
    return m_report ? platform::FromWx(m_report->GetValue()) : CString();
}

void CPrintingReportMessageBox::HoldUntilOk() {
    if (m_cancel)
        m_cancel->Hide();
    if (m_ok) {
        m_ok->Show();
        m_ok->Disable();
    }
    Layout();
    ShowWholeReport();
    // A click or key the user gave while the job ran was meant for the running job. OK takes
    // Cancel's place, so such a click would press it the moment the report appears, and the
    // report would be gone unread: everything queued so far is handed out while OK takes
    // nothing.
    DiscardQueuedInput();
    // OK is the report's default button: Enter presses it, also from the report text.
    if (m_ok) {
        m_ok->Enable();
        m_ok->SetDefault();
        m_ok->SetFocus();
    }
    if (IsShown())
        Hide();
    ShowModal();
}

void CPrintingReportMessageBox::ShowWholeReport() {
    if (!m_report)
        return;
    // The view has its size once the window is laid out on the screen.
    if (GtkWidget *widget = m_report->GetConnectWidget(); widget && gtk_widget_get_realized(widget)) {
        const int missing = ReportTextHeight(*m_report) - ReportViewHeight(*m_report);
        if (missing > 0) {
            const int display = wxDisplay::GetFromWindow(this);
            const wxRect area =
                wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
            wxRect frame = GetRect();
            frame.height = std::min(frame.height + missing, area.height);
            if (frame.GetBottom() > area.GetBottom())
                frame.y = std::max(area.y, area.GetBottom() + 1 - frame.height);
            SetSize(frame);
            Layout();
        }
    }
    // The report is read from its first line: with STOPERROR=0 those name what was left out,
    // and the last line only points back at them. Whatever does not fit below is reached with
    // the scroll bar.
    m_report->ShowPosition(0);
}

void CPrintingReportMessageBox::DiscardQueuedInput() {
    if (!wxTheApp)
        return;
    // The round trip brings in every event the display server holds for us; only the user's
    // input is handed out now, everything else keeps its turn.
    if (GdkDisplay *display = gdk_display_get_default())
        gdk_display_sync(display);
    if (wxEventLoopBase *loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_USER_INPUT);
    } else if (wxAppTraits *traits = wxTheApp->GetTraits()) {
        std::unique_ptr<wxEventLoopBase> once(traits->CreateEventLoop());
        once->YieldFor(wxEVT_CATEGORY_USER_INPUT);
    }
}

namespace app {

namespace {

// Whether the program's main loop has been told to end. The loop's own Dispatch() is no
// sign of it: under GTK it also answers "quit" for as long as the main loop is busy in the
// handler that ran a modal dialog (the print dialog), because a nested loop that ends asks
// the loop around it to look at its exit flag again.
struct LoopExitFlag : wxEventLoopBase {
    static bool Raised(const wxEventLoopBase &loop) { return loop.*(&LoopExitFlag::m_shouldExit); }
};

bool Quitting() {
    const wxEventLoopBase *main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return main && LoopExitFlag::Raised(*main);
}

using Clock = std::chrono::steady_clock;

// Handles the window events that are pending until none is left or `stop` says enough.
// False when the program is quitting.
bool DispatchPendingEvents(const std::function<bool()> &stop) {
    if (!wxTheApp)
        return true;
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    if (!loop) {
        // Outside a running loop (start-up, tests) the pending events are handled in one go.
        wxTheApp->Yield(true);
        return true;
    }
    while (loop->Pending()) {
        loop->Dispatch();
        if (Quitting())
            return false;
        if (stop())
            return true;
    }
    wxTheApp->ProcessPendingEvents();
    return !Quitting();
}

} // namespace

int PrintAbortProc() {
    if (g_bUserAbort)
        return 0;
    if (!DispatchPendingEvents([] { return g_bUserAbort != 0; }))
        return 0;
    return g_bUserAbort ? 0 : 1;
}

void RunPendingEvents(std::chrono::milliseconds budget) {
    const Clock::time_point end = Clock::now() + budget;
    DispatchPendingEvents([end] { return Clock::now() >= end; });
}

void ReportWindowProgress::BeginRecord() {
    m_box.Show();
    m_box.Refresh();
    m_box.Update();
    m_box.ClearReport();
}

bool ReportWindowProgress::ConfirmCancel() {
    g_bUserAbort = 0;
    m_box.Show();
    if (askCancel)
        return askCancel();
    wxMessageDialog question(&m_box, "Do you want to cancel the current job?", m_box.GetTitle(),
                             wxOK | wxCANCEL | wxICON_QUESTION);
    question.SetOKCancelLabels("&Retry", "Cancel");
    return question.ShowModal() == wxID_CANCEL;
}

} // namespace app

// The printer library's serial reply wait lends the program its time in slices of 10 ms:
// the windows stay live and the progress window's Cancel works while the printer is asked
// for its status.
extern "C" void TabrinoRunPendingEvents(int milliseconds) {
    app::RunPendingEvents(std::chrono::milliseconds(milliseconds));
}
