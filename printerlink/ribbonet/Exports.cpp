// The library's C exports. Each hands its arguments to g_printDevice; no exception leaves
// the library.
#include <new>

#include "printerlink/ribbonet/Ribbonet.h"
#include "printerlink/ribbonet/TavrekDevice.h"

using ribbonet::Args;
using ribbonet::Cmd;
using ribbonet::Route;

#define RB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <class F> auto Guard(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        return static_cast<decltype(f())>(-1);
    }
}

} // namespace

RB_EXPORT int RB_SerialOpen(int port, int baudRate)
{
    return Guard([&] { return g_printDevice.SerialOpen(port, baudRate); });
}

RB_EXPORT int RB_SerialOpenOption(int port, int baudRate, char parity, int dataBits, int stopBits)
{
    return Guard([&] { return g_printDevice.SerialOpenOption(port, baudRate, parity, dataBits, stopBits); });
}

RB_EXPORT int RB_SerialClose(void)
{
    return Guard([&] { return g_printDevice.SerialClose(); });
}

RB_EXPORT int RB_PrinterStatus(unsigned char *status)
{
    return Guard([&] { return g_printDevice.PrinterStatus(status); });
}

RB_EXPORT char RB_PrinterLastError(void)
{
    return g_printDevice.PrinterLastError();
}

RB_EXPORT int RB_USB_Open(void)
{
    return Guard([&] { return g_printDevice.UsbOpen(); });
}

RB_EXPORT int RB_USB_Close(void)
{
    return Guard([&] { return g_printDevice.UsbClose(); });
}

RB_EXPORT int RB_USB_PrinterStatus(char *reply)
{
    return Guard([&] { return g_printDevice.UsbPrinterStatus(reply); });
}

RB_EXPORT int RB_GP_DirectGraphicPrintFileNew(const char *file, int fileLen)
{
    return Guard([&] { return g_printDevice.GraphicPrintFileNew(file, fileLen); });
}

// The variable setting line is a pass-through line: one function under two names.
extern "C" int RB_V_SettingVariable(const char *data, int dataLen)
    __attribute__((alias("RB_DirectCommand"), visibility("default")));

RB_EXPORT int RB_A_ASCIIText(int x, int y, int rotation, int font, int hMag, int vMag, char image, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = font; a.n[4] = hMag; a.n[5] = vMag; a.c[0] = image; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::A, a, Route::Serial); });
}

RB_EXPORT int RB_USB_A_ASCIIText(int x, int y, int rotation, int font, int hMag, int vMag, char image, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = font; a.n[4] = hMag; a.n[5] = vMag; a.c[0] = image; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::A, a, Route::Usb); });
}

RB_EXPORT int RB_A_ASCIIText_Option(int x, int y, int rotation, int font, int hMag, int vMag, char image, const char *data, int dataLen, const char *extra, int extraLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = font; a.n[4] = hMag; a.n[5] = vMag; a.c[0] = image; a.data = data; a.dataLen = dataLen; a.extra = extra; a.extraLen = extraLen; return g_printDevice.Run(Cmd::AOption, a, Route::Serial); });
}

RB_EXPORT int RB_USB_A_ASCIIText_Option(int x, int y, int rotation, int font, int hMag, int vMag, char image, const char *data, int dataLen, const char *extra, int extraLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = font; a.n[4] = hMag; a.n[5] = vMag; a.c[0] = image; a.data = data; a.dataLen = dataLen; a.extra = extra; a.extraLen = extraLen; return g_printDevice.Run(Cmd::AOption, a, Route::Usb); });
}

RB_EXPORT int RB_B_BarCode(int x, int y, int rotation, int type, int narrow, int wide, int height, char humanReadable, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = type; a.n[4] = narrow; a.n[5] = wide; a.n[6] = height; a.c[0] = humanReadable; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::B, a, Route::Serial); });
}

