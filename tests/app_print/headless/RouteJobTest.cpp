// What a direct job sends and reports, the same on both routes: the serial job into the
// pseudo-terminal printer, the USB job into the fake USB printer.
#include <chrono>
#include <deque>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/printroad/SettingsFile.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "platform/ProgramFolder.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"
#include "tests/support/PictureFixtures.h"
#include "text/Units.h"

namespace {

const std::string kFraming = "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n";
const std::string kGoldenJob = kFraming + kLabelLines + "P3\r\nFE\r\n";

class RouteJobTest : public JobTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        JobTest::SetUp();
        std::ofstream(m_home / "Inkroll.ini", std::ios::app)
            << "[ComPorts]\nCOM1=" << pty.SlavePath() << "\n";
        usb = std::make_shared<peers::FakeUsbBackend>();
        usb->AddDevice("TB0001");
        zorvek::InstallBackend(usb);
    }
    void TearDown() override {
        zorvek::InstallBackend(nullptr);
        JobTest::TearDown();
    }

    int Route() const { return GetParam(); }
    app::DirectJob RouteJob() {
        app::DirectJob job = Job(Route());
        if (Route() == app::kRouteSerial)
            job.line = app::ReadSerialLine();
        return job;
    }
    // Everything the printer got, once `expected` bytes are there (or the wait ran out).
    std::string Received(size_t expected) {
        if (Route() == app::kRouteUsb)
            return usb->WrittenText("TB0001");
        pty.WaitForBytes(expected);
        return pty.Raw();
    }
    void ClearPrinter() {
        pty.Clear();
        usb->Dev("TB0001").writes.clear();
    }
    std::string DeviceLine() const { return Route() == app::kRouteSerial ? "Serial" : "USB"; }

    peers::PtyPrinter pty;
    std::shared_ptr<peers::FakeUsbBackend> usb;
};

TEST_P(RouteJobTest, GoldenJobByteForByte) {
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(RouteJob()), app::JobOutcome::Printed) << progress.everything;
    EXPECT_EQ(Received(kGoldenJob.size()), kGoldenJob);
    EXPECT_EQ(pass.modes, std::vector<int>{Route()});
    EXPECT_EQ(progress.report, "전체인쇄 :  (1 / 1) - 100%\r\n"
                               "복사매수 :  (3 / 3) - 100%\r\n"
                               "문서이름 :  라벨1.LID\r\n"
                               "인쇄장치 :  " +
                                   DeviceLine() + "\r\n");
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

// Quoted data goes as the printer's command language takes it: a quotation mark or a
// backslash after a backslash, so the printer reads what was typed, and field references
// outside the quoted runs. Printer-font texts (one beside Hangul, one as long as a line may
// be once escaped), a barcode and a QR code.
TEST_P(RouteJobTest, QuotationMarksAndBackslashesAreSentEscaped) {
    auto addText = [this](double top, const std::wstring &data) {
        auto *text = new CDiagramText;
        text->SetRect(50, top, 250, top + 30);
        text->SetData(CString(data));
        sides[0].Add(text);
    };
    addText(160, L"12\" PIPE");
    addText(190, L"C:\\X");
    addText(220, L"Lot \"A\" ^C0100+1! ^D0\\");
    addText(250, L"\ud55c\"\uae00");
    // The head, the quotation marks around the data and the data with its one escape make
    // the 509 bytes the printer takes.
    const std::string longHead = "A93,256,0,3,1,1,N,";
    std::wstring longData(509 - longHead.size() - 3, L'x');
    longData[7] = L'"';
    addText(130, longData);
    auto *barcode = new CDiagramBarcode;
    barcode->SetRect(100, 280, 250, 310);
    barcode->SetSymbology(BARCODE_CODE128B);
    barcode->SetData(L"12\" \\^D0");
    barcode->BuildBitmap(barcode->GetBitmapFile());
    sides[0].Add(barcode);
    auto *qr = new CDiagramQRCode;
    qr->SetRect(200, 320, 250, 370);
    qr->SetData(L"Q\"R\\X");
    sides[0].Add(qr);

    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(RouteJob()), app::JobOutcome::Printed) << progress.everything;
    std::string longLine = longHead + "\"" + std::string(longData.begin(), longData.end()) + "\"";
    longLine.insert(longHead.size() + 1 + 7, "\\");
    ASSERT_EQ(longLine.size(), 509u);
    const std::string objectLines = "A93,316,0,3,1,1,N,\"12\\\" PIPE\"\r\n"
                                    "A93,376,0,3,1,1,N,\"C:\\\\X\"\r\n"
                                    "C01,\"00\"\r\n"
                                    "TDy4-mn-dd\r\n"
                                    "A93,436,0,3,1,1,N,\"Lot \\\"A\\\" \"C01+1\" \"TD\"\\\\\"\r\n"
                                    "A93,496,0,3,1,1,N,\"\xC7\xD1\\\"\xB1\xDB\"\r\n" +
                                    longLine + "\r\n" +
                                    "TDy4-mn-dd\r\n"
                                    "B193,556,0,8,2,5,60,B,\"12\\\" \\\\\"TD\r\n"
                                    "R399,640,0,3,L,2,100,\"Q\\\"R\\\\X\"\r\n";
    const std::string expected = kFraming + kLabelLines + objectLines + "P3\r\nFE\r\n";
    EXPECT_EQ(Received(expected.size()), expected);
}

