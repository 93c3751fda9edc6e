// The system-printer route: one print document per record through wxWidgets printing to a
// CUPS queue, without a second system dialog. The copies are made by the printer from its
// settings; each record prints once.
#pragma once

#include <functional>

#include "app/printroad/PrintRoad.h"
#include "platform/MfcString.h"

class wxDC;
class wxWindow;

namespace app {

// "등록정보": the printer's own page setup dialog (paper, orientation), kept for its jobs.
void ShowPrinterPageSetup(wxWindow *parent, const CString &printer);

struct DriverJob {
    CString printer;
    int copies = 1;
    RecordRange records;
    CString title;
    bool stopOnError = true;
    bool labelHoldsCounter = false; // the report says the counter does not count here
};

class DriverPrintJob {
public:
    // Draws one label page into the printer's context.
    using DrawPage = std::function<void(wxDC &dc)>;

    DriverPrintJob(PrintProgress &progress, DrawPage draw, wxWindow *parent)
        : m_progress(progress), m_draw(std::move(draw)), m_parent(parent) {}
    JobOutcome Run(const DriverJob &job);

private:
    PrintProgress &m_progress;
    DrawPage m_draw;
    wxWindow *m_parent;
};

} // namespace app