RB_EXPORT int RB_USB_B_BarCode(int x, int y, int rotation, int type, int narrow, int wide, int height, char humanReadable, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = type; a.n[4] = narrow; a.n[5] = wide; a.n[6] = height; a.c[0] = humanReadable; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::B, a, Route::Usb); });
}

RB_EXPORT int RB_B_BarCode_Option(int x, int y, int rotation, int type, int narrow, int wide, int height, char humanReadable, const char *data, int dataLen, const char *extra, int extraLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = type; a.n[4] = narrow; a.n[5] = wide; a.n[6] = height; a.c[0] = humanReadable; a.data = data; a.dataLen = dataLen; a.extra = extra; a.extraLen = extraLen; return g_printDevice.Run(Cmd::BOption, a, Route::Serial); });
}

RB_EXPORT int RB_USB_B_BarCode_Option(int x, int y, int rotation, int type, int narrow, int wide, int height, char humanReadable, const char *data, int dataLen, const char *extra, int extraLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = rotation; a.n[3] = type; a.n[4] = narrow; a.n[5] = wide; a.n[6] = height; a.c[0] = humanReadable; a.data = data; a.dataLen = dataLen; a.extra = extra; a.extraLen = extraLen; return g_printDevice.Run(Cmd::BOption, a, Route::Usb); });
}

RB_EXPORT int RB_C_Counter(int counter, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = counter; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::C, a, Route::Serial); });
}

RB_EXPORT int RB_USB_C_Counter(int counter, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = counter; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::C, a, Route::Usb); });
}

RB_EXPORT int RB_D_Density(int density)
{
    return Guard([&] { Args a; a.n[0] = density; return g_printDevice.Run(Cmd::D, a, Route::Serial); });
}

RB_EXPORT int RB_USB_D_Density(int density)
{
    return Guard([&] { Args a; a.n[0] = density; return g_printDevice.Run(Cmd::D, a, Route::Usb); });
}

RB_EXPORT int RB_DirectCommand(const char *data, int dataLen)
{
    return Guard([&] { Args a; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::Direct, a, Route::Serial); });
}

RB_EXPORT int RB_USB_DirectCommand(const char *data, int dataLen)
{
    return Guard([&] { Args a; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::Direct, a, Route::Usb); });
}

RB_EXPORT int RB_DirectCommandAndResp(const char *data, int dataLen, unsigned char *reply)
{
    return Guard([&] { Args a; a.data = data; a.dataLen = dataLen; a.reply = reply; return g_printDevice.Run(Cmd::DirectResp, a, Route::Serial); });
}

RB_EXPORT int RB_USB_DirectCommandAndResp(const char *data, int dataLen, char *reply)
{
    return Guard([&] { Args a; a.data = data; a.dataLen = dataLen; a.usbReply = reply; return g_printDevice.Run(Cmd::DirectResp, a, Route::Usb); });
}

RB_EXPORT int RB_FE_EndFormStore(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::FE, a, Route::Serial); });
}

RB_EXPORT int RB_USB_FE_EndFormStore(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::FE, a, Route::Usb); });
}

RB_EXPORT int RB_FI_PrintFormInformation(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FI, a, Route::Serial); });
}

RB_EXPORT int RB_USB_FI_PrintFormInformation(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FI, a, Route::Usb); });
}

RB_EXPORT int RB_FK_DeleteFormData(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FK, a, Route::Serial); });
}

RB_EXPORT int RB_USB_FK_DeleteFormData(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FK, a, Route::Usb); });
}

RB_EXPORT int RB_FP_PrintFormData(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FP, a, Route::Serial); });
}

RB_EXPORT int RB_USB_FP_PrintFormData(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FP, a, Route::Usb); });
}

RB_EXPORT int RB_FR_RetrieveForm(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FR, a, Route::Serial); });
}

RB_EXPORT int RB_USB_FR_RetrieveForm(int form)
{
    return Guard([&] { Args a; a.n[0] = form; return g_printDevice.Run(Cmd::FR, a, Route::Usb); });
}

