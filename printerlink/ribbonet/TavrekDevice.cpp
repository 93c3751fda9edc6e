#include "printerlink/ribbonet/TavrekDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "printerlink/ribbonet/EventPump.h"
#include "printerlink/ribbonet/Log.h"

// Bound when the program defines it; null in a program without windows.
extern "C" __attribute__((weak)) void TabrinoRunPendingEvents(int milliseconds);

using namespace ribbonet;

namespace ribbonet {
namespace {

const std::string kStars(83, '*');
const std::string kEquals(83, '=');
const std::string kStatusQuery = "^S\r\n";
constexpr int kWriteTimeoutMs = 5000;
constexpr int kReplyTimeoutMs = 1000;
// The caller's windows get their turn this often while the library waits on the line: for
// a reply, for room to write, for the output to drain.
constexpr int kEventSliceMs = 10;
// How long the line may stand still (output queue not shrinking) before it counts as dead.
constexpr int kStallMs = 5000;
constexpr int kUsbReplySize = 1024;

Log &L() {
    return Log::Instance();
}

// The program's event pump, when it lends one.
std::function<void(int)> ProgramEvents() {
    if (TabrinoRunPendingEvents)
        return TabrinoRunPendingEvents;
    return {};
}

void Start(const std::string &start, std::initializer_list<FmtArg> args = {}) {
    L().Line(kLevel1, kStars);
    L().Line(kLevel1, start, args);
}

} // namespace

} // namespace ribbonet

CTavrekDevice g_printDevice;

CTavrekDevice::CTavrekDevice() {
    try {
        L().Start();
    } catch (...) {
        // A log that cannot be set up never stops the library from loading.
    }
}

// Ports stay as the callers left them: each caller closes its own.
CTavrekDevice::~CTavrekDevice() = default;

int CTavrekDevice::Fail(int code, bool store) {
    if (store)
        m_lastError = code;
    return code;
}

// ---- serial port ----------------------------------------------------------------------

int CTavrekDevice::OpenPort(int port, const platform::LineSettings &settings) {
    if (port < 1 || port > 255)
        return -11;
    std::memset(m_portName, 0, sizeof m_portName);
    std::snprintf(m_portName, sizeof m_portName, port < 10 ? "COM%d" : "\\\\.\\com%d", port);
    if (!m_hComPort.Open(platform::SerialPort::DevicePath(port)))
        return -11;
    m_hComPort.SetWaitTurns(kEventSliceMs, ProgramEvents());
    if (!m_hComPort.Configure(settings)) {
        // A port we could not set up is not left half open.
        m_hComPort.Close(0);
        return -21;
    }
    m_hComPort.Purge();
    m_dcb = settings;
    m_OpenStatus = 1;
    m_lineDead = false;
    m_lineDeadFault = LinkFault::Other;
    return 0;
}

bool CTavrekDevice::ClosePort() {
    // A line that already failed gets no second wait, and its failure was told already.
    const bool drained = m_hComPort.Close(m_lineDead ? 0 : kStallMs);
    const bool failed = !drained && !m_lineDead;
    if (failed)
        m_linkFault = FaultOf(errno);
    m_OpenStatus = 0;
    m_lineDead = false;
    m_lineDeadFault = LinkFault::Other;
    return !failed;
}

// A line that stalled or failed stays dead until it is closed: every later write fails at
// once with the same code, so a job on a dead printer ends instead of waiting out the stall
// once per command.
int CTavrekDevice::LineStalled(LinkFault fault) {
    m_lineDead = true;
    m_lineDeadFault = fault;
    return LineDead();
}

CTavrekDevice::LinkFault CTavrekDevice::FaultOf(int error) {
    switch (error) {
    case ETIMEDOUT:
        return LinkFault::TookNoData;
    // A terminal whose far end went away is hung up: its writes and queries fail with EIO (a
    // pseudo-terminal whose printer side closed, a USB serial adapter pulled out), or the
    // device is no longer there at all.
    case EIO:
    case ENXIO:
    case ENODEV:
        return LinkFault::Gone;
    default:
        return LinkFault::Other;
    }
}

int CTavrekDevice::LineFailed(int error) {
    return LineStalled(FaultOf(error));
}

int CTavrekDevice::LineDead() {
    m_linkFault = m_lineDeadFault;
    return Fail(-1);
}