// Where a Cancel lands decides what the job sends and what the closing report says: a label
// stopped before its print command never prints and the job says it was cancelled; once the
// print command has gone the labels print, and the report says they were sent.
struct CancelCase {
    const char *what;
    int lastRecord;
    std::deque<bool> keepGoing;     // the abort checks' answers, in order (then: go on)
    std::deque<bool> cancelAnswers; // the question's answers: true for Cancel
    std::string sent;               // after the framing
    app::JobOutcome outcome;
    int questions;
    std::string lastLine; // of the closing report; empty: the record's own lines end it
};

TEST_P(RouteJobTest, CancelStopsTheJobWhereItStandsAndTheReportSaysWhatWent) {
    const std::string label = kLabelLines + "P3\r\n";
    const CancelCase cases[] = {
        {"Cancel while the label goes out",
         3,
         {false},
         {true},
         kLabelLines + "FE\r\n",
         app::JobOutcome::Cancelled,
         1,
         "인쇄를 취소했습니다.\r\n"},
        {"Retry after a Cancel while the label goes out",
         1,
         {false},
         {false},
         label + "FE\r\n",
         app::JobOutcome::Printed,
         1,
         ""},
        {"Cancel after the first of three records",
         3,
         {true, false},
         {true},
         label + "FE\r\n",
         app::JobOutcome::Cancelled,
         1,
         "레코드 1 / 3 의 라벨을 보낸 뒤 나머지 인쇄를 취소했습니다.\r\n"},
        {"Cancel after the last print command",
         1,
         {true, false},
         {},
         label + "FE\r\n",
         app::JobOutcome::Printed,
         0,
         "라벨을 모두 프린터로 보냈습니다.\r\n"},
    };
    for (const CancelCase &c : cases) {
        SCOPED_TRACE(c.what);
        ClearPrinter();
        progress = ScriptedProgress{};
        progress.keepGoing = c.keepGoing;
        progress.cancelAnswers = c.cancelAnswers;
        app::DirectJob j = RouteJob();
        j.records = {1, c.lastRecord};
        app::DirectPrintJob job(progress, pass);
        EXPECT_EQ(job.Run(j), c.outcome) << progress.everything;
        EXPECT_EQ(progress.questions, c.questions);
        EXPECT_EQ(Received(kFraming.size() + c.sent.size()), kFraming + c.sent);
        // The record's own lines, then the last line.
        const std::string recordLines = "복사매수 :  (3 / 3) - 100%\r\n"
                                        "문서이름 :  라벨1.LID\r\n"
                                        "인쇄장치 :  " +
                                        DeviceLine() + "\r\n";
        EXPECT_TRUE(progress.report.ends_with(recordLines + c.lastLine)) << progress.report;
        // The port was closed: the next job opens it again.
        EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
    }
    ClearPrinter();
    ScriptedProgress again;
    app::DirectPrintJob next(again, pass);
    EXPECT_EQ(next.Run(RouteJob()), app::JobOutcome::Printed) << again.everything;
    EXPECT_EQ(Received(kGoldenJob.size()), kGoldenJob);
}

