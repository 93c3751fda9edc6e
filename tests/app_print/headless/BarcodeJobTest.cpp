// Barcodes printed on both direct routes, byte for byte: through the serial port into the
// pseudo-terminal printer and over USB into the fake backend.
#include <chrono>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/printroad/SettingsFile.h"
#include "objects/DiagramBarcode.h"
#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"

namespace {

class BarcodeJobTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        AddBarcode(100, 350, 200, 390, 0, BARCODE_CODE39, L"AB^C01100+01");
        AddBarcode(100, 400, 140, 440, 1, BARCODE_EAN13, L"400638133393");
        AddBarcode(100, 450, 300, 490, 2, BARCODE_CODE128B, L"Caf\u00e9^D0");
        AddBarcode(100, 500, 140, 540, 3, BARCODE_I2OF5, L"1234");
    }
    void AddBarcode(double l, double t, double r, double b, int rotation, int symbology,
                    const wchar_t *data) {
        auto *bc = new CDiagramBarcode;
        bc->SetRect(l, t, r, b);
        bc->SetSymbology(symbology);
        bc->SetData(data);
        bc->BuildBitmap(bc->GetBitmapFile());
        bc->SetRotation(rotation);
        sides[0].Add(bc);
    }
    peers::PtyPrinter printer;
};

// Each barcode prints as it is fitted to its symbol: the Code 128 turned half way ends where
// its bars end, not where its box was dragged to.
const std::string kBarcodeLines = "C01,\"100\"\r\n"
                                  "B193,696,0,4,2,5,80,B,\"AB\"C01+1\r\n"
                                  "B273,796,1,2,2,5,80,B,\"400638133393\"\r\n"
                                  "TDy4-mn-dd\r\n"
                                  "B549,976,2,8,2,5,80,B,\"Caf\xe9\"TD\r\n"
                                  "B273,1076,3,5,2,5,80,B,\"1234\"\r\n";

const std::string kGoldenJob =
    "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n" + kLabelLines + kBarcodeLines + "P3\r\nFE\r\n";

TEST_F(BarcodeJobTest, SerialRouteByteForByte) {
    std::ofstream(m_home / "Inkroll.ini", std::ios::app)
        << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
    app::DirectJob j = Job(app::kRouteSerial);
    j.line = app::ReadSerialLine();
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Printed);
    printer.WaitForBytes(kGoldenJob.size());
    EXPECT_EQ(printer.Raw(), kGoldenJob);
}

TEST_F(BarcodeJobTest, UsbRouteByteForByte) {
    auto backend = std::make_shared<peers::FakeUsbBackend>();
    backend->AddDevice("TB0001");
    zorvek::InstallBackend(backend);
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(Job(app::kRouteUsb)), app::JobOutcome::Printed);
    EXPECT_EQ(backend->WrittenText("TB0001"), kGoldenJob);
    zorvek::InstallBackend(nullptr);
}

} // namespace
