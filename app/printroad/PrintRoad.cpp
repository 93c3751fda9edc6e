#include "app/printroad/PrintRoad.h"

#include <algorithm>
#include <string>

#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "printerlink/ribbonet/Ribbonet.h"

int g_bUserAbort = 0;

namespace app {

RecordRange ComputeRecordRange(int range, int maximum, int current, int count) {
    RecordRange r;
    switch (range) {
    case 0:
        r = {current, current};
        break;
    case 1:
        r = {1, maximum};
        break;
    case 2:
        r.first = std::clamp(current, 1, std::max(1, maximum));
        r.last = maximum;
        break;
    case 3:
        r.first = std::clamp(current, 1, std::max(1, maximum));
        r.last = r.first + count - 1;
        break;
    default:
        r = {1, 1};
        break;
    }
    if (r.last < r.first)
        r.last = r.first;
    return r;
}

CString DownloadFormName(int form) {
    return FormatString(L"Form%d", form);
}

std::optional<CString> PaperRefusal(int widthMm, int heightMm) {
    if (widthMm <= RB_Q_MAX_WIDTH_MM && heightMm < RB_Q_HEIGHT_LIMIT_MM)
        return std::nullopt;
    return FormatString(
        L"용지 크기 %d x %d mm 는 라벨 프린터가 받지 않습니다 (폭 %d mm 이하, 높이 %d mm 미만).\r\n", widthMm,
        heightMm, RB_Q_MAX_WIDTH_MM, RB_Q_HEIGHT_LIMIT_MM);
}

std::optional<CString> CopiesRefusal(int copies) {
    if (copies >= 1 && copies <= RB_P_MAX_COPIES)
        return std::nullopt;
    return FormatString(L"인쇄 매수가 %d 매입니다: 라벨 프린터는 한 번에 1 - %d 매를 인쇄합니다.\r\n", copies,
                        RB_P_MAX_COPIES);
}

namespace {

// The two families of exports a direct job uses, serial and USB.
struct RouteCalls {
    const wchar_t *deviceName;
    const wchar_t *openFailed[2];
    int (*close)();
    int (*deleteForm)(int);
    int (*storeForm)(int, const char *, int);
    int (*endForm)();
    int (*direction)(char);
    int (*paper)(int, int);
    int (*print)(int);
};

const RouteCalls kSerialCalls = {
    L"Serial",
    {L"시리얼 포트를 오픈할 수 없습니다.\r\n", L"프린터 연결 상태 및 환경 설정을 점검하십시오.\r\n"},
    RB_SerialClose,
    RB_FK_DeleteFormData,
    RB_FS_StoreFormData,
    RB_FE_EndFormStore,
    RB_Z_PrintDirection,
    RB_Q_PaperLength,
    RB_P_Print,
};

const RouteCalls kUsbCalls = {
    L"USB",
    {L"USB 포트를 오픈할 수 없습니다.\r\n", L"프린터 연결 상태를 점검하십시오.\r\n"},
    RB_USB_Close,
    RB_USB_FK_DeleteFormData,
    RB_USB_FS_StoreFormData,
    RB_USB_FE_EndFormStore,
    RB_USB_Z_PrintDirection,
    RB_USB_Q_PaperLength,
    RB_USB_P_Print,
};

} // namespace

DirectPrintJob::Refusals DirectPrintJob::Check(const DirectJob &job) {
    Refusals found;
    objects::PrintJobReport check;
    check.report = [this, &found](const CString &line) {
        m_progress.Report(line);
        found.reasons.push_back(line);
    };
    // Every reason is told at once, so one look at the report shows all there is to mend.
    check.stopOnError = false;
    if (const std::optional<CString> why = PaperRefusal(job.paperWidthMm, job.paperHeightMm)) {
        check.Refuse(*why);
        found.paper = true;
    }
    if (const std::optional<CString> why = CopiesRefusal(job.copies)) {
        check.Refuse(*why);
        found.copies = true;
    }
    {
        objects::PrintOutput output(check, objects::CheckingPrinterCommands());
        m_pass.CheckPass(job.route);
    }
    return found;
}

JobOutcome DirectPrintJob::Run(const DirectJob &job) {
    const bool serial = job.route == kRouteSerial;
    const RouteCalls &calls = serial ? kSerialCalls : kUsbCalls;

    // What the printer would refuse (the paper, the copies, any object of the label) is found
    // before the port opens. With STOPERROR on such a job sends nothing: of a label cut short
    // a printer may keep the commands it got and print them on the next one. With it off the
    // user asked for the rest: the job goes on without what is refused, each part left out
    // whole. A print command the printer refuses prints nothing at all, so copies it cannot
    // take refuse the job whatever the setting.
    const Refusals refused = Check(job);
    const bool leavingOut = !refused.reasons.empty();
    if (leavingOut && (job.stopOnError || refused.copies)) {
        m_progress.Report(kJobRefusedReport);
        return JobOutcome::Refused;
    }
    if (leavingOut)
        m_progress.Report(kGoingOnWithoutReport);

    const int opened = serial ? RB_SerialOpenOption(job.line.port, job.line.baud, job.line.parity,
                                                    job.line.dataBits, job.line.stopBits)
                              : RB_USB_Open();
    if (opened != 0) {
        m_progress.Report(calls.openFailed[0]);
        m_progress.Report(calls.openFailed[1]);
        return JobOutcome::OpenFailed;
    }

    // Every result of the job, ours and the objects', is checked against this one job: a
    // refusal or a transport failure is reported, counted and, as the job's rules say, ends it.
    objects::PrintJobReport report;
    // Lines from before the first record (what is left out, form, direction, paper) stay in
    // the window when each record clears it, so a job that fails shows why.
    CString beforeRecords;
    for (const CString &reason : refused.reasons)
        beforeRecords += reason;
    if (leavingOut)
        beforeRecords += kGoingOnWithoutReport;
    bool inRecords = false;
    // The refusals a record's pass meets again are told above already; each is told once.
    std::vector<CString> toldAbove;
    report.report = [&](const CString &line) {
        if (inRecords) {
            const auto told = std::find(toldAbove.begin(), toldAbove.end(), line);
            if (told != toldAbove.end()) {
                toldAbove.erase(told);
                return;
            }
        }
        m_progress.Report(line);
        if (!inRecords)
            beforeRecords += line;
    };
    report.stopOnError = job.stopOnError;
    // Reports name a command by its letters, as the objects' reports do.
    auto send = [&report](const char *command, int result) { report.Check(result, command); };
    auto go = [&report] { return !report.stopped; };

    const bool storingForm = job.formDownload && job.formNo >= 0 && job.formNo <= 4;
    if (storingForm) {
        const int form = job.formNo + 1;
        send("FK", calls.deleteForm(form));
        if (go()) {
            const std::string name = DownloadFormName(form).ToUtf8();
            send("FS", calls.storeForm(form, name.data(), static_cast<int>(name.size())));
        }
    }
    // A direction or paper size the printer refuses all the same is left undone and the job
    // goes on.
    if (go()) {
        const char direction = job.rotation == 0 ? 'B' : 'T';
        report.CheckSetting(calls.direction(direction), "Z");
    }
    if (go() && !refused.paper)
        report.CheckSetting(calls.paper(job.paperWidthMm, job.paperHeightMm), "Q");

    bool cancelled = false;
    int sent = 0; // records whose print command went out
    const int last = job.records.last;
    for (int record = job.records.first; go() && record <= last; ++record) {
        m_progress.BeginRecord();
        inRecords = true;
        toldAbove = refused.reasons;
        if (!beforeRecords.IsEmpty())
            m_progress.Report(beforeRecords);
        m_progress.Report(FormatString(L"전체인쇄 :  (%d / %d) - %2.0f%%\r\n", record, last,
                                       static_cast<double>(record) / last * 100.0));
        m_progress.Report(
            FormatString(L"복사매수 :  (%d / %d) - %2.0f%%\r\n", job.copies, job.copies, 100.0));
        m_progress.Report(FormatString(L"문서이름 :  %s\r\n", job.title.c_str()));
        m_progress.Report(FormatString(L"인쇄장치 :  %s\r\n", calls.deviceName));

        {
            objects::PrintOutput output(report);
            m_pass.PrintPass(job.route);
        }
        if (!go())
            break;
        // A Cancel pressed while the label went out (a stalled line can hold it for seconds)
        // is asked about before the print command: once that has gone the labels print, and
        // there is nothing left to cancel.
        if (!m_progress.KeepGoing() && m_progress.ConfirmCancel()) {
            cancelled = true;
            break;
        }
        send("P", calls.print(job.copies));
        if (!go())
            break;
        ++sent;

        if (record < last && !m_progress.KeepGoing() && m_progress.ConfirmCancel()) {
            cancelled = true;
            break;
        }
    }

    // Form end is tried after a refusal too, so the printer is not left storing a form; a
    // line that has failed gets nothing more. The port is closed in every case, and on the
    // serial route closing waits for the last bytes to leave.
    if (storingForm && !report.lineFailed)
        send("FE", calls.endForm());
    const int closed = calls.close();
    if (!report.lineFailed)
        send("Close", closed);

    // A refusal ends the job only as STOPERROR says (stopped); with it off, what was refused
    // is left out and the rest went.
    return EndJob(m_progress, report.stopped, cancelled, sent, last - job.records.first + 1,
                  leavingOut || report.errors > 0);
}

JobOutcome EndJob(PrintProgress &progress, bool failed, bool cancelled, int sent, int records, bool leftOut) {
    if (failed) {
        progress.Report(L"인쇄를 마치지 못했습니다.\r\n");
        return JobOutcome::Failed;
    }
    if (cancelled && sent < records) {
        // The records sent before the Cancel print all the same: the report says so.
        if (sent > 0)
            progress.Report(FormatString(kRecordsSentThenCancelled, sent, records));
        else
            progress.Report(kJobCancelledReport);
        return JobOutcome::Cancelled;
    }
    if (leftOut) {
        progress.Report(kSentWithoutReport);
        return JobOutcome::PrintedInPart;
    }
    // A Cancel that came once the last record had gone stopped nothing.
    if (sent > 0 && (cancelled || !progress.KeepGoing()))
        progress.Report(kLabelsSentReport);
    return JobOutcome::Printed;
}

} // namespace app
