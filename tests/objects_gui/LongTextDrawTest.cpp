// A long line is laid out only as far as it can show: what shows must be, pixel for pixel,
// what the toolkit draws of the whole line, at every place, alignment and zoom, and the text
// object's frame must be the one its whole line gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "core/DiagramEntity.h"
#include "objects/DiagramText.h"
#include "objects/PrinterOutput.h"
#include "platform/OffsetDC.h"
#include "platform/gui/WxConvert.h"
#include "platform/gui/WxDC.h"

namespace {

// Words of letters (some of them the face's ligatures) with Korean words among them from the
// character `koreanFrom` on, `length` characters.
std::wstring Words(size_t length, bool korean, size_t koreanFrom = 0) {
    std::wstring text;
    unsigned state = 7;
    for (int word = 0; text.size() < length; ++word) {
        if (!text.empty())
            text += L' ';
        if (word % 10 == 5) {
            // Ligatures of the face: one glyph for two or three letters.
            text += L"officeffl";
            continue;
        }
        const bool hangul = korean && word % 3 == 1 && text.size() >= koreanFrom;
        for (int i = 0; i < 9; ++i) {
            state = state * 1103515245u + 12345u;
            text += hangul ? static_cast<wchar_t>(0xAC00 + (state >> 16) % 11172)
                           : static_cast<wchar_t>(L'a' + (state >> 16) % 26);
        }
    }
    text.resize(length);
    return text;
}

struct Surface {
    Surface(int w, int h) : width(w), height(h), bitmap(w, h, 24), dc(bitmap) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    std::vector<unsigned char> Pixels() {
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return {image.GetData(), image.GetData() + static_cast<size_t>(width) * height * 3};
    }
    int width, height;
    wxBitmap bitmap;
    wxMemoryDC dc;
};

// Pixels that differ, and the first of them, for the failure message.
std::string Difference(const std::vector<unsigned char> &want, const std::vector<unsigned char> &got,
                       int width) {
    size_t count = 0, first = want.size();
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
            ++count;
            first = std::min(first, i);
        }
    if (count == 0)
        return {};
    const size_t pixel = first / 3;
    return std::to_string(count) + " bytes differ, first at (" + std::to_string(pixel % width) + ", " +
           std::to_string(pixel / width) + ")";
}

// Cases are named by their name field.
template <typename Case> std::string ByName(const ::testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

struct LineCase {
    const char *name;
    UINT align;
    int x; // where the line's reference point stands, in the surface
    bool korean;
    size_t koreanFrom = 0;
    const wchar_t *face = L"";
};

const LineCase kLines[] = {
    {"LeftInView", TA_LEFT, 20, false},
    {"LeftFarLeft", TA_LEFT, -5000, false},
    {"LeftKorean", TA_LEFT, -2500, true},
    {"CentreKorean", TA_CENTER, 300, true},
    {"RightFarRight", TA_RIGHT, 9000, false},
    // The face that draws the Hangul far down the line makes the whole line taller and
    // moves its baseline down.
    {"KoreanOutOfView", TA_LEFT, 20, true, 2500, L"Nimbus Sans"},
};

void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.name;
}

class LongLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LongLine, ShowsWhatTheWholeLineShows) {
    const LineCase &c = GetParam();
    const std::wstring text = Words(3000, c.korean, c.koreanFrom);
    LOGFONT lf{};
    lf.lfHeight = -18;
    lf.lfWeight = FW_NORMAL;
    std::wcscpy(lf.lfFaceName, c.face);
    const wxFont font = platform::FontFromLogFont(lf);

    Surface expected(600, 80);
    expected.dc.SetFont(font);
    expected.dc.SetTextForeground(*wxBLACK);
    expected.dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxCoord w = 0, h = 0;
    expected.dc.GetTextExtent(text, &w, &h);
    int x = c.x;
    if (c.align == TA_CENTER)
        x = static_cast<int>(std::lround(c.x - w / 2.0));
    else if (c.align == TA_RIGHT)
        x = c.x - w;
    expected.dc.SetClippingRegion(10, 5, 580, 70);
    expected.dc.DrawText(text, x, 20);
    expected.dc.DestroyClippingRegion();

