// The library's C exports. Each hands its arguments to g_printDevice; no exception leaves
// the library.
#include <cerrno>
#include <new>

#include "printerlink/ribbonet/Ribbonet.h"
#include "printerlink/ribbonet/TavrekDevice.h"

using ribbonet::Cmd;
using ribbonet::Route;

// Exposes the printer library as plain C functions: RB_EXPORT gives each one C linkage and default
// visibility, so it is exported under its own name. Each export wraps its C arguments in the
// argument struct of one command from ribbonet::cmd and hands them, with a Route of Serial or Usb,
// to the one shared device g_printDevice. Most exports come in pairs that differ only in that
// route, and a few exist for the serial line only. Every export except RB_PrinterLastError runs
// inside Guard, so each call starts with a cleared link fault and ends with errno set when the
// call reports a transport error.
#define RB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs one export's work and returns its result unchanged, unless the work throws; then the caller
// gets -1 converted to the export's return type.
template <class F> auto Guard(F &&f) -> decltype(f()) {
    using Fault = CTavrekDevice::LinkFault;
    // Reset before every call so that a fault recorded by an earlier call cannot leak into this
    // one. A transport error whose cause this call never recorded therefore reports EIO.
    g_printDevice.m_linkFault = Fault::Other;
    // Left default-initialised here, but assigned in either the try or the catch before it is
    // read.
    decltype(f()) result;
    try {
        result = f();
    } catch (...) {
        result = static_cast<decltype(f())>(-1);
    }
    // A transport failure says what it was, once nothing of the call (its log lines) can
    // change errno any more.
    if (result == RB_ERR_TRANSPORT) {
        const Fault fault = g_printDevice.m_linkFault;
        // TookNoData maps to ETIMEDOUT and Gone maps to ENODEV. Anything else, including the Other
        // set at the start, maps to EIO.
        errno = fault == Fault::TookNoData ? ETIMEDOUT : fault == Fault::Gone ? ENODEV : EIO;
    }
    return result;
}

// The export's typed arguments bound to its command; the compiler holds them to its type.
template <class T> int Send(const ribbonet::Command<T> &command, const T &args, Route route) {
    // Run gets the command's id apart from the bound bytes, together with the route that picks the
    // link. Because T is deduced from both the command and the args, pairing BarArgs with cmd::A
    // does not compile.
    return g_printDevice.Run(command.id, ribbonet::Bind(command, args), route);
}

} // namespace

// Opening and closing bind no command, so these call the device directly instead of going through
// Send.
RB_EXPORT int RB_SerialOpen(int port, int baudRate) {
    return Guard([&] { return g_printDevice.SerialOpen(port, baudRate); });
}

// Parity, data bits and stop bits are passed to the device exactly as the caller gave them.
RB_EXPORT int RB_SerialOpenOption(int port, int baudRate, char parity, int dataBits, int stopBits) {
    return Guard([&] { return g_printDevice.SerialOpenOption(port, baudRate, parity, dataBits, stopBits); });
}

RB_EXPORT int RB_SerialClose(void) {
    return Guard([&] { return g_printDevice.SerialClose(); });
}

// The device fills status; only the returned code comes back through Guard.
RB_EXPORT int RB_PrinterStatus(unsigned char *status) {
    return Guard([&] { return g_printDevice.PrinterStatus(status); });
}

// Not wrapped in Guard, so this call neither resets m_linkFault nor sets errno.
RB_EXPORT char RB_PrinterLastError(void) {
    return g_printDevice.PrinterLastError();
}

RB_EXPORT int RB_USB_Open(void) {
    return Guard([&] { return g_printDevice.UsbOpen(); });
}

RB_EXPORT int RB_USB_Close(void) {
    return Guard([&] { return g_printDevice.UsbClose(); });
}

// The USB status reply arrives as char*, whereas the serial form uses unsigned char*.
RB_EXPORT int RB_USB_PrinterStatus(char *reply) {
    return Guard([&] { return g_printDevice.UsbPrinterStatus(reply); });
}

// Calls the device directly with only the file path, without a command struct or a route.
RB_EXPORT int RB_GP_DirectGraphicPrintFileNew(const char *file, int fileLen) {
    return Guard([&] { return g_printDevice.GraphicPrintFileNew(file, fileLen); });
}