// Objects and settings a label printer would refuse, each added to the fixture's label.
void AddCode39Time(CDiagramEntityContainer &side) {
    // The time's ":" is no Code 39 character: the symbol cannot be built.
    auto *barcode = new CDiagramBarcode;
    barcode->SetRect(100, 350, 200, 390);
    barcode->SetSymbology(BARCODE_CODE39);
    barcode->SetData(L"^T0");
    side.Add(barcode);
}

void AddEmptyQrCode(CDiagramEntityContainer &side) {
    auto *qr = new CDiagramQRCode;
    qr->SetRect(50, 200, 100, 250);
    qr->SetData(L"");
    side.Add(qr);
}

void AddPictureTooBigForThePrinter(CDiagramEntityContainer &side) {
    // Drawn 384 x 800 dots: 52 bytes a row, 41600 bytes of rows.
    const std::string path = platform::ProgramFile("black.bmp");
    EXPECT_TRUE(fixtures::WriteBmp24(path, 16, 16, [](int, int) { return fixtures::Pixel{RGB(0, 0, 0)}; }));
    auto *picture = new CDiagramPicture;
    picture->SetRect(20, 20, 212, 420);
    picture->SetImageFile(CString(path.c_str()));
    side.Add(picture);
}

void AddMissingPicture(CDiagramEntityContainer &side) {
    auto *picture = new CDiagramPicture;
    picture->SetRect(20, 20, 60, 60);
    picture->SetImageFile(CString(platform::ProgramFile("no-such-picture.bmp").c_str()));
    side.Add(picture);
}

void AddTextTooLargeForAGraphic(CDiagramEntityContainer &side) {
    // A Windows font: 300 characters of 8 pixels at height 80 make a 2432 x 160 graphic.
    auto *text = new CDiagramText;
    text->SetRect(0, 200, 5000, 300);
    text->SetPrinterFont(0);
    text->SetFontHeight(80);
    text->SetData(CString(std::wstring(300, L'W')));
    side.Add(text);
}

void AddPrinterTextLongerThanALine(CDiagramEntityContainer &side) {
    auto *text = new CDiagramText;
    text->SetRect(50, 200, 250, 260);
    text->SetData(CString(std::wstring(600, L'x')));
    side.Add(text);
}

// 509 bytes as typed, the printer's bound, and one more once its quotation mark or its
// backslash is escaped.
void AddPrinterTextLongerThanALineOnceEscaped(CDiagramEntityContainer &side, wchar_t escaped) {
    const size_t head = std::string("A93,396,0,3,1,1,N,").size();
    std::wstring data(509 - head - 2, L'x');
    data[10] = escaped;
    auto *text = new CDiagramText;
    text->SetRect(50, 200, 250, 260);
    text->SetData(CString(data));
    side.Add(text);
}

void AddPrinterTextWithAQuoteLongerThanALine(CDiagramEntityContainer &side) {
    AddPrinterTextLongerThanALineOnceEscaped(side, L'"');
}

void AddPrinterTextWithABackslashLongerThanALine(CDiagramEntityContainer &side) {
    AddPrinterTextLongerThanALineOnceEscaped(side, L'\\');
}

void NothingAdded(CDiagramEntityContainer &) {}

struct RefusedCase {
    const char *what;
    void (*add)(CDiagramEntityContainer &side);
    int paperWidthMm;
    int paperHeightMm;
    int copies;
    bool stopOnError;
    std::vector<std::string> reasons; // in the report, in this order
};

class RefusedJobTest : public RouteJobTest {};

