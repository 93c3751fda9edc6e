// The system's printers as CUPS knows them, for the print dialog's printer list.
#pragma once

#include <vector>

#include "platform/MfcString.h"

namespace app {

struct SystemPrinters {
    std::vector<CString> names;
    int defaultIndex = -1; // -1 when CUPS names no default
};

// Empty when no CUPS server answers.
SystemPrinters ListSystemPrinters();

} // namespace app
