// The barcode object: defaults, the object line, its bitmap (never stale, turned as stored),
// placement, drawing and its printer command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramBarcode.h"
#include "objects/PrinterOutput.h"
#include "objects/Symbologies.h"
#include "peers/ZbarReader.h"
#include "platform/Raster.h"
#include "platform/TempFolder.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

std::unique_ptr<CDiagramBarcode> BarcodeAt(double left, double top, double right, double bottom) {
    auto bc = std::make_unique<CDiagramBarcode>();
    bc->SetRect(left, top, right, bottom);
    return bc;
}

// Data set and the symbol built again, as the property dialog applies it.
void Apply(CDiagramBarcode &bc, int symbology, const CString &data, int rotation = 0, double ratio = 2.0) {
    bc.SetSymbology(symbology);
    bc.SetData(data);
    bc.SetRatio(ratio);
    bc.BuildBitmap(bc.GetBitmapFile());
    bc.SetRotation(rotation);
}

std::string Decode(const CDiagramBarcode &bc) {
    if (!bc.GetImage())
        return "(no image)";
    const auto decoded = peers::DecodeRaster(*bc.GetImage());
    return decoded.size() == 1 ? decoded[0].data : peers::ToString(decoded);
}

} // namespace

class BarcodeObject : public ObjectTest {};

TEST_F(BarcodeObject, NewObjectDefaults) {
    CDiagramBarcode bc;
    EXPECT_EQ(bc.GetSymbology(), BARCODE_CODE39);
    EXPECT_EQ(bc.GetRatio(), 2.0);
    EXPECT_TRUE(bc.IsBitmapReady());
    EXPECT_EQ(Decode(bc), "0123456789");
    EXPECT_EQ(bc.GetPropertyDialogTemplate(), 158u);
    // The bitmap path field never holds a path of this machine.
    EXPECT_EQ(
        bc.ToLine().str(),
        L"barcode:0.000000,0.000000,0.000000,0.000000,0123456789,,0,"
        L"4,0123456789,0,0,1,0.010417,15,Arial,0,0,0,1,0,0,2.000000,1,C\\colon\\TBTEMP\\tempbar.bmp,0,1,1;");
}

TEST_F(BarcodeObject, EveryFieldSurvivesALidFile) {
    auto bc = BarcodeAt(20, 30, 220, 90);
    Apply(*bc, BARCODE_CODE128C, L"12:34,56;78|#", 3, 3.8);
    bc->SetFontName(L"Nanum, Gothic");
    bc->SetFontHeight(-21);
    bc->SetBold(1);
    bc->SetItalic(1);
    bc->SetUnderline(1);
    bc->SetStrikeOut(1);
    bc->SetTextColor(RGB(10, 20, 30));
    bc->SetCharSet(129);
    bc->SetShowText(0);
    bc->SetPrinterFont(0);
    bc->SetLocked(TRUE);
    bc->SetLineWidth(3);
    bc->SetLineColor(RGB(1, 2, 3));
    bc->SetNoOutline(0);
    bc->SetActualSize(0);
    const CString written = bc->ToLine();

    const std::string path = (dir / "barcode.lid").string();
    {
        CTabrinoDoc doc;
        doc.GetSide(0).Add(bc.release());
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }
    CTabrinoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString(path)));
    ASSERT_EQ(doc.GetSide(0).GetSize(), 1);
    auto *back = dynamic_cast<CDiagramBarcode *>(doc.GetSide(0).GetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ToLine(), written);
    EXPECT_EQ(back->GetData().str(), L"12:34,56;78|#");
    EXPECT_EQ(back->GetSymbology(), BARCODE_CODE128C);
    EXPECT_EQ(back->GetRotation(), 3);
    EXPECT_EQ(back->GetRatio(), 3.8);
    EXPECT_EQ(back->GetFontName().str(), L"Nanum, Gothic");
    EXPECT_EQ(back->GetRect(), CRect(20, 30, 220, 90));
    EXPECT_EQ(back->GetPrinterFont(), 0);
    // The loaded symbol is built again and turned: it stands upright and still reads.
    ASSERT_TRUE(back->IsBitmapReady());
    EXPECT_GT(back->GetImage()->Height(), back->GetImage()->Width());
    EXPECT_EQ(Decode(*back), "12:34,56;78|#");
}