    Surface drawn(600, 80);
    {
        platform::WxDC dc(drawn.dc);
        dc.SelectFont(lf);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(c.align | TA_TOP);
        EXPECT_EQ(dc.GetTextExtent(CString(text.c_str())), CSize(w, h));
        // Measured without laying the line out whole, to its end.
        EXPECT_EQ(dc.GetLineExtent(CString(text.c_str()), 1 << 30), CSize(w, h));
        dc.PushClip(CRect(10, 5, 590, 75));
        dc.TextOut(c.x, 20, CString(text.c_str()));
        dc.PopClip();
    }
    const std::string diff = Difference(expected.Pixels(), drawn.Pixels(), 600);
    EXPECT_TRUE(diff.empty()) << diff;
}

INSTANTIATE_TEST_SUITE_P(Lines, LongLine, ::testing::ValuesIn(kLines), ByName<LineCase>);

// The same for a line turned by a quarter, a half or three quarters, as the text objects
// turn their lines: what shows is what the toolkit draws of the whole line turned about its
// reference point, wherever the line starts and ends beyond the surface.
struct TurnedCase {
    const char *name;
    int quarter;
    UINT align;
    CPoint at; // the reference point
    bool korean;
    size_t koreanFrom = 0;
    const wchar_t *face = L"";
};

const TurnedCase kTurned[] = {
    {"UpFromTheBottom", 1, TA_LEFT, {100, 380}, false},
    {"UpFromFarBelow", 1, TA_LEFT, {60, 5000}, true},
    {"UpCentred", 1, TA_CENTER, {200, 200}, true},
    {"LeftwardsFromTheRight", 2, TA_LEFT, {380, 300}, false},
    {"LeftwardsRightAligned", 2, TA_RIGHT, {-7000, 120}, true},
    {"DownFromTheTop", 3, TA_LEFT, {300, 20}, true},
    {"DownFromFarAbove", 3, TA_LEFT, {250, -6000}, false},
    {"DownKoreanOutOfView", 3, TA_LEFT, {150, 20}, true, 2500, L"Nimbus Sans"},
};

void PrintTo(const TurnedCase &c, std::ostream *os) {
    *os << c.name;
}

class TurnedLongLine : public ::testing::TestWithParam<TurnedCase> {};

TEST_P(TurnedLongLine, ShowsWhatTheWholeTurnedLineShows) {
    const TurnedCase &c = GetParam();
    const std::wstring text = Words(3000, c.korean, c.koreanFrom);
    LOGFONT lf{};
    lf.lfHeight = -18;
    lf.lfWeight = FW_NORMAL;
    lf.lfEscapement = lf.lfOrientation = 900 * c.quarter;
    std::wcscpy(lf.lfFaceName, c.face);
    LOGFONT upright = lf;
    upright.lfEscapement = upright.lfOrientation = 0;
    const wxFont font = platform::FontFromLogFont(upright);

    Surface expected(400, 400);
    expected.dc.SetFont(font);
    expected.dc.SetTextForeground(*wxBLACK);
    expected.dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxCoord w = 0, h = 0;
    expected.dc.GetTextExtent(text, &w, &h);
    // The reference point's place in the line's box, turned with the line.
    const double dx = c.align == TA_CENTER ? w / 2.0 : c.align == TA_RIGHT ? w : 0.0;
    const double a = 90.0 * c.quarter * M_PI / 180.0;
    const int x = static_cast<int>(std::lround(c.at.x - dx * std::cos(a)));
    const int y = static_cast<int>(std::lround(c.at.y + dx * std::sin(a)));
    expected.dc.SetClippingRegion(10, 5, 380, 390);
    expected.dc.DrawRotatedText(text, x, y, 90.0 * c.quarter);
    expected.dc.DestroyClippingRegion();

    Surface drawn(400, 400);
    {
        platform::WxDC dc(drawn.dc);
        dc.SelectFont(lf);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(c.align | TA_TOP);
        dc.PushClip(CRect(10, 5, 390, 395));
        dc.TextOut(c.at.x, c.at.y, CString(text.c_str()));
        dc.PopClip();
    }
    const std::vector<unsigned char> want = expected.Pixels();
    ASSERT_NE(want, Surface(400, 400).Pixels()) << "the line does not cross the surface";
    const std::string diff = Difference(want, drawn.Pixels(), 400);
    EXPECT_TRUE(diff.empty()) << diff;
}

