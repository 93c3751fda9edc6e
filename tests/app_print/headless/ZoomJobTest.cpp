// A label prints the same bytes whatever zoom the view shows: the direct pass draws at the
// zoom the printer's geometry is made for, and the view is as it was afterwards. The label
// holds every kind of object: text in the printer's font and as a graphic, barcode, QR
// code, picture, line and box.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/DiagramBarcode.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "platform/ProgramFolder.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/FakeMemoryDC.h"
#include "tests/support/JobFixture.h"
#include "tests/support/PictureFixtures.h"

namespace {

// Where an object stands and the zoom it last drew at: what the view shows of it.
struct Placed {
    double left, top, right, bottom, zoom;
    bool operator==(const Placed &) const = default;
};

void PrintTo(const Placed &p, std::ostream *os) {
    *os << "(" << p.left << ", " << p.top << ", " << p.right << ", " << p.bottom << " at " << p.zoom << ")";
}

// The first printer line (CR LF ended) where two jobs part, and what each has there.
std::string FirstDifference(const std::string &a, const std::string &b) {
    const size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    if (at == a.size() && at == b.size())
        return "no difference";
    const size_t start = at == 0                                        ? 0
                         : a.rfind("\r\n", at - 1) == std::string::npos ? 0
                                                                        : a.rfind("\r\n", at - 1) + 2;
    auto line = [start](const std::string &s) {
        std::string out;
        for (size_t i = start; i < s.size() && i < start + 60 && s.compare(i, 2, "\r\n") != 0; ++i)
            out += std::isprint(static_cast<unsigned char>(s[i])) ? std::string(1, s[i]) : std::string("?");
        return out;
    };
    return "byte " + std::to_string(at) + ": \"" + line(a) + "\" against \"" + line(b) + "\"";
}

class ZoomJobTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        FakeMemoryDC::Install();
        std::ofstream(m_home / "Inkroll.ini", std::ios::app)
            << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
        usb = std::make_shared<peers::FakeUsbBackend>();
        usb->AddDevice("TB0001");
        zorvek::InstallBackend(usb);

        auto *graphicText = new CDiagramText;
        graphicText->SetRect(60, 100, 200, 130);
        graphicText->SetPrinterFont(0);
        graphicText->SetFontHeight(13);
        graphicText->SetData(L"그래픽 ABC");
        sides[0].Add(graphicText);

        auto *barcode = new CDiagramBarcode;
        barcode->SetRect(101, 331, 203, 371);
        barcode->SetSymbology(BARCODE_CODE128B);
        barcode->SetData(L"ZOOM-42");
        barcode->BuildBitmap(barcode->GetBitmapFile());
        sides[0].Add(barcode);

        auto *qr = new CDiagramQRCode;
        qr->SetRect(151, 25, 203, 77);
        qr->SetData(L"zoom ^D0");
        sides[0].Add(qr);

        const std::string path = platform::ProgramFile("half.bmp");
        ASSERT_TRUE(fixtures::WriteBmp24(path, 64, 32, [](int x, int) {
            return fixtures::Pixel{x < 32 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        }));
        auto *picture = new CDiagramPicture;
        picture->SetRect(37, 301, 71, 319);
        picture->SetImageFile(CString(path.c_str()));
        sides[0].Add(picture);
    }
    void TearDown() override {
        zorvek::InstallBackend(nullptr);
        FakeMemoryDC::Uninstall();
        JobTest::TearDown();
    }

    // The view at this zoom, drawn on the screen as the user sees it.
    void ShowAt(double zoom) {
        editor.SetZoom(zoom);
        platform::RecordingDC screen;
        editor.Draw(&screen, CRect(0, 0, 800, 600));
    }
    std::vector<Placed> View() const {
        std::vector<Placed> placed;
        for (int i = 0; i < sides[0].GetSize(); ++i) {
            const CDiagramEntity *o = sides[0].GetAt(i);
            placed.push_back({o->GetLeft(), o->GetTop(), o->GetRight(), o->GetBottom(), o->GetZoom()});
        }
        return placed;
    }

    // Everything the printer got for one job on the route.
    std::string Print(int route) {
        printer.Clear();
        usb->Dev("TB0001").writes.clear();
        app::DirectJob j = Job(route);
        if (route == app::kRouteSerial)
            j.line = app::ReadSerialLine();
        progress = ScriptedProgress{};
        app::DirectPrintJob job(progress, pass);
        EXPECT_EQ(job.Run(j), app::JobOutcome::Printed) << progress.everything;
        if (route == app::kRouteUsb)
            return usb->WrittenText("TB0001");
        // The job closed the port only once its last bytes had left: the form end is last.
        EXPECT_TRUE(printer.WaitForEnding("FE\r\n"));
        return printer.Raw();
    }

    peers::PtyPrinter printer;
    std::shared_ptr<peers::FakeUsbBackend> usb;
};

TEST_F(ZoomJobTest, EveryZoomPrintsTheBytesOfOneHundredPercentAndLeavesTheViewAsItWas) {
    ShowAt(2.0);
    const std::string golden = Print(app::kRouteSerial);
    // Every object of the label went out: the graphic text, the barcode, the QR code and
    // the picture among the label's text, line and box.
    std::string commands;
    for (const std::string &line : printer.Lines()) {
        for (size_t i = 0; i < line.size() && std::isupper(static_cast<unsigned char>(line[i])); ++i)
            commands += line[i];
        commands += " ";
    }
    EXPECT_EQ(commands, "FK FS ZB Q A LT LB GP B TD R GP P FE ");
    EXPECT_TRUE(Print(app::kRouteUsb) == golden) << FirstDifference(Print(app::kRouteUsb), golden);

    // The zoom box's "50 %", "100 %" and "150 %", zoom-in's last step, and every other zoom
    // the editor takes.
    std::vector<double> zooms = {1.5, 2.0, 2.5, 3.0, 3.5};
    for (int step = 0; step <= 20; ++step)
        zooms.push_back(1.0 + 0.2 * step);
    for (const double zoom : zooms) {
        SCOPED_TRACE(zoom);
        ShowAt(zoom);
        const std::vector<Placed> view = View();
        for (const int route : {app::kRouteSerial, app::kRouteUsb}) {
            SCOPED_TRACE(route == app::kRouteSerial ? "serial" : "USB");
            const std::string bytes = Print(route);
            EXPECT_TRUE(bytes == golden) << FirstDifference(bytes, golden);
            EXPECT_EQ(editor.GetZoom(), zoom);
            EXPECT_EQ(View(), view) << "the pass moved or resized an object of the view";
        }
    }
}

} // namespace