// A build that fails leaves no symbol: not the constructor's Code 39 bars, not the file
// another object wrote last.
TEST_F(BarcodeObject, FailedBuildNeverShowsAStaleSymbol) {
    CDiagramBarcode other;
    Apply(other, BARCODE_CODE39, L"OTHER");
    ASSERT_TRUE(other.IsBitmapReady());

    CDiagramBarcode bc;
    Apply(bc, BARCODE_EAN13, L"12");
    EXPECT_FALSE(bc.BuildBitmap(bc.GetBitmapFile()));
    EXPECT_FALSE(bc.IsBitmapReady());
    EXPECT_EQ(bc.GetImage(), nullptr);
    EXPECT_EQ(Decode(other), "OTHER");

    // No bars and no digits: the object stands where it is with its frame, drawn also
    // without an outline, and the placeholder of an object without a picture.
    bc.SetRect(10, 10, 100, 40);
    bc.SetLineColor(RGB(0, 0, 128));
    ASSERT_TRUE(bc.GetNoOutline());
    RecordingDC dc;
    bc.DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    EXPECT_TRUE(dc.CallsOf(DrawKind::StretchImage).empty());
    EXPECT_TRUE(dc.CallsOf(DrawKind::TextOut).empty());
    const CRect frame(20, 20, 200, 80);
    const auto rects = dc.CallsOf(DrawKind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, frame);
    const auto lines = dc.CallsOf(DrawKind::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{frame.TopLeft(), frame.BottomRight()}));
    EXPECT_EQ(lines[1].points,
              (std::vector<CPoint>{CPoint(frame.right, frame.top), CPoint(frame.left, frame.bottom)}));
    for (const auto &call : {rects[0], lines[0], lines[1]}) {
        EXPECT_EQ(call.pen.style, PS_SOLID);
        EXPECT_EQ(call.pen.color, RGB(0, 0, 128));
    }
    const auto texts = dc.CallsOf(DrawKind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, CString(L"이미지"));
    EXPECT_EQ(texts[0].rect, frame);
    // A save writes no bitmap path for it.
    EXPECT_NE(bc.ToLine().Find(L",2.000000,1,,0,1,1;"), -1) << bc.ToLine().ToUtf8();

    // Fixed data recovers.
    Apply(bc, BARCODE_EAN13, L"400638133393");
    EXPECT_TRUE(bc.IsBitmapReady());
    EXPECT_EQ(Decode(bc), "4006381333931");
}

// An object read with data that does not encode keeps its rotation, saves it, and shows it
// once its data is fixed.
TEST_F(BarcodeObject, RotationSurvivesAFailedBuild) {
    std::unique_ptr<CDiagramEntity> obj(CreateEntityFromString(
        L"barcode:0.5,0.5,1.5,1,t,n,0,1,2654321,0,0,1,0.010417,15,Arial,0,0,0,1,0,0,2.000000,1,,3,1,1;"));
    auto *bc = dynamic_cast<CDiagramBarcode *>(obj.get());
    ASSERT_NE(bc, nullptr);
    EXPECT_FALSE(bc->IsBitmapReady()); // UPC-E number system 2
    EXPECT_EQ(bc->GetRotation(), 3);
    EXPECT_NE(bc->ToLine().Find(L",,3,1,1;"), -1);
    std::unique_ptr<CDiagramEntity> copy(bc->Clone());
    EXPECT_EQ(dynamic_cast<CDiagramBarcode *>(copy.get())->GetRotation(), 3);

    bc->SetData(L"0654321");
    bc->RefreshFromData();
    ASSERT_TRUE(bc->IsBitmapReady());
    EXPECT_GT(bc->GetImage()->Height(), bc->GetImage()->Width());
    EXPECT_EQ(Decode(*bc), "06543217");
}

