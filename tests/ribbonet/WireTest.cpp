// Every command export against the printers: the exact bytes each sends, the same on the
// serial and the USB route, and the argument checks that refuse before anything is sent.
#include "RibbonetFixture.h"

namespace rbtest {
namespace {

using Call = std::function<int(bool usb)>;
// BOTH makes a Call that runs the RB_USB_ export when usb is true and the RB_ export otherwise,
// with the same arguments. It is capture-less, so the arguments must be literals or objects of
// static duration such as kYear.
#define BOTH(F, ...) [](bool usb) { return usb ? RB_USB_##F(__VA_ARGS__) : RB_##F(__VA_ARGS__); }
// SERIAL ignores the flag and calls the RB_ export; it goes with serialOnly cases, which are never
// run with usb true.
#define SERIAL(F, ...) [](bool) { return RB_##F(__VA_ARGS__); }

// Each date field is two characters packed in a short, the low byte holding the first one: kYear
// gives 24, kMonth 03 and kDay 21, as the date-recall case expects TD24/03/21.
const short kYear = static_cast<short>('2' | '4' << 8);
const short kMonth = static_cast<short>('0' | '3' << 8);
const short kDay = static_cast<short>('2' | '1' << 8);

// One wire case, whose call must return 0 on every route it runs.
struct WireCase {
    const char *name;
    Call call;
    // The exact bytes expected on each route. Time recall drops zero fields and puts the delimiter
    // only between fields present: h,0,0 gives TTh, and 0,0,0 with '+' gives TT+.
    std::string wire;
    // Set only for cases built with SERIAL, where a USB run would repeat the serial call.
    bool serialOnly = false;
};

// The table is built once, on the first call, and shared by every test that reads it. The s suffix
// is used where the expected bytes hold a zero, so the literal is not cut at it.
const std::vector<WireCase> &WireCases() {
    using namespace std::string_literals;
    // Worked values: Q_PaperLength multiplies both arguments by 8, so 78,100 gives Q624,800 and
    // -1,106 gives Q-8,848. Port setup sends the first two digits of the baud, so 115200 becomes
    // 11 and 1200 becomes 12. The clock pads each field to two digits. Store form puts no comma
    // before its quoted data. A graphic's raw bytes follow its header without CR LF. Text option
    // with empty data drops the quotes that plain text keeps. A barcode height of -7 goes out
    // unchecked.
    static const std::vector<WireCase> cases = {
        {"text", BOTH(A_ASCIIText, 10, 20, 0, 3, 1, 1, 'N', "AB", 2), "A10,20,0,3,1,1,N,\"AB\"\r\n"},
        {"text empty data keeps its quotes", BOTH(A_ASCIIText, 10, 20, 0, 3, 1, 1, 'N', "", 0),
         "A10,20,0,3,1,1,N,\"\"\r\n"},
        {"text bytes above 0x7F and a zero pass whole",
         BOTH(A_ASCIIText, 0, 0, 3, 4, 3, 3, 'R', "\xC7\xD1\0Z", 4), "A0,0,3,4,3,3,R,\"\xC7\xD1\0Z\"\r\n"s},
        {"text option without data or tail", BOTH(A_ASCIIText_Option, 10, 20, 0, 3, 1, 1, 'N', "", 0, "", 0),
         "A10,20,0,3,1,1,N,\r\n"},
        {"text option data and tail", BOTH(A_ASCIIText_Option, 1, 2, 1, 1, 2, 2, 'N', "AB", 2, ",V01", 4),
         "A1,2,1,1,2,2,N,\"AB\",V01\r\n"},
        {"barcode", BOTH(B_BarCode, 10, 20, 0, 8, 2, 5, 100, 'B', "1234", 4),
         "B10,20,0,8,2,5,100,B,\"1234\"\r\n"},
        {"barcode height unchecked", BOTH(B_BarCode, 0, 0, 3, 0, 10, 30, -7, 'N', "9", 1),
         "B0,0,3,0,10,30,-7,N,\"9\"\r\n"},
        {"barcode option tail only", BOTH(B_BarCode_Option, 5, 6, 0, 1, 1, 2, 50, 'N', "", 0, "C01", 3),
         "B5,6,0,1,1,2,50,N,C01\r\n"},
        {"counter", BOTH(C_Counter, 5, "001", 3), "C05,\"001\"\r\n"},
        {"counter without data", BOTH(C_Counter, 5, "", 0), "C05\r\n"},
        {"density", BOTH(D_Density, 9), "D9\r\n"},
        {"pass-through", BOTH(DirectCommand, "0123456789", 10), "0123456789\r\n"},
        {"variable setting is the pass-through", SERIAL(V_SettingVariable, "V01,\"X\"", 7), "V01,\"X\"\r\n",
         true},
        {"end form", BOTH(FE_EndFormStore), "FE\r\n"},
        {"form information", BOTH(FI_PrintFormInformation, 1), "FI1\r\n"},
        {"delete form", BOTH(FK_DeleteFormData, 5), "FK5\r\n"},
        {"print form", BOTH(FP_PrintFormData, 2), "FP2\r\n"},
        {"retrieve form", BOTH(FR_RetrieveForm, 3), "FR3\r\n"},
        {"store form: no comma", BOTH(FS_StoreFormData, 1, "Down", 4), "FS1\"Down\"\r\n"},
        {"graphic with data", BOTH(GP_DirectGraphicPrint, 10, 20, 2, 2, "\x01\x00\xFE\x0D", 4),
         "GP10,20,2,2,\x01\x00\xFE\x0D"s},
        {"disable form", BOTH(JD_DisableLabelForm), "JD\r\n"},
        {"enable form", BOTH(JE_EnableLabelForm), "JE\r\n"},
        {"box", BOTH(LB_BoxDraw, 1, 2, 300, 400, 5), "LB1,2,300,400,5\r\n"},
        {"black line", BOTH(LD_LineDrawBlack, 1, 2, 3, 4), "LD1,2,3,4\r\n"},
        {"diagonal line", BOTH(LT_LineDrawDiagonal, -1, 2, 3, 4, 1), "LT-1,2,3,4,1\r\n"},
        {"print", BOTH(P_Print, 99), "P99\r\n"},
        {"paper size in dots", BOTH(Q_PaperLength, 78, 100), "Q624,800\r\n"},
        {"paper size compares signed", BOTH(Q_PaperLength, -1, 106), "Q-8,848\r\n"},
        {"reset", BOTH(ResetPrinter), "^@\r\n"},
        {"speed", BOTH(S_SelectSpeed, 2), "S2\r\n"},
        {"port setup 115200", BOTH(SerialPortSetup, 115200, 'N', 8, 1), "^P11,N,8,1\r\n"},
        {"port setup 19200", BOTH(SerialPortSetup, 19200, 'E', 7, 2), "^P19,E,7,2\r\n"},
        {"port setup 38400", BOTH(SerialPortSetup, 38400, 'O', 8, 1), "^P38,O,8,1\r\n"},
        {"port setup 1200", BOTH(SerialPortSetup, 1200, 'N', 8, 1), "^P12,N,8,1\r\n"},
        {"date recall", BOTH(TD_DateRecall), "TD\r\n"},
        {"date recall in order", BOTH(TD_DateRecall_Option, 1, &kYear, &kMonth, &kDay, '/'),
         "TD24/03/21\r\n"},
        {"date recall mode 0", BOTH(TD_DateRecall_Option, 0, nullptr, nullptr, nullptr, '/'), "TD\r\n"},
        {"clock", BOTH(TS_SetRealTimeClock, 3, 21, 14, 9, 5, 0), "TS03,21,14,09,05,00\r\n"},
        {"time recall", BOTH(TT_TimeRecall), "TT\r\n"},
        {"time recall with plus", BOTH(TT_TimeRecall_Option, 'h', 'm', 's', '+', ':'), "TTh:m:s+\r\n"},
        {"time recall without plus", BOTH(TT_TimeRecall_Option, 'h', 'm', 's', 0, ':'), "TTh:m:s\r\n"},
        {"time recall hours only", BOTH(TT_TimeRecall_Option, 'h', 0, 0, 0, ':'), "TTh\r\n"},
        {"time recall keeps its letters", BOTH(TT_TimeRecall_Option, 0, 0, 0, '+', ':'), "TT+\r\n"},
        {"time recall no fields", BOTH(TT_TimeRecall_Option, 0, 0, 0, 0, ':'), "TT\r\n"},
        {"define variable", BOTH(V_DefineVariable, 1, 5), "V01,05\r\n"},
        {"direction", BOTH(Z_PrintDirection, 'B'), "ZB\r\n"},
        {"print stored graphic", SERIAL(GG_PrintGraphics, 1, 10, 20), "GG1,10,20\r\n", true},
        {"graphic information", SERIAL(GI_PrintGraphicsInformatoin, 9), "GI9\r\n", true},
        {"delete graphic", SERIAL(GK_DeleteGraphics, 0), "GK0\r\n", true},
        {"store graphic", SERIAL(GS_StoreGraphics, 3, 4, "LOGO", 4, "\x01\x02\x00\x04"),
         "GS3,4,\"LOGO\"\r\n\x01\x02\x00\x04"s, true},
        {"balance", SERIAL(K_BalanceWeigth, 5), "K05\r\n", true},
        {"box X form", SERIAL(X_BoxDraw, 1, 2, 3, 4, 5), "X1,2,3,4,5\r\n", true},
    };
    return cases;
}

// Opens both routes before each test: the serial one through the SerialTest fixture, and the USB
// one on a fake backend with the single device P1.
class WireTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        Open();
        // The device must be added and the backend installed before RB_USB_Open, which fails with
        // -1 on a backend without a device.
        device = &fake->AddDevice("P1");
        zorvek::InstallBackend(fake);
        // A failed USB open is fatal in SetUp, so the test body is skipped rather than run on one
        // route.
        ASSERT_EQ(RB_USB_Open(), 0);
    }
    void TearDown() override { SerialTest::TearDown(); }
    // Returns everything written to P1 so far as one string and clears the transfer list, so the
    // next case compares only its own bytes.
    std::string UsbSent() {
        std::string text = fake->WrittenText("P1");
        device->writes.clear();
        return text;
    }
    // Each test gets its own fake backend; device points into it and is set in SetUp.
    std::shared_ptr<peers::FakeUsbBackend> fake = std::make_shared<peers::FakeUsbBackend>();
    peers::FakeUsbBackend::Device *device = nullptr;
};