RB_EXPORT int RB_FS_StoreFormData(int form, const char *name, int nameLen)
{
    return Guard([&] { Args a; a.n[0] = form; a.data = name; a.dataLen = nameLen; return g_printDevice.Run(Cmd::FS, a, Route::Serial); });
}

RB_EXPORT int RB_USB_FS_StoreFormData(int form, const char *name, int nameLen)
{
    return Guard([&] { Args a; a.n[0] = form; a.data = name; a.dataLen = nameLen; return g_printDevice.Run(Cmd::FS, a, Route::Usb); });
}

RB_EXPORT int RB_GG_PrintGraphics(int graphic, int x, int y)
{
    return Guard([&] { Args a; a.n[0] = graphic; a.n[1] = x; a.n[2] = y; return g_printDevice.Run(Cmd::GG, a, Route::Serial); });
}

RB_EXPORT int RB_GI_PrintGraphicsInformatoin(int graphic)
{
    return Guard([&] { Args a; a.n[0] = graphic; return g_printDevice.Run(Cmd::GI, a, Route::Serial); });
}

RB_EXPORT int RB_GK_DeleteGraphics(int graphic)
{
    return Guard([&] { Args a; a.n[0] = graphic; return g_printDevice.Run(Cmd::GK, a, Route::Serial); });
}

RB_EXPORT int RB_GP_DirectGraphicPrint(int x, int y, int bytesPerRow, int rows, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = bytesPerRow; a.n[3] = rows; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::GP, a, Route::Serial); });
}

RB_EXPORT int RB_USB_GP_DirectGraphicPrint(int x, int y, int bytesPerRow, int rows, const char *data, int dataLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.n[2] = bytesPerRow; a.n[3] = rows; a.data = data; a.dataLen = dataLen; return g_printDevice.Run(Cmd::GP, a, Route::Usb); });
}

RB_EXPORT int RB_GP_DirectGraphicPrintConvertBitmap(int x, int y, const char *file, int fileLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.file = file; a.fileLen = fileLen; return g_printDevice.Run(Cmd::GPConvert, a, Route::Serial); });
}

RB_EXPORT int RB_GP_DirectGraphicPrintFile(int x, int y, const char *file, int fileLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.file = file; a.fileLen = fileLen; return g_printDevice.Run(Cmd::GPFile, a, Route::Serial); });
}

RB_EXPORT int RB_USB_GP_DirectGraphicPrintFile(int x, int y, const char *file, int fileLen)
{
    return Guard([&] { Args a; a.n[0] = x; a.n[1] = y; a.file = file; a.fileLen = fileLen; return g_printDevice.Run(Cmd::GPFile, a, Route::Usb); });
}

RB_EXPORT int RB_GS_StoreGraphics(int graphic, int size, const char *name, int nameLen, const char *data)
{
    return Guard([&] { Args a; a.n[0] = graphic; a.n[1] = size; a.data = name; a.dataLen = nameLen; a.extra = data; a.extraLen = size; return g_printDevice.Run(Cmd::GS, a, Route::Serial); });
}

RB_EXPORT int RB_GS_StoreGraphicsFile(int graphic, const char *name, int nameLen, const char *file, int fileLen)
{
    return Guard([&] { Args a; a.n[0] = graphic; a.data = name; a.dataLen = nameLen; a.file = file; a.fileLen = fileLen; return g_printDevice.Run(Cmd::GSFile, a, Route::Serial); });
}

RB_EXPORT int RB_JD_DisableLabelForm(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::JD, a, Route::Serial); });
}

RB_EXPORT int RB_USB_JD_DisableLabelForm(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::JD, a, Route::Usb); });
}

RB_EXPORT int RB_JE_EnableLabelForm(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::JE, a, Route::Serial); });
}

RB_EXPORT int RB_USB_JE_EnableLabelForm(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::JE, a, Route::Usb); });
}

