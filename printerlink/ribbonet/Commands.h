// The printer's command language as a table: for each command its argument checks, the
// builder of the bytes it sends (shared by the serial and the USB form) and the texts it
// logs.
#pragma once

#include <string>
#include <vector>

#include "printerlink/ribbonet/Log.h"

class CTavrekDevice;

namespace ribbonet {

enum class Cmd {
    A, AOption, B, BOption, C, D, Direct, DirectResp, FE, FI, FK, FP, FR, FS, GG, GI, GK,
    GP, GPConvert, GPFile, GS, GSFile, JD, JE, K, LB, LD, LT, P, Q, Reset, S, PortSetup,
    TD, TDOption, TS, TT, TTOption, VDefine, X, Z, Count
};

// An export's arguments, in the order of its parameter list.
struct Args {
    int n[8] = {};           // numbers
    char c[5] = {};          // characters
    const char *data = nullptr;
    int dataLen = 0;
    const char *extra = nullptr; // the extra tail; the stored graphic's bytes
    int extraLen = 0;
    const char *file = nullptr;
    int fileLen = 0;
    const short *field[3] = {};
    unsigned char *reply = nullptr; // serial reply byte
    char *usbReply = nullptr;       // USB reply text
};

// What goes on the wire: the first write and, for two-write commands, the second.
struct Wire {
    std::string first;
    std::string second;
    bool twoWrites = false;
};

enum class Send {
    Line,          // one line with its CR LF
    HeaderAndData, // a header, then raw data as a second write
    DataThenCrlf,  // the caller's bytes, then CR LF (one write on USB)
};

struct CheckRule {
    int code;
    bool (*pass)(const Args &);
};

// The log texts are whole lines after the table is resolved; in the table a text may be
// left empty (the usual text), give only its tail (put after "1."/"2." and the name), or
// be "-" (no such line).
struct CommandSpec {
    std::string name;           // the name in the serial log lines
    std::string usbName;        // the name in the USB log lines
    std::string start;          // start line
    std::string usbStart;
    std::vector<FmtArg> (*startArgs)(const Args &) = nullptr;
    std::vector<CheckRule> checks;
    std::string checkLine;      // failed argument check
    std::string usbCheckLine;
    bool checkLineShowsChar = false; // the check line shows the first character argument
    bool dsrFirst = false;      // DSR check before the argument checks
    std::string dsrLine;
    std::string writeLine;      // failed (first) write
    std::string secondLine;     // failed second write
    std::string endLine;
    std::string usbEndLine;
    std::string usbWriteLine;
    std::string usbNotOpen;
    std::string fileLine;       // failed BMP read
    std::string usbFileLine;
    std::string dataLine;       // caller data refused
    std::string usbDataLine;
    bool usbSkipsOpenTest = false;
    bool rawWriter = false;     // written without the per-byte DSR check, not stored
    Send send = Send::Line;
    bool needsReply = false;
    // Fills wire; a non-zero result is a file code that stops the command.
    int (*build)(const Args &, Wire &, CTavrekDevice &) = nullptr;
};

const CommandSpec &Spec(Cmd cmd);

// Builds cmd's bytes for args without sending or logging (the benchmark and the tests).
int BuildCommand(Cmd cmd, const Args &args, Wire &wire, CTavrekDevice &device);

// The line with "USB_" put after its "1." or "2.".
std::string UsbLine(const char *serialLine);

} // namespace ribbonet
