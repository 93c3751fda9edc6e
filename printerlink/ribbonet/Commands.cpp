/*
 * Defines one Command object for each printer command. Each object pairs the command's enum value
 * with four things: a function that lists its arguments for the log, a list of error codes each
 * tied to a predicate on the arguments, a builder that fills a Wire, and, for some commands, a
 * validator that returns -12 for bad caller buffers. The builders produce either one CRLF-ended
 * line in first, or a header in first plus a payload in second with twoWrites set. The
 * graphic-file builders also read BMP files through BmpReader and store the graphic size in the
 * device. A second table holds each command's log texts. Spec builds it once on first use, filling
 * empty texts with defaults, adding the "2."+name prefixes and deriving the USB variants.
 */
#include "printerlink/ribbonet/Commands.h"

#include <array>

#include "platform/SerialPort.h"
#include "printerlink/ribbonet/BmpReader.h"
#include "printerlink/ribbonet/Ribbonet.h"
#include "printerlink/ribbonet/TavrekDevice.h"

namespace ribbonet {
namespace {

// Ends every single-line command and forms the second write of the pass-through commands.
const std::string kCrlf = "\r\n";

// Both bounds are inclusive.
bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}
// The printer's unsigned fields: a negative number counts as a large one.
bool AtMost(int v, unsigned hi) {
    // The cast makes one check cover both ends. For example, -1 becomes 4294967295 with a 32-bit
    // unsigned, so AtMost(-1, 9) fails.
    return static_cast<unsigned>(v) <= hi;
}
bool OneOf(char c, char a, char b) {
    return c == a || c == b;
}
// A zero byte means the field is left out of the command.
bool LetterOrNone(char c, char letter) {
    return c == letter || c == 0;
}
bool Printable(char c) {
    // The signed cast makes bytes from 0x80 up negative, so only 0x20 through 0x7F pass; control
    // characters fail.
    return static_cast<signed char>(c) >= 0x20;
}

std::string_view View(Bytes b) {
    // A null pointer or a length of zero or less gives an empty view. A positive length is trusted
    // to lie inside the caller's buffer.
    return b.p && b.len > 0 ? std::string_view(b.p, static_cast<size_t>(b.len)) : std::string_view();
}
std::string Quoted(std::string_view d) {
    // The text goes between double quotes exactly as given.
    return "\"" + std::string(d) + "\"";
}
std::string FileName(Bytes f) {
    // The name is cut at the first zero byte and kept to at most 255 bytes, so the log shows the
    // name the reader will open.
    return BmpFileName(f.p, f.len);
}

// Bytes by length from the caller: refused when the length is negative or the pointer is
// missing for a positive length.
bool Bad(Bytes b) {
    // A null pointer with length 0 passes, because nothing will be read from it.
    return b.len < 0 || (!b.p && b.len > 0);
}
template <class T> int DataAndExtra(const T &a) {
    // Both buffers are tested, and either one failing gives -12.
    return Bad(a.data) || Bad(a.extra) ? -12 : 0;
}
template <class T> int DataOnly(const T &a) {
    return Bad(a.data) ? -12 : 0;
}

int Line(Wire &w, std::string text) {
    // Fills only the first write and appends CRLF. second and twoWrites are left as they are, and
    // the result is always 0.
    w.first = std::move(text) + kCrlf;
    return 0;
}

// ---- text and bar code ---------------------------------------------------------------

std::vector<FmtArg> TextStart(const TextArgs &a) {
    // The order matches the placeholders of A's start text: seven numbers and a character, then
    // the logged text and the caller's length.
    return {I(a.x),       I(a.y),    I(a.rotation), I(a.font),
            I(a.hMag),    I(a.vMag), Ch(a.image),   S(LogText(View(a.data))),
            I(a.data.len)};
}
std::string TextHeader(const TextArgs &a) {
    // For example, x 10, y 20, rotation 0, font 2, magnifications 1 and 1 and image 'N' give
    // "A10,20,0,2,1,1,N,". The data follows the final comma.
    return Format("A%d,%d,%d,%d,%d,%d,%c,",
                  {I(a.x), I(a.y), I(a.rotation), I(a.font), I(a.hMag), I(a.vMag), Ch(a.image)});
}
template <class T> std::string OptionalTail(const T &a) {
    // Data is quoted only when present, and extra is appended raw after it. With both empty, the
    // line ends at the header's comma.
    std::string tail;
    if (a.data.len > 0)
        tail += Quoted(View(a.data));
    if (a.extra.len > 0)
        tail += View(a.extra);
    return tail;
}
// Error codes 104 to 108, each tied to one field. The position and the data are not range-checked
// here.
const std::vector<std::pair<int, bool (*)(const TextArgs &)>> kTextChecks = {
    {104, [](const TextArgs &a) { return InRange(a.rotation, 0, 3); }},
    {105, [](const TextArgs &a) { return InRange(a.font, 1, 4); }},
    {106, [](const TextArgs &a) { return InRange(a.hMag, 1, 3); }},
    {107, [](const TextArgs &a) { return InRange(a.vMag, 1, 3); }},
    {108, [](const TextArgs &a) { return OneOf(a.image, 'N', 'R'); }},
};

// Ten values in the order of B's start text, with the bar code type as the fourth.
std::vector<FmtArg> BarStart(const BarArgs &a) {
    return {I(a.x),
            I(a.y),
            I(a.rotation),
            I(a.type),
            I(a.narrow),
            I(a.wide),
            I(a.height),
            Ch(a.humanReadable),
            S(LogText(View(a.data))),
            I(a.data.len)};
}
std::string BarHeader(const BarArgs &a) {
    // For example, "B10,20,0,1,2,6,50,B," for type 1, narrow 2, wide 6, height 50 and
    // human-readable 'B'.
    return Format("B%d,%d,%d,%d,%d,%d,%d,%c,", {I(a.x), I(a.y), I(a.rotation), I(a.type), I(a.narrow),
                                                I(a.wide), I(a.height), Ch(a.humanReadable)});
}
// Error codes 109 to 113. Height and position are not range-checked.
const std::vector<std::pair<int, bool (*)(const BarArgs &)>> kBarChecks = {
    {109, [](const BarArgs &a) { return InRange(a.rotation, 0, 3); }},
    {110, [](const BarArgs &a) { return InRange(a.type, 0, 8); }},
    {111, [](const BarArgs &a) { return InRange(a.narrow, 1, 10); }},
    {112, [](const BarArgs &a) { return InRange(a.wide, 2, 30); }},
    {113, [](const BarArgs &a) { return OneOf(a.humanReadable, 'N', 'B'); }},
};

// ---- one number ----------------------------------------------------------------------

std::vector<FmtArg> NumberStart(const NumberArgs &a) {
    return {I(a.value)};
}
// The format text is a template argument, so each command gets its own builder function that takes
// no captures.
template <const char *Fmt> int BuildNumber(const NumberArgs &a, Wire &w, CTavrekDevice &) {
    return Line(w, Format(Fmt, {I(a.value)}));
}
// Only K pads to two digits, so a value of 5 gives "K05" while S with 1 gives "S1".
constexpr char kD[] = "D%d", kFI[] = "FI%d", kFK[] = "FK%d", kFP[] = "FP%d", kFR[] = "FR%d", kGI[] = "GI%d",
               kGK[] = "GK%d", kK[] = "K%02d", kP[] = "P%d", kS[] = "S%d";
using NumberChecks = std::vector<std::pair<int, bool (*)(const NumberArgs &)>>;
// Allows forms 1 through 5 under the error code given.
NumberChecks FormCheck(int code) {
    return {{code, [](const NumberArgs &a) { return InRange(a.value, 1, 5); }}};
}
// Allows graphic slots 0 through 9; a negative value fails through AtMost.
NumberChecks GraphicCheck(int code) {
    return {{code, [](const NumberArgs &a) { return AtMost(a.value, 9); }}};
}

// Three values: the number, the logged text and the caller's length.
std::vector<FmtArg> NumberTextStart(const NumberTextArgs &a) {
    return {I(a.value), S(LogText(View(a.data))), I(a.data.len)};
}

// ---- no arguments --------------------------------------------------------------------

std::vector<FmtArg> NoStart(const NoArgs &) {
    // Nothing to log; the start texts of these commands have no placeholders.
    return {};
}
// For example, kFE gives "FE\r\n".
template <const char *Text> int BuildText(const NoArgs &, Wire &w, CTavrekDevice &) {
    return Line(w, Text);
}
constexpr char kFE[] = "FE", kJD[] = "JD", kJE[] = "JE", kReset[] = "^@", kTD[] = "TD", kTT[] = "TT";

// ---- pass-through lines --------------------------------------------------------------

template <class T> std::vector<FmtArg> DataStart(const T &) {
    // No values are logged, because the caller's bytes may be binary or long.
    return {};
}
// The caller's bytes are sent unchanged as the first write, and CRLF alone as the second.
template <class T> int BuildDirect(const T &a, Wire &w, CTavrekDevice &) {
    w.first = std::string(View(a.data));
    w.second = kCrlf;
    w.twoWrites = true;
    return 0;
}

// ---- graphics ------------------------------------------------------------------------

int GraphicWire(const GraphicFileArgs &a, Wire &w, CTavrekDevice &dev, int code, Graphic &g) {
    // A reader failure code is returned before the device or the wire is touched, so the device
    // keeps the size of the last good graphic.
    if (code)
        return code;
    // The device keeps the size of the graphic just read.
    dev.m_graphicBytesPerRow = g.bytesPerRow;
    dev.m_graphicRows = g.rows;
    // For example, "GP10,20,4,32," for 4 bytes per row and 32 rows. It has no CRLF, so the rows
    // follow the final comma directly.
    w.first = Format("GP%d,%d,%d,%d,", {I(a.x), I(a.y), I(g.bytesPerRow), I(g.rows)});
    // The payload is the rows as the reader built them, including the zero byte it appends.
    w.second = std::move(g.data);
    w.twoWrites = true;
    return 0;
}
std::vector<FmtArg> GraphicFileStart(const GraphicFileArgs &a) {
    // Logs the name as it will be opened, next to the caller's length.
    return {I(a.x), I(a.y), S(FileName(a.file)), I(a.file.len)};
}

// For example, "LB" with 0, 0, 100, 50 and 2 gives "LB0,0,100,50,2".
std::string BoxLine(const char *letters, const BoxArgs &a) {
    return letters + Format("%d,%d,%d,%d,%d", {I(a.xs), I(a.ys), I(a.xe), I(a.ye), I(a.thickness)});
}
std::vector<FmtArg> BoxStart(const BoxArgs &a) {
    return {I(a.xs), I(a.ys), I(a.xe), I(a.ye), I(a.thickness)};
}

int BaudCode(int baud) {
    // The first two digits of the rate: 115200 is 11, 19200 is 19, 9600 is 96.
    std::string digits = std::to_string(baud);
    // The rate is not checked here; PortSetup's check under code 100 is what screens it.
    return std::stoi(digits.substr(0, 2));
}

} // namespace

