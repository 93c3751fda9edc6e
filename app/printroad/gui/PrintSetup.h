// The system printer the program prints to and each printer's page setup, for the life of the
// program. "인쇄 설정(&R)..." chooses them; the print dialog starts from the chosen printer and
// keeps the one it printed to; every system-printer job prints with its printer's page setup
// (paper, orientation).
#pragma once

#include "app/printroad/gui/SystemPrinters.h"
#include "platform/MfcString.h"

class wxPrintData;
class wxWindow;

namespace app {

// Empty until a printer was chosen: the system's default is offered then.
CString CurrentSystemPrinter();
void SetCurrentSystemPrinter(const CString &printer);

// Where a list of the system's printers starts: the current printer when the list holds it,
// else the system's default, else the first; -1 for an empty list.
int OfferedPrinter(const SystemPrinters &printers);

// The page setup jobs to that printer print with (the printer's own default paper at first).
wxPrintData &PrinterPageSetup(const CString &printer);

// The print setup dialog: printer, paper size and orientation. IDOK when the choice was
// taken, IDCANCEL otherwise (nothing changes then).
int RunPrintSetup(wxWindow *parent);

} // namespace app