// With STOPERROR on, a job the printer would refuse for any object, its paper or its copies
// sends nothing at all, not even the form, direction or paper lines; the report gives every
// reason and says that nothing was sent. Copies the printer cannot take refuse the job with
// STOPERROR off too: without its print command nothing of it would print.
TEST_P(RefusedJobTest, SendsNothingAndSaysWhy) {
    const std::string wide =
        "용지 크기 100 x 60 mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, 높이 107 mm 미만).\r\n";
    const std::string barcode = "바코드를 만들 수 없어 인쇄하지 않았습니다: ^T0\r\n";
    // clang-format off
    const RefusedCase cases[] = {
        {"Code 39 barcode holding a time", AddCode39Time, 78, 100, 3, true, {barcode}},
        {"QR code without content", AddEmptyQrCode, 78, 100, 3, true, {"QR 코드를 만들 수 없어 인쇄하지 못했습니다"}},
        {"picture too big for the printer", AddPictureTooBigForThePrinter, 78, 100, 3, true, {"그림이 너무 커서 프린터로 보낼 수 없습니다 ("}},
        {"picture that does not load", AddMissingPicture, 78, 100, 3, true, {"그림 파일을 읽을 수 없어 그림을 인쇄하지 못했습니다.\r\n"}},
        {"text line too large for a graphic", AddTextTooLargeForAGraphic, 78, 100, 3, true, {"텍스트가 너무 커서 프린터로 보낼 수 없습니다 (48702 바이트, 최대 40960 바이트).\r\n"}},
        {"printer-font text longer than a line", AddPrinterTextLongerThanALine, 78, 100, 3, true, {"내용이 너무 길어 프린터로 보낼 수 없습니다 ("}},
        {"printer-font text a line long until its quotation mark is escaped", AddPrinterTextWithAQuoteLongerThanALine, 78, 100, 3, true, {"내용이 너무 길어 프린터로 보낼 수 없습니다 (510 바이트, 최대 509 바이트).\r\n"}},
        {"printer-font text a line long until its backslash is escaped", AddPrinterTextWithABackslashLongerThanALine, 78, 100, 3, true, {"내용이 너무 길어 프린터로 보낼 수 없습니다 (510 바이트, 최대 509 바이트).\r\n"}},
        {"paper 100 x 60 mm", NothingAdded, 100, 60, 3, true, {wide}},
        {"paper 81 mm wide", NothingAdded, 81, 100, 3, true, {"용지 크기 81 x 100 mm 는"}},
        {"paper 107 mm long", NothingAdded, 78, 107, 3, true, {"용지 크기 78 x 107 mm 는"}},
        {"100 copies", NothingAdded, 78, 100, 100, true, {"인쇄 매수가 100 매입니다: 라벨 프린터는 한 번에 1 - 99 매를 인쇄합니다.\r\n"}},
        {"100 copies with STOPERROR off", AddCode39Time, 78, 100, 100, false, {"인쇄 매수가 100 매입니다", barcode}},
        {"no copies", NothingAdded, 78, 100, 0, true, {"인쇄 매수가 0 매입니다"}},
        {"wide paper and a barcode", AddCode39Time, 100, 60, 3, true, {wide, barcode}},
    };
    // clang-format on
    // The fixture's label (a text, a line, a box) would print; each case adds to it.
    const int labelObjects = sides[0].GetSize();
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.what);
        while (sides[0].GetSize() > labelObjects)
            sides[0].RemoveAt(sides[0].GetSize() - 1);
        c.add(sides[0]);
        progress = ScriptedProgress{};
        CountingPass counted(editorPass);
        app::DirectJob j = RouteJob();
        j.paperWidthMm = c.paperWidthMm;
        j.paperHeightMm = c.paperHeightMm;
        j.copies = c.copies;
        j.stopOnError = c.stopOnError;
        EXPECT_EQ(app::DirectPrintJob(progress, counted).Run(j), app::JobOutcome::Refused)
            << progress.everything;
        EXPECT_TRUE(counted.modes.empty());
        EXPECT_EQ(counted.checks, std::vector<int>{Route()});
        if (Route() == app::kRouteSerial)
            EXPECT_FALSE(pty.WaitForBytes(1, std::chrono::milliseconds(200))) << pty.Raw();
        else
            EXPECT_EQ(usb->Calls(), 0) << usb->WrittenText("TB0001");
        size_t at = 0;
        for (const std::string &reason : c.reasons) {
            at = progress.everything.find(reason, at);
            ASSERT_NE(at, std::string::npos) << reason << " in\n" << progress.everything;
        }
        EXPECT_TRUE(progress.everything.ends_with(CString(app::kJobRefusedReport).ToUtf8()))
            << progress.everything;
        EXPECT_EQ(progress.everything.find("전체인쇄"), std::string::npos) << progress.everything;
        EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
    }
    // Nothing was left half sent: the good label prints whole after them.
    while (sides[0].GetSize() > labelObjects)
        sides[0].RemoveAt(sides[0].GetSize() - 1);
    progress = ScriptedProgress{};
    EXPECT_EQ(app::DirectPrintJob(progress, pass).Run(RouteJob()), app::JobOutcome::Printed)
        << progress.everything;
    EXPECT_EQ(Received(kGoldenJob.size()), kGoldenJob);
}

