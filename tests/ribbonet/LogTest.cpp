// The daily log: its exact texts, the hex dump, the purge of old logs and what loading the
// library writes at each log level (a fresh process per level).
#include "RibbonetFixture.h"
#include "tests/support/FifoTrap.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace rbtest {
namespace {

using namespace std::chrono;

// 21 March 2014, 09:08:07.006 local time.
system_clock::time_point Stamp(int dayOffset = 0, int hour = 9) {
    // Built in local time through mktime: tm_mon 2 is March, tm_isdst -1 lets mktime pick daylight
    // saving, and a day offset below the month's start is carried back, so -79 gives day -58,
    // which mktime turns into 1 January.
    std::tm tm{};
    tm.tm_year = 2014 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 21 + dayOffset;
    tm.tm_hour = hour;
    tm.tm_min = 8;
    tm.tm_sec = 7;
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm)) + milliseconds(6);
}

// Log lines begin, not end, with CRLF and the stamp; 83 stars separate one call's lines from the
// next.
const std::string kStars(83, '*');
const std::string kStamp = "\r\n[2014/03/21 09:08:07.006] ";

class LogTest : public SerialTest {
protected:
    // A fixed clock makes the stamps and the day's file name, RB_20140321.LOG, the same in every
    // run.
    void SetUp() override {
        SerialTest::SetUp();
        ribbonet::Log::Instance().SetClock([] { return Stamp(); });
    }
};

TEST_F(LogTest, CallsWriteTheirLinesExactly) {
    home.StartLog(3);
    EXPECT_EQ(ribbonet::Log::Instance().Path(), home.Path() + "/Inkroll/RB_20140321.LOG");
    // Form number 0 and direction x are refused by their argument checks, each logging a start
    // line and an error line.
    EXPECT_EQ(RB_P_Print(0), 126);
    EXPECT_EQ(RB_Z_PrintDirection('x'), 163);
    Open();
    EXPECT_EQ(RB_A_ASCIIText(1, 2, 0, 1, 1, 1, 'N', "\xC7\xD1", 2), 0);
    // The sent command is dumped: 16 bytes on the first line, then the two text bytes, the quote
    // and CRLF on a line whose hex column is padded to 55 characters.
    const std::string dump = "\r\n0000h :  41 31 2C 32 2C 30 2C 31 - 2C 31 2C 31 2C 4E 2C 22      "
                             "[A1,2,0,1 ,1,1,N,\"]\r\n"
                             "0010h :  C7 D1 22 0D 0A " +
                             std::string(40, ' ') + "[\xC7\xD1\"\r\n   " + std::string(8, ' ') + "]\r\n";
    const std::string expected =
        "\r\n" + std::string(69, '-') + kStamp + "Start Label Printer Version [2014/03/21]....." + kStamp +
        kStars + kStamp + "1.P_Print Start, P1_FormNo=[0]" + kStamp +
        "2.P_Print, CheckP_PrintArgu  Error, ErrorCode=[126]!!!" + kStamp + kStars + kStamp +
        "1.Z_PrintDirection Start, Direction=[x]" + kStamp +
        "2.Z_PrintDirection CheckZ_PrintDirectionArgu Error, Direction=[x],rrorCode=[163]!!!" + kStamp +
        kStars + kStamp +
        "1.RB_SerialOpenOption. port=[1],baudrate=[115200],Parity=[N],Databit=[8],Stopbit=[1]" + kStamp +
        "1.RB_SerialOpenOption 성공" + kStamp + std::string(83, '=') + kStamp + kStars + kStamp +
        "1.A_ASCIIText Start P1_XPos=[1],P2_YPos=[2],P3_Roatation=[0],P4_Font=[1],P5_Horizontal=[1],"
        "P6_Vertcal=[1],P7_Image=[N],ASCII_DATA=[한],DataLen=[2]" +
        dump + kStamp + "1.A_ASCIIText END";
    // The whole log is compared, so every separator, stamp and spacing must match.
    EXPECT_EQ(home.LogText(), expected);
}

