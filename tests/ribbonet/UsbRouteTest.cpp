// The USB route against the fake USB printer behind ZORVEK: the open test before any
// transfer, transport faults, replies and the open/close lifecycle.
#include "RibbonetFixture.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace rbtest {
namespace {

using platform::UsbStatus;

struct NotOpenCase {
    const char *name;
    std::function<int()> call;
};

// Without RB_USB_Open every export here answers -23 and the fake backend sees no call at all. So
// the open test runs before the argument checks and before any transport work: the print with
// count 0, which gives 126 once the route is open, still gets -23 here.
TEST_F(UsbTest, CommandsBeforeTheOpenTouchNothing) {
    // Static, so the capture-less date-option lambda can take its address without a capture,
    // giving that call non-null pointers.
    static const short f = 0x3030;
    // Only the status case captures this buffer, by reference; the pass-through query at the end
    // reuses it.
    char reply[RB_USB_REPLY_SIZE];
    const NotOpenCase cases[] = {
        {"text", [] { return RB_USB_A_ASCIIText(1, 2, 0, 1, 1, 1, 'N', "A", 1); }},
        {"text option", [] { return RB_USB_A_ASCIIText_Option(1, 2, 0, 1, 1, 1, 'N', "A", 1, "", 0); }},
        {"barcode", [] { return RB_USB_B_BarCode(0, 0, 0, 0, 1, 2, 9, 'N', "1", 1); }},
        {"barcode option", [] { return RB_USB_B_BarCode_Option(0, 0, 0, 0, 1, 2, 9, 'N', "1", 1, "", 0); }},
        {"counter", [] { return RB_USB_C_Counter(1, "1", 1); }},
        {"density", [] { return RB_USB_D_Density(1); }},
        {"pass-through", [] { return RB_USB_DirectCommand("X", 1); }},
        {"end form", [] { return RB_USB_FE_EndFormStore(); }},
        {"form information", [] { return RB_USB_FI_PrintFormInformation(1); }},
        {"delete form", [] { return RB_USB_FK_DeleteFormData(1); }},
        {"print form", [] { return RB_USB_FP_PrintFormData(1); }},
        {"retrieve form", [] { return RB_USB_FR_RetrieveForm(1); }},
        {"store form", [] { return RB_USB_FS_StoreFormData(1, "A", 1); }},
        {"graphic", [] { return RB_USB_GP_DirectGraphicPrint(0, 0, 1, 1, "\x01", 1); }},
        {"graphic file", [] { return RB_USB_GP_DirectGraphicPrintFile(0, 0, "x.bmp", 5); }},
        {"disable form", [] { return RB_USB_JD_DisableLabelForm(); }},
        {"enable form", [] { return RB_USB_JE_EnableLabelForm(); }},
        {"box", [] { return RB_USB_LB_BoxDraw(1, 2, 3, 4, 5); }},
        {"black line", [] { return RB_USB_LD_LineDrawBlack(1, 2, 3, 4); }},
        {"diagonal", [] { return RB_USB_LT_LineDrawDiagonal(1, 2, 3, 4, 5); }},
        {"print", [] { return RB_USB_P_Print(1); }},
        {"print with a bad count", [] { return RB_USB_P_Print(0); }},
        {"reset", [] { return RB_USB_ResetPrinter(); }},
        {"speed", [] { return RB_USB_S_SelectSpeed(1); }},
        {"port setup", [] { return RB_USB_SerialPortSetup(9600, 'N', 8, 1); }},
        {"date", [] { return RB_USB_TD_DateRecall(); }},
        {"date option", [] { return RB_USB_TD_DateRecall_Option(1, &f, &f, &f, '/'); }},
        {"clock", [] { return RB_USB_TS_SetRealTimeClock(1, 1, 1, 1, 1, 1); }},
        {"time", [] { return RB_USB_TT_TimeRecall(); }},
        {"time option", [] { return RB_USB_TT_TimeRecall_Option('h', 0, 0, 0, ':'); }},
        {"variable", [] { return RB_USB_V_DefineVariable(1, 1); }},
        {"direction", [] { return RB_USB_Z_PrintDirection('B'); }},
        {"status", [&reply] { return RB_USB_PrinterStatus(reply); }},
    };
    // Each case runs once, and SCOPED_TRACE puts its name on any expectation that fails inside the
    // loop.
    for (const NotOpenCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), -23);
    }
    // The counter covers every case above, so any single export that touched the backend fails the
    // test here.
    EXPECT_EQ(fake->Calls(), 0);
    // These two go to the transport with whatever handle is held: none, so they fail there.
    EXPECT_EQ(RB_USB_Q_PaperLength(78, 100), -1);
    EXPECT_EQ(RB_USB_DirectCommandAndResp("^S", 2, reply), -1);
    // No bytes reached the fake printer from either of the two calls above.
    EXPECT_TRUE(device->writes.empty());
}