namespace cmd {

// The data is always quoted, so empty data gives a pair of empty quotes.
const Command<TextArgs> A{
    Cmd::A, TextStart, kTextChecks,
    [](const TextArgs &a, Wire &w, CTavrekDevice &) { return Line(w, TextHeader(a) + Quoted(View(a.data))); },
    DataAndExtra<TextArgs>};
// Unlike A, both data and extra may be left out.
const Command<TextArgs> AOption{
    Cmd::AOption, TextStart, kTextChecks,
    [](const TextArgs &a, Wire &w, CTavrekDevice &) { return Line(w, TextHeader(a) + OptionalTail(a)); },
    DataAndExtra<TextArgs>};
// The data is always quoted, as for A.
const Command<BarArgs> B{
    Cmd::B, BarStart, kBarChecks,
    [](const BarArgs &a, Wire &w, CTavrekDevice &) { return Line(w, BarHeader(a) + Quoted(View(a.data))); },
    DataAndExtra<BarArgs>};
const Command<BarArgs> BOption{
    Cmd::BOption, BarStart, kBarChecks,
    [](const BarArgs &a, Wire &w, CTavrekDevice &) { return Line(w, BarHeader(a) + OptionalTail(a)); },
    DataAndExtra<BarArgs>};
// Counter 3 with "ABC" gives C03,"ABC", and with no data just "C03". A negative data length fails
// code 156 through AtMost.
const Command<NumberTextArgs> C{Cmd::C,
                                NumberTextStart,
                                {{114, [](const NumberTextArgs &a) { return AtMost(a.value, 30); }},
                                 {156, [](const NumberTextArgs &a) { return AtMost(a.data.len, 10); }}},
                                [](const NumberTextArgs &a, Wire &w, CTavrekDevice &) {
                                    return Line(
                                        w, Format("C%02d", {I(a.value)}) +
                                               (a.data.len > 0 ? "," + Quoted(View(a.data)) : std::string()));
                                },
                                DataOnly<NumberTextArgs>};
// The quoted data follows the form number with no comma between them, for example FS2"NAME".
const Command<NumberTextArgs> FS{Cmd::FS,
                                 NumberTextStart,
                                 {{120, [](const NumberTextArgs &a) { return InRange(a.value, 1, 5); }}},
                                 [](const NumberTextArgs &a, Wire &w, CTavrekDevice &) {
                                     return Line(w, Format("FS%d", {I(a.value)}) + Quoted(View(a.data)));
                                 },
                                 DataOnly<NumberTextArgs>};
// Allows densities 0 through 9.
const Command<NumberArgs> D{
    Cmd::D, NumberStart, {{117, [](const NumberArgs &a) { return AtMost(a.value, 9); }}}, BuildNumber<kD>};
// FI, FK, FP and FR share the 1 to 5 form range, each under the code it is given.
const Command<NumberArgs> FI{Cmd::FI, NumberStart, FormCheck(118), BuildNumber<kFI>};
const Command<NumberArgs> FK{Cmd::FK, NumberStart, FormCheck(119), BuildNumber<kFK>};
const Command<NumberArgs> FP{Cmd::FP, NumberStart, FormCheck(121), BuildNumber<kFP>};
const Command<NumberArgs> FR{Cmd::FR, NumberStart, FormCheck(121), BuildNumber<kFR>};
// GI and GK take graphic slots 0 through 9.
const Command<NumberArgs> GI{Cmd::GI, NumberStart, GraphicCheck(123), BuildNumber<kGI>};
const Command<NumberArgs> GK{Cmd::GK, NumberStart, GraphicCheck(124), BuildNumber<kGK>};
// Allows 1 through 50, printed with two digits by kK.
const Command<NumberArgs> K{Cmd::K,
                            NumberStart,
                            {{137, [](const NumberArgs &a) { return InRange(a.value, 1, 50); }}},
                            BuildNumber<kK>};
// The upper bound and the error code are the published values from Ribbonet.h.
const Command<NumberArgs> P{
    Cmd::P,
    NumberStart,
    {{RB_ERR_COPIES, [](const NumberArgs &a) { return InRange(a.value, 1, RB_P_MAX_COPIES); }}},
    BuildNumber<kP>};
// Allows speeds 0 through 2.
const Command<NumberArgs> S{
    Cmd::S, NumberStart, {{127, [](const NumberArgs &a) { return AtMost(a.value, 2); }}}, BuildNumber<kS>};
// No checks at all; only the caller's buffer is validated.
const Command<DataArgs> Direct{
    Cmd::Direct, DataStart<DataArgs>, {}, BuildDirect<DataArgs>, DataOnly<DataArgs>};
// Besides the data, at least one reply target, serial or USB, must be given, or the result is -12.
const Command<DataReplyArgs> DirectResp{
    Cmd::DirectResp, DataStart<DataReplyArgs>, {}, BuildDirect<DataReplyArgs>, [](const DataReplyArgs &a) {
        return Bad(a.data) || (!a.reply && !a.usbReply) ? -12 : 0;
    }};
// These commands take no arguments, have no checks and no validator; each sends its fixed text
// with CRLF.
const Command<NoArgs> FE{Cmd::FE, NoStart, {}, BuildText<kFE>};
const Command<NoArgs> JD{Cmd::JD, NoStart, {}, BuildText<kJD>};
const Command<NoArgs> JE{Cmd::JE, NoStart, {}, BuildText<kJE>};
const Command<NoArgs> Reset{Cmd::Reset, NoStart, {}, BuildText<kReset>};
const Command<NoArgs> TD{Cmd::TD, NoStart, {}, BuildText<kTD>};
const Command<NoArgs> TT{Cmd::TT, NoStart, {}, BuildText<kTT>};
// Only the slot is checked; the position is sent as given, for example "GG3,10,20".
const Command<GraphicPosArgs> GG{Cmd::GG,
                                 [](const GraphicPosArgs &a) -> std::vector<FmtArg> {
                                     return {I(a.graphic), I(a.x), I(a.y)};
                                 },
                                 {{122, [](const GraphicPosArgs &a) { return AtMost(a.graphic, 9); }}},
                                 [](const GraphicPosArgs &a, Wire &w, CTavrekDevice &) {
                                     return Line(w, Format("GG%d,%d,%d", {I(a.graphic), I(a.x), I(a.y)}));
                                 }};
// The caller's size values and rows are sent as given, with no checks. The builder adds no zero
// byte of its own.
const Command<GraphicArgs> GP{
    Cmd::GP,
    [](const GraphicArgs &a) -> std::vector<FmtArg> {
        return {I(a.x), I(a.y), I(a.bytesPerRow), I(a.rows)};
    },
    {},
    [](const GraphicArgs &a, Wire &w, CTavrekDevice &) {
        w.first = Format("GP%d,%d,%d,%d,", {I(a.x), I(a.y), I(a.bytesPerRow), I(a.rows)});
        w.second = std::string(View(a.data));
        w.twoWrites = true;
        return 0;
    },
    DataOnly<GraphicArgs>};
// Reads an 8-bit BMP and packs it to one bit per pixel.
const Command<GraphicFileArgs> GPConvert{
    Cmd::GPConvert, GraphicFileStart, {}, [](const GraphicFileArgs &a, Wire &w, CTavrekDevice &dev) {
        Graphic g;
        int code = ConvertBitmapToBuffer(FileName(a.file), g);
        return GraphicWire(a, w, dev, code, g);
    }};
// Reads a 1-bit BMP and turns it into printer rows.
const Command<GraphicFileArgs> GPFile{
    Cmd::GPFile, GraphicFileStart, {}, [](const GraphicFileArgs &a, Wire &w, CTavrekDevice &dev) {
        Graphic g;
        int code = FileReadToBuffer(FileName(a.file), g);
        return GraphicWire(a, w, dev, code, g);
    }};
// The size sent is the caller's number, not the length of bytes. Check 135 only refuses a negative
// size.
const Command<StoreArgs> GS{
    Cmd::GS,
    [](const StoreArgs &a) -> std::vector<FmtArg> {
        return {I(a.graphic), I(a.size), ribbonet::S(LogText(View(a.name))), I(a.name.len)};
    },
    {{125, [](const StoreArgs &a) { return AtMost(a.graphic, 9); }},
     {135, [](const StoreArgs &a) { return a.size >= 0; }}},
    [](const StoreArgs &a, Wire &w, CTavrekDevice &) {
        // Unlike GP, this header ends with CRLF before the payload.
        w.first = Format("GS%d,%d,", {I(a.graphic), I(a.size)}) + Quoted(View(a.name)) + kCrlf;
        w.second = std::string(View(a.bytes));
        w.twoWrites = true;
        return 0;
    },
    [](const StoreArgs &a) { return Bad(a.name) || Bad(a.bytes) ? -12 : 0; }};
// The size comes from the bytes actually read, and the slot is checked as for GS.
const Command<StoreFileArgs> GSFile{
    Cmd::GSFile,
    [](const StoreFileArgs &a) -> std::vector<FmtArg> {
        return {I(a.graphic), ribbonet::S(LogText(View(a.name))), I(a.name.len),
                ribbonet::S(FileName(a.file)), I(a.file.len)};
    },
    {{125, [](const StoreFileArgs &a) { return AtMost(a.graphic, 9); }}},
    [](const StoreFileArgs &a, Wire &w, CTavrekDevice &) {
        // A file that fails its checks is announced with size 0 and nothing of it is sent,
        // so the second write reports the failure.
        std::string bytes;
        if (ReadBmpFileWhole(FileName(a.file), bytes) != 0)
            bytes.clear();
        // The size counts the bytes as ReadBmpFileWhole kept them, at most the file's bfSize.
        w.first = Format("GS%d,%d,", {I(a.graphic), I(static_cast<long long>(bytes.size()))}) +
                  Quoted(View(a.name)) + kCrlf;
        w.second = std::move(bytes);
        w.twoWrites = true;
        return 0;
    },
    [](const StoreFileArgs &a) { return Bad(a.name) ? -12 : 0; }};
// LB, LT and X share BoxLine and have no checks; the coordinates and thickness are sent as given.
const Command<BoxArgs> LB{Cmd::LB, BoxStart, {}, [](const BoxArgs &a, Wire &w, CTavrekDevice &) {
                              return Line(w, BoxLine("LB", a));
                          }};
const Command<BoxArgs> LT{Cmd::LT, BoxStart, {}, [](const BoxArgs &a, Wire &w, CTavrekDevice &) {
                              return Line(w, BoxLine("LT", a));
                          }};
const Command<BoxArgs> X{Cmd::X, BoxStart, {}, [](const BoxArgs &a, Wire &w, CTavrekDevice &) {
                             return Line(w, BoxLine("X", a));
                         }};
// The same as the box commands, but with four coordinates and no thickness.
const Command<LineArgs> LD{Cmd::LD,
                           [](const LineArgs &a) -> std::vector<FmtArg> {
                               return {I(a.xs), I(a.ys), I(a.xe), I(a.ye)};
                           },
                           {},
                           [](const LineArgs &a, Wire &w, CTavrekDevice &) {
                               return Line(w, Format("LD%d,%d,%d,%d", {I(a.xs), I(a.ys), I(a.xe), I(a.ye)}));
                           }};
// Width may equal its limit, but height must stay strictly below its own. The 8LL product is
// computed in 64 bits, so a large int cannot overflow before formatting; for example, 50 mm
// becomes 400.
const Command<PaperArgs> Q{
    Cmd::Q,
    [](const PaperArgs &a) -> std::vector<FmtArg> {
        return {I(a.widthMm), I(a.heightMm)};
    },
    {{RB_ERR_PAPER_WIDTH, [](const PaperArgs &a) { return a.widthMm <= RB_Q_MAX_WIDTH_MM; }},
     {RB_ERR_PAPER_HEIGHT, [](const PaperArgs &a) { return a.heightMm < RB_Q_HEIGHT_LIMIT_MM; }}},
    [](const PaperArgs &a, Wire &w, CTavrekDevice &) {
        // Printer dots, 8 per millimetre.
        return Line(w, Format("Q%d,%d", {I(8LL * a.widthMm), I(8LL * a.heightMm)}));
    }};
// For example, 9600 baud, no parity, 8 data bits and 1 stop bit give "^P96,N,8,1".
const Command<PortArgs> PortSetup{
    Cmd::PortSetup,
    [](const PortArgs &a) -> std::vector<FmtArg> {
        return {I(a.baudRate), Ch(a.parity), I(a.dataBits), I(a.stopBits)};
    },
    {{100, [](const PortArgs &a) { return platform::SerialPort::BaudSupported(a.baudRate); }},
     {101, [](const PortArgs &a) { return a.parity == 'E' || a.parity == 'N' || a.parity == 'O'; }},
     {102, [](const PortArgs &a) { return InRange(a.dataBits, 7, 8); }},
     {103, [](const PortArgs &a) { return InRange(a.stopBits, 1, 2); }}},
    [](const PortArgs &a, Wire &w, CTavrekDevice &) {
        return Line(w, Format("^P%d,%c,%d,%d",
                              {I(BaudCode(a.baudRate)), Ch(a.parity), I(a.dataBits), I(a.stopBits)}));
    }};
// Mode 0 sends "TD" alone. In mode 1, three two-byte fields are joined by the delimiter, so "12",
// "31" and "99" with '/' give "TD12/31/99". The validator refuses a missing field only in mode 1.
const Command<DateArgs> TDOption{
    Cmd::TDOption,
    [](const DateArgs &) -> std::vector<FmtArg> { return {}; },
    {{138, [](const DateArgs &a) { return InRange(a.mode, 0, 1); }},
     {158, [](const DateArgs &a) { return Printable(a.delimiter); }}},
    [](const DateArgs &a, Wire &w, CTavrekDevice &) {
        std::string line = "TD";
        if (a.mode == 1) {
            for (int k = 0; k < 3; ++k) {
                if (k)
                    line += a.delimiter;
                // Exactly two bytes come from each field, whatever follows them.
                line.append(reinterpret_cast<const char *>(a.field[k]), 2);
            }
        }
        return Line(w, line);
    },
    [](const DateArgs &a) { return a.mode == 1 && (!a.field[0] || !a.field[1] || !a.field[2]) ? -12 : 0; }};
// Every field is padded to two digits. For example, March 7, year 5 at 9:00:00 gives
// "TS03,07,05,09,00,00".
const Command<ClockArgs> TS{
    Cmd::TS,
    [](const ClockArgs &a) -> std::vector<FmtArg> {
        return {I(a.month), I(a.day), I(a.year), I(a.hour), I(a.minutes), I(a.seconds)};
    },
    {{128, [](const ClockArgs &a) { return InRange(a.month, 1, 12); }},
     {129, [](const ClockArgs &a) { return InRange(a.day, 1, 31); }},
     {130, [](const ClockArgs &a) { return AtMost(a.year, 99); }},
     {131, [](const ClockArgs &a) { return AtMost(a.hour, 23); }},
     {132, [](const ClockArgs &a) { return AtMost(a.minutes, 59); }},
     {133, [](const ClockArgs &a) { return AtMost(a.seconds, 59); }}},
    [](const ClockArgs &a, Wire &w, CTavrekDevice &) {
        return Line(w, Format("TS%02d,%02d,%02d,%02d,%02d,%02d",
                              {I(a.month), I(a.day), I(a.year), I(a.hour), I(a.minutes), I(a.seconds)}));
    }};
const Command<TimeArgs> TTOption{
    Cmd::TTOption,
    [](const TimeArgs &a) -> std::vector<FmtArg> {
        return {I(a.hours), I(a.minutes), I(a.seconds), I(a.plus), I(a.delimiter)};
    },
    {{140, [](const TimeArgs &a) { return LetterOrNone(a.hours, 'h'); }},
     {141, [](const TimeArgs &a) { return LetterOrNone(a.minutes, 'm'); }},
     {142, [](const TimeArgs &a) { return LetterOrNone(a.seconds, 's'); }},
     {143, [](const TimeArgs &a) { return LetterOrNone(a.plus, '+'); }},
     {157, [](const TimeArgs &a) { return Printable(a.delimiter); }}},
    [](const TimeArgs &a, Wire &w, CTavrekDevice &) {
        // For example, 'h', 'm', no seconds, '+' and ':' build "TTh:m:", then "TTh:m", then
        // "TTh:m+". With all fields zero the line is "TT", or "TT+" with the plus.
        std::string line = "TT";
        bool delimited = false;
        for (char letter : {a.hours, a.minutes, a.seconds}) {
            if (!letter)
                continue;
            line += letter;
            line += a.delimiter;
            delimited = true;
        }
        // The last delimiter becomes the plus sign or goes; the command letters stay.
        if (delimited)
            line.pop_back();
        if (a.plus == '+')
            line += '+';
        return Line(w, line);
    }};
// Code 155 refuses 0 and code 144 anything above 30, leaving 1 through 30. The print width is not
// checked; for example, "V05,10".
const Command<VariableArgs> VDefine{
    Cmd::VDefine,
    [](const VariableArgs &a) -> std::vector<FmtArg> {
        return {I(a.variable), I(a.printChars)};
    },
    {{144, [](const VariableArgs &a) { return AtMost(a.variable, 30); }},
     {155, [](const VariableArgs &a) { return a.variable != 0; }}},
    [](const VariableArgs &a, Wire &w, CTavrekDevice &) {
        return Line(w, Format("V%02d,%02d", {I(a.variable), I(a.printChars)}));
    }};
// There is no validator. The last function gives the direction character, and Z's check texts put
// a %c before the error code.
const Command<DirectionArgs> Z{
    Cmd::Z,
    [](const DirectionArgs &a) -> std::vector<FmtArg> { return {Ch(a.direction)}; },
    {{163, [](const DirectionArgs &a) { return OneOf(a.direction, 'B', 'T'); }}},
    [](const DirectionArgs &a, Wire &w, CTavrekDevice &) {
        return Line(w, Format("Z%c", {Ch(a.direction)}));
    },
    nullptr,
    [](const DirectionArgs &a) { return a.direction; }};

} // namespace cmd