// Bit 1 of the level writes start lines and bit 2 error lines; D_Density(10) is refused with 117.
TEST_F(LogTest, LevelBitsChooseTheLines) {
    struct Case {
        int level;
        bool start, error;
    } cases[] = {
        // clang-format off
        {1, true, false},
        {2, false, true},
        {3, true, true},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // Removing the folder makes each level start a new log file.
        fs::remove_all(home.Path() + "/Inkroll");
        home.StartLog(c.level);
        EXPECT_EQ(RB_D_Density(10), 117);
        const std::string log = home.LogText();
        // The dashed separator is written at every level that logs at all.
        EXPECT_EQ(log.rfind("\r\n" + std::string(69, '-'), 0), 0u) << "the separator comes first";
        EXPECT_EQ(HasLogLine(log, "Start Label Printer Version [2014/03/21]....."), c.start);
        EXPECT_EQ(HasLogLine(log, "1.D_Density Start DensityVal=[10]"), c.start);
        EXPECT_EQ(HasLogLine(log, "2.D_Density CheckD_DensityArgu  Error, ErrorCode=[117]!!!"), c.error);
    }
}

TEST_F(LogTest, OpensLogEachOutcome) {
    // Port 2 points at a path that does not exist, so opening it fails with -11.
    home.MapPort(2, home.Path() + "/no-such-tty");
    ScriptedDsr dsr;
    bool dsrHigh = true;
    // The lambda reads dsrHigh by reference, so each case sets the line before its open.
    dsr.high = [&dsrHigh](int) { return dsrHigh; };
    platform::SerialPort::SetModemLines(&dsr);
    // The printer's status answer S shows in the log as Response=[53], its byte in hex.
    printer.AnswerStatus("S");
    const std::string equals(83, '=');
    struct Case {
        const char *name;
        std::function<int()> open;
        bool dsr;
        int code;
        std::vector<std::string> lines; // the lines after the start line, in order
    } cases[] = {
        {"plain open", [] { return RB_SerialOpen(1, 9600); }, true, 0, {"1.RB_SerialOpen 성공"}},
        {"plain open, no device",
         [] { return RB_SerialOpen(2, 9600); },
         true,
         -11,
         {"2.RB_SerialOpen CreateFile  Error Code=[-11], !!!"}},
        {"plain open, line fault",
         [] { return RB_SerialOpen(1, 9600); },
         false,
         -15,
         {"1.PrinterStatusRec END  Response=[53]", "2.RB_SerialOpen 성공으나 프린터 라인장애..."}},
        {"open with settings",
         [] { return RB_SerialOpenOption(1, 9600, 'N', 8, 1); },
         true,
         0,
         {"1.RB_SerialOpenOption 성공", equals}},
        {"open with settings, no device",
         [] { return RB_SerialOpenOption(2, 9600, 'N', 8, 1); },
         true,
         -11,
         {"2.RB_SerialOpenOption CreateFile  Error,ErrorCode=[-11] !!!"}},
        {"open with settings, line fault",
         [] { return RB_SerialOpenOption(1, 9600, 'N', 8, 1); },
         false,
         -15,
         {"1.PrinterStatusRec END  Response=[53]", "2.RB_SerialOpenOption 성공으나 프린터 라인장애...",
          equals}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.Path() + "/Inkroll");
        home.StartLog(3);
        dsrHigh = c.dsr;
        EXPECT_EQ(c.open(), c.code);
        std::string expected;
        for (const std::string &line : c.lines)
            expected += kStamp + line;
        const std::string log = home.LogText();
        ASSERT_GE(log.size(), expected.size());
        // Only the log's tail is compared, since the start line and separators come before the
        // lines listed.
        EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
        // A print answers 0 only when the port is open and -12 otherwise; the port is closed
        // before the next case.
        EXPECT_EQ(RB_P_Print(1), c.code == 0 ? 0 : -12) << "only a clean open leaves the port open";
        RB_SerialClose();
    }
}

struct FailureLineCase {
    const char *name;
    std::function<int()> call;
    int code;
    std::string line;
};