// One transport fault: the status and byte count the fake reports for the armed transfer, and the
// errno the export must leave.
struct FaultCase {
    const char *name;
    UsbStatus status;
    size_t transferred;
    int error; // errno after the failed write: a printer that took no data says so
};

// Each fault becomes -1 with its own errno: Error gives EIO, Timeout gives ETIMEDOUT, and an Ok
// write that moved only 2 bytes is reported as EIO, like an error.
TEST_F(UsbTest, TransportFaultsGiveMinusOne) {
    ASSERT_EQ(RB_USB_Open(), 0);
    const FaultCase cases[] = {
        {"error", UsbStatus::Error, 0, EIO},
        {"time-out", UsbStatus::Timeout, 0, ETIMEDOUT},
        {"short write", UsbStatus::Ok, 2, EIO},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is armed on device P1 for the next write only; the working print after the
        // loop shows it does not persist.
        fake->FailNextWrite("P1", c.status, c.transferred);
        // errno is cleared first so a value left from an earlier case cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(RB_USB_P_Print(1), -1);
        EXPECT_EQ(errno, c.error);
        // The graphic's data is the second transfer (the header goes whole); its failure
        // counts the same.
        fake->FailNextWrite("P1", UsbStatus::Ok, SIZE_MAX);
        fake->FailNextWrite("P1", c.status, c.transferred);
        errno = 0;
        EXPECT_EQ(RB_USB_GP_DirectGraphicPrint(0, 0, 2, 2, "\x01\x02\x03\x04", 4), -1);
        EXPECT_EQ(errno, c.error);
        // An answer that never comes is no reply: the printer took the question.
        fake->FailNextRead("P1", c.status == UsbStatus::Ok ? UsbStatus::Error : c.status);
        char reply[RB_USB_REPLY_SIZE];
        errno = 0;
        EXPECT_EQ(RB_USB_PrinterStatus(reply), -1);
        EXPECT_EQ(errno, EIO);
    }
    // None of the faults above left the connection closed.
    EXPECT_EQ(RB_USB_P_Print(1), 0) << "the line works again after the faults";
    // A printer pulled out is told apart: the code stays -1, errno says it is gone.
    fake->Unplug("P1");
    // After the unplug, both the print and the later pass-through report ENODEV, so the loss is
    // seen by each command and not only by the first. errno is reset before each call.
    errno = 0;
    EXPECT_EQ(RB_USB_P_Print(1), -1);
    EXPECT_EQ(errno, ENODEV);
    errno = 0;
    EXPECT_EQ(RB_USB_DirectCommand("A", 1), -1);
    EXPECT_EQ(errno, ENODEV) << "a later command to the printer that is gone";
}

