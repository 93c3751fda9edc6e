// What the editing window shows of the objects whose drawing was mended, at every zoom of
// the zoom box: underlined and struck-out texts in the Korean face and in DejaVu Sans, upright
// and turned, and a barcode placed with a click, whose bars fill its frame from the first paint.
#include <algorithm>
#include <string>

#include <wx/combobox.h>
#include <wx/image.h>

#include "app/shell/Resource.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramText.h"
#include "peers/ZbarReader.h"
#include "platform/Numbers.h"
#include "platform/Raster.h"
#include "tests/support/EanDigitsOnPage.h"
#include "tests/support/EanUpcLabel.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/RasterOf.h"

namespace {

class PageDrawingTest : public AppTest {
protected:
    // An object's rectangle in screen coordinates, as the editor shows it (not scrolled).
    wxRect OnScreen(const CDiagramEntity *obj) {
        const double zoom = Editor().GetZoom();
        const wxPoint topLeft = EditorWindow()->ClientToScreen(wxPoint(
            platform::RoundHalfUp(obj->GetLeft() * zoom), platform::RoundHalfUp(obj->GetTop() * zoom)));
        const wxPoint bottomRight = EditorWindow()->ClientToScreen(wxPoint(
            platform::RoundHalfUp(obj->GetRight() * zoom), platform::RoundHalfUp(obj->GetBottom() * zoom)));
        return wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
    }
};

bool Dark(const wxImage &image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
           image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

// The ink in an area of the screen, and its longest run along the text: along rows for an
// upright text, along columns for a turned one.
struct Ink {
    wxRect box;
    int longest = 0;
    int at = 0; // the row (or column) of the longest run
};

Ink InkIn(const wxImage &image, wxRect area, bool upright) {
    Ink ink;
    int left = area.GetRight() + 1, top = area.GetBottom() + 1, right = area.x - 1, bottom = area.y - 1;
    const int lines = upright ? area.height : area.width, length = upright ? area.width : area.height;
    for (int i = 0; i < lines; ++i) {
        int run = 0;
        for (int j = 0; j < length; ++j) {
            const int x = area.x + (upright ? j : i), y = area.y + (upright ? i : j);
            if (!Dark(image, x, y)) {
                run = 0;
                continue;
            }
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
            bottom = std::max(bottom, y);
            if (++run > ink.longest) {
                ink.longest = run;
                ink.at = upright ? y : x;
            }
        }
    }
    if (right >= left)
        ink.box = wxRect(wxPoint(left, top), wxPoint(right, bottom));
    return ink;
}

} // namespace

TEST_F(PageDrawingTest, UnderlineAndStrikeOutShowInEveryFaceAtEveryZoom) {
    ASSERT_TRUE(Start());
    enum Effect { Plain, Underline, StrikeOut };
    struct Row {
        const wchar_t *face;
        int bold;
        const wchar_t *text;
        Effect effect;
        int rotation;
    };
    const Row rows[] = {
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", Plain, 0},
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", Underline, 0},
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", StrikeOut, 0},
        {L"DejaVu Sans", 0, L"Tabrino 1234", Plain, 0},
        {L"DejaVu Sans", 0, L"Tabrino 1234", Underline, 0},
        {L"DejaVu Sans", 0, L"Tabrino 1234", StrikeOut, 0},
        // Turned a quarter clockwise, reading downward: the underline runs down its left.
        {L"NanumGothic", 1, L"라벨 Tabrino 1234", Underline, 1},
    };
    std::vector<CDiagramText *> texts;
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto *text = new CDiagramText;
        const double left = rows[i].rotation ? 250 : 20, top = rows[i].rotation ? 20 : 15 + 28.0 * i;
        text->SetRect(left, top, left + 150, top + 20);
        text->SetPrinterFont(0);
        text->SetFontName(rows[i].face);
        text->SetBold(rows[i].bold);
        text->SetFontHeight(16);
        text->SetUnderline(rows[i].effect == Underline);
        text->SetStrikeOut(rows[i].effect == StrikeOut);
        text->SetRotation(rows[i].rotation);
        text->SetData(rows[i].text);
        Side().Add(text);
        texts.push_back(text);
    }
    Frame()->Raise();