TEST_F(BarcodeObject, ClonesShareTheBuiltSymbol) {
    auto bc = BarcodeAt(0, 0, 100, 30);
    Apply(*bc, BARCODE_CODE93, L"SHARED", 1);
    objects::ClearBarcodeImageCache();
    std::unique_ptr<CDiagramEntity> first(bc->Clone());
    const int encodes = objects::BarcodeEncodeCount();
    std::unique_ptr<CDiagramEntity> second(bc->Clone());
    auto *copy = dynamic_cast<CDiagramBarcode *>(second.get());
    EXPECT_EQ(objects::BarcodeEncodeCount(), encodes);
    EXPECT_EQ(copy->GetImage(), dynamic_cast<CDiagramBarcode *>(first.get())->GetImage());
    EXPECT_EQ(copy->GetRotation(), 1);
    EXPECT_EQ(Decode(*copy), "SHARED");
}

// Making, reading and copying a barcode encodes nothing and writes no file; its symbol is
// built the first time it is needed, from the settings and the rotation it has then.
TEST_F(BarcodeObject, TheSymbolIsBuiltWhenFirstNeeded) {
    objects::ClearBarcodeImageCache();
    platform::RemoveTempFolder();
    auto made = std::make_unique<CDiagramBarcode>();
    std::unique_ptr<CDiagramEntity> read(
        CreateEntityFromString(L"barcode:0,0,1,0.3,,,0,7,LATE,0,0,1,0.01,15,Arial,0,0,0,1,0,0,2,1,"
                               L"C\\colon\\TBTEMP\\tempbar.bmp,1,1,1;"));
    ASSERT_NE(read, nullptr);
    std::unique_ptr<CDiagramEntity> copy(read->Clone());
    EXPECT_EQ(objects::BarcodeEncodeCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(platform::TempFile(platform::kTempBarcodeBmp)));

    auto *bc = dynamic_cast<CDiagramBarcode *>(copy.get());
    ASSERT_TRUE(bc->IsBitmapReady());
    EXPECT_EQ(objects::BarcodeEncodeCount(), 1);
    EXPECT_GT(bc->GetImage()->Height(), bc->GetImage()->Width()); // turned as the line says
    EXPECT_EQ(Decode(*bc), "LATE");
    EXPECT_EQ(Decode(*dynamic_cast<CDiagramBarcode *>(read.get())), "LATE");
    EXPECT_EQ(objects::BarcodeEncodeCount(), 1); // the same symbol, not built again
    made->SetData(L"SET LATER");
    EXPECT_EQ(Decode(*made), "SET LATER");
}

TEST_F(BarcodeObject, PlacedWithAClickKeepsThePressPoint) {
    auto bc = BarcodeAt(40, 30, 40, 30);
    RecordingDC dc;
    // The placing height, and the symbol's length from the first paint on.
    bc->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    const CRect placed(40, 30, 40 + bc->GetImage()->Width() / 2, 68);
    EXPECT_EQ(bc->GetRect(), placed);
    bc->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    EXPECT_EQ(bc->GetRect(), placed);
}