// A 0 by 0 graphic with empty or null data is accepted, and a null pointer with length 0 is not
// refused.
TEST_F(UsbTest, GraphicWithoutDataSendsOnlyItsHeader) {
    ASSERT_EQ(RB_USB_Open(), 0);
    EXPECT_EQ(RB_USB_GP_DirectGraphicPrint(1, 2, 0, 0, "", 0), 0);
    EXPECT_EQ(RB_USB_GP_DirectGraphicPrint(1, 2, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(device->writes.size(), 2u) << "no empty transfer follows a header";
    // The two headers sit back to back in the written text because a graphic header carries no CR
    // LF.
    EXPECT_EQ(fake->WrittenText("P1"), "GP1,2,0,0,GP1,2,0,0,");
}

// Each reply is cut at its first zero byte and bounded by the buffer; an empty answer, or one that
// starts with a zero, gives -19.
TEST_F(UsbTest, RepliesAreTextTerminatedAndBounded) {
    ASSERT_EQ(RB_USB_Open(), 0);
    // answer is what the fake returns to the query, code is the expected result, and text is the
    // expected string when code is 0.
    struct Case {
        const char *name;
        std::string answer;
        int code;
        std::string text;
    } cases[] = {
        {"status text", "OK 0", 0, "OK 0"},
        {"cut at its zero", std::string("AB\0CD", 5), 0, "AB"},
        {"empty", "", -19, ""},
        {"only a zero", std::string("\0", 1), -19, ""},
        {"fills the buffer", std::string(1024, 'r'), 0, std::string(1023, 'r')},
    };
    // Worked bound: the 1024-byte answer comes back as 1023 characters, the last byte taken by the
    // terminator.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Eight spare bytes, all '#', sit past the reply size so that any write beyond it shows at
        // index RB_USB_REPLY_SIZE.
        char reply[RB_USB_REPLY_SIZE + 8];
        std::memset(reply, '#', sizeof reply);
        fake->QueueReply("P1", c.answer);
        EXPECT_EQ(RB_USB_PrinterStatus(reply), c.code);
        // On failure the buffer's contents are not specified, so text is compared only on success.
        if (c.code == 0) {
            EXPECT_EQ(std::string(reply), c.text);
        }
        EXPECT_EQ(reply[RB_USB_REPLY_SIZE], '#') << "nothing written past the reply size";
        fake->QueueReply("P1", c.answer);
        // The pass-through query must give the same code and text for the same answer; the buffer
        // is not refilled with '#' before this call.
        EXPECT_EQ(RB_USB_DirectCommandAndResp("^S", 2, reply), c.code);
        if (c.code == 0) {
            EXPECT_EQ(std::string(reply), c.text);
        }
    }
    // Five cases times two calls make ten queries. The status export and the pass-through of ^S
    // put the same ^S CR LF on the wire, failed replies included.
    std::string queries;
    for (int i = 0; i < 10; ++i)
        queries += "^S\r\n";
    EXPECT_EQ(fake->WrittenText("P1"), queries);
    // A null reply buffer is refused with -12.
    EXPECT_EQ(RB_USB_PrinterStatus(nullptr), -12);
}

TEST_F(UsbTest, OpenAndCloseLifecycle) {
    // Nothing plugged in: the open fails and the device stays closed.
    zorvek::InstallBackend(std::make_shared<peers::FakeUsbBackend>());
    // A backend without a device makes the open fail with -1, and the route stays unopened, so the
    // print still gets -23. The fixture's fake is installed again afterwards.
    EXPECT_EQ(RB_USB_Open(), -1);
    EXPECT_EQ(RB_USB_P_Print(1), -23);
    zorvek::InstallBackend(fake);

    EXPECT_EQ(RB_USB_Open(), 0);
    // liveConnections stays 1 after the second open, so the first connection is released rather
    // than kept.
    EXPECT_EQ(RB_USB_Open(), 0) << "a second open replaces the first";
    EXPECT_EQ(device->liveConnections, 1);
    EXPECT_EQ(RB_USB_P_Print(2), 0);
    // Close frees the connection and sets the global USB handle back to null.
    EXPECT_EQ(RB_USB_Close(), 0);
    EXPECT_EQ(device->liveConnections, 0);
    EXPECT_EQ(g_printDevice.m_hUsbDevice, nullptr);

    // The second close returns 0 without any backend call.
    const int calls = fake->Calls();
    EXPECT_EQ(RB_USB_Close(), 0) << "closing twice is harmless";
    EXPECT_EQ(fake->Calls(), calls);
    EXPECT_EQ(RB_USB_P_Print(1), -23) << "no command after the close";
    // Only the print made between the open and the close reached the printer.
    EXPECT_EQ(fake->WrittenText("P1"), "P2\r\n");
}

TEST_F(UsbTest, OpenCloseLinesInTheLog) {
    // The calls below cover a not-open print, a refused count (126), a good print and two closes,
    // each of which leaves its own line in the log.
    home.StartLog(3);
    EXPECT_EQ(RB_USB_P_Print(1), -23);
    EXPECT_EQ(RB_USB_Open(), 0);
    EXPECT_EQ(RB_USB_P_Print(0), 126);
    EXPECT_EQ(RB_USB_P_Print(1), 0);
    EXPECT_EQ(RB_USB_Close(), 0);
    EXPECT_EQ(RB_USB_Close(), 0);
    // Each expected line is checked on its own, so their order is not tested; the second close
    // still returns 0 but writes a different line from the first.
    const std::string log = home.LogText();
    for (const char *line :
         {"1.USB_P_Print Start, P1_FormNo=[1]", "2.USB_P_Print Not Open, Open 필요!!!", "1.USB_Open Start ",
          "1.USB_Open 성공", "2.USB_P_Print, CheckP_PrintArgu  Error, ErrorCode=[126]!!!",
          "1.USB_P_Print END ", "1.USB_Close 성공", "1.USB_Close 실패"}) {
        EXPECT_TRUE(HasLogLine(log, line)) << line;
    }
}

} // namespace
} // namespace rbtest