// With DSR low each command is refused with -15 and logs its own DeviceActiveStatus line; the
// graphic file case answers 159 because its file is read before the line is checked.
TEST_F(LogTest, SerialFailuresLogTheirLines) {
    ScriptedDsr dsr;
    Open();
    platform::SerialPort::SetModemLines(&dsr);
    dsr.high = [](int) { return false; };
    printer.AnswerStatus("S");
    const std::string missing = home.Path() + "/missing.bmp";
    const FailureLineCase cases[] = {
        {"text", [] { return RB_A_ASCIIText(0, 0, 0, 1, 1, 1, 'N', "A", 1); }, -15,
         "2.A_ASCIIText DeviceActiveStatus  Error, ErrorCode=[-15]!!!"},
        {"end form", [] { return RB_FE_EndFormStore(); }, -15,
         "2.EF_EndFormStore DeviceActiveStatus  Error, ErrorCode=[-15]!!!"},
        {"speed", [] { return RB_S_SelectSpeed(1); }, -15,
         "2.S_SelectSpeed DeviceActiveStatus Error, ErrorCode=[-15]!!!"},
        {"direction", [] { return RB_Z_PrintDirection('B'); }, -15,
         "2.Z_PrintDirection DeviceActiveStatus Error, ErrorCode=[-15]!!!"},
        {"time recall", [] { return RB_TT_TimeRecall(); }, -15,
         "2.TT_TimeRecallDelimiter DeviceActiveStatus  Error, ErrorCode=[-15]!!!"},
        {"time recall option", [] { return RB_TT_TimeRecall_Option('h', 0, 0, 0, ':'); }, -15,
         "2.TT_TimeRecallDelimiter DeviceActiveStatus Error, ErrorCode=[-15]!!!"},
        {"date recall option", [] { return RB_TD_DateRecall_Option(0, nullptr, nullptr, nullptr, '/'); }, -15,
         "2.TD_DateRecall_Option DeviceActiveStatus Error, ErrorCode=[-15]!!!"},
        {"variable", [] { return RB_V_DefineVariable(1, 5); }, -15,
         "2.V_DefineVariable DeviceActiveStatus1  Error, ErrorCode=[-15]!!!"},
        {"graphic", [] { return RB_GP_DirectGraphicPrint(0, 0, 1, 1, "\x01", 1); }, -15,
         "2.GP_DirectGraphicPrint DeviceActiveStatus  Error, ErrorCode=[-15]!!!"},
        {"port setup", [] { return RB_SerialPortSetup(9600, 'N', 8, 1); }, -15,
         "2.SerialPortSetup DeviceActiveStatus  Error, ErrorCode=[-15]!!!"},
        {"graphic from 8-bit file",
         [&] { return RB_GP_DirectGraphicPrintConvertBitmap(0, 0, missing.c_str(), 5); }, -15,
         "2.GP_DirectGraphicPrintConvertBitmap DeviceActiveStatus Error, ErrorCode=[-15]!!!"},
        {"graphic file: the file is read first",
         [&] {
             return RB_GP_DirectGraphicPrintFile(0, 0, missing.c_str(), static_cast<int>(missing.size()));
         },
         159, "2.GP_DirectGraphicPrintFile, FileReadToBuffer  Error, ErrorCode=[159]!!!"},
    };
    for (const FailureLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        home.StartLog(3);
        EXPECT_EQ(c.call(), c.code);
        EXPECT_TRUE(HasLogLine(home.LogText(), c.line)) << home.LogText();
    }
    // With DSR high again, the converting call gets past the line check and then logs the file
    // failure with 159.
    dsr.high = [](int) { return true; };
    home.StartLog(3);
    EXPECT_EQ(RB_GP_DirectGraphicPrintConvertBitmap(0, 0, missing.c_str(), static_cast<int>(missing.size())),
              159);
    EXPECT_TRUE(HasLogLine(
        home.LogText(), "2.GP_DirectGraphicPrintConvertBitmap, FileReadToBuffer  Error, ErrorCode=[159]!!!"));
}