// The bars fill the object's rectangle, which the frame and the handles are drawn from, in
// the very paint that fits the object to its symbol: placed with a click, dragged out too
// short or too long, at every zoom and turn, and in every symbology.
TEST_F(BarcodeObject, BarsFillTheFrameFromTheFirstPaint) {
    struct Case {
        const char *what;
        CRect placed;
        int symbology;
        const wchar_t *data;
    };
    const Case cases[] = {
        {"new Code 39 placed with a click", CRect(40, 30, 40, 30), BARCODE_CODE39, nullptr},
        {"new Code 39 dragged short", CRect(40, 30, 120, 70), BARCODE_CODE39, nullptr},
        {"EAN-13 dragged long", CRect(40, 30, 400, 70), BARCODE_EAN13, L"400638133393"},
        {"Code 128 placed with a click", CRect(40, 30, 40, 30), BARCODE_CODE128B, L"AB-12"},
    };
    for (const Case &c : cases)
        for (const double zoom : {1.5, 2.0, 2.5})
            for (int rotation = 0; rotation < 4; ++rotation) {
                SCOPED_TRACE(testing::Message()
                             << c.what << " at zoom " << zoom << ", rotation " << rotation);
                auto bc = BarcodeAt(c.placed.left, c.placed.top, c.placed.right, c.placed.bottom);
                if (c.data)
                    Apply(*bc, c.symbology, c.data);
                bc->SetRotation(rotation);
                RecordingDC dc;
                bc->Select(TRUE);
                bc->DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
                const auto bars = dc.CallsOf(DrawKind::StretchImage);
                ASSERT_EQ(bars.size(), 1u);
                const CRect frame = dc.CallsOf(DrawKind::Rectangle).front().rect;
                EXPECT_EQ(bars[0].rect, frame);
                EXPECT_EQ(bars[0].rect, bc->ZoomedRect(zoom));
                // Along its length the symbol shows a bitmap pixel a screen pixel at zoom 2.
                const CSize image(bc->GetImage()->Width(), bc->GetImage()->Height());
                const bool turned = rotation % 2 == 1;
                const LONG length = turned ? bars[0].rect.Height() : bars[0].rect.Width();
                const LONG symbolLength = turned ? std::max(image.cx, image.cy) : image.cx;
                EXPECT_NEAR(length, symbolLength / 2 * zoom, 1.0);
            }
}

TEST_F(BarcodeObject, ScreenAndDriverDrawing) {
    auto bc = BarcodeAt(100, 50, 200, 90);
    RecordingDC screen;
    bc->DrawZoomed(&screen, OUTPUT_SCREEN, 2.0);
    const auto images = screen.CallsOf(DrawKind::StretchImage);
    ASSERT_EQ(images.size(), 1u);
    // Fitted to the symbol's length in the same paint.
    EXPECT_EQ(images[0].rect, CRect(200, 100, 200 + 2 * (bc->GetImage()->Width() / 2), 180));
    const auto texts = screen.CallsOf(DrawKind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.str(), L"0123456789");
    EXPECT_EQ(texts[0].font.lfHeight, 22);
    EXPECT_EQ(texts[0].font.lfEscapement, 0);
    // On a printer every bitmap lands 26 units right and down; no command goes out.
    RecordingDC driver = PrintingDC();
    bc->DrawZoomed(&driver, OUTPUT_DRIVER, 2.0);
    ASSERT_EQ(driver.CallsOf(DrawKind::StretchImage).size(), 1u);
    EXPECT_EQ(driver.CallsOf(DrawKind::StretchImage)[0].rect.TopLeft(), CPoint(226, 126));
    EXPECT_TRUE(printer.calls.empty());
}

// A label written elsewhere whose data holds characters its symbol carries as others (small
// letters in Code 39, small start and stop letters in Codabar) shows under its bars what the
// bars carry, on the screen and on a printer driver's page; the data stays as the file held
// it, so a save writes it back unchanged.
TEST_F(BarcodeObject, ALabelLineShowsUnderTheBarsWhatTheyCarry) {
    const struct {
        int symbology;
        const wchar_t *data;
        const wchar_t *shown;
    } rows[] = {
        // clang-format off
        {BARCODE_CODE39, L"abc-12", L"ABC-12"},
        {BARCODE_CODE39, L"Lot 7/b", L"LOT 7/B"},
        {BARCODE_CODABAR, L"a12-3d", L"A12-3D"},
        {BARCODE_CODE93, L"abc-12", L"abc-12"},
        {BARCODE_CODE128B, L"abc-12", L"abc-12"},
        // clang-format on
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(CString(r.data).ToUtf8());
        const CString line =
            FormatString(L"barcode:1.000000,0.500000,2.000000,0.900000,,,0,%d,%s,0,0,1,0.010417,15,"
                         L"Arial,0,0,0,1,0,0,2.000000,1,C\\colon\\TBTEMP\\tempbar.bmp,0,0,1;",
                         r.symbology, r.data);
        std::unique_ptr<CDiagramEntity> read(CreateEntityFromString(line));
        auto *bc = dynamic_cast<CDiagramBarcode *>(read.get());
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(bc->GetDisplayText(), CString(r.shown));
        ASSERT_TRUE(bc->IsBitmapReady());
        EXPECT_EQ(Decode(*bc), CString(r.shown).ToUtf8());
        for (const int mode : {OUTPUT_SCREEN, OUTPUT_DRIVER}) {
            RecordingDC dc = mode == OUTPUT_SCREEN ? RecordingDC() : PrintingDC();
            bc->DrawZoomed(&dc, mode, 2.0);
            const auto texts = dc.CallsOf(DrawKind::TextOut);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, CString(r.shown)) << mode;
        }
        EXPECT_EQ(bc->GetData(), CString(r.data));
        EXPECT_GE(bc->ToLine().Find(FormatString(L",%d,%s,", r.symbology, r.data)), 0)
            << bc->ToLine().ToUtf8();
    }
}