// Every case runs on serial first and then, unless serialOnly, on USB; both routes must put
// identical bytes on the wire.
TEST_F(WireTest, EveryCommandSendsItsLineOnBothRoutes) {
    for (const WireCase &c : WireCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(false), 0);
        EXPECT_EQ(Sent(), c.wire);
        if (c.serialOnly)
            continue;
        EXPECT_EQ(c.call(true), 0);
        EXPECT_EQ(UsbSent(), c.wire);
    }
}

// On USB the pass-through goes as one 12-byte transfer, 10 data bytes plus CR LF. The graphic
// makes two transfers, the 10-byte header GP1,2,1,2, and then its 2 data bytes. ZB CR LF is the
// fourth transfer, 4 bytes.
TEST_F(WireTest, SecondWritesGoSeparatelyOnUsbAndLinesWhole) {
    // A line is one transfer with its CR LF; a graphic's data follows its header.
    ASSERT_EQ(RB_USB_DirectCommand("0123456789", 10), 0);
    ASSERT_EQ(RB_USB_GP_DirectGraphicPrint(1, 2, 1, 2, "\x80\x01", 2), 0);
    ASSERT_EQ(RB_USB_Z_PrintDirection('B'), 0);
    ASSERT_EQ(device->writes.size(), 4u);
    EXPECT_EQ(device->writes[0].size(), 12u);
    EXPECT_EQ(std::string(device->writes[1].begin(), device->writes[1].end()), "GP1,2,1,2,");
    EXPECT_EQ(device->writes[2].size(), 2u);
    EXPECT_EQ(device->writes[3].size(), 4u);
}