// Each transport case arms one failed write on the fake device; the call answers -1 and logs its
// write error.
TEST_F(LogTest, UsbFailuresLogTheirLines) {
    auto fake = std::make_shared<peers::FakeUsbBackend>();
    fake->AddDevice("P1");
    zorvek::InstallBackend(fake);
    ASSERT_EQ(RB_USB_Open(), 0);
    const std::string missing = home.Path() + "/missing.bmp";
    // One reply buffer is shared by the two cases that read an answer.
    char reply[RB_USB_REPLY_SIZE];
    const FailureLineCase cases[] = {
        {"text", [] { return RB_USB_A_ASCIIText(0, 0, 0, 1, 1, 1, 'N', "A", 1); }, -1,
         "2.USB_A_ASCIIText ZV_WriteFile  Error ErrorCode=[0]!!!"},
        {"print", [] { return RB_USB_P_Print(1); }, -1, "2.USB_P_Print, ZV_WriteFile Error ErrorCode=[0]!!!"},
        {"end form", [] { return RB_USB_FE_EndFormStore(); }, -1,
         "2.USB_FE_EndFormStore SerialWrite1  Error ErrorCode=[0]!!!"},
        {"time recall", [] { return RB_USB_TT_TimeRecall(); }, -1,
         "2.USB_TT_TimeRecall ZV_WriteFile  Error ErrorCode=[0]!!!"},
        {"pass-through", [] { return RB_USB_DirectCommand("X", 1); }, -1,
         "2.USB_DirectCommand, ZV_WriteFile Second Error ErrorCode=[0]!!!"},
        {"pass-through with reply", [&reply] { return RB_USB_DirectCommandAndResp("X", 1, reply); }, -1,
         "2.USB_DirectCommandAndResp, ZV_WriteFile Error ErrorCode=[0]!!!"},
        {"graphic", [] { return RB_USB_GP_DirectGraphicPrint(0, 0, 1, 1, "\x01", 1); }, -1,
         "2.USB_GP_DirectGraphicPrint ZV_WriteFile  Error ErrorCode=[0]!!!"},
        {"status", [&reply] { return RB_USB_PrinterStatus(reply); }, -1,
         "2.USB_PrinterStatus ZV_WriteFile  Error ErrorCode=[0]!!!"},
        {"graphic file",
         [&] {
             return RB_USB_GP_DirectGraphicPrintFile(0, 0, missing.c_str(), static_cast<int>(missing.size()));
         },
         159, "2.USB_GP_DirectGraphicPrintFile, FileReadToBuffer  Error, ErrorCode=[159]!!!"},
        {"direction check", [] { return RB_USB_Z_PrintDirection('x'); }, 163,
         "2.Z_PrintDirection CheckZ_PrintDirectionArgu Error, Direction=[x],rrorCode=[163]!!!"},
        {"port setup check", [] { return RB_USB_SerialPortSetup(57600, 'N', 8, 1); }, 100,
         "2.USB_SerialPortSetup OpenArgCheck , Argument값이 잘못되었음, ErrorCode=[100]!!!"},
    };
    for (const FailureLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        home.StartLog(3);
        // Only the transport faults write; the refusals stop before the transfer.
        if (c.code == -1)
            fake->FailNextWrite("P1", platform::UsbStatus::Error);
        EXPECT_EQ(c.call(), c.code);
        EXPECT_TRUE(HasLogLine(home.LogText(), c.line)) << home.LogText();
    }
    // Every armed failure was used by its own call, so the next print goes through.
    EXPECT_EQ(RB_USB_P_Print(1), 0) << "no fault was left over";
}

// Sixteen bytes a line: the offset in hex with h, the bytes in two halves of eight split by a
// dash, then the text in brackets; the hex column is 55 characters wide, so a 4-byte last line is
// padded with 43 blanks.
TEST(HexDump, LinesOfSixteenWithTheirCharacters) {
    const std::string bytes = std::string("ABCDEFGHIJKLMNOPQR\0T", 20);
    const std::string expected =
        "\r\n"
        "0000h :  41 42 43 44 45 46 47 48 - 49 4A 4B 4C 4D 4E 4F 50      [ABCDEFGH IJKLMNOP]\r\n"
        "0010h :  51 52 00 54 " +
        std::string(43, ' ') + "[QR      " + std::string(8, ' ') + "]\r\n";
    EXPECT_EQ(ribbonet::Log::HexDump(bytes), expected);
    // A full last line keeps the blank between its halves; a zero ends its half.
    EXPECT_EQ(ribbonet::Log::HexDump(std::string("0123\0x67abcdefgh", 16)),
              "\r\n0000h :  30 31 32 33 00 78 36 37 - 61 62 63 64 65 66 67 68      [0123     abcdefgh]\r\n");
    // Long sends are dumped whole.
    const std::string big(7000, 'Z');
    // 7000 bytes end on a line at 1B50h (6992) holding the last 8 bytes, so nothing is cut off.
    const std::string dump = ribbonet::Log::HexDump(big);
    EXPECT_NE(dump.find("1B50h :  5A 5A 5A 5A 5A 5A 5A 5A "), std::string::npos);
}

