// The system's printers as CUPS knows them, for the print dialog's printer list.
#pragma once

#include <string>
#include <vector>

#include "platform/MfcString.h"

namespace app {

struct SystemPrinters {
    std::vector<CString> names;
    int defaultIndex = -1; // -1 when CUPS names no default
};

// Empty when no CUPS server answers.
SystemPrinters ListSystemPrinters();

// A paper size a printer takes, in hundredths of a millimetre.
struct PrinterMedia {
    std::string name; // the printer's own name for it ("iso_a5_148x210mm")
    int width = 0;
    int length = 0;
};

struct PrinterMediaList {
    std::vector<PrinterMedia> media;
    int defaultIndex = -1; // the printer's own default, -1 when it names none
};

// The printer's paper sizes, each size once; empty when CUPS does not know the printer or
// does not answer.
PrinterMediaList ListPrinterMedia(const CString &printer);

} // namespace app