int CTavrekDevice::SerialOpen(int port, int baudRate) {
    Start("1.RB_SerialOpen port=[%d],baudrate=[%d]", {I(port), I(baudRate)});
    if (!platform::SerialPort::BaudSupported(baudRate)) {
        L().Line(kLevel2, "2.RB_SerialOpen OpenArgCheck , Argument값이 잘못되었음 ErrorCode=[%d]!!!",
                 {I(100)});
        return Fail(100);
    }
    // A second open starts from a closed port; the exclusive lock would refuse it otherwise.
    if (m_OpenStatus)
        ClosePort();
    return OpenAndCheck(port, {baudRate, 8, 'E', 1},
                        {"2.RB_SerialOpen CreateFile  Error Code=[%d], !!!",
                         "2.RB_SerialOpen SetCommState  Error,Error Code=[%d]!!!",
                         "2.RB_SerialOpen 성공으나 프린터 라인장애...", "1.RB_SerialOpen 성공", false});
}

int CTavrekDevice::SerialOpenOption(int port, int baudRate, char parity, int dataBits, int stopBits) {
    Start("1.RB_SerialOpenOption. port=[%d],baudrate=[%d],Parity=[%c],Databit=[%d],Stopbit=[%d]",
          {I(port), I(baudRate), Ch(parity), I(dataBits), I(stopBits)});
    if (m_OpenStatus) {
        L().Line(kLevel2,
                 "2.RB_SerialOpenOption,m_OpenStatus==TRUE 아미 Port Open 되어 있음 ErrorCode=[%d]!!!",
                 {I(-16)});
        return Fail(-16);
    }
    int check = !platform::SerialPort::BaudSupported(baudRate)      ? 100
                : (parity != 'E' && parity != 'N' && parity != 'O') ? 101
                : (dataBits != 7 && dataBits != 8)                  ? 102
                : (stopBits != 1 && stopBits != 2)                  ? 103
                                                                    : 0;
    if (check) {
        L().Line(kLevel2, "2.RB_SerialOpenOption OpenArgCheck , Argument값이 잘못되었음, ErrorCode=[%d]!!!",
                 {I(check)});
        return Fail(check);
    }
    return OpenAndCheck(port, {baudRate, dataBits, parity, stopBits},
                        {"2.RB_SerialOpenOption CreateFile  Error,ErrorCode=[%d] !!!",
                         "2.RB_SerialOpenOption SetCommState  Error, ErrorCode=[%d] !!!",
                         "2.RB_SerialOpenOption 성공으나 프린터 라인장애...", "1.RB_SerialOpenOption 성공",
                         true});
}

// What both opens do once their arguments passed: open and set up the port, then ask the
// printer's DSR line; a printer that is not ready leaves the port closed.
int CTavrekDevice::OpenAndCheck(int port, const platform::LineSettings &settings, const OpenLines &lines) {
    if (int code = OpenPort(port, settings)) {
        L().Line(kLevel2, code == -11 ? lines.openFailed : lines.setupFailed, {I(code)});
        return Fail(code);
    }
    const bool ready = DeviceActiveStatus() == 0;
    if (!ready)
        ClosePort();
    // The line-fault line is written with the start lines, not with the errors.
    L().Line(kLevel1, ready ? lines.opened : lines.lineFault);
    if (lines.equalsRow)
        L().Line(kLevel1, kEquals);
    return ready ? 0 : Fail(-15);
}

int CTavrekDevice::SerialClose() {
    Start("1.RB_SerialClose Start");
    const bool drained = !m_OpenStatus || ClosePort();
    m_OpenStatus = 0;
    if (!drained) {
        // The printer stopped taking bytes or went away: the end of the job never reached it,
        // as far as anyone can tell.
        L().Line(kLevel2, "2.RB_SerialClose Drain Error, ErrorCode=[%d]!!!", {I(-1)});
        L().Line(kLevel1, "1.RB_SerialClose End");
        return Fail(-1);
    }
    L().Line(kLevel1, "1.RB_SerialClose End");
    return 0;
}

int CTavrekDevice::DeviceActiveStatus() {
    // A closed port has no line to ask; the writer refuses it instead.
    if (!m_OpenStatus || !m_hComPort.IsOpen())
        return 0;
    if (m_hComPort.DsrReady())
        return 0;
    m_lastError = -15;
    unsigned char status = 0;
    m_statusByte = PrinterStatusRec(status) == 0 ? status : 0xFF;
    return -15;
}