RB_EXPORT int RB_K_BalanceWeigth(int weightLen)
{
    return Guard([&] { Args a; a.n[0] = weightLen; return g_printDevice.Run(Cmd::K, a, Route::Serial); });
}

RB_EXPORT int RB_LB_BoxDraw(int xs, int ys, int xe, int ye, int thickness)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; a.n[4] = thickness; return g_printDevice.Run(Cmd::LB, a, Route::Serial); });
}

RB_EXPORT int RB_USB_LB_BoxDraw(int xs, int ys, int xe, int ye, int thickness)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; a.n[4] = thickness; return g_printDevice.Run(Cmd::LB, a, Route::Usb); });
}

RB_EXPORT int RB_LD_LineDrawBlack(int xs, int ys, int xe, int ye)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; return g_printDevice.Run(Cmd::LD, a, Route::Serial); });
}

RB_EXPORT int RB_USB_LD_LineDrawBlack(int xs, int ys, int xe, int ye)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; return g_printDevice.Run(Cmd::LD, a, Route::Usb); });
}

RB_EXPORT int RB_LT_LineDrawDiagonal(int xs, int ys, int xe, int ye, int thickness)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; a.n[4] = thickness; return g_printDevice.Run(Cmd::LT, a, Route::Serial); });
}

RB_EXPORT int RB_USB_LT_LineDrawDiagonal(int xs, int ys, int xe, int ye, int thickness)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; a.n[4] = thickness; return g_printDevice.Run(Cmd::LT, a, Route::Usb); });
}

RB_EXPORT int RB_P_Print(int count)
{
    return Guard([&] { Args a; a.n[0] = count; return g_printDevice.Run(Cmd::P, a, Route::Serial); });
}

RB_EXPORT int RB_USB_P_Print(int count)
{
    return Guard([&] { Args a; a.n[0] = count; return g_printDevice.Run(Cmd::P, a, Route::Usb); });
}

RB_EXPORT int RB_Q_PaperLength(int widthMm, int heightMm)
{
    return Guard([&] { Args a; a.n[0] = widthMm; a.n[1] = heightMm; return g_printDevice.Run(Cmd::Q, a, Route::Serial); });
}

RB_EXPORT int RB_USB_Q_PaperLength(int widthMm, int heightMm)
{
    return Guard([&] { Args a; a.n[0] = widthMm; a.n[1] = heightMm; return g_printDevice.Run(Cmd::Q, a, Route::Usb); });
}

RB_EXPORT int RB_ResetPrinter(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::Reset, a, Route::Serial); });
}

RB_EXPORT int RB_USB_ResetPrinter(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::Reset, a, Route::Usb); });
}

RB_EXPORT int RB_S_SelectSpeed(int speed)
{
    return Guard([&] { Args a; a.n[0] = speed; return g_printDevice.Run(Cmd::S, a, Route::Serial); });
}

RB_EXPORT int RB_USB_S_SelectSpeed(int speed)
{
    return Guard([&] { Args a; a.n[0] = speed; return g_printDevice.Run(Cmd::S, a, Route::Usb); });
}

RB_EXPORT int RB_SerialPortSetup(int baudRate, char parity, int dataBits, int stopBits)
{
    return Guard([&] { Args a; a.n[0] = baudRate; a.c[0] = parity; a.n[1] = dataBits; a.n[2] = stopBits; return g_printDevice.Run(Cmd::PortSetup, a, Route::Serial); });
}

RB_EXPORT int RB_USB_SerialPortSetup(int baudRate, char parity, int dataBits, int stopBits)
{
    return Guard([&] { Args a; a.n[0] = baudRate; a.c[0] = parity; a.n[1] = dataBits; a.n[2] = stopBits; return g_printDevice.Run(Cmd::PortSetup, a, Route::Usb); });
}

RB_EXPORT int RB_TD_DateRecall(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::TD, a, Route::Serial); });
}

RB_EXPORT int RB_USB_TD_DateRecall(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::TD, a, Route::Usb); });
}

