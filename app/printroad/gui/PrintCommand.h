// The view's print command (57607): the print dialog, then one job on the route it names,
// with the progress window, and the closing report.
#pragma once

#include "app/printroad/PrintRoad.h"
#include "platform/MfcString.h"

class CTabrinoEditor;
class wxWindow;

namespace app {

struct PrintCommandContext {
    wxWindow *mainWindow = nullptr; // disabled while the job runs
    wxWindow *view = nullptr;       // parent of the progress window; its DC serves the direct pass
    CTabrinoEditor *editor = nullptr;
    CString title;                          // the document's title (the main window's text without one)
    int *printMode = nullptr;               // the view's m_printMode: the route of the running job
    _stPrintStatus **printStatus = nullptr; // the view's m_pPrintStatus: the running job's record
};

// Runs the whole command: dialog, job and closing report.
void RunPrintCommand(const PrintCommandContext &context);

} // namespace app