// ---------------------------------------------------------------------------------------
// Printer output

struct PrintRow {
    const char *what;
    double left, top, right, bottom;
    int rotation;
    double zoom;
    double ratio;
    int symbology;
    int showText;
    const wchar_t *data;
    std::vector<std::string> lines;
};

void PrintTo(const PrintRow &row, std::ostream *os) {
    *os << row.what;
}

class BarcodePrint : public BarcodeObject, public ::testing::WithParamInterface<PrintRow> {};

TEST_P(BarcodePrint, CommandLines) {
    const PrintRow &r = GetParam();
    auto bc = BarcodeAt(r.left, r.top, r.right, r.bottom);
    bc->SetShowText(r.showText);
    Apply(*bc, r.symbology, r.data, r.rotation, r.ratio);
    ASSERT_TRUE(bc->IsBitmapReady());
    JobReportCapture job;
    RecordingDC dc = PrintingDC();
    bc->DrawZoomed(&dc, OUTPUT_USB, r.zoom);
    EXPECT_EQ(printer.Commands(), r.lines);
    for (const PrinterCall &c : printer.calls)
        EXPECT_EQ(c.mode, OUTPUT_USB);
    EXPECT_TRUE(job.lines.empty());
}

// The command is built from the object as it is fitted to its symbol (Code 39 "AB": 57 pixels
// long at zoom 1), in the paint that fits it.
const PrintRow kPrintRows[] = {
    {"rotation 0", 100, 50, 200, 90, 0, 2.0, 2.0, BARCODE_CODE39, 1, L"AB", {"B193,96,0,4,2,5,80,B,\"AB\""}},
    {"rotation 1", 100, 50, 140, 90, 1, 2.0, 2.0, BARCODE_CODE39, 1, L"AB", {"B273,96,1,4,2,5,80,B,\"AB\""}},
    {"rotation 2", 100, 50, 300, 90, 2, 2.0, 2.0, BARCODE_CODE39, 1, L"AB", {"B307,176,2,4,2,5,80,B,\"AB\""}},
    // The margin test looks at L + h: R stays x however far right it is.
    {"rotation 2 near the edge",
     -20,
     50,
     100,
     52,
     2,
     2.0,
     2.0,
     BARCODE_CODE39,
     1,
     L"AB",
     {"B100,100,2,4,2,5,4,B,\"AB\""}},
    {"rotation 3", 100, 50, 140, 90, 3, 2.0, 2.0, BARCODE_CODE39, 1, L"AB", {"B273,210,3,4,2,5,80,B,\"AB\""}},
    {"left inside the margin",
     0,
     50,
     100,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE39,
     1,
     L"AB",
     {"B26,96,0,4,2,5,80,B,\"AB\""}},
    {"zoom 150", 100, 50, 200, 90, 0, 1.5, 2.0, BARCODE_CODE39, 1, L"AB", {"B190,104,0,4,2,5,79,B,\"AB\""}},
    {"zoom 250", 100, 50, 200, 90, 0, 2.5, 2.0, BARCODE_CODE39, 1, L"AB", {"B194,90,0,4,2,5,80,B,\"AB\""}},
    {"ratio 1.5",
     100,
     50,
     200,
     90,
     0,
     2.0,
     1.5,
     BARCODE_I2OF5,
     1,
     L"1234",
     {"B193,96,0,5,2,4,80,B,\"1234\""}},
    {"ratio 3.8",
     100,
     50,
     200,
     90,
     0,
     2.0,
     3.8,
     BARCODE_CODABAR,
     1,
     L"A12A",
     {"B193,96,0,6,3,6,80,B,\"A12A\""}},
    {"ratio 3.0", 100, 50, 200, 90, 0, 2.0, 3.0, BARCODE_CODE39, 1, L"AB", {"B193,96,0,4,2,6,80,B,\"AB\""}},
    {"text off",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_EAN13,
     0,
     L"400638133393",
     {"B193,96,0,2,2,5,80,N,\"400638133393\""}},
    {"code 128 sets print as type 8",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE128A,
     1,
     L"12",
     {"B193,96,0,8,2,5,80,B,\"12\""}},
    {"counter",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE128B,
     1,
     L"^C01100+01",
     {"C01,\"100\"", "B193,96,0,8,2,5,80,B,\"\"C01+1"}},
    {"two counters",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE128B,
     1,
     L"^C01100+01X^C0207+05",
     {"C01,\"100\"", "C02,\"07\"", "B193,96,0,8,2,5,80,B,\"\"C01+1\"X\"C02+5"}},
    {"date",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE39,
     1,
     L"ABC^D0DEF",
     {"TDy4-mn-dd", "B193,96,0,4,2,5,80,B,\"ABC\"TD\"DEF\""}},
    {"variable",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE128B,
     1,
     L"^V01,03+5\x7f",
     {"V01,03", "B193,96,0,8,2,5,80,B,\"\"V01+5"}},
    {"Korean ends the data",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE39,
     1,
     L"AB\uD55C\uAE00CD",
     {"B193,96,0,4,2,5,80,B,\"AB\""}},
    {"Latin-1 byte",
     100,
     50,
     200,
     90,
     0,
     2.0,
     2.0,
     BARCODE_CODE128B,
     1,
     L"Caf\u00e9",
     {"B193,96,0,8,2,5,80,B,\"Caf\xe9\""}},
    // A label written elsewhere may hold small letters a symbol carries as capitals: the
    // printer gets what the screen's symbol carries. Code 93 carries them as they are.
    // clang-format off
    {"code 39 small letters", 100, 50, 200, 90, 0, 2.0, 2.0, BARCODE_CODE39, 1, L"abc-12", {"B193,96,0,4,2,5,80,B,\"ABC-12\""}},
    {"code 39 small letters by a date", 100, 50, 200, 90, 0, 2.0, 2.0, BARCODE_CODE39, 1, L"lot^D0x", {"TDy4-mn-dd", "B193,96,0,4,2,5,80,B,\"LOT\"TD\"X\""}},
    {"codabar small start and stop", 100, 50, 200, 90, 0, 2.0, 2.0, BARCODE_CODABAR, 1, L"a12b", {"B193,96,0,6,2,5,80,B,\"A12B\""}},
    {"code 93 small letters", 100, 50, 200, 90, 0, 2.0, 2.0, BARCODE_CODE93, 1, L"abc-12", {"B193,96,0,7,2,5,80,B,\"abc-12\""}},
    // clang-format on
    // A rotation outside 0-3 uses the geometry of rotation 0 and is sent as stored.
    {"rotation 7", 100, 50, 200, 90, 7, 2.0, 2.0, BARCODE_CODE39, 1, L"AB", {"B193,96,7,4,2,5,80,B,\"AB\""}},
};
INSTANTIATE_TEST_SUITE_P(Rows, BarcodePrint, ::testing::ValuesIn(kPrintRows),
                         [](const ::testing::TestParamInfo<PrintRow> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The printer's barcode type of every symbology: its index up to Code 93, one type for the
// three Code 128 sets.
TEST_F(BarcodeObject, EverySymbologyPrintsItsOwnType) {
    const struct {
        int symbology;
        const wchar_t *data;
        int type;
    } rows[] = {
        // clang-format off
        {BARCODE_UPCA, L"03600029145", 0},
        {BARCODE_UPCE, L"0654321", 1},
        {BARCODE_EAN13, L"400638133393", 2},
        {BARCODE_EAN8, L"9638507", 3},
        {BARCODE_CODE39, L"AB", 4},
        {BARCODE_I2OF5, L"1234", 5},
        {BARCODE_CODABAR, L"A12A", 6},
        {BARCODE_CODE93, L"AB", 7},
        {BARCODE_CODE128A, L"12", 8},
        {BARCODE_CODE128B, L"12", 8},
        {BARCODE_CODE128C, L"12", 8},
        // clang-format on
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.symbology);
        printer.calls.clear();
        auto bc = BarcodeAt(100, 50, 200, 90);
        Apply(*bc, r.symbology, r.data);
        ASSERT_TRUE(bc->IsBitmapReady());
        RecordingDC dc = PrintingDC();
        bc->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        const std::vector<std::string> lines = printer.Commands();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, lines[0].find(",2,5,")), "B193,96,0," + std::to_string(r.type));
    }
}

