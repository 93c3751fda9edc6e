// EAN and UPC digits as a person reads them off a drawn label: each group centred under the
// stretch of bars it names, the bars over it ending above its digits, no digit touching a bar
// beside it, and the symbol still reading. The barcode object draws into real bitmaps with
// real fonts, as the screen shows it at every zoom and as a printer's page takes it, at every
// turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "objects/DiagramBarcode.h"
#include "objects/Utility.h"
#include "peers/ZbarReader.h"
#include "platform/gui/WxDC.h"
#include "tests/support/EanDigitsOnPage.h"
#include "tests/support/EanUpcLabel.h"
#include "tests/support/wx/RasterOf.h"

namespace {

using support::EanUpcSymbol;

// Each symbology once; the tests turn it every way.
const std::span<const EanUpcSymbol> kSymbols(support::kEanUpcLabel, 4);

struct Drawn {
    wxImage page;
    CRect area; // the symbol and its digits, with white around them
};

// The object at (30, 30), drawn with its digits at a zoom on a white bitmap: a screen's, or a
// printer's page.
Drawn DrawSymbol(const EanUpcSymbol &s, int rotation, double zoom, bool printing) {
    EanUpcSymbol placed = s;
    placed.rotation = rotation;
    placed.left = placed.top = 30;
    const std::unique_ptr<CDiagramBarcode> barcode(support::MakeEanUpcBarcode(placed));
    CDiagramBarcode &bc = *barcode;
    EXPECT_TRUE(bc.IsBitmapReady());
    const int length = std::max(bc.GetRect().Width(), bc.GetRect().Height());
    const int side = static_cast<int>((length + 100) * zoom) + 60;
    wxBitmap bitmap(side, side, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        platform::WxDC dc(memory, printing);
        bc.DrawZoomed(&dc, printing ? OUTPUT_DRIVER : OUTPUT_SCREEN, zoom);
    }
    Drawn drawn{bitmap.ConvertToImage(), bc.ZoomedRect(zoom)};
    // Room for the digits beside the bars, and for the printer's shift.
    drawn.area.InflateRect(static_cast<int>(30 * zoom) + 30, static_cast<int>(30 * zoom) + 30);
    return drawn;
}

// Looks at the digits of one drawn symbol and reads it. Below zoom 2 a screen pixel is more
// than a printer dot and the stretched modules come out uneven: zbar reads few symbols there,
// with or without their digits, so the reading is left to the larger sizes.
void ExpectDigitsUnderTheirBars(const EanUpcSymbol &s, const Drawn &drawn, int rotation, bool read) {
    support::ExpectDigitsUnderTheirBars(support::RasterOf(drawn.page, drawn.area), s.symbology, rotation);
    if (!read)
        return;
    const auto decoded = peers::DecodeRaster(support::RasterOf(drawn.page));
    ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
    EXPECT_EQ(decoded[0].data, s.decoded);
}

} // namespace

TEST(EanDigitsDraw, EveryGroupStandsUnderItsBarsOnTheScreenAtEveryZoomAndTurn) {
    g_screenDpi = 96;
    for (const EanUpcSymbol &s : kSymbols)
        for (int rotation = 0; rotation < 4; ++rotation)
            for (int tenths = 10; tenths <= 50; tenths += 2) {
                const double zoom = tenths / 10.0;
                SCOPED_TRACE(testing::Message()
                             << "symbology " << s.symbology << " rotation " << rotation << " zoom " << zoom);
                ExpectDigitsUnderTheirBars(s, DrawSymbol(s, rotation, zoom, false), rotation, zoom >= 2.0);
            }
}

// A printer's page at 300 and 600 dots per inch: the printing branch moves the bars by its
// rotation's rule, and the digits follow the bars as drawn.
TEST(EanDigitsDraw, EveryGroupStandsUnderItsBarsOnAPrintersPage) {
    g_screenDpi = 96;
    for (const EanUpcSymbol &s : kSymbols)
        for (int rotation = 0; rotation < 4; ++rotation)
            for (const int dpi : {300, 600}) {
                const double zoom = dpi / 96.0;
                SCOPED_TRACE(testing::Message() << "symbology " << s.symbology << " rotation " << rotation
                                                << " page dpi " << dpi);
                ExpectDigitsUnderTheirBars(s, DrawSymbol(s, rotation, zoom, true), rotation, true);
            }
}