    for (const int item : {0, 1, 2}) {
        PickZoom(item);
        // The texts took their sizes in the paint; the next paint shows them at those sizes.
        Editor().RedrawWindow();
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        SaveScreenshot("text-effects-" + std::to_string(static_cast<int>(Editor().GetZoom() * 100)));
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "zoom " << Editor().GetZoom() << ", " << CString(rows[i].face).ToUtf8() << " "
                         << rows[i].effect << ", rotation " << rows[i].rotation);
            const bool upright = rows[i].rotation == 0;
            wxRect area = OnScreen(texts[i]);
            area.Inflate(6, 6);
            const Ink ink = InkIn(screen, area, upright);
            const int length = upright ? ink.box.width : ink.box.height;
            ASSERT_GT(length, 60);
            const double across = static_cast<double>(ink.longest) / length;
            // Where the run lies across the text: from its top (upright) or, turned clockwise,
            // from its right, where the tops of its glyphs are.
            const double at = upright ? static_cast<double>(ink.at - ink.box.y) / ink.box.height
                                      : static_cast<double>(ink.box.GetRight() - ink.at) / ink.box.width;
            if (rows[i].effect == Plain) {
                EXPECT_LT(across, 0.3);
                continue;
            }
            EXPECT_GT(across, 0.9);
            if (rows[i].effect == Underline)
                EXPECT_GT(at, 0.75);
            else
                EXPECT_TRUE(at > 0.3 && at < 0.75) << at;
        }
    }
}

TEST_F(PageDrawingTest, BarcodePlacedWithAClickFillsItsFrameFromTheFirstPaint) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    support::UserInput input;
    for (const int item : {0, 1, 2}) {
        PickZoom(item);
        const double zoom = Editor().GetZoom();
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        ASSERT_TRUE(Frame()->ExecuteCommand(ID_INSERT_BARCODE));
        const int before = Side().GetSize();
        input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(60, 40 + 150 * item)));
        input.Click();
        ASSERT_EQ(Side().GetSize(), before + 1);
        const auto *barcode = dynamic_cast<CDiagramBarcode *>(Side().GetAt(before));
        ASSERT_NE(barcode, nullptr);

        // No paint but those the click brought: what shows is the first picture of the barcode.
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        SaveScreenshot("barcode-placed-" + std::to_string(static_cast<int>(zoom * 100)));
        const wxRect frame = OnScreen(barcode);
        // Along a row of the bars clear of the selection handles: the bars run from the
        // frame's left edge to its right edge, with no gap wider than a few bars in between.
        const int y = frame.y + frame.height / 4;
        int first = -1, last = -1, gap = 0, widestGap = 0;
        for (int x = frame.x - 10; x < frame.GetRight() + 40; ++x) {
            if (!Dark(screen, x, y)) {
                ++gap;
                continue;
            }
            if (first >= 0)
                widestGap = std::max(widestGap, gap);
            gap = 0;
            first = first < 0 ? x : first;
            last = x;
        }
        EXPECT_EQ(first, frame.x);
        EXPECT_EQ(last, frame.GetRight());
        EXPECT_LT(widestGap, 4 * zoom);
        // At zoom 2 the bars show their symbol a bitmap pixel a screen pixel.
        EXPECT_NEAR(frame.width, barcode->GetImage()->Width() / 2 * zoom, 1.0);
    }
}

