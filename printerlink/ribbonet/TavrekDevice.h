// The printer connection of the process: one serial port and one USB device, the reply
// buffer and the last graphic's shape. Every export works on the one g_printDevice.
#pragma once

#include <string>

#include "platform/SerialPort.h"
#include "printerlink/ribbonet/Commands.h"
#include "printerlink/zorvek/ZORVEK.h"

namespace ribbonet {

enum class Route { Serial, Usb };

// The log lines of one of the two serial opens.
struct OpenLines {
    const char *openFailed;
    const char *setupFailed;
    const char *lineFault;
    const char *opened;
    bool equalsRow; // a row of '=' closes the open's lines
};

} // namespace ribbonet

class CTavrekDevice {
public:
    CTavrekDevice();
    ~CTavrekDevice();
    CTavrekDevice(const CTavrekDevice &) = delete;
    CTavrekDevice &operator=(const CTavrekDevice &) = delete;

    // Serial port.
    int SerialOpen(int port, int baudRate);
    int SerialOpenOption(int port, int baudRate, char parity, int dataBits, int stopBits);
    int SerialClose();
    int PrinterStatus(unsigned char *status);
    char PrinterLastError() const { return static_cast<char>(m_statusByte); }

    // USB device.
    int UsbOpen();
    int UsbClose();
    int UsbPrinterStatus(char *reply);

    // One printer command on either route.
    int Run(ribbonet::Cmd cmd, const ribbonet::Bound &args, ribbonet::Route route);

    int GraphicPrintFileNew(const char *file, int length);

    // The DSR check: 0 when the printer is ready, else -15 with m_statusByte queried.
    int DeviceActiveStatus();
    int PrinterStatusRec(unsigned char &status);
    int SerialWrite1(const char *data, int length);
    int SerialWriteRaw(const char *data, int length);
    int SerialReadReply();

    char m_portName[15] = {};
    int m_lastError = 0;
    unsigned char m_statusByte = 0;
    platform::SerialPort m_hComPort;
    HANDLE m_hUsbDevice = nullptr;
    int m_OpenStatus = 0;
    int m_usbOpen = 0;
    platform::LineSettings m_dcb;
    char m_reply[512] = {};
    int m_replyLength = 0;
    int m_graphicBytesPerRow = 0;
    int m_graphicRows = 0;
    // Why a write failed, as far as the library can tell.
    enum class LinkFault {
        Other,
        TookNoData, // the printer took nothing for the time-out (serial line held or still,
                    // USB write never taken)
        Gone,       // the printer is no longer there (serial line hung up, USB device gone)
    };
    bool m_lineDead = false;                      // a write stalled or failed since the open
    LinkFault m_lineDeadFault = LinkFault::Other; // ... and why
    // Why the call under way failed with -1; the exports tell the caller through errno.
    LinkFault m_linkFault = LinkFault::Other;

private:
    int OpenPort(int port, const platform::LineSettings &settings);
    int OpenAndCheck(int port, const platform::LineSettings &settings, const ribbonet::OpenLines &lines);
    // False, with m_linkFault saying why, when the output stopped moving or the line hung up
    // before it was all out.
    bool ClosePort();
    // The line is dead from now on: stalled (the printer took nothing for the time-out), gone
    // or otherwise broken; -1.
    int LineStalled(LinkFault fault);
    // What a failed write or wait of the port was, as its errno tells.
    static LinkFault FaultOf(int error);
    // The dead line after a failed write or wait of the port, as its errno tells.
    int LineFailed(int error);
    // A later write on the dead line: -1 at once, failed as the line failed.
    int LineDead();
    int RunSerial(ribbonet::Cmd cmd, const ribbonet::Bound &args);
    int RunUsb(ribbonet::Cmd cmd, const ribbonet::Bound &args);
    int UsbWrite(const std::string &bytes);
    int UsbReadReply(char *reply);
    int Fail(int code, bool store = true);
};

extern CTavrekDevice g_printDevice;
