// Text, line and rectangle objects printing over the serial route of the real printer
// command library into the pseudo-terminal printer.
#include "SerialPrinterFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "objects/TextBitmap.h"
#include "objects/Utility.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FakeMemoryDC.h"

namespace {

// Text, line and rectangle objects on a serial print job.
using SerialPrinter = SerialPrinterJob;

} // namespace

TEST_F(SerialPrinter, LabelOfTextLineAndBoxAtZoom2) {
    CDiagramText text;
    text.SetRect(50, 25, 250, 85);
    text.SetData(L"Lot ^C0100+1!");
    CDiagramLine line;
    line.SetRect(CRect(50, 25, 150, 25));
    CDiagramRect box;
    box.SetRect(CRect(50, 25, 150, 75));
    box.SetLineWidth(3);
    for (CDiagramEntity *obj : std::initializer_list<CDiagramEntity *>{&text, &line, &box})
        obj->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);

    const std::vector<std::string> expected = {
        "C01,\"00\"",
        "A93,46,0,3,1,1,N,\"Lot \"C01+1",
        "LT93,46,293,46,1",
        "LB93,46,293,161,3",
    };
    ASSERT_TRUE(printer.WaitForItems(expected.size()));
    EXPECT_EQ(printer.Lines(), expected);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(job.errors, 0);
}

TEST_F(SerialPrinter, WindowsFontTextArrivesAsAGraphic) {
    FakeMemoryDC::Install();
    CDiagramText text;
    text.SetRect(50, 25, 250, 85);
    text.SetPrinterFont(0);
    text.SetData(L"AB");
    text.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    FakeMemoryDC::Uninstall();

    // The header, 4 x 32 bytes of rows and the closing 0x00.
    ASSERT_TRUE(printer.WaitForBytes(std::string("GP93,46,4,32,").size() + 4 * 32 + 1));
    const auto items = printer.Items();
    ASSERT_EQ(items.size(), 1u);
    // 16 pixels of text in a 32-pixel row (4 bytes), 32 rows, top row first.
    EXPECT_EQ(items[0].line, "GP93,46,4,32,");
    ASSERT_EQ(items[0].payload.size(), 4u * 32);
    EXPECT_TRUE(items[0].terminated);
    EXPECT_EQ(static_cast<unsigned char>(items[0].payload[0]), 0x00); // black text
    EXPECT_EQ(static_cast<unsigned char>(items[0].payload[2]), 0xFF); // white padding
    EXPECT_TRUE(lines.empty());
}

// A text line whose graphic would be larger than the library takes is refused by its size
// before its raster is drawn or written, in words with that size; the job hears of it and
// ends.
TEST_F(SerialPrinter, ATextLineTooLargeForThePrinterIsRefusedBeforeItsRasterIsDrawn) {
    std::filesystem::remove(objects::TextBitmapPath());
    FakeMemoryDC::Install();
    CDiagramText text;
    text.SetRect(0, 0, 5000, 200);
    text.SetPrinterFont(0);
    text.SetFontHeight(80); // 2400 x 160 pixels: rows of 2432 pixels, 304 bytes
    text.SetData(CString(std::wstring(300, L'W')));
    text.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    FakeMemoryDC::Uninstall();
    EXPECT_TRUE(FakeMemoryDC::Log().empty()) << "a raster was drawn";
    EXPECT_FALSE(std::filesystem::exists(objects::TextBitmapPath()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], L"텍스트가 너무 커서 프린터로 보낼 수 없습니다 (" + std::to_wstring(62 + 304 * 160) +
                            L" 바이트, 최대 40960 바이트).\r\n");
    EXPECT_TRUE(job.stopped);

    // Nothing further goes out in this job.
    CDiagramRect box;
    box.SetRect(CRect(50, 25, 150, 75));
    box.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    EXPECT_EQ(SentBeforeMarker(), "");
}

// A driver page draws the line with the page's own text call and reads no file: a line too
// large for the label printer costs no raster there either, and the page hears nothing of it.
TEST_F(SerialPrinter, ADriverPageDrawsNoRasterOfATextLineTooLargeForThePrinter) {
    std::filesystem::remove(objects::TextBitmapPath());
    FakeMemoryDC::Install();
    CDiagramText text;
    text.SetRect(0, 0, 5000, 200);
    text.SetPrinterFont(0);
    text.SetFontHeight(80);
    text.SetData(CString(std::wstring(300, L'W')));
    text.DrawZoomed(&dc, OUTPUT_DRIVER, 2.0);
    FakeMemoryDC::Uninstall();
    EXPECT_TRUE(FakeMemoryDC::Log().empty()) << "a raster was drawn";
    EXPECT_FALSE(std::filesystem::exists(objects::TextBitmapPath()));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(job.stopped);
    EXPECT_EQ(SentBeforeMarker(), "");
}

TEST_F(SerialPrinter, ClosedPortIsATransportFailure) {
    RB_SerialClose();
    job.stopOnError = false;
    CDiagramLine line;
    line.SetRect(CRect(50, 25, 150, 25));
    line.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"LT"), std::wstring::npos);
    EXPECT_TRUE(job.stopped);
}
