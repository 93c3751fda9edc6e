// The direct print road: one job to a label printer on a COM port or on USB. The job frames
// what the label objects send (port, stored form, direction, paper, print count) and
// reports through a small progress interface, so it runs the same from the view and from
// tests without a display.
#pragma once

#include <optional>
#include <vector>

#include "app/printroad/SettingsFile.h"
#include "platform/MfcString.h"
#include "platform/Types.h"

class CDC;
class CTabrinoEditor;

// The job's status record, one per job.
struct _stPrintStatus {
    int copies = 0;
    int stopOnError = 0; // STOPERROR
    int beepOnError = 0; // BEEPERROR, kept and not acted on
    int ended = 0;
    int unused[5] = {};
};

// Set once the user pressed OK or Cancel in the print progress window; the job's abort
// procedure watches it.
extern int g_bUserAbort;

namespace app {

// The print routes, numbered as the drawing output modes they become.
enum PrintRoute : int { kRouteNone = 0, kRouteDriver = 1, kRouteSerial = 2, kRouteUsb = 3 };

struct RecordRange {
    int first = 1;
    int last = 1;
    bool operator==(const RecordRange &) const = default;
};

// range: 0 current only, 1 all, 2 current to end, 3 count records from current.
RecordRange ComputeRecordRange(int range, int maximum, int current, int count);

// The paper a direct job sends: the editor's paper in the whole millimetres the paper dialog
// shows for it, at the screen's dots per inch.
CSize JobPaperMm(const CTabrinoEditor &editor);

// The form name a form download stores under (form 1-5).
CString DownloadFormName(int form);

// The report's last line for a job the user stopped, so the closing report does not read
// as a finished job.
inline constexpr const wchar_t *kJobCancelledReport = L"인쇄를 취소했습니다.\r\n";
// A Cancel that came once the last record had gone: the labels print all the same.
inline constexpr const wchar_t *kLabelsSentReport = L"라벨을 모두 프린터로 보냈습니다.\r\n";
// A Cancel between records: those sent before it print, the rest do not.
inline constexpr const wchar_t *kRecordsSentThenCancelled =
    L"레코드 %d / %d 의 라벨을 보낸 뒤 나머지 인쇄를 취소했습니다.\r\n";

// Said in the report of a system-printer job whose label shows a counter: the driver makes
// the copies of one drawn page, so every label shows the counter's start value.
inline constexpr const wchar_t *kCounterOnSystemPrinterReport =
    L"일련번호는 라벨 프린터로 직접(시리얼, USB) 인쇄할 때만 라벨마다 늘어납니다. 시스템 프린터로 인쇄한 "
    L"라벨에는 모두 시작 값이 인쇄됩니다.\r\n";

// The last report line of a direct job refused before its first byte.
inline constexpr const wchar_t *kJobRefusedReport =
    L"라벨을 인쇄할 수 없어 프린터로 아무것도 보내지 않았습니다.\r\n";
// With STOPERROR=0 a job goes on without what the printer refuses: said after the reasons,
// before anything is sent.
inline constexpr const wchar_t *kGoingOnWithoutReport =
    L"STOPERROR=0 설정에 따라 프린터가 받지 않는 위의 것은 빼고 나머지를 프린터로 보냅니다.\r\n";
// The last report line of such a job once its labels went out.
inline constexpr const wchar_t *kSentWithoutReport =
    L"라벨을 프린터로 보냈지만 위에 적은 것은 빠졌습니다.\r\n";

// Why the label printer cannot take a paper of that size in whole millimetres, or a print
// command of so many copies, as its printer library checks them; nothing when it can.
std::optional<CString> PaperRefusal(int widthMm, int heightMm);
std::optional<CString> CopiesRefusal(int copies);

// What a job tells the user and asks of them: the print progress window.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // Show and refresh the window and clear its report for the next record.
    virtual void BeginRecord() = 0;
    virtual void Report(const CString &text) = 0;
    // The abort procedure: false once the user asked to stop.
    virtual bool KeepGoing() = 0;
    // "Do you want to cancel the current job?" with Retry and Cancel: true for Cancel.
    virtual bool ConfirmCancel() = 0;
};

// One print pass of the label in an output mode: the editor's PrintLabel.
class LabelPass {
public:
    virtual ~LabelPass() = default;
    virtual void PrintPass(int mode) = 0;
    // The pass a direct job makes to check the label before its first byte, over a printer
    // that takes nothing: the same pass.
    virtual void CheckPass(int mode) { PrintPass(mode); }
};

// The zoom the printer's geometry is made for, shown as "100 %".
inline constexpr double kPrinterZoom = 2.0;

// The editor's pass as the view runs it: drawn into a context marked as printing, the
// label 29 pixels right and down of the origin, at the printer's zoom whatever the view
// shows, with the editor's redrawing off; the view's objects are as they were afterwards.
class EditorLabelPass : public LabelPass {
public:
    EditorLabelPass(CTabrinoEditor &editor, CDC &dc) : m_editor(editor), m_dc(dc) {}
    void PrintPass(int mode) override;

private:
    CTabrinoEditor &m_editor;
    CDC &m_dc;
};

// The system-printer page (the view's drawing while printing): the label at the page's
// origin, scaled by the printer's dots per inch over the screen's.
void PrintLabelOnPage(CTabrinoEditor &editor, CDC &dc, int mode, int printerDpi);

struct DirectJob {
    int route = kRouteSerial;
    SerialLine line; // serial route only
    bool formDownload = false;
    int formNo = 0;   // 0-4 for forms 1-5
    int rotation = 0; // 0 normal, 1 turned by 180 degrees
    int paperWidthMm = 78;
    int paperHeightMm = 100;
    int copies = 1;
    RecordRange records;
    CString title;
    bool stopOnError = true; // STOPERROR
};

enum class JobOutcome {
    Printed,       // every record went out and every command was taken
    PrintedInPart, // STOPERROR off: the labels went out without what the printer refuses; reported
    Refused,       // the label, the paper or the copies are more than the printer takes; nothing was sent
    OpenFailed,    // the port did not open; nothing was sent
    Cancelled,     // the user stopped it between records
    Failed,        // a command was refused (STOPERROR on) or the transport failed; reported
    StartFailed,   // the system printer would not start a print document
};

// A job's last report line and its outcome: a failure says so first, then a stop by the user
// (naming the records that went out before it, sent of records), otherwise the job printed;
// a Cancel pressed after the last record went out stopped nothing, and the report says the
// labels were sent.
// A job that left out what the printer refuses (leftOut) never ends saying its labels went
// out whole.
JobOutcome EndJob(PrintProgress &progress, bool failed, bool cancelled, int sent, int records,
                  bool leftOut = false);

class DirectPrintJob {
public:
    DirectPrintJob(PrintProgress &progress, LabelPass &pass) : m_progress(progress), m_pass(pass) {}
    JobOutcome Run(const DirectJob &job);

private:
    // What the printer would refuse of a job.
    struct Refusals {
        std::vector<CString> reasons; // report lines, in the order found
        bool paper = false;           // the paper command
        bool copies = false;          // the print command
    };
    // Reports every reason the printer would refuse the job, as it finds them.
    Refusals Check(const DirectJob &job);

    PrintProgress &m_progress;
    LabelPass &m_pass;
};

} // namespace app
