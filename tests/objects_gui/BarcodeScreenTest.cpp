// Barcodes as the screen and a printer driver show them: every symbology at every
// rotation, drawn by the object at zoom 2 into a real memory bitmap, reads back with zbar.
#include <gtest/gtest.h>

#include <functional>

#include "objects/DiagramBarcode.h"
#include "objects/Utility.h"
#include "peers/ZbarReader.h"
#include "platform/MemoryDC.h"
#include "platform/Raster.h"
#include "tests/support/wx/RasterOf.h"

namespace {

struct Case {
    int symbology;
    const wchar_t *data;
    const char *decoded;
};

const Case kCases[] = {
    {BARCODE_UPCA, L"03600029145", "036000291452"},
    {BARCODE_UPCE, L"0654321", "06543217"},
    {BARCODE_EAN13, L"400638133393", "4006381333931"},
    {BARCODE_EAN8, L"9638507", "96385074"},
    {BARCODE_CODE39, L"CODE-39", "CODE-39"},
    {BARCODE_I2OF5, L"123456", "123456"},
    {BARCODE_CODABAR, L"40156", "A40156A"},
    {BARCODE_CODE93, L"CODE93", "CODE93"},
    {BARCODE_CODE128A, L"1234ABC", "1234ABC"},
    {BARCODE_CODE128B, L"Label 128", "Label 128"},
    {BARCODE_CODE128C, L"20261214", "20261214"},
};

TEST(BarcodeScreen, EverySymbologyAtEveryRotationReadsFromTheScreen) {
    g_screenDpi = 96;
    for (const bool printing : {false, true})
        for (const Case &c : kCases)
            for (int rotation = 0; rotation < 4; ++rotation) {
                SCOPED_TRACE(::testing::Message() << "symbology " << c.symbology << " rotation " << rotation
                                                  << (printing ? " printer" : " screen"));
                CDiagramBarcode bc;
                bc.SetSymbology(c.symbology);
                bc.SetData(c.data);
                ASSERT_TRUE(bc.BuildBitmap(bc.GetBitmapFile()));
                bc.SetRotation(rotation);
                // Bars as long as the symbol at zoom 2; 40 pixels across.
                const int length = bc.GetImage()->Width() > bc.GetImage()->Height() ? bc.GetImage()->Width()
                                                                                    : bc.GetImage()->Height();
                if (rotation % 2 == 0)
                    bc.SetRect(30, 30, 30 + length / 2, 70);
                else
                    bc.SetRect(30, 30, 70, 30 + length / 2);
                std::unique_ptr<platform::MemoryDC> memory =
                    platform::CreateMemoryDC(length + 200, length + 200);
                ASSERT_NE(memory, nullptr);
                if (printing)
                    bc.DrawZoomed(&memory->Dc(), OUTPUT_DRIVER, 2.0);
                else
                    bc.DrawZoomed(&memory->Dc(), OUTPUT_SCREEN, 2.0);
                const auto decoded = peers::DecodeRaster(support::RasterOf(*memory));
                ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
                EXPECT_EQ(decoded[0].data, c.decoded);
            }
}

} // namespace

namespace {

// The toolkit keeps converted images between paints; an image whose pixels change shows
// its new pixels at once, even at the same address and size, whichever way they changed.
TEST(StretchedImages, ConvertedBitmapsFollowThePixels) {
    platform::Raster image(20, 10, 24, RGB(255, 255, 255));
    std::unique_ptr<platform::MemoryDC> memory = platform::CreateMemoryDC(60, 30);
    ASSERT_NE(memory, nullptr);
    auto pixelAt = [&](int x, int y) {
        const std::vector<uint8_t> pixels = memory->ReadPixels();
        const uint8_t *p = &pixels[(static_cast<size_t>(y) * 60 + x) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    memory->Dc().StretchImage(image, CRect(0, 0, 40, 20));
    memory->Dc().StretchImage(image, CRect(0, 0, 40, 20));
    EXPECT_EQ(pixelAt(10, 10), RGB(255, 255, 255));
    // Source pixel (5, 5) shows at (10, 10) of the doubled image.
    const struct {
        const char *how;
        std::function<void()> change;
        COLORREF shown;
    } changes[] = {
        // clang-format off
        {"filled", [&] { image.Fill(RGB(0, 0, 0)); }, RGB(0, 0, 0)},
        {"one pixel set", [&] { image.SetPixel(5, 5, RGB(255, 0, 0)); }, RGB(255, 0, 0)},
        {"written through its row", [&] { BYTE *p = image.Row(5) + 5 * 3; p[0] = 0, p[1] = 255, p[2] = 0; }, RGB(0, 255, 0)},
        {"another image given to it", [&] { image = platform::Raster(20, 10, 24, RGB(0, 0, 255)); }, RGB(0, 0, 255)},
        // clang-format on
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.how);
        c.change();
        memory->Dc().StretchImage(image, CRect(0, 0, 40, 20));
        EXPECT_EQ(pixelAt(10, 10), c.shown);
    }
    // Another size of the same image is its own conversion.
    image.Fill(RGB(255, 0, 0));
    memory->Dc().StretchImage(image, CRect(0, 0, 20, 10));
    EXPECT_EQ(pixelAt(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(pixelAt(30, 15), RGB(0, 0, 255));
}

} // namespace
