// Pictures printing over the serial route of the real printer command library into the
// pseudo-terminal printer.
#include "SerialPrinterFixture.h"

#include <filesystem>

#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/Utility.h"
#include "platform/ProgramFolder.h"
#include "platform/TempFolder.h"
#include "tests/support/PictureFixtures.h"

namespace {

class PicturePrinter : public SerialPrinterJob {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SerialPrinterJob::SetUp());
        picturePath = platform::ProgramFile("left-half.png");
        // Left half black: the printed rows start with black bytes and end white.
        ASSERT_TRUE(fixtures::WritePng(picturePath, 64, 32, [](int x, int) {
            return fixtures::Pixel{x < 32 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        }));
    }

    std::string picturePath;
};

} // namespace

TEST_F(PicturePrinter, GraphicRowsAtEachZoomWithTheClampAndTopRules) {
    struct Case {
        double zoom;
        const char *head;
        size_t rowBytes, rows;
    };
    // Drawn at left 2, top 60, 64 x 32 zoomed: the shifted left 28 is clamped to 33.
    const Case cases[] = {
        {2.0, "GP33,56,12,32,", 12, 32},
        {1.5, "GP43,84,12,48,", 12, 48},
        {2.5, "GP26,38,8,32,", 8, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        printer.Clear();
        CDiagramPicture picture;
        picture.SetRect(2 / c.zoom, 60 / c.zoom, 66 / c.zoom, 92 / c.zoom);
        picture.SetImageFile(CString(picturePath.c_str()));
        picture.DrawZoomed(&dc, OUTPUT_SERIAL, c.zoom);
        ASSERT_TRUE(printer.WaitForBytes(std::string(c.head).size() + c.rowBytes * c.rows + 1));
        const auto items = printer.Items();
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(c.head, items[0].line);
        ASSERT_EQ(c.rowBytes * c.rows, items[0].payload.size());
        EXPECT_EQ(0x00, static_cast<unsigned char>(items[0].payload[0]));
        EXPECT_EQ(0xFF, static_cast<unsigned char>(items[0].payload[c.rowBytes - 1]));
        EXPECT_TRUE(lines.empty());
    }
}

TEST_F(PicturePrinter, AGraphicBeyondThePrintersLimitIsReportedAndNothingGoesOut) {
    // 384 wide (52 bytes a row) and 800 high: past the 40960 bytes the printer takes.
    CDiagramPicture picture;
    picture.SetRect(CRect(20, 20, 212, 420));
    picture.SetImageFile(CString(picturePath.c_str()));
    picture.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    ASSERT_EQ(1u, lines.size());
    // Said in words: the picture's size and the printer's.
    const auto size = std::filesystem::file_size(platform::TempFile(platform::kTempImageBmp));
    EXPECT_GT(size, 40960u);
    EXPECT_EQ(lines[0], L"그림이 너무 커서 프린터로 보낼 수 없습니다 (" + std::to_wstring(size) +
                            L" 바이트, 최대 40960 바이트).\r\n");
    EXPECT_EQ(1, job.errors);
    EXPECT_EQ(SentBeforeMarker(), "");
}

// The QR code's own command, byte for byte as the printer receives it.
TEST_F(PicturePrinter, QRCodeCommandWithItsFieldDefinitionArrivesByteForByte) {
    CDiagramQRCode qr;
    qr.SetRect(50, 25, 100, 75);
    qr.SetData(L"Batch ^C0100+01 한");
    qr.SetErrorLevel(3);
    qr.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    const std::string expected = "C01,\"00\"\r\nR99,50,0,3,H,2,100,\"Batch \"C01+1\" \xC7\xD1\"\r\n";
    ASSERT_TRUE(printer.WaitForBytes(expected.size()));
    EXPECT_EQ(expected, printer.Raw());
    EXPECT_TRUE(lines.empty());

    // Content the symbol cannot hold in its mode: one report line, nothing on the wire.
    printer.Clear();
    qr.SetMode(0);
    qr.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    EXPECT_EQ(1u, lines.size());
    EXPECT_EQ(SentBeforeMarker(), "");
}
