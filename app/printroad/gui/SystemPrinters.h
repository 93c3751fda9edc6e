// The system's printers as CUPS knows them, for the print dialog's printer list. Every
// question to CUPS is answered within a bound: a print service that takes the connection
// and never answers costs that bound, not the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/MfcString.h"

namespace app {

// How long the print service may take to answer one question, the connection included.
inline constexpr int kPrintServiceSeconds = 5;

// What came of asking the print service.
enum class PrintService {
    Answered,
    Unreachable, // no print service takes the connection
    Silent,      // it took the connection and did not answer within the bound
};

struct SystemPrinters {
    std::vector<CString> names;
    int defaultIndex = -1; // -1 when CUPS names no default
    PrintService service = PrintService::Answered;
};

// Empty when no CUPS server answers (service says why).
SystemPrinters ListSystemPrinters();

// Why a job for that printer cannot print, as report lines, given the printers the system
// has now; nothing when it is among them. An empty name is the job of a print dialog that
// listed no printer.
std::optional<CString> MissingPrinterReason(const CString &printer, const SystemPrinters &printers);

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