// At the printer's bounds a job prints: a paper 80 mm wide and 106 mm long, 99 copies.
TEST_P(RefusedJobTest, AJobAtThePrintersBoundsPrints) {
    app::DirectJob j = RouteJob();
    j.formDownload = false;
    j.paperWidthMm = 80;
    j.paperHeightMm = 106;
    j.copies = 99;
    EXPECT_EQ(app::DirectPrintJob(progress, pass).Run(j), app::JobOutcome::Printed) << progress.everything;
    const std::string expected = "ZB\r\nQ640,848\r\n" + kLabelLines + "P99\r\n";
    EXPECT_EQ(Received(expected.size()), expected);
    EXPECT_EQ(pass.modes, std::vector<int>{Route()});
}

// With STOPERROR off, which a user writes into the settings file on purpose, the job goes on
// without what the printer refuses: the report gives every reason the check found and says
// the job goes on without them, the rest of the label goes out whole and prints, and the
// report ends saying what was left out, never that the label printed whole. With STOPERROR
// on the same label sends nothing.
struct LeftOutCase {
    const char *what;
    void (*add)(CDiagramEntityContainer &side);
    int paperWidthMm;
    int paperHeightMm;
    std::vector<std::string> reasons; // each told once, in this order
    std::string paperLine;            // sent before the label when the printer takes the paper
};

TEST_P(RefusedJobTest, WithStopErrorOffTheRestOfTheLabelPrintsAndTheReportSaysWhatWasLeftOut) {
    const std::string barcode = "바코드를 만들 수 없어 인쇄하지 않았습니다: ^T0\r\n";
    const std::string tall =
        "용지 크기 80 x 107 mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, 높이 107 mm 미만).\r\n";
    // clang-format off
    const LeftOutCase cases[] = {
        {"Code 39 barcode holding a time", AddCode39Time, 78, 100, {barcode}, "Q624,800\r\n"},
        {"QR code without content", AddEmptyQrCode, 78, 100, {"QR 코드를 만들 수 없어 인쇄하지 못했습니다"}, "Q624,800\r\n"},
        {"picture too big for the printer", AddPictureTooBigForThePrinter, 78, 100, {"그림이 너무 커서 프린터로 보낼 수 없습니다 ("}, "Q624,800\r\n"},
        {"text line too large for a graphic", AddTextTooLargeForAGraphic, 78, 100, {"텍스트가 너무 커서 프린터로 보낼 수 없습니다 (48702 바이트, 최대 40960 바이트).\r\n"}, "Q624,800\r\n"},
        {"printer-font text longer than a line", AddPrinterTextLongerThanALine, 78, 100, {"내용이 너무 길어 프린터로 보낼 수 없습니다 ("}, "Q624,800\r\n"},
        {"paper 80 x 107 mm", NothingAdded, 80, 107, {tall}, ""},
        {"paper 80 x 107 mm and a barcode", AddCode39Time, 80, 107, {tall, barcode}, ""},
    };
    // clang-format on
    const std::string recordLines = "전체인쇄 :  (1 / 1) - 100%\r\n"
                                    "복사매수 :  (1 / 1) - 100%\r\n"
                                    "문서이름 :  라벨1.LID\r\n"
                                    "인쇄장치 :  " +
                                    DeviceLine() + "\r\n";
    const std::string goingOn = CString(app::kGoingOnWithoutReport).ToUtf8();
    const int labelObjects = sides[0].GetSize();
    for (const LeftOutCase &c : cases) {
        for (const bool stopOnError : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (stopOnError ? ", STOPERROR=1" : ", STOPERROR=0"));
            while (sides[0].GetSize() > labelObjects)
                sides[0].RemoveAt(sides[0].GetSize() - 1);
            c.add(sides[0]);
            ClearPrinter();
            progress = ScriptedProgress{};
            app::DirectJob j = RouteJob();
            j.paperWidthMm = c.paperWidthMm;
            j.paperHeightMm = c.paperHeightMm;
            j.copies = 1;
            j.stopOnError = stopOnError;
            const app::JobOutcome outcome = app::DirectPrintJob(progress, pass).Run(j);
            // Every reason, each once, in order, before anything of the job.
            const std::string &shown = stopOnError ? progress.everything : progress.report;
            size_t at = 0;
            for (const std::string &reason : c.reasons) {
                at = shown.find(reason, at);
                ASSERT_NE(at, std::string::npos) << reason << " in\n" << shown;
                at += reason.size();
                EXPECT_EQ(shown.find(reason, at), std::string::npos) << "told twice:\n" << shown;
            }
            if (stopOnError) {
                EXPECT_EQ(outcome, app::JobOutcome::Refused) << progress.everything;
                if (Route() == app::kRouteSerial)
                    EXPECT_FALSE(pty.WaitForBytes(1, std::chrono::milliseconds(200))) << pty.Raw();
                else
                    EXPECT_EQ(usb->WrittenText("TB0001"), "");
                EXPECT_TRUE(progress.everything.ends_with(CString(app::kJobRefusedReport).ToUtf8()));
                continue;
            }
            EXPECT_EQ(outcome, app::JobOutcome::PrintedInPart) << progress.everything;
            // The refused part is left out whole: the printer gets the rest of the label and
            // the print command, and no piece of what was refused.
            const std::string expected =
                "FK1\r\nFS1\"Form1\"\r\nZB\r\n" + c.paperLine + kLabelLines + "P1\r\nFE\r\n";
            EXPECT_EQ(Received(expected.size()), expected);
            // After the last reason's line: the job goes on without them, the record, and the
            // end that says they were left out; nothing else.
            EXPECT_EQ(progress.report.substr(progress.report.find("\r\n", at - 2) + 2),
                      goingOn + recordLines + CString(app::kSentWithoutReport).ToUtf8());
            EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
        }
    }
}