RB_EXPORT int RB_TD_DateRecall_Option(int mode, const short *first, const short *second, const short *third, char delimiter)
{
    return Guard([&] { Args a; a.n[0] = mode; a.field[0] = first; a.field[1] = second; a.field[2] = third; a.c[0] = delimiter; return g_printDevice.Run(Cmd::TDOption, a, Route::Serial); });
}

RB_EXPORT int RB_USB_TD_DateRecall_Option(int mode, const short *first, const short *second, const short *third, char delimiter)
{
    return Guard([&] { Args a; a.n[0] = mode; a.field[0] = first; a.field[1] = second; a.field[2] = third; a.c[0] = delimiter; return g_printDevice.Run(Cmd::TDOption, a, Route::Usb); });
}

RB_EXPORT int RB_TS_SetRealTimeClock(int month, int day, int year, int hour, int minutes, int seconds)
{
    return Guard([&] { Args a; a.n[0] = month; a.n[1] = day; a.n[2] = year; a.n[3] = hour; a.n[4] = minutes; a.n[5] = seconds; return g_printDevice.Run(Cmd::TS, a, Route::Serial); });
}

RB_EXPORT int RB_USB_TS_SetRealTimeClock(int month, int day, int year, int hour, int minutes, int seconds)
{
    return Guard([&] { Args a; a.n[0] = month; a.n[1] = day; a.n[2] = year; a.n[3] = hour; a.n[4] = minutes; a.n[5] = seconds; return g_printDevice.Run(Cmd::TS, a, Route::Usb); });
}

RB_EXPORT int RB_TT_TimeRecall(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::TT, a, Route::Serial); });
}

RB_EXPORT int RB_USB_TT_TimeRecall(void)
{
    return Guard([&] { Args a;  return g_printDevice.Run(Cmd::TT, a, Route::Usb); });
}

RB_EXPORT int RB_TT_TimeRecall_Option(char hours, char minutes, char seconds, char plus, char delimiter)
{
    return Guard([&] { Args a; a.c[0] = hours; a.c[1] = minutes; a.c[2] = seconds; a.c[3] = plus; a.c[4] = delimiter; return g_printDevice.Run(Cmd::TTOption, a, Route::Serial); });
}

RB_EXPORT int RB_USB_TT_TimeRecall_Option(char hours, char minutes, char seconds, char plus, char delimiter)
{
    return Guard([&] { Args a; a.c[0] = hours; a.c[1] = minutes; a.c[2] = seconds; a.c[3] = plus; a.c[4] = delimiter; return g_printDevice.Run(Cmd::TTOption, a, Route::Usb); });
}

RB_EXPORT int RB_V_DefineVariable(int variable, int printChars)
{
    return Guard([&] { Args a; a.n[0] = variable; a.n[1] = printChars; return g_printDevice.Run(Cmd::VDefine, a, Route::Serial); });
}

RB_EXPORT int RB_USB_V_DefineVariable(int variable, int printChars)
{
    return Guard([&] { Args a; a.n[0] = variable; a.n[1] = printChars; return g_printDevice.Run(Cmd::VDefine, a, Route::Usb); });
}

RB_EXPORT int RB_X_BoxDraw(int xs, int ys, int xe, int ye, int thickness)
{
    return Guard([&] { Args a; a.n[0] = xs; a.n[1] = ys; a.n[2] = xe; a.n[3] = ye; a.n[4] = thickness; return g_printDevice.Run(Cmd::X, a, Route::Serial); });
}

RB_EXPORT int RB_Z_PrintDirection(char direction)
{
    return Guard([&] { Args a; a.c[0] = direction; return g_printDevice.Run(Cmd::Z, a, Route::Serial); });
}

RB_EXPORT int RB_USB_Z_PrintDirection(char direction)
{
    return Guard([&] { Args a; a.c[0] = direction; return g_printDevice.Run(Cmd::Z, a, Route::Usb); });
}