TEST_F(BarcodeObject, WhatCannotPrintIsReported) {
    // Not ready: nothing is sent, one report line counted as an error.
    {
        JobReportCapture job(false);
        auto bc = BarcodeAt(100, 50, 200, 90);
        Apply(*bc, BARCODE_UPCA, L"123");
        RecordingDC dc = PrintingDC();
        bc->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        EXPECT_TRUE(printer.calls.empty());
        EXPECT_EQ(job.lines.size(), 1u);
        EXPECT_EQ(job.job.errors, 1);
    }
    // A command longer than the printer takes is refused whole: its definitions too.
    {
        JobReportCapture job(true);
        CString data = L"A";
        for (int i = 0; i < 80; ++i)
            data += L"^C01+01";
        auto bc = BarcodeAt(100, 50, 200, 90);
        Apply(*bc, BARCODE_CODE39, data);
        ASSERT_TRUE(bc->IsBitmapReady());
        RecordingDC dc = PrintingDC();
        bc->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        EXPECT_TRUE(printer.calls.empty());
        EXPECT_EQ(job.lines.size(), 1u);
        EXPECT_TRUE(job.job.stopped);
    }
    // A refused command is reported.
    {
        JobReportCapture job(true);
        printer.results = {5};
        auto bc = BarcodeAt(100, 50, 200, 90);
        RecordingDC dc = PrintingDC();
        bc->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        EXPECT_EQ(printer.calls.size(), 1u);
        EXPECT_EQ(job.job.errors, 1);
        EXPECT_EQ(job.lines.size(), 1u);
    }
}