// The variable setting line is a pass-through line: one function under two names.
extern "C" int RB_V_SettingVariable(const char *data, int dataLen)
    __attribute__((alias("RB_DirectCommand"), visibility("default")));

// Text goes through cmd::A with the extra span left empty. The _Option forms fill that span and
// use cmd::AOption instead.
RB_EXPORT int RB_A_ASCIIText(int x, int y, int rotation, int font, int hMag, int vMag, char image,
                             const char *data, int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::A,
                    ribbonet::TextArgs{x, y, rotation, font, hMag, vMag, image, {data, dataLen}, {}},
                    Route::Serial);
    });
}

// Identical to RB_A_ASCIIText except that it takes Route::Usb.
RB_EXPORT int RB_USB_A_ASCIIText(int x, int y, int rotation, int font, int hMag, int vMag, char image,
                                 const char *data, int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::A,
                    ribbonet::TextArgs{x, y, rotation, font, hMag, vMag, image, {data, dataLen}, {}},
                    Route::Usb);
    });
}

// The extra bytes travel as a second span, each with its own length.
RB_EXPORT int RB_A_ASCIIText_Option(int x, int y, int rotation, int font, int hMag, int vMag, char image,
                                    const char *data, int dataLen, const char *extra, int extraLen) {
    return Guard([&] {
        return Send(
            ribbonet::cmd::AOption,
            ribbonet::TextArgs{x, y, rotation, font, hMag, vMag, image, {data, dataLen}, {extra, extraLen}},
            Route::Serial);
    });
}

RB_EXPORT int RB_USB_A_ASCIIText_Option(int x, int y, int rotation, int font, int hMag, int vMag, char image,
                                        const char *data, int dataLen, const char *extra, int extraLen) {
    return Guard([&] {
        return Send(
            ribbonet::cmd::AOption,
            ribbonet::TextArgs{x, y, rotation, font, hMag, vMag, image, {data, dataLen}, {extra, extraLen}},
            Route::Usb);
    });
}

// Bar codes carry narrow and wide widths, a height and the human-readable flag. As with text, the
// second span is empty unless the _Option form is used.
RB_EXPORT int RB_B_BarCode(int x, int y, int rotation, int type, int narrow, int wide, int height,
                           char humanReadable, const char *data, int dataLen) {
    return Guard([&] {
        return Send(
            ribbonet::cmd::B,
            ribbonet::BarArgs{x, y, rotation, type, narrow, wide, height, humanReadable, {data, dataLen}, {}},
            Route::Serial);
    });
}

RB_EXPORT int RB_USB_B_BarCode(int x, int y, int rotation, int type, int narrow, int wide, int height,
                               char humanReadable, const char *data, int dataLen) {
    return Guard([&] {
        return Send(
            ribbonet::cmd::B,
            ribbonet::BarArgs{x, y, rotation, type, narrow, wide, height, humanReadable, {data, dataLen}, {}},
            Route::Usb);
    });
}

// Differs from RB_B_BarCode only in using cmd::BOption and filling the extra span.
RB_EXPORT int RB_B_BarCode_Option(int x, int y, int rotation, int type, int narrow, int wide, int height,
                                  char humanReadable, const char *data, int dataLen, const char *extra,
                                  int extraLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::BOption,
                    ribbonet::BarArgs{x,
                                      y,
                                      rotation,
                                      type,
                                      narrow,
                                      wide,
                                      height,
                                      humanReadable,
                                      {data, dataLen},
                                      {extra, extraLen}},
                    Route::Serial);
    });
}

RB_EXPORT int RB_USB_B_BarCode_Option(int x, int y, int rotation, int type, int narrow, int wide, int height,
                                      char humanReadable, const char *data, int dataLen, const char *extra,
                                      int extraLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::BOption,
                    ribbonet::BarArgs{x,
                                      y,
                                      rotation,
                                      type,
                                      narrow,
                                      wide,
                                      height,
                                      humanReadable,
                                      {data, dataLen},
                                      {extra, extraLen}},
                    Route::Usb);
    });
}