int CTavrekDevice::PrinterStatusRec(unsigned char &status) {
    L().Line(kLevel1,
             "*****************************DSR Low 일때 호출되는 내부함수****************************");
    L().Line(kLevel1, "1.PrinterStatusRec Start");
    L().Dump(kStatusQuery);
    std::memset(m_reply, 0, sizeof m_reply);
    int code = SerialWriteRaw(kStatusQuery.data(), static_cast<int>(kStatusQuery.size()));
    if (code == 0)
        code = SerialReadReply();
    if (code != 0) {
        L().Line(kLevel2, "2.PrinterStatusRec, SerialWriteAndRead1 Error ErrorCode=[%d]!!!", {I(code)});
        return Fail(code);
    }
    status = static_cast<unsigned char>(m_reply[m_replyLength - 1]);
    L().Line(kLevel1, "1.PrinterStatusRec END  Response=[%x]", {I(status)});
    return 0;
}

int CTavrekDevice::PrinterStatus(unsigned char *status) {
    Start("1.PrinterStatus Start");
    if (!status) {
        L().Line(kLevel2, "2.PrinterStatus CallerData  Error, ErrorCode=[%d]!!!", {I(-12)});
        return Fail(-12);
    }
    if (DeviceActiveStatus() != 0) {
        L().Line(kLevel2, "2.PrinterStatus DeviceActiveStatus  Error, ErrorCode=[%d]!!!", {I(-15)});
        return Fail(-15);
    }
    L().Dump(kStatusQuery);
    int code = SerialWrite1(kStatusQuery.data(), static_cast<int>(kStatusQuery.size()));
    if (code == 0) {
        std::memset(m_reply, 0, sizeof m_reply);
        code = SerialReadReply();
    }
    if (code != 0) {
        L().Line(kLevel2, "2.PrinterStatus, SerialWriteAndRead1 Error ErrorCode=[%d]!!!", {I(code)});
        return Fail(code);
    }
    *status = static_cast<unsigned char>(m_reply[m_replyLength - 1]);
    L().Line(kLevel1, "1.PrinterStatus END  Response=[%x]", {I(*status)});
    return 0;
}

int CTavrekDevice::SerialWrite1(const char *data, int length) {
    if (length <= 0 || !data || !m_OpenStatus)
        return Fail(-12);
    if (m_lineDead)
        return LineDead();
    try {
        // The printer may drop DSR at any time. The bytes go in steps of a few milliseconds
        // of line time, each after a DSR check and once the queue before the line is down
        // to one step, so a drop stops the line within a step of where it happened.
        const size_t step = m_hComPort.ChunkBytes();
        for (size_t done = 0, size = static_cast<size_t>(length); done < size;) {
            if (int code = DeviceActiveStatus())
                return code;
            if (!m_hComPort.WaitForQueue(step, kStallMs))
                return LineFailed(errno);
            const size_t n = std::min(step, size - done);
            if (!m_hComPort.Write(data + done, n, kWriteTimeoutMs))
                return LineFailed(errno);
            done += n;
        }
    } catch (...) {
        return -1;
    }
    return 0;
}

int CTavrekDevice::SerialWriteRaw(const char *data, int length) {
    if (length <= 0 || !data || !m_OpenStatus)
        return Fail(-12);
    if (m_lineDead)
        return LineDead();
    return m_hComPort.Write(data, static_cast<size_t>(length), kWriteTimeoutMs) ? 0 : LineFailed(errno);
}

int CTavrekDevice::SerialReadReply() {
    std::memset(m_reply, 0, sizeof m_reply);
    m_replyLength = 0;
    const int waiting = m_hComPort.AwaitInput(kReplyTimeoutMs, kEventSliceMs, ProgramEvents());
    if (waiting < 0)
        return Fail(-20);
    if (waiting == 0)
        return Fail(-19);
    // Bytes that arrive after the count was taken belong to no one: they are not read here.
    std::string bytes(static_cast<size_t>(waiting), '\0');
    int got = 0;
    while (got < waiting) {
        int n = m_hComPort.Read(bytes.data() + got, static_cast<size_t>(waiting - got));
        if (n <= 0)
            return Fail(-20);
        got += n;
    }
    for (char b : bytes) {
        if (b == '\0' || m_replyLength >= static_cast<int>(sizeof m_reply) - 1)
            break;
        m_reply[m_replyLength++] = b;
    }
    // A reply that is only a terminator answers nothing.
    if (m_replyLength == 0)
        return Fail(-19);
    return 0;
}

