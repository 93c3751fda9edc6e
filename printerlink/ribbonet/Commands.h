// The printer's command language as a table: for each command its argument checks, the
// builder of the bytes it sends (shared by the serial and the USB form) and the texts it
// logs.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "printerlink/ribbonet/Log.h"

class CTavrekDevice;

namespace ribbonet {

enum class Cmd {
    A,
    AOption,
    B,
    BOption,
    C,
    D,
    Direct,
    DirectResp,
    FE,
    FI,
    FK,
    FP,
    FR,
    FS,
    GG,
    GI,
    GK,
    GP,
    GPConvert,
    GPFile,
    GS,
    GSFile,
    JD,
    JE,
    K,
    LB,
    LD,
    LT,
    P,
    Q,
    Reset,
    S,
    PortSetup,
    TD,
    TDOption,
    TS,
    TT,
    TTOption,
    VDefine,
    X,
    Z,
    Count
};

// The caller's bytes, given by pointer and length.
struct Bytes {
    const char *p = nullptr;
    int len = 0;
};

// Each command's arguments, in the order of its exports' parameter lists.
struct NoArgs {};
struct TextArgs {
    int x, y, rotation, font, hMag, vMag;
    char image;
    Bytes data;
    Bytes extra; // the optional tail
};
struct BarArgs {
    int x, y, rotation, type, narrow, wide, height;
    char humanReadable;
    Bytes data;
    Bytes extra; // the optional tail
};
struct NumberArgs {
    int value;
};
struct NumberTextArgs {
    int value;
    Bytes data;
};
struct DataArgs {
    Bytes data;
};
struct DataReplyArgs {
    Bytes data;
    unsigned char *reply = nullptr; // serial reply byte
    char *usbReply = nullptr;       // USB reply text
};
struct GraphicPosArgs {
    int graphic, x, y;
};
struct GraphicArgs {
    int x, y, bytesPerRow, rows;
    Bytes data;
};
struct GraphicFileArgs {
    int x, y;
    Bytes file;
};
struct StoreArgs {
    int graphic, size;
    Bytes name;
    Bytes bytes; // the stored graphic's bytes
};
struct StoreFileArgs {
    int graphic;
    Bytes name;
    Bytes file;
};
struct BoxArgs {
    int xs, ys, xe, ye, thickness;
};
struct LineArgs {
    int xs, ys, xe, ye;
};
struct PaperArgs {
    int widthMm, heightMm;
};
struct PortArgs {
    int baudRate;
    char parity;
    int dataBits, stopBits;
};
struct DateArgs {
    int mode;
    const short *field[3];
    char delimiter;
};
struct ClockArgs {
    int month, day, year, hour, minutes, seconds;
};
struct TimeArgs {
    char hours, minutes, seconds, plus, delimiter;
};
struct VariableArgs {
    int variable, printChars;
};
struct DirectionArgs {
    char direction;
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

// The log texts are whole lines after the table is resolved; in the table a text may be
// left empty (the usual text), give only its tail (put after "1."/"2." and the name), or
// be "-" (no such line).
struct CommandSpec {
    std::string name;    // the name in the serial log lines
    std::string usbName; // the name in the USB log lines
    std::string start;   // start line
    std::string usbStart;
    std::string checkLine; // failed argument check
    std::string usbCheckLine;
    bool checkLineShowsChar = false; // the check line shows the first character argument
    bool dsrFirst = false;           // DSR check before the argument checks
    std::string dsrLine;
    std::string writeLine;  // failed (first) write
    std::string secondLine; // failed second write
    std::string endLine;
    std::string usbEndLine;
    std::string usbWriteLine;
    std::string usbNotOpen;
    std::string fileLine; // failed BMP read
    std::string usbFileLine;
    std::string dataLine; // caller data refused
    std::string usbDataLine;
    bool usbSkipsOpenTest = false;
    bool rawWriter = false; // written without the per-byte DSR check, not stored
    Send send = Send::Line;
    bool needsReply = false;
};

const CommandSpec &Spec(Cmd cmd);

// One command with typed arguments: its start-line arguments, its checks in order, the
// caller-data check and its builder. The compiler ties each export to its command's type.
template <class T> struct Command {
    Cmd id;
    std::vector<FmtArg> (*startArgs)(const T &);
    std::vector<std::pair<int, bool (*)(const T &)>> checks;
    // Fills wire; a non-zero result is a file code that stops the command.
    int (*build)(const T &, Wire &, CTavrekDevice &);
    // -12 when the caller's bytes or buffers cannot be used; none means always usable.
    int (*callerData)(const T &) = nullptr;
    // The character the check line shows, for the lines that show one.
    char (*shownChar)(const T &) = nullptr;
};

// A command's arguments as the routes see them, bound for the length of one call.
struct Bound {
    std::function<std::vector<FmtArg>()> startArgs;
    int failedCheck = 0; // the first failing check's code
    char shownChar = 0;
    int callerData = 0;
    std::function<int(Wire &, CTavrekDevice &)> build;
    unsigned char *reply = nullptr;
    char *usbReply = nullptr;
};

template <class T> Bound Bind(const Command<T> &c, const T &a) {
    Bound b;
    b.startArgs = [&c, &a] { return c.startArgs(a); };
    for (const auto &[code, pass] : c.checks) {
        if (!pass(a)) {
            b.failedCheck = code;
            break;
        }
    }
    if (c.shownChar)
        b.shownChar = c.shownChar(a);
    if (c.callerData)
        b.callerData = c.callerData(a);
    b.build = [&c, &a](Wire &w, CTavrekDevice &d) { return c.build(a, w, d); };
    if constexpr (std::is_same_v<T, DataReplyArgs>) {
        b.reply = a.reply;
        b.usbReply = a.usbReply;
    }
    return b;
}

namespace cmd {
extern const Command<TextArgs> A, AOption;
extern const Command<BarArgs> B, BOption;
extern const Command<NumberTextArgs> C, FS;
extern const Command<NumberArgs> D, FI, FK, FP, FR, GI, GK, K, P, S;
extern const Command<DataArgs> Direct;
extern const Command<DataReplyArgs> DirectResp;
extern const Command<NoArgs> FE, JD, JE, Reset, TD, TT;
extern const Command<GraphicPosArgs> GG;
extern const Command<GraphicArgs> GP;
extern const Command<GraphicFileArgs> GPConvert, GPFile;
extern const Command<StoreArgs> GS;
extern const Command<StoreFileArgs> GSFile;
extern const Command<BoxArgs> LB, LT, X;
extern const Command<LineArgs> LD;
extern const Command<PaperArgs> Q;
extern const Command<PortArgs> PortSetup;
extern const Command<DateArgs> TDOption;
extern const Command<ClockArgs> TS;
extern const Command<TimeArgs> TTOption;
extern const Command<VariableArgs> VDefine;
extern const Command<DirectionArgs> Z;
} // namespace cmd

// Builds a command's bytes without sending or logging (the benchmark and the tests).
template <class T> int BuildCommand(const Command<T> &c, const T &args, Wire &wire, CTavrekDevice &device) {
    wire = Wire{};
    return c.build(args, wire, device);
}

// The line with "USB_" put after its "1." or "2.".
std::string UsbLine(const char *serialLine);

} // namespace ribbonet