// The counter number and its data travel together in NumberTextArgs.
RB_EXPORT int RB_C_Counter(int counter, const char *data, int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::C, ribbonet::NumberTextArgs{counter, {data, dataLen}}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_C_Counter(int counter, const char *data, int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::C, ribbonet::NumberTextArgs{counter, {data, dataLen}}, Route::Usb);
    });
}

// A single number is carried in NumberArgs; D, FI, FK, FP, FR, GI, GK, K, P and S all take this
// shape.
RB_EXPORT int RB_D_Density(int density) {
    return Guard([&] { return Send(ribbonet::cmd::D, ribbonet::NumberArgs{density}, Route::Serial); });
}

RB_EXPORT int RB_USB_D_Density(int density) {
    return Guard([&] { return Send(ribbonet::cmd::D, ribbonet::NumberArgs{density}, Route::Usb); });
}

// Passes the caller's bytes on as a command without adding anything. RB_V_SettingVariable is this
// same function under a second name, so it always takes the serial route.
RB_EXPORT int RB_DirectCommand(const char *data, int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::Direct, ribbonet::DataArgs{{data, dataLen}}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_DirectCommand(const char *data, int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::Direct, ribbonet::DataArgs{{data, dataLen}}, Route::Usb);
    });
}

// The serial reply pointer goes into the second field of DataReplyArgs.
RB_EXPORT int RB_DirectCommandAndResp(const char *data, int dataLen, unsigned char *reply) {
    return Guard([&] {
        return Send(ribbonet::cmd::DirectResp, ribbonet::DataReplyArgs{{data, dataLen}, reply},
                    Route::Serial);
    });
}

// The USB form leaves the second field null and passes its char* buffer in the third field.
RB_EXPORT int RB_USB_DirectCommandAndResp(const char *data, int dataLen, char *reply) {
    return Guard([&] {
        return Send(ribbonet::cmd::DirectResp, ribbonet::DataReplyArgs{{data, dataLen}, nullptr, reply},
                    Route::Usb);
    });
}

// FE, JD, JE, TD, TT and Reset carry no arguments at all.
RB_EXPORT int RB_FE_EndFormStore(void) {
    return Guard([&] { return Send(ribbonet::cmd::FE, ribbonet::NoArgs{}, Route::Serial); });
}

RB_EXPORT int RB_USB_FE_EndFormStore(void) {
    return Guard([&] { return Send(ribbonet::cmd::FE, ribbonet::NoArgs{}, Route::Usb); });
}

// FI, FK, FP and FR each carry only the form number and differ only in command id.
RB_EXPORT int RB_FI_PrintFormInformation(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FI, ribbonet::NumberArgs{form}, Route::Serial); });
}

RB_EXPORT int RB_USB_FI_PrintFormInformation(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FI, ribbonet::NumberArgs{form}, Route::Usb); });
}

RB_EXPORT int RB_FK_DeleteFormData(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FK, ribbonet::NumberArgs{form}, Route::Serial); });
}

RB_EXPORT int RB_USB_FK_DeleteFormData(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FK, ribbonet::NumberArgs{form}, Route::Usb); });
}

RB_EXPORT int RB_FP_PrintFormData(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FP, ribbonet::NumberArgs{form}, Route::Serial); });
}

RB_EXPORT int RB_USB_FP_PrintFormData(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FP, ribbonet::NumberArgs{form}, Route::Usb); });
}

RB_EXPORT int RB_FR_RetrieveForm(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FR, ribbonet::NumberArgs{form}, Route::Serial); });
}

RB_EXPORT int RB_USB_FR_RetrieveForm(int form) {
    return Guard([&] { return Send(ribbonet::cmd::FR, ribbonet::NumberArgs{form}, Route::Usb); });
}

// A form number together with a name span whose length is nameLen.
RB_EXPORT int RB_FS_StoreFormData(int form, const char *name, int nameLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::FS, ribbonet::NumberTextArgs{form, {name, nameLen}}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_FS_StoreFormData(int form, const char *name, int nameLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::FS, ribbonet::NumberTextArgs{form, {name, nameLen}}, Route::Usb);
    });
}