// A label written elsewhere with small letters in its Code 39 data: the bars carry them as
// capitals, and the line under the bars shows those capitals at every zoom.
TEST_F(PageDrawingTest, Code39SmallLettersFromAFileShowAsTheCapitalsTheBarsCarry) {
    const std::string path = TempPath("small letters.LID");
    {
        CTabrinoDoc doc;
        auto *bc = new CDiagramBarcode;
        bc->SetRect(40, 40, 196, 78);
        bc->SetData(L"abc-12");
        doc.GetSide(0).Add(bc);
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    Frame()->Raise();
    ASSERT_EQ(Side().GetSize(), 1);
    const auto *barcode = dynamic_cast<CDiagramBarcode *>(Side().GetAt(0));
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->GetData(), CString(L"abc-12"));
    for (const int item : {0, 1, 2}) {
        PickZoom(item);
        Editor().RedrawWindow();
        const double zoom = Editor().GetZoom();
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        SaveScreenshot("barcode-small-letters-page-" + std::to_string(static_cast<int>(zoom * 100)));
        const wxRect frame = OnScreen(barcode);
        const auto decoded = peers::DecodeRaster(
            support::RasterOf(screen, CRect(frame.x, frame.y, frame.GetRight() + 1, frame.GetBottom() + 1)));
        ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
        EXPECT_EQ(decoded[0].data, "ABC-12");
        EXPECT_EQ(barcode->GetDisplayText(), CString(L"ABC-12"));
    }
    EXPECT_FALSE(Editor().IsModified());
}

// EAN-13, EAN-8, UPC-A and UPC-E on the program's page, upright and turned, at zooms from 1 to
// 4 (the zoom box's "100 %" is 2): each digit group stands under the stretch of bars it names,
// within about a module of its middle, the bars over it end above its digits, no digit touches
// a bar beside it, and every symbol reads from the screen.
TEST_F(PageDrawingTest, EanAndUpcDigitsStandUnderTheirBarsAtEveryZoom) {
    ASSERT_TRUE(Start());
    const auto &symbols = support::kEanUpcLabel;
    std::vector<CDiagramBarcode *> barcodes;
    for (const support::EanUpcSymbol &s : symbols) {
        barcodes.push_back(support::MakeEanUpcBarcode(s));
        ASSERT_TRUE(barcodes.back()->IsBitmapReady());
        Side().Add(barcodes.back());
    }
    Frame()->Raise();

    const wxSize client = EditorWindow()->GetClientSize();
    for (const double zoom : {1.5, 2.0, 2.5, 3.0, 4.0}) {
        Editor().SetZoom(zoom);
        Editor().SetHScrollPos(0);
        Editor().SetVScrollPos(0);
        Editor().RedrawWindow();
        wxImage screen;
        int grabs = 0;
        for (size_t i = 0; i < std::size(symbols); ++i) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", symbology " << symbols[i].symbology
                                            << " turned " << symbols[i].rotation);
            // The symbol with room for its digits, nothing else; scrolled into the window
            // when it is not all in it.
            const CRect area = support::DigitsArea(*barcodes[i]);
            CRect shown = area;
            Editor().ObjectToWindowRect(shown);
            if (!screen.IsOk() || shown.left < 0 || shown.top < 0 || shown.right > client.x ||
                shown.bottom > client.y) {
                Editor().SetHScrollPos(static_cast<int>(area.left * zoom) - 4);
                Editor().SetVScrollPos(static_cast<int>(area.top * zoom) - 4);
                Editor().RedrawWindow();
                screen = GrabScreen();
                ASSERT_TRUE(screen.IsOk());
                SaveScreenshot("ean-upc-page-" + std::to_string(static_cast<int>(zoom * 100)) + "-" +
                               std::to_string(++grabs));
                shown = area;
                Editor().ObjectToWindowRect(shown);
            }
            ASSERT_TRUE(shown.left >= 0 && shown.top >= 0 && shown.right <= client.x &&
                        shown.bottom <= client.y);
            const wxPoint at = EditorWindow()->ClientToScreen(wxPoint(shown.left, shown.top));
            const platform::Raster picture =
                support::RasterOf(screen, CRect(CPoint(at.x, at.y), CSize(shown.Width(), shown.Height())));

            support::ExpectDigitsUnderTheirBars(picture, symbols[i].symbology, symbols[i].rotation);
            // Below zoom 2 a screen pixel is more than a printer dot: the stretched modules come
            // out uneven, and zbar reads few symbols there, with or without their digits.
            if (zoom >= 2.0) {
                const auto decoded = peers::DecodeRaster(picture);
                ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
                EXPECT_EQ(decoded[0].data, symbols[i].decoded);
            }
        }
    }
}