// ---- commands --------------------------------------------------------------------------

int CTavrekDevice::Run(Cmd cmd, const Bound &args, Route route) {
    try {
        return route == Route::Serial ? RunSerial(cmd, args) : RunUsb(cmd, args);
    } catch (...) {
        return -1;
    }
}

namespace {

std::vector<FmtArg> CheckArgs(const CommandSpec &spec, const Bound &a, int code) {
    if (spec.checkLineShowsChar)
        return {Ch(a.shownChar), I(code)};
    return {I(code)};
}

} // namespace

int CTavrekDevice::RunSerial(Cmd cmd, const Bound &a) {
    const CommandSpec &spec = Spec(cmd);
    L().Line(kLevel1, kStars);
    if (L().On(kLevel1))
        L().Line(kLevel1, Format(spec.start, a.startArgs()));
    const bool store = !spec.rawWriter;
    auto failed = [&](const std::string &line, int code) {
        L().Line(kLevel2, line, {I(code)});
        return Fail(code, store);
    };

    if (spec.dsrFirst && DeviceActiveStatus() != 0)
        return failed(spec.dsrLine, -15);
    if (int code = a.failedCheck) {
        if (L().On(kLevel2))
            L().Line(kLevel2, Format(spec.checkLine, CheckArgs(spec, a, code)));
        return Fail(code);
    }
    if (int code = a.callerData)
        return failed(spec.dataLine, code);
    Wire wire;
    if (int code = a.build(wire, *this))
        return failed(spec.fileLine, code);
    if (!spec.dsrFirst && DeviceActiveStatus() != 0)
        return failed(spec.dsrLine, -15);

    auto write = [&](const std::string &bytes) {
        const int n = static_cast<int>(bytes.size());
        return spec.rawWriter ? SerialWriteRaw(bytes.data(), n) : SerialWrite1(bytes.data(), n);
    };
    if (!spec.rawWriter)
        L().Dump(wire.first);
    if (int code = write(wire.first))
        return failed(spec.writeLine, code);
    if (wire.twoWrites) {
        if (int code = write(wire.second))
            return failed(spec.secondLine, code);
    }
    // A label counts as printed once its print command has left the machine.
    if (cmd == Cmd::P && !m_hComPort.WaitForQueue(0, kStallMs))
        return failed(spec.writeLine, LineFailed(errno));
    if (spec.needsReply) {
        std::memset(m_reply, 0, sizeof m_reply);
        if (int code = SerialReadReply())
            return failed(spec.secondLine, code);
        *a.reply = static_cast<unsigned char>(m_reply[m_replyLength - 1]);
        L().Line(kLevel1, spec.endLine, {I(*a.reply)});
        return 0;
    }
    if (spec.endLine != "-")
        L().Line(kLevel1, spec.endLine);
    return 0;
}

// ---- USB -------------------------------------------------------------------------------

int CTavrekDevice::UsbWrite(const std::string &bytes) {
    // No bytes to move is a complete write: a graphic without data has sent its header.
    if (bytes.empty())
        return 1;
    DWORD written = 0;
    // A complete bulk write means the printer has taken every byte.
    return ZV_WriteFile(m_hUsbDevice, bytes.data(), static_cast<DWORD>(bytes.size()), &written, 0);
}

// The reply text up to its first zero, terminated; an empty reply answers nothing (-19).
int CTavrekDevice::UsbReadReply(char *reply) {
    char buffer[kUsbReplySize] = {};
    DWORD read = 0;
    if (ZV_ReadFile(m_hUsbDevice, buffer, sizeof buffer, &read, 0) != 1)
        return -1;
    size_t length = strnlen(buffer, std::min<size_t>(read, sizeof buffer - 1));
    if (length == 0)
        return -19;
    std::memcpy(reply, buffer, length);
    reply[length] = '\0';
    return 0;
}