// GG, GI and GK have no USB form; only Route::Serial reaches them.
RB_EXPORT int RB_GG_PrintGraphics(int graphic, int x, int y) {
    return Guard([&] {
        return Send(ribbonet::cmd::GG, ribbonet::GraphicPosArgs{graphic, x, y}, Route::Serial);
    });
}

RB_EXPORT int RB_GI_PrintGraphicsInformatoin(int graphic) {
    return Guard([&] { return Send(ribbonet::cmd::GI, ribbonet::NumberArgs{graphic}, Route::Serial); });
}

RB_EXPORT int RB_GK_DeleteGraphics(int graphic) {
    return Guard([&] { return Send(ribbonet::cmd::GK, ribbonet::NumberArgs{graphic}, Route::Serial); });
}

// The length of the data span is dataLen, passed separately from bytesPerRow and rows.
RB_EXPORT int RB_GP_DirectGraphicPrint(int x, int y, int bytesPerRow, int rows, const char *data,
                                       int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::GP, ribbonet::GraphicArgs{x, y, bytesPerRow, rows, {data, dataLen}},
                    Route::Serial);
    });
}

RB_EXPORT int RB_USB_GP_DirectGraphicPrint(int x, int y, int bytesPerRow, int rows, const char *data,
                                           int dataLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::GP, ribbonet::GraphicArgs{x, y, bytesPerRow, rows, {data, dataLen}},
                    Route::Usb);
    });
}

// Shares GraphicFileArgs with RB_GP_DirectGraphicPrintFile; the two differ only in the command,
// GPConvert or GPFile.
RB_EXPORT int RB_GP_DirectGraphicPrintConvertBitmap(int x, int y, const char *file, int fileLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::GPConvert, ribbonet::GraphicFileArgs{x, y, {file, fileLen}},
                    Route::Serial);
    });
}

RB_EXPORT int RB_GP_DirectGraphicPrintFile(int x, int y, const char *file, int fileLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::GPFile, ribbonet::GraphicFileArgs{x, y, {file, fileLen}}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_GP_DirectGraphicPrintFile(int x, int y, const char *file, int fileLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::GPFile, ribbonet::GraphicFileArgs{x, y, {file, fileLen}}, Route::Usb);
    });
}

// size is used twice: as the stored size and as the length of the data span, so data must hold at
// least size bytes.
RB_EXPORT int RB_GS_StoreGraphics(int graphic, int size, const char *name, int nameLen, const char *data) {
    return Guard([&] {
        return Send(ribbonet::cmd::GS, ribbonet::StoreArgs{graphic, size, {name, nameLen}, {data, size}},
                    Route::Serial);
    });
}

// The file form takes a path span in place of the bytes and has no size argument.
RB_EXPORT int RB_GS_StoreGraphicsFile(int graphic, const char *name, int nameLen, const char *file,
                                      int fileLen) {
    return Guard([&] {
        return Send(ribbonet::cmd::GSFile, ribbonet::StoreFileArgs{graphic, {name, nameLen}, {file, fileLen}},
                    Route::Serial);
    });
}

RB_EXPORT int RB_JD_DisableLabelForm(void) {
    return Guard([&] { return Send(ribbonet::cmd::JD, ribbonet::NoArgs{}, Route::Serial); });
}

RB_EXPORT int RB_USB_JD_DisableLabelForm(void) {
    return Guard([&] { return Send(ribbonet::cmd::JD, ribbonet::NoArgs{}, Route::Usb); });
}

RB_EXPORT int RB_JE_EnableLabelForm(void) {
    return Guard([&] { return Send(ribbonet::cmd::JE, ribbonet::NoArgs{}, Route::Serial); });
}

RB_EXPORT int RB_USB_JE_EnableLabelForm(void) {
    return Guard([&] { return Send(ribbonet::cmd::JE, ribbonet::NoArgs{}, Route::Usb); });
}

// The weight length travels as a plain number, and this command has no USB form.
RB_EXPORT int RB_K_BalanceWeigth(int weightLen) {
    return Guard([&] { return Send(ribbonet::cmd::K, ribbonet::NumberArgs{weightLen}, Route::Serial); });
}

