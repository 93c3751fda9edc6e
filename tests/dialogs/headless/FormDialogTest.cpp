// The stored-form dialog against the real peers: the fake USB printer and the
// pseudo-terminal printer on the serial line the settings file describes.
#include <chrono>
#include <fstream>
#include <memory>
#include <sys/ioctl.h>
#include <termios.h>
#include <utility>

#include "DialogTestSupport.h"
#include "app/dialogs/PropertyFormDlg.h"
#include "objects/PrinterOutput.h"
#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "platform/SerialPort.h"
#include "printerlink/ribbonet/TavrekDevice.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/ScopedProgramFolder.h"

namespace {

using namespace std::chrono_literals;

class DsrLow : public platform::ModemLines {
public:
    bool Get(int, int &bits) override {
        bits = 0;
        return true;
    }
};

// The printer raises XOFF as the port opens (out of paper, say): it holds the line from the
// first question on its DSR line.
class XoffOnOpen : public platform::ModemLines {
public:
    explicit XoffOnOpen(peers::PtyPrinter &printer) : m_printer(printer) {}
    bool Get(int, int &bits) override {
        if (!std::exchange(m_held, true)) {
            EXPECT_TRUE(m_printer.StopLine(g_printDevice.m_hComPort));
        }
        bits = TIOCM_DSR;
        return true;
    }

private:
    peers::PtyPrinter &m_printer;
    bool m_held = false;
};

class FormDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.Made());
        backend = std::make_shared<peers::FakeUsbBackend>();
        zorvek::InstallBackend(backend);
        support::InstallHeadlessDialogWindows();
        ASSERT_TRUE(dlg.CreateWindow(nullptr));
    }
    void TearDown() override {
        platform::SerialPort::SetModemLines(nullptr);
        zorvek::InstallBackend(nullptr);
    }
    void Write(const std::string &file, const std::string &text) {
        std::ofstream(home.Path() + "/" + file, std::ios::app) << text;
    }
    // Picks the form and the route, presses "저장된 폼 인쇄".
    void Print(int form, bool serial) {
        dlg.Controls().SetSelection(IDC_FORM_NUMBER, form);
        dlg.Controls().SelectRadio({IDC_FORM_SERIAL, IDC_FORM_USB}, serial ? 0 : 1);
        dlg.OnCommand(IDC_FORM_PRINT);
    }
    std::vector<CString> &Messages() {
        return dynamic_cast<support::HeadlessDialogWindow &>(*dlg.Window()).messages;
    }
    static bool PortsClosed() { return !g_printDevice.m_hComPort.IsOpen() && g_printDevice.m_usbOpen == 0; }

    support::ScopedProgramFolder home{"tabrino-form"};
    std::shared_ptr<peers::FakeUsbBackend> backend;
    CPropertyFormDlg dlg;
};

TEST_F(FormDialogTest, OpensWithFormOneOverUsb) {
    EXPECT_EQ(dlg.Controls().Selection(IDC_FORM_NUMBER), 0);
    EXPECT_TRUE(dlg.Controls().Checked(IDC_FORM_USB));
    EXPECT_FALSE(dlg.Controls().Checked(IDC_FORM_SERIAL));
}

TEST_F(FormDialogTest, UsbFormThreeSendsOneLineBetweenOneOpenAndOneClose) {
    peers::FakeUsbBackend::Device &printer = backend->AddDevice("TB0001");
    Print(2, false);
    EXPECT_EQ(backend->WrittenText("TB0001"), "FP3\r\n");
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.liveConnections, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(PortsClosed());
}

TEST_F(FormDialogTest, SerialRouteOpensTheSavedLine) {
    peers::PtyPrinter printer;
    Write("Tabrinoinfo.ini", "[DEVICE_PORT]\nCOM_PORT=4\nBAUDRATE=19200\nPARITY=2\nDATA=0\nSTOP=1\n");
    Write("Inkroll.ini", "[ComPorts]\nCOM5=" + printer.SlavePath() + "\n");
    Print(0, true);
    ASSERT_TRUE(printer.WaitForBytes(5));
    EXPECT_EQ(printer.Raw(), "FP1\r\n");
    EXPECT_TRUE(Messages().empty());
    // The line the library set up for this open (a pseudo-terminal keeps only the speed).
    termios t = printer.SlaveSettings();
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(g_printDevice.m_dcb.parity, 'O');
    EXPECT_EQ(g_printDevice.m_dcb.dataBits, 7);
    EXPECT_EQ(g_printDevice.m_dcb.stopBits, 2);
    EXPECT_TRUE(PortsClosed());
}

TEST_F(FormDialogTest, FailuresGiveTheirMessageAndLeaveThePortClosed) {
    {
        peers::PtyPrinter printer;
        Write("Inkroll.ini", "[ComPorts]\nCOM1=" + printer.SlavePath() + "\n");
        DsrLow dsr;
        platform::SerialPort::SetModemLines(&dsr);
        Print(0, true);
        platform::SerialPort::SetModemLines(nullptr);
        // Only the library's status question reaches the printer, never the form command.
        printer.WaitForBytes(1, 200ms);
        EXPECT_EQ(printer.Raw().find("FP"), std::string::npos);
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], CString(L"시리얼 포트를 열 수 없습니다."));
    EXPECT_TRUE(PortsClosed());

    Print(0, false); // no printer on USB
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], CString(L"USB 포트를 열 수 없습니다."));
    EXPECT_TRUE(PortsClosed());

    backend->AddDevice("TB0001");
    backend->FailNextWrite("TB0001", platform::UsbStatus::Error);
    Print(4, false);
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[2], CString(L"폼 인쇄 명령을 실행할 수 없습니다."));
    EXPECT_EQ(backend->Dev("TB0001").liveConnections, 0);
    EXPECT_TRUE(PortsClosed());
}

// A printer that takes no data for five seconds is told in words, on either route, and so is
// one pulled out as the form command goes; a failure of another kind keeps its message.
TEST_F(FormDialogTest, APrinterThatTakesNoDataOrIsGoneIsToldInWords) {
    const CString failed = L"폼 인쇄 명령을 실행할 수 없습니다.";
    const CString inWords = failed + L"\n" + objects::kPrinterTookNoData;
    {
        peers::PtyPrinter printer;
        Write("Inkroll.ini", "[ComPorts]\nCOM1=" + printer.SlavePath() + "\n");
        XoffOnOpen xoff(printer);
        platform::SerialPort::SetModemLines(&xoff);
        Print(0, true);
        platform::SerialPort::SetModemLines(nullptr);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], inWords) << Messages()[0].ToUtf8();
        EXPECT_TRUE(PortsClosed());
    }
    backend->AddDevice("TB0001");
    for (const platform::UsbStatus fault : {platform::UsbStatus::Timeout, platform::UsbStatus::Error}) {
        backend->FailNextWrite("TB0001", fault);
        Print(1, false);
        EXPECT_EQ(Messages().back(), fault == platform::UsbStatus::Timeout ? inWords : failed)
            << Messages().back().ToUtf8();
        EXPECT_TRUE(PortsClosed());
    }
    backend->FailNextWrite("TB0001", platform::UsbStatus::Disconnected);
    Print(1, false);
    EXPECT_EQ(Messages().back(), failed + L"\n" + objects::kPrinterGone) << Messages().back().ToUtf8();
    EXPECT_TRUE(PortsClosed());
    EXPECT_EQ(Messages().size(), 4u);
}

} // namespace