// One argument check: a non-zero code means nothing may be sent on that route.
struct CheckCase {
    const char *name;
    Call call;
    int code; // 0: accepted and sent
    bool serialOnly = false;
};

// Checks run in a fixed order and the first failure decides. Rotation 4 with a bad font, widths
// and image still gives 104; paper width 81 with height 107 gives 164; clock year 100 with hour 30
// gives 130.
const std::vector<CheckCase> &CheckCases() {
    // Boundaries traced by these cases: text rotation 0 to 3 and font 1 to 4; counter up to 30
    // with at most 10 data bytes; density 0 to 9; print count 1 to 99; paper up to 80 by 106;
    // balance 1 to 50. Variable 30 passes, but 0 gives 155 while 31 and -1 give 144. Lowercase n
    // images and b directions are refused.
    static const std::vector<CheckCase> cases = {
        {"text rotation -1", BOTH(A_ASCIIText, 0, 0, -1, 1, 1, 1, 'N', "A", 1), 104},
        {"text rotation 3", BOTH(A_ASCIIText, 0, 0, 3, 1, 1, 1, 'N', "A", 1), 0},
        {"text rotation 4", BOTH(A_ASCIIText, 0, 0, 4, 1, 1, 1, 'N', "A", 1), 104},
        {"text font 0", BOTH(A_ASCIIText, 0, 0, 0, 0, 1, 1, 'N', "A", 1), 105},
        {"text font 4", BOTH(A_ASCIIText, 0, 0, 0, 4, 1, 1, 'N', "A", 1), 0},
        {"text font 5", BOTH(A_ASCIIText, 0, 0, 0, 5, 1, 1, 'N', "A", 1), 105},
        {"text horizontal 0", BOTH(A_ASCIIText, 0, 0, 0, 1, 0, 1, 'N', "A", 1), 106},
        {"text horizontal 4", BOTH(A_ASCIIText, 0, 0, 0, 1, 4, 1, 'N', "A", 1), 106},
        {"text vertical 4", BOTH(A_ASCIIText_Option, 0, 0, 0, 1, 1, 4, 'N', "A", 1, "", 0), 107},
        {"text image n", BOTH(A_ASCIIText, 0, 0, 0, 1, 1, 1, 'n', "A", 1), 108},
        {"text image 0xD2", BOTH(A_ASCIIText, 0, 0, 0, 1, 1, 1, '\xD2', "A", 1), 108},
        {"text: first failing check wins", BOTH(A_ASCIIText, 0, 0, 4, 0, 0, 0, 'x', "A", 1), 104},
        {"text negative length", BOTH(A_ASCIIText, 0, 0, 0, 1, 1, 1, 'N', "A", -1), -12},
        {"text null data", BOTH(A_ASCIIText, 0, 0, 0, 1, 1, 1, 'N', nullptr, 3), -12},
        {"text option negative tail", BOTH(A_ASCIIText_Option, 0, 0, 0, 1, 1, 1, 'N', "A", 1, "x", -2), -12},
        {"barcode rotation 4", BOTH(B_BarCode, 0, 0, 4, 0, 1, 2, 9, 'N', "1", 1), 109},
        {"barcode type -1", BOTH(B_BarCode, 0, 0, 0, -1, 1, 2, 9, 'N', "1", 1), 110},
        {"barcode type 9", BOTH(B_BarCode, 0, 0, 0, 9, 1, 2, 9, 'N', "1", 1), 110},
        {"barcode narrow 0", BOTH(B_BarCode, 0, 0, 0, 0, 0, 2, 9, 'N', "1", 1), 111},
        {"barcode narrow 11", BOTH(B_BarCode, 0, 0, 0, 0, 11, 2, 9, 'N', "1", 1), 111},
        {"barcode wide 1", BOTH(B_BarCode, 0, 0, 0, 0, 1, 1, 9, 'N', "1", 1), 112},
        {"barcode wide 31", BOTH(B_BarCode_Option, 0, 0, 0, 0, 1, 31, 9, 'N', "1", 1, "", 0), 112},
        {"barcode human-readable R", BOTH(B_BarCode, 0, 0, 0, 0, 1, 2, 9, 'R', "1", 1), 113},
        {"counter -1", BOTH(C_Counter, -1, "1", 1), 114},
        {"counter 30", BOTH(C_Counter, 30, "1", 1), 0},
        {"counter 31", BOTH(C_Counter, 31, "1", 1), 114},
        {"counter data 10", BOTH(C_Counter, 1, "0123456789", 10), 0},
        {"counter data 11", BOTH(C_Counter, 1, "0123456789A", 11), 156},
        {"counter data -1", BOTH(C_Counter, 1, "0", -1), 156},
        {"density -1", BOTH(D_Density, -1), 117},
        {"density 0", BOTH(D_Density, 0), 0},
        {"density 10", BOTH(D_Density, 10), 117},
        {"form information 0", BOTH(FI_PrintFormInformation, 0), 118},
        {"form information 6", BOTH(FI_PrintFormInformation, 6), 118},
        {"delete form -1", BOTH(FK_DeleteFormData, -1), 119},
        {"store form 6", BOTH(FS_StoreFormData, 6, "A", 1), 120},
        {"print form 0", BOTH(FP_PrintFormData, 0), 121},
        {"retrieve form 6", BOTH(FR_RetrieveForm, 6), 121},
        {"stored graphic -1", SERIAL(GG_PrintGraphics, -1, 0, 0), 122, true},
        {"stored graphic 10", SERIAL(GG_PrintGraphics, 10, 0, 0), 122, true},
        {"graphic information 10", SERIAL(GI_PrintGraphicsInformatoin, 10), 123, true},
        {"delete graphic 10", SERIAL(GK_DeleteGraphics, 10), 124, true},
        {"store graphic 10", SERIAL(GS_StoreGraphics, 10, 1, "A", 1, "x"), 125, true},
        {"store graphic size -1", SERIAL(GS_StoreGraphics, 1, -1, "A", 1, "x"), 135, true},
        {"store graphic null data", SERIAL(GS_StoreGraphics, 1, 4, "A", 1, nullptr), -12, true},
        {"balance 0", SERIAL(K_BalanceWeigth, 0), 137, true},
        {"balance 50", SERIAL(K_BalanceWeigth, 50), 0, true},
        {"balance 51", SERIAL(K_BalanceWeigth, 51), 137, true},
        {"print 0", BOTH(P_Print, 0), 126},
        {"print 1", BOTH(P_Print, 1), 0},
        {"print 100", BOTH(P_Print, 100), 126},
        {"paper width 80", BOTH(Q_PaperLength, 80, 10), 0},
        {"paper width 81", BOTH(Q_PaperLength, 81, 100), 164},
        {"paper height 107", BOTH(Q_PaperLength, 80, 107), 165},
        {"paper: width checked first", BOTH(Q_PaperLength, 81, 107), 164},
        {"speed -1", BOTH(S_SelectSpeed, -1), 127},
        {"speed 3", BOTH(S_SelectSpeed, 3), 127},
        {"port setup 57600", BOTH(SerialPortSetup, 57600, 'N', 8, 1), 100},
        {"port setup parity n", BOTH(SerialPortSetup, 9600, 'n', 8, 1), 101},
        {"port setup 6 data bits", BOTH(SerialPortSetup, 9600, 'N', 6, 1), 102},
        {"port setup 9 data bits", BOTH(SerialPortSetup, 9600, 'N', 9, 1), 102},
        {"port setup 0 stop bits", BOTH(SerialPortSetup, 9600, 'N', 8, 0), 103},
        {"port setup 3 stop bits", BOTH(SerialPortSetup, 9600, 'N', 8, 3), 103},
        {"date recall mode 2", BOTH(TD_DateRecall_Option, 2, &kYear, &kMonth, &kDay, '/'), 138},
        {"date recall mode -1", BOTH(TD_DateRecall_Option, -1, &kYear, &kMonth, &kDay, '/'), 138},
        {"date recall delimiter 0x1F", BOTH(TD_DateRecall_Option, 1, &kYear, &kMonth, &kDay, '\x1F'), 158},
        {"date recall delimiter blank", BOTH(TD_DateRecall_Option, 1, &kYear, &kMonth, &kDay, ' '), 0},
        {"date recall delimiter 0x80", BOTH(TD_DateRecall_Option, 1, &kYear, &kMonth, &kDay, '\x80'), 158},
        {"date recall missing field", BOTH(TD_DateRecall_Option, 1, &kYear, nullptr, &kDay, '/'), -12},
        {"clock month 0", BOTH(TS_SetRealTimeClock, 0, 1, 0, 0, 0, 0), 128},
        {"clock month 12", BOTH(TS_SetRealTimeClock, 12, 31, 99, 23, 59, 59), 0},
        {"clock month 13", BOTH(TS_SetRealTimeClock, 13, 1, 0, 0, 0, 0), 128},
        {"clock day 0", BOTH(TS_SetRealTimeClock, 1, 0, 0, 0, 0, 0), 129},
        {"clock day 32", BOTH(TS_SetRealTimeClock, 1, 32, 0, 0, 0, 0), 129},
        {"clock year -1", BOTH(TS_SetRealTimeClock, 1, 1, -1, 0, 0, 0), 130},
        {"clock year 100 before hour 30", BOTH(TS_SetRealTimeClock, 1, 1, 100, 30, 0, 0), 130},
        {"clock hour 24", BOTH(TS_SetRealTimeClock, 1, 1, 0, 24, 0, 0), 131},
        {"clock minutes 60", BOTH(TS_SetRealTimeClock, 1, 1, 0, 0, 60, 0), 132},
        {"clock seconds 60", BOTH(TS_SetRealTimeClock, 1, 1, 0, 0, 0, 60), 133},
        {"time recall H", BOTH(TT_TimeRecall_Option, 'H', 0, 0, 0, ':'), 140},
        {"time recall minutes x", BOTH(TT_TimeRecall_Option, 'h', 'x', 0, 0, ':'), 141},
        {"time recall seconds S", BOTH(TT_TimeRecall_Option, 'h', 'm', 'S', 0, ':'), 142},
        {"time recall plus -", BOTH(TT_TimeRecall_Option, 'h', 'm', 's', '-', ':'), 143},
        {"time recall delimiter 0x1F", BOTH(TT_TimeRecall_Option, 'h', 'm', 's', '+', '\x1F'), 157},
        {"time recall delimiter 0xA1", BOTH(TT_TimeRecall_Option, 'h', 'm', 's', '+', '\xA1'), 157},
        {"variable 0", BOTH(V_DefineVariable, 0, 5), 155},
        {"variable 30", BOTH(V_DefineVariable, 30, 5), 0},
        {"variable 31", BOTH(V_DefineVariable, 31, 5), 144},
        {"variable -1", BOTH(V_DefineVariable, -1, 5), 144},
        {"direction b", BOTH(Z_PrintDirection, 'b'), 163},
        {"direction T", BOTH(Z_PrintDirection, 'T'), 0},
        {"direction 0xC2", BOTH(Z_PrintDirection, '\xC2'), 163},
        {"pass-through negative length", BOTH(DirectCommand, "A", -1), -12},
        {"pass-through null data", BOTH(DirectCommand, nullptr, 2), -12},
    };
    // Delimiters: a blank date delimiter passes while 0x1F and 0x80 give 158; time delimiters 0x1F
    // and 0xA1 give 157. Null pointers and negative lengths give -12 on every export.
    return cases;
}

