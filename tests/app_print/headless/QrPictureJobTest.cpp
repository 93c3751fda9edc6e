// A QR code and a picture printed over USB into the fake backend, byte for byte: each object
// goes out inside the whole job, between the label's own lines and the print count.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "peers/FakeUsbBackend.h"
#include "platform/ProgramFolder.h"
#include "platform/TempFolder.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"
#include "tests/support/PictureFixtures.h"

namespace {

CDiagramEntity *MakeQrCode() {
    // The serial-route QR test's object, so both routes are held to the same bytes.
    auto *qr = new CDiagramQRCode;
    qr->SetRect(50, 25, 100, 75);
    qr->SetData(L"Batch ^C0100+01 \ud55c");
    qr->SetErrorLevel(3);
    return qr;
}

// The field definition goes first, then the QR line that refers to it.
const std::string kQrCodeLines = "C01,\"00\"\r\n"
                                 "R99,50,0,3,H,2,100,\"Batch \"C01+1\" \xC7\xD1\"\r\n";

CDiagramEntity *MakePicture() {
    // Left half black, so a row's first bytes and its last bytes differ: a payload that is
    // shifted, inverted or flipped cannot pass.
    const std::string path = platform::ProgramFile("left-half.bmp");
    EXPECT_TRUE(fixtures::WriteBmp24(path, 64, 32, [](int x, int) {
        return fixtures::Pixel{x < 32 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
    }));
    auto *picture = new CDiagramPicture;
    picture->SetRect(1, 30, 33, 46);
    picture->SetImageFile(CString(path.c_str()));
    return picture;
}

// The header, then 32 rows of 12 bytes (4 black, 8 white), then the closing 0x00.
std::string PictureLines() {
    std::string rows;
    for (int r = 0; r < 32; ++r)
        rows += std::string(4, '\x00') + std::string(8, '\xFF');
    return "GP33,56,12,32," + rows + std::string(1, '\0');
}

struct ObjectCase {
    const char *name;
    CDiagramEntity *(*make)();
    std::string lines; // what the object alone sends
};

// A failure names its case instead of dumping the struct's bytes.
void PrintTo(const ObjectCase &c, std::ostream *os) {
    *os << c.name;
}

const ObjectCase kCases[] = {
    {"QrCode", MakeQrCode, kQrCodeLines},
    {"Picture", MakePicture, PictureLines()},
};

class QrPictureJobTest : public JobTest, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(QrPictureJobTest, UsbRouteByteForByte) {
    // With an empty expectation an object that sent nothing would pass.
    ASSERT_FALSE(GetParam().lines.empty());
    sides[0].Add(GetParam().make());
    const std::string golden =
        "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n" + kLabelLines + GetParam().lines + "P3\r\nFE\r\n";

    auto backend = std::make_shared<peers::FakeUsbBackend>();
    backend->AddDevice("TB0001");
    zorvek::InstallBackend(backend);
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(Job(app::kRouteUsb)), app::JobOutcome::Printed);
    EXPECT_EQ(backend->WrittenText("TB0001"), golden);
    zorvek::InstallBackend(nullptr);
}

// A picture past what the printer takes is refused before the job sends anything. The
// report says so in words, with the picture's size and the printer's, not with the printer
// library's code.
TEST_F(JobTest, APictureTooBigForThePrinterIsSaidInWordsAndNothingIsSent) {
    // Drawn 384 x 800 dots: 52 bytes a row, 41600 bytes of rows.
    auto *picture = dynamic_cast<CDiagramPicture *>(MakePicture());
    picture->SetRect(20, 20, 212, 420);
    sides[0].Add(picture);
    auto backend = std::make_shared<peers::FakeUsbBackend>();
    backend->AddDevice("TB0001");
    zorvek::InstallBackend(backend);
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(Job(app::kRouteUsb)), app::JobOutcome::Refused);
    zorvek::InstallBackend(nullptr);

    const auto size = std::filesystem::file_size(platform::TempFile(platform::kTempImageBmp));
    EXPECT_GT(size, 40960u);
    EXPECT_NE(progress.report.find("그림이 너무 커서 프린터로 보낼 수 없습니다 (" + std::to_string(size) +
                                   " 바이트, 최대 40960 바이트).\r\n"),
              std::string::npos)
        << progress.report;
    EXPECT_EQ(progress.report.find("162"), std::string::npos) << progress.report;
    EXPECT_EQ(backend->Calls(), 0) << backend->WrittenText("TB0001");
}

INSTANTIATE_TEST_SUITE_P(Objects, QrPictureJobTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