// Starting the log deletes regular files named RB_*.LOG in any letter case whose date is more than
// ten days old; ten days stays, eleven goes, and other names, extensions and folders stay.
TEST_F(LogTest, OldLogsAreDeletedAfterTenDays) {
    const std::string folder = home.Path() + "/Inkroll";
    fs::create_directories(folder);
    struct File {
        const char *name;
        int ageDays;
        bool kept;
        bool folder = false;
    } files[] = {
        // clang-format off
        {"RB_20140310.LOG", 11, false},
        {"RB_20140311.LOG", 10, true},
        {"rb_20140101.log", 79, false},
        {"Rb_Anything.Log", 30, false},
        {"RB_20140101.TXT", 79, true},
        {"XRB_20140101.LOG", 79, true},
        {"RB_folder.log", 79, true, true},
        // clang-format on
    };
    for (const File &f : files) {
        const std::string path = folder + "/" + f.name;
        if (f.folder)
            fs::create_directory(path);
        else
            std::ofstream(path) << "old";
        // Late in the day, so that only the calendar day counts, not the hours.
        const auto when = system_clock::to_time_t(Stamp(-f.ageDays, 23));
        timespec times[2] = {
            // clang-format off
            {when, 0},
            {when, 0},
            // clang-format on
        };
        // Both the access and modification times are set to the chosen day at 23:00.
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    home.StartLog(1);
    for (const File &f : files)
        EXPECT_EQ(fs::exists(folder + "/" + f.name), f.kept) << f.name;
    // The day's own log is created by the same start.
    EXPECT_TRUE(fs::exists(folder + "/RB_20140321.LOG"));
}

// A FIFO in the day's log file's place: the library neither waits for a reader nor writes
// into it; the calls go on and answer as ever.
TEST_F(LogTest, AFifoInPlaceOfTheDaysLogHoldsNoCall) {
    // The FIFO takes the day's log name before the log starts; the print still answers 126.
    fs::create_directories(home.Path() + "/Inkroll");
    support::FifoTrap fifo(home.Path() + "/Inkroll/RB_20140321.LOG");
    EXPECT_EQ(fifo.Run([&] {
        home.StartLog(3);
        return RB_P_Print(0);
    }),
              126);
    struct stat st {};
    // lstat shows the name is still a FIFO, so the library did not replace it with a file.
    ASSERT_EQ(::lstat(fifo.Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// ---- a fresh process per load ---------------------------------------------------------

// A FIFO in place of Inkroll.ini: the program that loads the library starts at once, with
// logging off as without a settings file.
TEST(LoadTime, AFifoInPlaceOfTheSettingsHoldsNoLoadingProgram) {
    // The probe runs in a new process with its program folder set by TABRINO_HOME; exit 0 means
    // its calls answered as a freshly loaded library's must.
    TempHome home;
    support::FifoTrap fifo(home.Ini());
    const std::string command = std::string("TABRINO_HOME='") + home.Path() + "' " LOAD_PROBE;
    const int status = fifo.Run([&] { return std::system(command.c_str()); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // No Inkroll folder means loading left logging off.
    EXPECT_FALSE(fs::exists(home.Path() + "/Inkroll"));
}

struct LoadCase {
    const char *name;
    std::optional<std::string> level; // the ini line's value; none: no ini file
    bool folder;
    bool startLine;
    bool errorLine;
};

// With no ini, level 0 or a value that is not a number, loading makes no log folder; levels 1 to 3
// make one and write start and error lines by their bits.
TEST(LoadTime, LogLevelDecidesWhatLoadingWrites) {
    const LoadCase cases[] = {
        {"no ini file", std::nullopt, false, false, false},
        {"level 0", "0", false, false, false},
        {"level 1", "1", true, true, false},
        {"level 2", "2", true, false, true},
        {"level 3", "3", true, true, true},
        {"not a number", "abc", false, false, false},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        if (c.level) {
            // The ini has a comment line and CRLF line ends, with the level under [LogLevel].
            std::ofstream(home.Ini()) << "; printer library\r\n[LogLevel]\r\nLogLevel=" << *c.level << "\r\n";
        }
        const std::string command = std::string("TABRINO_HOME='") + home.Path() + "' " LOAD_PROBE;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the probe's calls failed";
        const std::string folder = home.Path() + "/Inkroll";
        EXPECT_EQ(fs::exists(folder), c.folder);
        if (!c.folder)
            continue;
        std::string log;
        // The child runs on the real clock, so the log's name is checked only by its length, and
        // its text is read from the folder's file.
        for (const auto &e : fs::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            log = std::string(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(e.path().filename().string().size(), std::string("RB_20140321.LOG").size());
        }
        // The separator comes first in the file.
        EXPECT_EQ(log.rfind("\r\n" + std::string(69, '-'), 0), 0u);
        EXPECT_EQ(HasLogLine(log, "Start Label Printer Version [2014/03/21]....."), c.startLine);
        EXPECT_EQ(HasLogLine(log, "1.P_Print Start, P1_FormNo=[0]"), c.startLine);
        EXPECT_EQ(HasLogLine(log, "2.P_Print, CheckP_PrintArgu  Error, ErrorCode=[126]!!!"), c.errorLine);
    }
}

} // namespace
} // namespace rbtest