// The symbol shows the field codes of the present moment; the digits drawn under it are the
// same text.
TEST_F(BarcodeObject, SymbolEncodesTheDisplayText) {
    auto bc = BarcodeAt(0, 0, 200, 40);
    Apply(*bc, BARCODE_CODE128B, L"X^C017+01Y^V03,02");
    EXPECT_EQ(bc->GetDisplayText().str(), L"X7Y33");
    EXPECT_EQ(Decode(*bc), "X7Y33");
    Apply(*bc, BARCODE_CODE128B, L"^D3");
    const std::string shown = bc->GetDisplayText().ToUtf8();
    EXPECT_EQ(shown.size(), 10u);
    EXPECT_EQ(Decode(*bc), shown);
}

// Data is refused exactly where its symbol would not carry it as it stands: where the
// barcode library builds no symbol, and where it builds one that a scanner reads otherwise
// (a character carried as another). Each one-byte character put into data a symbology
// otherwise carries is tried, and the refusal names it.
TEST_F(BarcodeObject, RefusedWhereTheSymbolWouldNotCarryTheDataAsItStands) {
    struct Base {
        int symbology;
        const wchar_t *data;
        size_t at; // where the character goes: in place of this one
    };
    const Base bases[] = {
        // clang-format off
        {BARCODE_UPCA, L"03600029145", 5},
        {BARCODE_UPCE, L"0654321", 3},
        {BARCODE_EAN13, L"400638133393", 5},
        {BARCODE_EAN8, L"9638507", 3},
        {BARCODE_CODE39, L"CODE39", 2},
        {BARCODE_I2OF5, L"123456", 2},
        {BARCODE_CODABAR, L"123456", 2},
        {BARCODE_CODABAR, L"A1234B", 2}, // inside its own start and stop
        {BARCODE_CODABAR, L"A1234B", 0}, // its start
        {BARCODE_CODABAR, L"A1234B", 5}, // its stop
        {BARCODE_CODE93, L"CODE93", 2},
        {BARCODE_CODE128A, L"CODE128", 2},
        {BARCODE_CODE128B, L"CODE128", 2},
        {BARCODE_CODE128C, L"1234567", 2},
        // clang-format on
    };
    const CString file((dir / "probe.bmp").string().c_str());
    for (const Base &b : bases) {
        const objects::Symbology *facts = objects::FindSymbology(b.symbology);
        ASSERT_NE(facts, nullptr);
        ASSERT_FALSE(objects::SymbolRefusal(b.symbology, 2.0, b.data).has_value()) << b.symbology;
        int refused = 0;
        for (wchar_t c = 1; c <= 255; ++c) {
            std::wstring data = b.data;
            data[b.at] = c;
            const std::string name =
                CString(facts->name).ToUtf8() + " U+" + std::to_string(c) + " at " + std::to_string(b.at);
            CBarCodeDraw draw;
            const bool built = facts->members->save(draw, CString(data), file, 2.0, b.symbology);
            const std::optional<CString> refusal = objects::SymbolRefusal(b.symbology, 2.0, CString(data));
            if (refusal) {
                ++refused;
                // In place of a Codabar start or stop, a character that is none leaves the other
                // end without its pair: that one is named.
                const bool end = b.symbology == BARCODE_CODABAR && (b.at == 0 || b.at + 1 == data.size());
                const wchar_t named = end && refusal->Find(FormatString(L"(U+%04X)", unsigned(c))) < 0
                                          ? data[b.at == 0 ? data.size() - 1 : 0]
                                          : c;
                EXPECT_GE(refusal->Find(FormatString(L"(U+%04X)", static_cast<unsigned>(named))), 0)
                    << refusal->ToUtf8();
            }
            if (!built) {
                EXPECT_TRUE(refusal.has_value()) << name;
                continue;
            }
            // zbar reads no Code 128 shift to the upper half (FNC4): those the library encodes
            // by the standard, and nothing here can read them back.
            if (c > 0x7f) {
                EXPECT_FALSE(refusal.has_value()) << name;
                continue;
            }
            // zbar gives Codabar's start and stop, which the library adds when the data has none,
            // and the check digit of EAN and UPC.
            std::string expected = CString(data).ToUtf8();
            if (b.symbology == BARCODE_CODABAR && b.data[0] != L'A')
                expected = "A" + expected + "A";
            if (facts->HasDigitGroups())
                expected += std::to_string(facts->checkDigit(CString(data)));
            const auto decoded = peers::DecodeFile(file.ToUtf8());
            ASSERT_EQ(decoded.size(), 1u) << name << ": " << peers::ToString(decoded);
            EXPECT_EQ(refusal.has_value(), decoded[0].data != expected)
                << name << " reads " << decoded[0].data << (refusal ? ", refused" : ", taken");
        }
        // Code 128 carries every one-byte character.
        EXPECT_EQ(refused > 0, b.symbology < BARCODE_CODE128A) << CString(facts->name).ToUtf8();
        // None carries a character beyond them: the library would end the data there, so the
        // symbol would not show what was typed.
        std::wstring wide = b.data;
        wide[b.at] = L'한';
        EXPECT_TRUE(objects::SymbolRefusal(b.symbology, 2.0, CString(wide)).has_value());
    }
}