INSTANTIATE_TEST_SUITE_P(Lines, TurnedLongLine, ::testing::ValuesIn(kTurned), ByName<TurnedCase>);

// The text object at every zoom, its line far wider than the largest frame: the frame reaches
// the bound, and the page shows exactly what the whole line shows clipped to that frame, at
// the page's start and scrolled far into the line.
struct ObjectCase {
    const char *name;
    int printerFont; // 1: the printer font's preview face; 0: the Windows font below
    const wchar_t *face;
    bool korean;
};

const ObjectCase kObjects[] = {
    {"PrinterFont", 1, L"", false},
    {"NanumGothic", 0, L"NanumGothic", true},
};

void PrintTo(const ObjectCase &c, std::ostream *os) {
    *os << c.name;
}

class LongTextObject : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(LongTextObject, DrawsAsTheWholeLineAtEveryZoom) {
    const ObjectCase &c = GetParam();
    const std::wstring text = Words(30000, c.korean);
    for (int tenths = 10; tenths <= 50; tenths += 2) {
        const double zoom = tenths / 10.0;
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        CDiagramText obj;
        obj.SetPrinterFont(c.printerFont);
        obj.SetFontName(c.face);
        obj.SetData(CString(text.c_str()));
        obj.SetRect(3, 4, 50, 20);

        for (const CPoint origin : {CPoint(0, 0), CPoint(40000, 0)}) {
            Surface drawn(500, 120);
            {
                platform::WxDC dc(drawn.dc);
                platform::OffsetDC page(dc, origin);
                obj.DrawZoomed(&page, OUTPUT_SCREEN, zoom);
            }
            // The frame keeps its left edge and ends at the bound.
            const CRect frame = obj.GetRect();
            EXPECT_EQ(frame.left, 3);
            EXPECT_EQ(frame.right, core::kMaxEdgePixels);

            // The whole line, as the object puts it: at the frame's top-left, clipped to
            // the frame's first line.
            LOGFONT lf = obj.DrawingFont(zoom);
            const wxFont font = platform::FontFromLogFont(lf);
            Surface expected(500, 120);
            expected.dc.SetFont(font);
            expected.dc.SetTextForeground(*wxBLACK);
            expected.dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            wxCoord w = 0, h = 0;
            expected.dc.GetTextExtent(text, &w, &h);
            const CRect zoomed = obj.ZoomedRect(zoom);
            CRect line(zoomed.left, zoomed.top, zoomed.right, zoomed.top + h);
            line.OffsetRect(-origin.x, -origin.y);
            expected.dc.SetClippingRegion(line.left, line.top, line.Width(), line.Height());
            expected.dc.DrawText(text, line.left, line.top);
            expected.dc.DestroyClippingRegion();

            const std::string diff = Difference(expected.Pixels(), drawn.Pixels(), 500);
            EXPECT_TRUE(diff.empty()) << "scrolled to " << origin.x << ": " << diff;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, LongTextObject, ::testing::ValuesIn(kObjects), ByName<ObjectCase>);

// A long line that ends inside the largest frame is measured whole: its frame is the one the
// toolkit's measure of the whole line gives.
TEST(LongTextFrame, ALineShortOfTheLargestFrameIsMeasuredWhole) {
    const std::wstring text = Words(2000, true);
    for (const double zoom : {1.0, 1.5, 2.0, 2.5, 3.4}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        CDiagramText obj;
        obj.SetData(CString(text.c_str()));
        obj.SetRect(3, 4, 50, 20);
        Surface drawn(300, 80);
        {
            platform::WxDC dc(drawn.dc);
            obj.DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
        }
        drawn.dc.SetFont(platform::FontFromLogFont(obj.DrawingFont(zoom)));
        wxCoord w = 0, h = 0;
        drawn.dc.GetTextExtent(text, &w, &h);
        const int p = objects::ZoomPercent(zoom);
        int width;
        if (p == 150 || p == 200 || p == 250)
            width = static_cast<int>((w / 2) * (p == 150 ? 1.44 : p == 250 ? 0.82 : 1.05));
        else
            width = static_cast<int>(std::ceil(w * 1.05 / zoom));
        EXPECT_EQ(obj.GetRect().Width(), width);
    }
}

} // namespace