namespace {

// The shared tails start with a space or a comma, because Resolve puts "2." and the command name
// in front of them.
const char *kEnd = " END";
const char *kWriteA = " SerialWrite1  Error ErrorCode=[%d]!!!";
const char *kWriteF = ", SerialWrite1  Error ErrorCode=[%d]!!!";
const char *kDsr1 = " DeviceActiveStatus Error, ErrorCode=[%d]!!!";
const char *kSecond2 = ", SerialWrite1  Second Error ErrorCode=[%d]!!!";
const char *kSecond1 = ", SerialWrite1 Second Error ErrorCode=[%d]!!!";

using Table = std::array<CommandSpec, static_cast<size_t>(Cmd::Count)>;

// Each row names only the fields that differ from the usual; the rest stay empty on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

Table Rows() {
    // Rows are indexed by Cmd value, and each command is set once. Texts left out stay empty and
    // flags stay false until Resolved fills the defaults.
    Table t;
    auto at = [&t](Cmd c) -> CommandSpec & { return t[static_cast<size_t>(c)]; };

    // The explicit usbNotOpen text starts with "2.", so Resolve keeps it whole instead of building
    // the default.
    at(Cmd::A) = {.name = "A_ASCIIText",
                  .start = "1.A_ASCIIText Start "
                           "P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_Font=[%d],P5_Horizontal=[%d],P6_"
                           "Vertcal=[%d],P7_Image=[%c],ASCII_DATA=[%s],DataLen=[%d]",
                  .checkLine = " CheckA_ASCIITextArgu",
                  .writeLine = kWriteA,
                  .endLine = kEnd,
                  .usbNotOpen = "2.USB_A_ASCIIText Not Open, Open 필요"};
    at(Cmd::AOption) = {.name = "A_ASCIIText_Option",
                        .start = "1.A_ASCIIText_Option Start "
                                 "P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_Font=[%d],P5_Horizontal=[%d]"
                                 ",P6_Vertcal=[%d],P7_Image=[%c],ASCII_DATA=[%s],DataLen=[%d]",
                        .checkLine = " CheckA_ASCIITextArgu",
                        .writeLine = kWriteA,
                        .endLine = kEnd};
    at(Cmd::B) = {.name = "B_BarCode",
                  .start =
                      "1.B_BarCode Start "
                      "P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_SelectBarCode=[%d],P5_Narrow=[%d],P6_"
                      "Wide=[%d],P7_Height=[%d],P8_HumanReadable=[%c],P9_TextData=[%s],P9_DataLen=[%d]",
                  .checkLine = " CheckB_BarCodeArgu",
                  .writeLine = kWriteA,
                  .endLine = kEnd};
    at(Cmd::BOption) = {
        .name = "B_BarCode_Option",
        .start = "1.B_BarCode_Option Start "
                 "P1_XPos=[%d],P2_YPos=[%d],P3_Roatation=[%d],P4_SelectBarCode=[%d],P5_Narrow=[%d],P6_Wide=[%"
                 "d],P7_Height=[%d],P8_HumanReadable=[%c],P9_TextData=[%s],P9_DataLen=[%d]",
        .checkLine = " CheckB_BarCodeArgu",
        .writeLine = kWriteA,
        .endLine = kEnd};
    at(Cmd::C) = {.name = "C_Counter",
                  .start = "1.C_Counter Start P1_CounterNo=[%d],P2_Text_Data=[%s],P2_DataLen=[%d]",
                  .checkLine = " CheckC_CounterArgu",
                  .writeLine = kWriteA,
                  .endLine = kEnd};
    at(Cmd::D) = {.name = "D_Density",
                  .start = "1.D_Density Start DensityVal=[%d]",
                  .checkLine = " CheckD_DensityArgu",
                  .writeLine = kWriteA,
                  .endLine = kEnd};
    // No writeLine is given, so the default is used; because the data and CRLF go as two writes,
    // it is the "First Error" default.
    at(Cmd::Direct) = {.name = "DirectCommand",
                       .start = "1.DirectCommand Start",
                       .secondLine = kSecond1,
                       .endLine = "1.DirectCommand END  ",
                       .usbEndLine = "1.USB_DirectCommand END  ",
                       .usbWriteLine = "2.USB_DirectCommand, ZV_WriteFile Second Error ErrorCode=[%d]!!!",
                       .send = Send::DataThenCrlf};
    // needsReply and usbSkipsOpenTest are set only here and for Q, in the case of the open test.
    at(Cmd::DirectResp) = {.name = "DirectCommandAndResp",
                           .start = "1.DirectCommandAndResp Start",
                           .secondLine = "2.DirectCommandAndResp, SerialWrite1 Error ErrorCode=[%d]!!!",
                           .endLine = "1.DirectCommandAndResp END  Response=[%x]",
                           .usbEndLine = "1.USB_DirectCommandAndResp END  ",
                           .usbWriteLine = "2.USB_DirectCommandAndResp, ZV_WriteFile Error ErrorCode=[%d]!!!",
                           .usbSkipsOpenTest = true,
                           .send = Send::DataThenCrlf,
                           .needsReply = true};
    // The serial and USB names differ, so every USB default text of this command is built from
    // "FE_EndFormStore".
    at(Cmd::FE) = {
        .name = "EF_EndFormStore",
        .usbName = "FE_EndFormStore",
        .start = "1.EF_EndFormStore",
        .usbStart = "1.USB_FE_EndFormStore",
        .dsrFirst = true,
        .writeLine = kWriteA,
        .endLine = kEnd,
        .usbWriteLine = "2.USB_FE_EndFormStore SerialWrite1  Error ErrorCode=[%d]!!!",
    };
    at(Cmd::FI) = {.name = "FI_PrintFormInformation",
                   .start = "1.FI_PrintFormInformation Start, P1_FormNo=[%d]",
                   .checkLine = ", CheckFI_PrintFormInformationArgu",
                   .writeLine = kWriteA,
                   .endLine = kEnd};
    at(Cmd::FK) = {.name = "FK_DeleteFormData",
                   .start = "1.FK_DeleteFormData Start, P1_FormNo=[%d]",
                   .checkLine = ", CheckFK_DeleteFormArgu",
                   .writeLine = kWriteA,
                   .endLine = kEnd};
    at(Cmd::FP) = {.name = "FP_PrintFormData",
                   .start = "1.FP_PrintFormData Start, P1_FormNo=[%d]",
                   .checkLine = ", CheckFP_PrintFormArgu",
                   .writeLine = kWriteF,
                   .endLine = kEnd};
    at(Cmd::FR) = {.name = "FR_RetrieveForm",
                   .start = "1.FR_RetrieveForm Start, P1_FormNo=[%d]",
                   .checkLine = ", CheckFP_PrintFormArgu",
                   .writeLine = kWriteF,
                   .endLine = kEnd};
    at(Cmd::FS) = {.name = "FS_StoreFormData",
                   .start = "1.FS_StoreFormData Start, P1_FormNo=[%d],P2_Text_Data=[%s],P2_DataLen",
                   .checkLine = ", CheckFS_StoreFormArgu",
                   .writeLine = kWriteF,
                   .endLine = kEnd};
    // No endLine is given, so Resolve supplies "1.GG_PrintGraphics END ".
    at(Cmd::GG) = {.name = "GG_PrintGraphics",
                   .start = "1.GG_PrintGraphics Start, P1_FormNo=[%d],P2_XPos=[%d],P3_YPos=[%d],",
                   .checkLine = ", CheckGG_PrintGraphicsArgu",
                   .writeLine = kWriteF};
    at(Cmd::GI) = {.name = "GI_PrintGraphicsInformatoin",
                   .start = "1.GI_PrintGraphicsInformatoin Start, P1_FormNo=[%d]",
                   .checkLine = ", CheckFP_PrintFormArgu",
                   .writeLine = kWriteF};
    at(Cmd::GK) = {
        .name = "GK_DeleteGraphics",
        .start = "1.GK_DeleteGraphics Start, P1_FormNo=[%d]",
        .checkLine = ", CheckGK_DeleteGrapArgu",
        .writeLine = kWriteF,
    };
    at(Cmd::GP) = {
        .name = "GP_DirectGraphicPrint",
        .start =
            "1.GP_DirectGraphicPrint Start, P1_XPos=[%d],P2_YPos=[%d],P3_Width=[%d],P4_GraphicLength=[%d]",
        .secondLine = kSecond2,
        .send = Send::HeaderAndData};
    // The "-" end text is left as "-" by Resolve and never replaced by a default.
    at(Cmd::GPConvert) = {.name = "GP_DirectGraphicPrintConvertBitmap",
                          .start = "1.GP_DirectGraphicPrintConvertBitmap Start, "
                                   "P1_XPos=[%d],P2_YPos=[%d],FileName=[%s],FileNameLen=[%d]",
                          .dsrFirst = true,
                          .dsrLine = kDsr1,
                          .secondLine = kSecond2,
                          .endLine = "-",
                          .rawWriter = true,
                          .send = Send::HeaderAndData};
    // The serial end text is "-", while the USB end text is a full line kept as given.
    at(Cmd::GPFile) = {
        .name = "GP_DirectGraphicPrintFile",
        .start =
            "1.GP_DirectGraphicPrintFile Start, P1_XPos=[%d],P2_YPos=[%d],FileName=[%s],FileNameLen=[%d]",
        .secondLine = kSecond1,
        .endLine = "-",
        .usbEndLine = "1.USB_GP_DirectGraphicPrintFile END",
        .send = Send::HeaderAndData,
    };
    at(Cmd::GS) = {
        .name = "GS_StoreGraphics",
        .start = "1.GS_StoreGraphics Start, "
                 "P1_FormNo=[%d],P2_GraphicsSize=[%d],P3_Text_Data=[%s],P3_DataLen=[%d],",
        .checkLine = ", CheckGS_StoreGraphArgu",
        .secondLine = kSecond2,
        .send = Send::HeaderAndData,
    };
    at(Cmd::GSFile) = {.name = "GS_StoreGraphics",
                       .start =
                           "1.GS_StoreGraphicsFile Start, "
                           "P1_FormNo=[%d],P3_Text_Data=[%s],P3_DataLen=[%d],FileName=[%s],FileNameLen=[%d]",
                       .checkLine = ", CheckGS_StoreGraphArgu",
                       .secondLine = kSecond2,
                       .send = Send::HeaderAndData};
    // Three fields, the rest defaults; the reset and recall rows below follow the same pattern.
    at(Cmd::JD) = {.name = "JD_DisableLabelForm", .start = "1.JD_DisableLabelForm Start", .dsrFirst = true};
    at(Cmd::JE) = {.name = "JE_EnableLabelForm", .start = "1.JE_EnableLabelForm Start", .dsrFirst = true};
    at(Cmd::K) = {.name = "K_BalanceWeigth",
                  .start = "1.K_BalanceWeigth Start, WeigthLen=[%d]",
                  .checkLine = ", CheckP_PrintArgu"};
    at(Cmd::LB) = {
        .name = "LB_BoxDraw",
        .start = "1.LB_BoxDraw Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d],Thickness=[%d]",
    };
    at(Cmd::LD) = {
        .name = "LD_LineDrawBlack",
        .start = "1.LD_LineDrawBlack Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d]",
    };
    at(Cmd::LT) = {
        .name = "LT_LineDrawDiagonal",
        .start = "1.LT_LineDrawDiagonal Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d],Thickness=[%d]",
    };
    at(Cmd::P) = {.name = "P_Print",
                  .start = "1.P_Print Start, P1_FormNo=[%d]",
                  .checkLine = ", CheckP_PrintArgu",
                  .usbEndLine = "1.USB_P_Print END ",
                  .usbWriteLine = "2.USB_P_Print, ZV_WriteFile Error ErrorCode=[%d]!!!"};
    at(Cmd::Q) = {.name = "Q_PaperLength",
                  .start = "1.Q_PaperLength, P1_X=[%d],P2_Y=[%d]",
                  .checkLine = ", CheckQ_PaperLength",
                  .usbSkipsOpenTest = true};
    at(Cmd::Reset) = {
        .name = "ResetPrinter",
        .start = "1.ResetPrinter Start",
        .dsrFirst = true,
    };
    at(Cmd::S) = {.name = "S_SelectSpeed",
                  .start = "1.S_SelectSpeed Start, P1_FormNo=[%d]",
                  .checkLine = ", CheckS_SelectSpeedArgu",
                  .dsrLine = kDsr1};
    // The check text already starts with "2.", so neither the error-code tail nor the name prefix
    // is added.
    at(Cmd::PortSetup) = {
        .name = "SerialPortSetup",
        .start = "1.SerialPortSetup Start  Baudrate=[%d],Parity=[%c],DataBit=[%d],StopBit=[%d]",
        .checkLine = "2.SerialPortSetup OpenArgCheck , Argument값이 잘못되었음, ErrorCode=[%d]!!!",
        .dsrFirst = true,
        .writeLine = "2.SerialPortSetup, SerialWrite1 Error",
        .endLine = kEnd,
    };
    at(Cmd::TD) = {
        .name = "TD_DateRecall",
        .start = "1.TD_DateRecall Start",
        .dsrFirst = true,
    };
    at(Cmd::TDOption) = {.name = "TD_DateRecall_Option",
                         .start = "1.TD_DateRecall_Option Start",
                         .checkLine = " CheckTD_DateRecall_Delimiter",
                         .dsrLine = kDsr1};
    at(Cmd::TS) = {.name = "TS_SetRealTimeClock",
                   .start =
                       "1.TS_SetRealTimeClock Start "
                       "P1_Month=[%d],P2_Day=[%d],P3_Year=[%d],P4_Hour=[%d],P5_Minutes=[%d],P6_Seconds=[%d]",
                   .checkLine = ", CheckTS_SetRealTimeArgu"};
    at(Cmd::TT) = {
        .name = "TT_TimeRecallDelimiter",
        .usbName = "TT_TimeRecall",
        .start = "1.TT_TimeRecallDelimiter Start ",
        .usbStart = "1.USB_TT_TimeRecall Start ",
        .dsrFirst = true,
    };
    at(Cmd::TTOption) = {
        .name = "TT_TimeRecallDelimiter",
        .start =
            "1.TT_TimeRecallDelimiter Start Hours=[%x], Minute=[%x],Second=[%x],Plus=[%x],Delimiter=[%x]",
        .checkLine = ", CheckTT_TimeRecallDelimiterArgu",
        .dsrLine = kDsr1};
    at(Cmd::VDefine) = {.name = "V_DefineVariable",
                        .start = "1.V_DefineVariable Start ,P1_VarNo=[%d],P2_PrintChars=[%d]",
                        .checkLine = ", CheckTT_TimeRecallDelimiterArgu",
                        .dsrLine = "2.V_DefineVariable DeviceActiveStatus1  Error, ErrorCode=[%d]!!!"};
    at(Cmd::X) = {.name = "X_BoxDraw",
                  .start = "1.X_BoxDraw Start, P1_XS=[%d],P2_YS=[%d],P3_XE=[%d],P4_Y2=[%d],Thickness=[%d]"};
    // Both check texts are given whole, so the USB one is not derived and keeps no "USB_" prefix.
    at(Cmd::Z) = {
        .name = "Z_PrintDirection",
        .start = "1.Z_PrintDirection Start, Direction=[%c]",
        .checkLine = "2.Z_PrintDirection CheckZ_PrintDirectionArgu Error, Direction=[%c],rrorCode=[%d]!!!",
        .usbCheckLine = "2.Z_PrintDirection CheckZ_PrintDirectionArgu Error, Direction=[%c],rrorCode=[%d]!!!",
        .checkLineShowsChar = true,
        .dsrLine = kDsr1};
    return t;
}
#pragma GCC diagnostic pop

// A table text: whole when it starts with "1." or "2.", else a tail after prefix and name.
void Resolve(std::string &text, const std::string &prefix, const std::string &name,
             const std::string &usual) {
    // "-" keeps a text absent: it is neither filled with a default nor prefixed.
    if (text == "-")
        return;
    if (text.empty())
        text = usual;
    // Texts starting with "1." or "2." are full lines and are used exactly as given.
    if (text.rfind("1.", 0) == 0 || text.rfind("2.", 0) == 0)
        return;
    // For example, S's kDsr1 becomes "2.S_SelectSpeed DeviceActiveStatus Error,
    // ErrorCode=[%d]!!!".
    text = prefix + name + text;
}

Table Resolved() {
    // The order inside the loop matters. usbName is filled before any USB text is built, and the
    // check text gets its error tail and prefix before its USB copy is made.
    Table t = Rows();
    for (CommandSpec &c : t) {
        if (c.usbName.empty())
            c.usbName = c.name;
        // Any row that sends a header and data, or data and CRLF, as two writes counts here.
        const bool two = c.send != Send::Line;
        if (c.usbStart.empty())
            c.usbStart = UsbLine(c.start.c_str());
        // For example, " CheckA_ASCIITextArgu" gains the error tail here and then becomes
        // "2.A_ASCIIText CheckA_ASCIITextArgu  Error, ErrorCode=[%d]!!!".
        if (!c.checkLine.empty() && c.checkLine.rfind("2.", 0) != 0)
            c.checkLine += "  Error, ErrorCode=[%d]!!!";
        Resolve(c.checkLine, "2.", c.name, " ArgCheck  Error, ErrorCode=[%d]!!!");
        // Derived only after the check text is complete, so the USB copy reads "2.USB_A_ASCIIText
        // …".
        if (c.usbCheckLine.empty())
            c.usbCheckLine = UsbLine(c.checkLine.c_str());
        Resolve(c.dsrLine, "2.", c.name, " DeviceActiveStatus  Error, ErrorCode=[%d]!!!");
        Resolve(c.writeLine, "2.", c.name,
                two ? ", SerialWrite1 First Error ErrorCode=[%d]!!!"
                    : ", SerialWrite1 Error ErrorCode=[%d]!!!");
        Resolve(c.secondLine, "2.", c.name, kSecond1);
        // For example, kEnd becomes "1.A_ASCIIText END".
        Resolve(c.endLine, "1.", c.name, " END ");
        // USB texts use the USB name, so FE's end text is "1.USB_FE_EndFormStore END".
        Resolve(c.usbEndLine, "1.USB_", c.usbName, " END");
        Resolve(c.usbWriteLine, "2.USB_", c.usbName, " ZV_WriteFile  Error ErrorCode=[%d]!!!");
        Resolve(c.usbNotOpen, "2.USB_", c.usbName, " Not Open, Open 필요!!!");
        Resolve(c.fileLine, "2.", c.name, ", FileReadToBuffer  Error, ErrorCode=[%d]!!!");
        Resolve(c.usbFileLine, "2.USB_", c.usbName, ", FileReadToBuffer  Error, ErrorCode=[%d]!!!");
        Resolve(c.dataLine, "2.", c.name, " CallerData  Error, ErrorCode=[%d]!!!");
        Resolve(c.usbDataLine, "2.USB_", c.usbName, " CallerData  Error, ErrorCode=[%d]!!!");
    }
    return t;
}

} // namespace

std::string UsbLine(const char *serialLine) {
    // Inserts "USB_" right after the two-character prefix, so "2.X" becomes "2.USB_X". Any other
    // text, including "-", is returned unchanged.
    std::string s = serialLine;
    if (s.rfind("1.", 0) == 0 || s.rfind("2.", 0) == 0)
        s.insert(2, "USB_");
    return s;
}

const CommandSpec &Spec(Cmd cmd) {
    // The table is built on the first call and then shared. C++ makes that first build happen once
    // even when threads race, and the reference stays valid for the rest of the program.
    static const Table table = Resolved();
    return table[static_cast<size_t>(cmd)];
}

} // namespace ribbonet