// Variable codes typed with what the printer's line cannot carry where the code stands
// outside the quoted data (its number, digit count or value): a text, a barcode and a QR code
// holding one are refused before the first byte, the report naming the code and why in
// Korean. With STOPERROR on nothing is sent; with it off the object is left out whole and the
// rest of the label prints, every line with its quoted fields closed.
TEST_P(RefusedJobTest, VariableCodesThePrinterCannotCarryAreRefusedBeforeTheFirstByte) {
    const struct {
        const wchar_t *code;
        const char *shown;
        const char *why;
    } codes[] = {
        // clang-format off
        {L"^V\"1,23", "^V\"1,23", "번호는 숫자 두 자리여야 합니다"},
        {L"^V01,23+\"1\x7f", "^V01,23+\"1<DEL>", "+, -, *, / 뒤의 값은 정수여야 합니다"},
        {L"^V\\1,23", "^V\\1,23", "번호는 숫자 두 자리여야 합니다"},
        {L"^V,1,23", "^V,1,23", "번호는 숫자 두 자리여야 합니다"},
        {L"^V01,23+1,2\x7f", "^V01,23+1,2<DEL>", "+, -, *, / 뒤의 값은 정수여야 합니다"},
        {L"^V01,2\"", "^V01,2\"", "자리 수는 숫자 두 자리여야 합니다"},
        {L"^V1\x7f,23", "^V1<DEL>,23", "번호는 숫자 두 자리여야 합니다"},
        {L"^VAB,12", "^VAB,12", "번호는 숫자 두 자리여야 합니다"},
        // clang-format on
    };
    enum class Kind { Text, Barcode, QrCode };
    const struct {
        Kind kind;
        const char *name;
    } kinds[] = {{Kind::Text, "text"}, {Kind::Barcode, "barcode"}, {Kind::QrCode, "QR code"}};
    auto add = [this](Kind kind, const std::wstring &data) {
        switch (kind) {
        case Kind::Text: {
            auto *text = new CDiagramText;
            text->SetRect(50, 160, 250, 190);
            text->SetData(CString(data));
            sides[0].Add(text);
            return;
        }
        case Kind::Barcode: {
            auto *barcode = new CDiagramBarcode;
            barcode->SetRect(100, 280, 250, 310);
            barcode->SetSymbology(BARCODE_CODE128B);
            barcode->SetData(CString(data));
            ASSERT_TRUE(barcode->BuildBitmap(barcode->GetBitmapFile())) << "the symbol carries what it shows";
            sides[0].Add(barcode);
            return;
        }
        case Kind::QrCode: {
            auto *qr = new CDiagramQRCode;
            qr->SetRect(200, 320, 250, 370);
            qr->SetData(CString(data));
            sides[0].Add(qr);
            return;
        }
        }
    };
    const int labelObjects = sides[0].GetSize();
    for (const auto &kind : kinds) {
        for (const auto &c : codes) {
            for (const bool stopOnError : {true, false}) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << c.shown
                                                << (stopOnError ? ", STOPERROR=1" : ", STOPERROR=0"));
                while (sides[0].GetSize() > labelObjects)
                    sides[0].RemoveAt(sides[0].GetSize() - 1);
                add(kind.kind, L"AB" + std::wstring(c.code) + L"CD");
                ClearPrinter();
                progress = ScriptedProgress{};
                app::DirectJob j = RouteJob();
                j.copies = 1;
                j.stopOnError = stopOnError;
                const int usbCalls = usb->Calls();
                const app::JobOutcome outcome = app::DirectPrintJob(progress, pass).Run(j);
                const std::string reason =
                    std::string("변수 코드 ") + c.shown + " 를 프린터로 보낼 수 없습니다: " + c.why + ".\r\n";
                // Told once, first of all.
                EXPECT_TRUE(progress.everything.starts_with(reason)) << progress.everything;
                if (stopOnError) {
                    EXPECT_EQ(outcome, app::JobOutcome::Refused) << progress.everything;
                    EXPECT_EQ(progress.everything, reason + CString(app::kJobRefusedReport).ToUtf8());
                    if (Route() == app::kRouteSerial)
                        EXPECT_FALSE(pty.WaitForBytes(1, std::chrono::milliseconds(200))) << pty.Raw();
                    else
                        EXPECT_EQ(usb->Calls(), usbCalls) << usb->WrittenText("TB0001");
                    continue;
                }
                EXPECT_EQ(outcome, app::JobOutcome::PrintedInPart) << progress.everything;
                EXPECT_EQ(progress.report.find(reason, 1), std::string::npos) << "told twice:\n"
                                                                              << progress.report;
                const std::string expected = kFraming + kLabelLines + "P1\r\nFE\r\n";
                EXPECT_EQ(Received(expected.size()), expected);
                EXPECT_TRUE(progress.report.ends_with(CString(app::kSentWithoutReport).ToUtf8()));
            }
        }
    }
    // The same objects with a variable the printer takes print with it.
    while (sides[0].GetSize() > labelObjects)
        sides[0].RemoveAt(sides[0].GetSize() - 1);
    for (const auto &kind : kinds)
        add(kind.kind, L"AB^V01,23-7\x7f"
                       L"CD");
    ClearPrinter();
    progress = ScriptedProgress{};
    app::DirectJob j = RouteJob();
    j.copies = 1;
    EXPECT_EQ(app::DirectPrintJob(progress, pass).Run(j), app::JobOutcome::Printed) << progress.everything;
    const std::string objectLines = "V01,23\r\n"
                                    "A93,316,0,3,1,1,N,\"AB\"V01-7\"CD\"\r\n"
                                    "V01,23\r\n"
                                    "B193,556,0,8,2,5,60,B,\"AB\"V01-7\"CD\"\r\n"
                                    "V01,23\r\n"
                                    "R399,640,0,3,L,2,100,\"AB\"V01-7\"CD\"\r\n";
    const std::string expected = kFraming + kLabelLines + objectLines + "P1\r\nFE\r\n";
    EXPECT_EQ(Received(expected.size()), expected);
}