// LB, LT and X all reuse BoxArgs, including the thickness; LD uses LineArgs, which has none.
RB_EXPORT int RB_LB_BoxDraw(int xs, int ys, int xe, int ye, int thickness) {
    return Guard([&] {
        return Send(ribbonet::cmd::LB, ribbonet::BoxArgs{xs, ys, xe, ye, thickness}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_LB_BoxDraw(int xs, int ys, int xe, int ye, int thickness) {
    return Guard([&] {
        return Send(ribbonet::cmd::LB, ribbonet::BoxArgs{xs, ys, xe, ye, thickness}, Route::Usb);
    });
}

RB_EXPORT int RB_LD_LineDrawBlack(int xs, int ys, int xe, int ye) {
    return Guard([&] { return Send(ribbonet::cmd::LD, ribbonet::LineArgs{xs, ys, xe, ye}, Route::Serial); });
}

RB_EXPORT int RB_USB_LD_LineDrawBlack(int xs, int ys, int xe, int ye) {
    return Guard([&] { return Send(ribbonet::cmd::LD, ribbonet::LineArgs{xs, ys, xe, ye}, Route::Usb); });
}

RB_EXPORT int RB_LT_LineDrawDiagonal(int xs, int ys, int xe, int ye, int thickness) {
    return Guard([&] {
        return Send(ribbonet::cmd::LT, ribbonet::BoxArgs{xs, ys, xe, ye, thickness}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_LT_LineDrawDiagonal(int xs, int ys, int xe, int ye, int thickness) {
    return Guard([&] {
        return Send(ribbonet::cmd::LT, ribbonet::BoxArgs{xs, ys, xe, ye, thickness}, Route::Usb);
    });
}

RB_EXPORT int RB_P_Print(int count) {
    return Guard([&] { return Send(ribbonet::cmd::P, ribbonet::NumberArgs{count}, Route::Serial); });
}

RB_EXPORT int RB_USB_P_Print(int count) {
    return Guard([&] { return Send(ribbonet::cmd::P, ribbonet::NumberArgs{count}, Route::Usb); });
}

// Width and height travel together in PaperArgs, in that order.
RB_EXPORT int RB_Q_PaperLength(int widthMm, int heightMm) {
    return Guard([&] {
        return Send(ribbonet::cmd::Q, ribbonet::PaperArgs{widthMm, heightMm}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_Q_PaperLength(int widthMm, int heightMm) {
    return Guard([&] { return Send(ribbonet::cmd::Q, ribbonet::PaperArgs{widthMm, heightMm}, Route::Usb); });
}

RB_EXPORT int RB_ResetPrinter(void) {
    return Guard([&] { return Send(ribbonet::cmd::Reset, ribbonet::NoArgs{}, Route::Serial); });
}

RB_EXPORT int RB_USB_ResetPrinter(void) {
    return Guard([&] { return Send(ribbonet::cmd::Reset, ribbonet::NoArgs{}, Route::Usb); });
}

RB_EXPORT int RB_S_SelectSpeed(int speed) {
    return Guard([&] { return Send(ribbonet::cmd::S, ribbonet::NumberArgs{speed}, Route::Serial); });
}

RB_EXPORT int RB_USB_S_SelectSpeed(int speed) {
    return Guard([&] { return Send(ribbonet::cmd::S, ribbonet::NumberArgs{speed}, Route::Usb); });
}

// Sent to the printer as a command through Send, unlike RB_SerialOpenOption, which calls the
// device directly.
RB_EXPORT int RB_SerialPortSetup(int baudRate, char parity, int dataBits, int stopBits) {
    return Guard([&] {
        return Send(ribbonet::cmd::PortSetup, ribbonet::PortArgs{baudRate, parity, dataBits, stopBits},
                    Route::Serial);
    });
}

RB_EXPORT int RB_USB_SerialPortSetup(int baudRate, char parity, int dataBits, int stopBits) {
    return Guard([&] {
        return Send(ribbonet::cmd::PortSetup, ribbonet::PortArgs{baudRate, parity, dataBits, stopBits},
                    Route::Usb);
    });
}

RB_EXPORT int RB_TD_DateRecall(void) {
    return Guard([&] { return Send(ribbonet::cmd::TD, ribbonet::NoArgs{}, Route::Serial); });
}

RB_EXPORT int RB_USB_TD_DateRecall(void) {
    return Guard([&] { return Send(ribbonet::cmd::TD, ribbonet::NoArgs{}, Route::Usb); });
}

// The three short pointers travel as one braced group between the mode and the delimiter.
RB_EXPORT int RB_TD_DateRecall_Option(int mode, const short *first, const short *second, const short *third,
                                      char delimiter) {
    return Guard([&] {
        return Send(ribbonet::cmd::TDOption, ribbonet::DateArgs{mode, {first, second, third}, delimiter},
                    Route::Serial);
    });
}

RB_EXPORT int RB_USB_TD_DateRecall_Option(int mode, const short *first, const short *second,
                                          const short *third, char delimiter) {
    return Guard([&] {
        return Send(ribbonet::cmd::TDOption, ribbonet::DateArgs{mode, {first, second, third}, delimiter},
                    Route::Usb);
    });
}

// ClockArgs takes the fields in the same order as the parameters, starting with month rather than
// year.
RB_EXPORT int RB_TS_SetRealTimeClock(int month, int day, int year, int hour, int minutes, int seconds) {
    return Guard([&] {
        return Send(ribbonet::cmd::TS, ribbonet::ClockArgs{month, day, year, hour, minutes, seconds},
                    Route::Serial);
    });
}

RB_EXPORT int RB_USB_TS_SetRealTimeClock(int month, int day, int year, int hour, int minutes, int seconds) {
    return Guard([&] {
        return Send(ribbonet::cmd::TS, ribbonet::ClockArgs{month, day, year, hour, minutes, seconds},
                    Route::Usb);
    });
}

RB_EXPORT int RB_TT_TimeRecall(void) {
    return Guard([&] { return Send(ribbonet::cmd::TT, ribbonet::NoArgs{}, Route::Serial); });
}

RB_EXPORT int RB_USB_TT_TimeRecall(void) {
    return Guard([&] { return Send(ribbonet::cmd::TT, ribbonet::NoArgs{}, Route::Usb); });
}

// Each time field is a single char, and plus comes just before the delimiter.
RB_EXPORT int RB_TT_TimeRecall_Option(char hours, char minutes, char seconds, char plus, char delimiter) {
    return Guard([&] {
        return Send(ribbonet::cmd::TTOption, ribbonet::TimeArgs{hours, minutes, seconds, plus, delimiter},
                    Route::Serial);
    });
}

RB_EXPORT int RB_USB_TT_TimeRecall_Option(char hours, char minutes, char seconds, char plus, char delimiter) {
    return Guard([&] {
        return Send(ribbonet::cmd::TTOption, ribbonet::TimeArgs{hours, minutes, seconds, plus, delimiter},
                    Route::Usb);
    });
}

// The variable number and its count of printed characters are both sent as numbers.
RB_EXPORT int RB_V_DefineVariable(int variable, int printChars) {
    return Guard([&] {
        return Send(ribbonet::cmd::VDefine, ribbonet::VariableArgs{variable, printChars}, Route::Serial);
    });
}

RB_EXPORT int RB_USB_V_DefineVariable(int variable, int printChars) {
    return Guard([&] {
        return Send(ribbonet::cmd::VDefine, ribbonet::VariableArgs{variable, printChars}, Route::Usb);
    });
}

// Shares BoxArgs with LB and has no USB form.
RB_EXPORT int RB_X_BoxDraw(int xs, int ys, int xe, int ye, int thickness) {
    return Guard([&] {
        return Send(ribbonet::cmd::X, ribbonet::BoxArgs{xs, ys, xe, ye, thickness}, Route::Serial);
    });
}

// The direction is a single char and is the command's only argument.
RB_EXPORT int RB_Z_PrintDirection(char direction) {
    return Guard([&] { return Send(ribbonet::cmd::Z, ribbonet::DirectionArgs{direction}, Route::Serial); });
}

RB_EXPORT int RB_USB_Z_PrintDirection(char direction) {
    return Guard([&] { return Send(ribbonet::cmd::Z, ribbonet::DirectionArgs{direction}, Route::Usb); });
}
