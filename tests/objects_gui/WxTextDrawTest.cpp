// The drawing surface keeps text layouts and sizes between paints; what it draws and
// measures must stay exactly what the toolkit's own text calls give, whatever font, text or
// colour comes next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"

namespace {

struct TextCase {
    const char *name;
    const wchar_t *text;
    int height; // LOGFONT height
    int weight; // FW_NORMAL or FW_BOLD
    bool italic, underline, strikeOut;
    int escapement; // tenths of a degree
    COLORREF color;
    int bkMode;
};

const wchar_t *const kLabel = L"유기농 녹차 Organic Green Tea 500g";

const TextCase kCases[] = {
    {"Plain", L"Label 123", -16, FW_NORMAL, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"Korean", L"품목 12345 LOT", -16, FW_NORMAL, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    // The same texts again in other fonts and colours: nothing kept for one may show for another.
    {"Bold", L"Label 123", -16, FW_BOLD, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"Large", L"Label 123", -40, FW_NORMAL, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"ItalicUnderlined", L"Label 123", -16, FW_NORMAL, true, true, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"StruckOut", L"품목 12345 LOT", -20, FW_NORMAL, false, false, true, 0, RGB(0, 0, 0), TRANSPARENT},
    {"White", L"Label 123", -16, FW_NORMAL, false, false, false, 0, RGB(255, 255, 255), TRANSPARENT},
    {"Red", L"Label 123", -16, FW_NORMAL, false, false, false, 0, RGB(200, 0, 0), TRANSPARENT},
    {"Opaque", L"Label 123", -16, FW_NORMAL, false, false, false, 0, RGB(0, 0, 0), OPAQUE},
    {"Turned90", L"품목 12345 LOT", -16, FW_NORMAL, false, false, false, 900, RGB(0, 0, 0), TRANSPARENT},
    {"Turned180", L"Label 123", -16, FW_BOLD, false, false, false, 1800, RGB(0, 0, 0), TRANSPARENT},
    {"Empty", L"", -16, FW_NORMAL, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    // The tester's label, regular and then bold, italic and both: the Hangul, which another face
    // draws, takes the style as the Latin does.
    {"Label", kLabel, -18, FW_NORMAL, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"LabelBold", kLabel, -18, FW_BOLD, false, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"LabelItalic", kLabel, -18, FW_NORMAL, true, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
    {"LabelBoldItalic", kLabel, -18, FW_BOLD, true, false, false, 0, RGB(0, 0, 0), TRANSPARENT},
};

void PrintTo(const TextCase &c, std::ostream *os) {
    *os << c.name;
}

LOGFONT FontOf(const TextCase &c) {
    LOGFONT lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    lf.lfUnderline = c.underline;
    lf.lfStrikeOut = c.strikeOut;
    lf.lfEscapement = lf.lfOrientation = c.escapement;
    return lf;
}

// A white 24-bit bitmap with a memory DC on it.
struct Surface {
    Surface() : bitmap(360, 360, 24), dc(bitmap) {
        dc.SetBackground(wxBrush(wxColour(90, 140, 200)));
        dc.Clear();
    }
    std::vector<unsigned char> Pixels() {
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return {image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3};
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

class WxTextDraw : public ::testing::TestWithParam<TextCase> {};

TEST_P(WxTextDraw, DrawsAndMeasuresAsTheToolkitDoes) {
    const TextCase &c = GetParam();
    const LOGFONT lf = FontOf(c);
    const wxString text(c.text);

    // Underline and strike-out are lines of the surface's own; the toolkit draws the glyphs.
    LOGFONT glyphs = lf;
    glyphs.lfUnderline = glyphs.lfStrikeOut = 0;
    const bool decorated = c.underline || c.strikeOut;

    // Twice through our surface, so the second paint comes from what the first one kept.
    for (int paint = 0; paint < 2; ++paint) {
        Surface expected;
        expected.dc.SetFont(platform::FontFromLogFont(glyphs));
        expected.dc.SetTextForeground(platform::ToWx(c.color));
        expected.dc.SetTextBackground(wxColour(255, 255, 0));
        expected.dc.SetBackgroundMode(c.bkMode == TRANSPARENT ? wxBRUSHSTYLE_TRANSPARENT
                                                              : wxBRUSHSTYLE_SOLID);
        if (c.escapement == 0)
            expected.dc.DrawText(text, 150, 150);
        else
            expected.dc.DrawRotatedText(text, 150, 150, c.escapement / 10.0);
        wxCoord w = 0, h = 0;
        expected.dc.GetTextExtent(text, &w, &h);

        Surface drawn;
        {
            platform::WxDC dc(drawn.dc);
            dc.SelectFont(lf);
            dc.SetTextColor(c.color);
            dc.SetBkColor(RGB(255, 255, 0));
            dc.SetBkMode(c.bkMode);
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.TextOut(150, 150, CString(c.text));
            EXPECT_EQ(dc.GetTextExtent(CString(c.text)), CSize(w, h)) << "paint " << paint;
        }
        const std::vector<unsigned char> want = expected.Pixels(), got = drawn.Pixels();
        if (!decorated) {
            EXPECT_TRUE(want == got) << "paint " << paint;
            continue;
        }
        // The rows of a decoration line: a run of the text's colour as long as the text. Every
        // other row is the toolkit's.
        const int width = 360;
        const auto ink = {static_cast<unsigned char>(GetRValue(c.color)),
                          static_cast<unsigned char>(GetGValue(c.color)),
                          static_cast<unsigned char>(GetBValue(c.color))};
        int lines = 0;
        for (int y = 0; y < width; ++y) {
            const unsigned char *row = &got[static_cast<size_t>(y) * width * 3];
            int run = 0, longest = 0;
            for (int x = 0; x < width; ++x) {
                run = std::equal(ink.begin(), ink.end(), row + x * 3) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest >= w) {
                ++lines;
                continue;
            }
            EXPECT_TRUE(std::equal(row, row + width * 3, &want[static_cast<size_t>(y) * width * 3]))
                << "row " << y << ", paint " << paint;
        }
        EXPECT_GE(lines, 1) << "paint " << paint;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, WxTextDraw, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TextCase> &info) {
                             return std::string(info.param.name);
                         });

// A surface scaled by the toolkit measures its own sizes, not those kept from an unscaled one.
TEST(WxTextMeasure, ScaledSurfaceMeasuresAtItsScale) {
    const LOGFONT lf = FontOf(kCases[0]);
    Surface plain, scaled;
    scaled.dc.SetUserScale(2.0, 2.0);
    platform::WxDC a(plain.dc), b(scaled.dc);
    a.SelectFont(lf);
    b.SelectFont(lf);
    const CSize one = a.GetTextExtent(L"Label 123");
    wxCoord w = 0, h = 0;
    scaled.dc.SetFont(platform::FontFromLogFont(lf));
    scaled.dc.GetTextExtent(L"Label 123", &w, &h);
    EXPECT_EQ(b.GetTextExtent(L"Label 123"), CSize(w, h));
    EXPECT_EQ(a.GetTextExtent(L"Label 123"), one);
}

// An underlined text in DejaVu Sans whose Hangul comes from a stand-in face, at the sizes
// every zoom gives a label's 16-pixel font: the underline is a run of the text's colour under
// all the glyphs' ink, a clear row between, never through it.
TEST(WxTextUnderline, RunsUnderTheInkOfEveryGlyph) {
    const wchar_t *const text = L"라벨 Tabrino 1234 상품";
    for (int tenths = 10; tenths <= 50; tenths += 2) {
        const int height = -static_cast<int>(std::lround(16 * tenths / 10.0 * 0.875));
        SCOPED_TRACE(testing::Message() << "height " << height);
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        std::wcscpy(lf.lfFaceName, L"DejaVu Sans");
        lf.lfUnderline = 1;
        Surface drawn;
        drawn.dc.SetBackground(*wxWHITE_BRUSH);
        drawn.dc.Clear();
        {
            platform::WxDC dc(drawn.dc);
            dc.SelectFont(lf);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.TextOut(10, 40, text);
        }
        const std::vector<unsigned char> got = drawn.Pixels();
        const int size = 360;
        auto dark = [&](int x, int y) { return got[(static_cast<size_t>(y) * size + x) * 3] < 96; };
        auto blank = [&](int x, int y) {
            const unsigned char *p = &got[(static_cast<size_t>(y) * size + x) * 3];
            return p[0] == 255 && p[1] == 255 && p[2] == 255;
        };
        // The rows of the underline: a dark run across most of the ink's width.
        int left = size, right = 0, longest = 0;
        std::vector<int> runs(size, 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0, run = 0; x < size; ++x) {
                if (!blank(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                run = dark(x, y) ? run + 1 : 0;
                runs[static_cast<size_t>(y)] = std::max(runs[static_cast<size_t>(y)], run);
                longest = std::max(longest, run);
            }
        ASSERT_GT(right - left, 100);
        int first = -1, last = -1;
        for (int y = 0; y < size; ++y)
            if (runs[static_cast<size_t>(y)] * 10 >= (right - left) * 9) {
                if (first < 0)
                    first = y;
                last = y;
            }
        ASSERT_GE(first, 0) << "no underline";
        EXPECT_GE(longest * 10, (right - left) * 9);
        // Nothing below it, and a row with no ink at all just above it.
        for (int x = left; x <= right; ++x) {
            EXPECT_TRUE(blank(x, first - 1)) << "ink touches the underline at x " << x;
            EXPECT_TRUE(blank(x, last + 1)) << "ink under the underline at x " << x;
        }
    }
}

} // namespace