// A command that could not be sent at all ends the job whatever STOPERROR says: the printer
// goes away while the label goes out, after a barcode was left out.
TEST_P(RefusedJobTest, WithStopErrorOffAPrinterThatGoesAwayStillEndsTheJob) {
    AddCode39Time(sides[0]);
    pass.beforePass = [this] {
        if (Route() == app::kRouteSerial)
            pty.HangUp();
        else
            usb->Unplug("TB0001");
    };
    app::DirectJob j = RouteJob();
    j.stopOnError = false;
    EXPECT_EQ(app::DirectPrintJob(progress, pass).Run(j), app::JobOutcome::Failed) << progress.everything;
    EXPECT_EQ(pass.modes.size(), 1u);
    EXPECT_TRUE(progress.report.starts_with("바코드를 만들 수 없어 인쇄하지 않았습니다: ^T0\r\n" +
                                            CString(app::kGoingOnWithoutReport).ToUtf8()))
        << progress.report;
    EXPECT_TRUE(progress.report.ends_with("인쇄를 마치지 못했습니다.\r\n")) << progress.report;
    if (Route() == app::kRouteUsb) {
        EXPECT_EQ(usb->WrittenText("TB0001"), "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n");
    }
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

// The paper goes in the whole millimetres the paper dialog shows for it, and the printer's
// bounds are checked on that number: a paper set as 80 x 107 mm is refused, though its
// pixels are 79.90 x 106.89 mm.
TEST_P(RefusedJobTest, ThePaperGoesInTheMillimetresTheDialogShows) {
    const struct {
        const char *what;
        CSize pixels; // at 96 dpi
        std::string paperLine;
        const char *refusal;
    } cases[] = {
        // clang-format off
        {"60 x 40 mm", text::PaperPixelsFromMm(CSize(60, 40), 96), "Q480,320", nullptr},
        {"78 x 100 mm", text::PaperPixelsFromMm(CSize(78, 100), 96), "Q624,800", nullptr},
        {"80 x 100 mm", text::PaperPixelsFromMm(CSize(80, 100), 96), "Q640,800", nullptr},
        {"80 x 106 mm", text::PaperPixelsFromMm(CSize(80, 106), 96), "Q640,848", nullptr},
        {"294 x 378 pixels, 77.78 x 100.01 mm", CSize(294, 378), "Q624,800", nullptr},
        {"80 x 107 mm", text::PaperPixelsFromMm(CSize(80, 107), 96), "", "용지 크기 80 x 107 mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, 높이 107 mm 미만).\r\n"},
        {"81 x 100 mm", text::PaperPixelsFromMm(CSize(81, 100), 96), "", "용지 크기 81 x 100 mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, 높이 107 mm 미만).\r\n"},
        // clang-format on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClearPrinter();
        progress = ScriptedProgress{};
        editor.ChangePaperSize(c.pixels);
        app::DirectJob j = RouteJob();
        j.formDownload = false;
        j.copies = 1;
        const app::JobOutcome outcome = app::DirectPrintJob(progress, pass).Run(j);
        if (c.refusal) {
            EXPECT_EQ(outcome, app::JobOutcome::Refused);
            EXPECT_EQ(progress.everything, c.refusal + CString(app::kJobRefusedReport).ToUtf8());
            if (Route() == app::kRouteSerial)
                EXPECT_FALSE(pty.WaitForBytes(1, std::chrono::milliseconds(200))) << pty.Raw();
            else
                EXPECT_EQ(usb->WrittenText("TB0001"), "");
            continue;
        }
        EXPECT_EQ(outcome, app::JobOutcome::Printed) << progress.everything;
        const std::string expected = "ZB\r\n" + c.paperLine + "\r\n" + kLabelLines + "P1\r\n";
        EXPECT_EQ(Received(expected.size()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteJobTest, ::testing::Values(app::kRouteSerial, app::kRouteUsb),
                         [](const auto &info) { return info.param == app::kRouteSerial ? "Serial" : "Usb"; });
INSTANTIATE_TEST_SUITE_P(Routes, RefusedJobTest, ::testing::Values(app::kRouteSerial, app::kRouteUsb),
                         [](const auto &info) { return info.param == app::kRouteSerial ? "Serial" : "Usb"; });

} // namespace