int CTavrekDevice::RunUsb(Cmd cmd, const Bound &a) {
    const CommandSpec &spec = Spec(cmd);
    L().Line(kLevel1, kStars);
    if (L().On(kLevel1))
        L().Line(kLevel1, Format(spec.usbStart, a.startArgs()));
    if (!spec.usbSkipsOpenTest && !m_usbOpen) {
        L().Line(kLevel2, spec.usbNotOpen);
        return -23;
    }
    if (int code = a.failedCheck) {
        if (L().On(kLevel2))
            L().Line(kLevel2, Format(spec.usbCheckLine, CheckArgs(spec, a, code)));
        return code;
    }
    if (int code = a.callerData) {
        L().Line(kLevel2, spec.usbDataLine, {I(code)});
        return code;
    }
    Wire wire;
    if (int code = a.build(wire, *this)) {
        L().Line(kLevel2, spec.usbFileLine, {I(code)});
        return code;
    }
    // One write per line; a graphic's data follows its header as a second write.
    std::string &first = wire.first;
    if (spec.send == Send::DataThenCrlf)
        first += wire.second;
    L().Dump(first);
    // A write the printer never took within the time-out, or one to a printer that is gone,
    // says so through errno.
    auto writeFailed = [&](int result) {
        m_linkFault = errno == ETIMEDOUT ? LinkFault::TookNoData
                      : errno == ENODEV  ? LinkFault::Gone
                                         : LinkFault::Other;
        L().Line(kLevel2, spec.usbWriteLine, {I(result)});
        return -1;
    };
    if (int result = UsbWrite(first); result != 1)
        return writeFailed(result);
    if (spec.send == Send::HeaderAndData) {
        if (int result = UsbWrite(wire.second); result != 1)
            return writeFailed(result);
    }
    if (spec.needsReply) {
        if (int code = UsbReadReply(a.usbReply)) {
            L().Line(kLevel2, "2.USB_" + spec.usbName + ", ZV_ReadFile  Error ErrorCode=[%d]!!!", {I(code)});
            return code;
        }
    }
    L().Line(kLevel1, spec.usbEndLine);
    return 0;
}

int CTavrekDevice::UsbOpen() {
    Start("1.USB_Open Start ");
    // Opening again gives up the handle held so far rather than leaking it.
    if (m_hUsbDevice)
        ZV_Close(m_hUsbDevice);
    m_hUsbDevice = nullptr;
    HANDLE handle = nullptr;
    if (ZV_Open(0, &handle) == 1 && handle) {
        m_hUsbDevice = handle;
        m_usbOpen = 1;
        L().Line(kLevel1, "1.USB_Open 성공");
        return 0;
    }
    m_usbOpen = 0;
    L().Line(kLevel2, "2.USB_Open 실패");
    return -1;
}

int CTavrekDevice::UsbClose() {
    Start("1.USB_Close Start ");
    int result = 0;
    if (m_hUsbDevice)
        result = ZV_Close(m_hUsbDevice);
    m_hUsbDevice = nullptr;
    m_usbOpen = 0;
    L().Line(kLevel1, result == 1 ? "1.USB_Close 성공" : "1.USB_Close 실패");
    return 0;
}

int CTavrekDevice::UsbPrinterStatus(char *reply) {
    Start("1.USB_PrinterStatus Start");
    if (!m_usbOpen) {
        L().Line(kLevel2, "2.USB_PrinterStatus Not Open, Open 필요!!!");
        return -23;
    }
    if (!reply) {
        L().Line(kLevel2, "2.USB_PrinterStatus CallerData  Error, ErrorCode=[%d]!!!", {I(-12)});
        return -12;
    }
    L().Dump(kStatusQuery);
    if (int result = UsbWrite(kStatusQuery); result != 1) {
        L().Line(kLevel2, "2.USB_PrinterStatus ZV_WriteFile  Error ErrorCode=[%d]!!!", {I(result)});
        return -1;
    }
    if (int code = UsbReadReply(reply)) {
        L().Line(kLevel2, "2.USB_PrinterStatus, ZV_ReadFile  Error ErrorCode=[%d]!!!", {I(code)});
        return code;
    }
    L().Line(kLevel1, "1.USB_PrinterStatus END  ");
    return 0;
}

int CTavrekDevice::GraphicPrintFileNew(const char *, int) {
    // Loads nothing the printer sees; kept for callers that still call it.
    return 1;
}