// Every refusal must leave both routes silent and every accepted case must send something, which
// shows that each check runs before the first write.
TEST_F(WireTest, ArgumentChecksRefuseWithTheirCodeAndSendNothing) {
    for (const CheckCase &c : CheckCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(false), c.code);
        // The serial bytes are kept so that a failing case prints what was sent.
        std::string serial = Sent();
        EXPECT_EQ(serial.empty(), c.code != 0) << serial;
        if (c.serialOnly)
            continue;
        EXPECT_EQ(c.call(true), c.code);
        // The USB side must agree with the serial side both on the code and on whether anything
        // went out.
        EXPECT_EQ(UsbSent().empty(), c.code != 0);
    }
}

// A stored graphic of size 0 with empty data sends its header line before answering -12, so its
// data check runs after the first write, unlike the checks in the table.
TEST_F(WireTest, EmptyStoredGraphicSendsItsHeaderThenFails) {
    EXPECT_EQ(RB_GS_StoreGraphics(1, 0, "E", 1, ""), -12);
    EXPECT_EQ(Sent(), "GS1,0,\"E\"\r\n");
}

// An empty pass-through is refused with -12 and sends nothing, while empty text and a graphic
// without data are accepted.
TEST_F(WireTest, EmptyPassThroughSendsNothingOnSerial) {
    EXPECT_EQ(RB_DirectCommand("", 0), -12);
    EXPECT_EQ(Sent(), "");
}

} // namespace
} // namespace rbtest
