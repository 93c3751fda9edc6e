// The colour static and the splash window's paint, through the recording drawing surface.
#include <regex>

#include <gtest/gtest.h>

#include "app/controls/ColorStatic.h"
#include "app/controls/SplashWnd.h"
#include "platform/TextCodec.h"
#include "tests/support/FakeWindowPeer.h"
#include "tests/support/RecordingDC.h"

using platform::DrawKind;
using platform::RecordingDC;

TEST(ColorStatic, PaintsItsColourWithABlackOutlineAndRepaintsOnChange) {
    FakePeerScope scope(CSize(40, 16));
    CColorStatic colour;
    colour.SetColor(RGB(10, 200, 30)); // no window yet: only stored
    EXPECT_EQ(colour.GetColor(), RGB(10, 200, 30));
    ASSERT_TRUE(colour.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 45, 21), nullptr, 1));
    FakeWindowPeer &peer = scope.PeerOf(colour);
    // With paintOnUpdate, the fake peer paints as soon as it is invalidated, so lastPaint can be
    // read right after SetColor.
    peer.paintOnUpdate = true;

    // The count is taken before the change, so the test proves that SetColor itself invalidated
    // the control.
    const int invalidations = peer.invalidations;
    colour.SetColor(RGB(250, 0, 5));
    EXPECT_GT(peer.invalidations, invalidations);
    ASSERT_NE(peer.lastPaint, nullptr); // painted at once, not later
    const auto rects = peer.lastPaint->CallsOf(DrawKind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    // The rectangle fills the 40×16 client area from the origin, even though the window was
    // created at (5,5).
    EXPECT_EQ(rects[0].rect, CRect(0, 0, 40, 16));
    EXPECT_EQ(rects[0].pen, (LOGPEN{PS_SOLID, 1, RGB(0, 0, 0)}));
    EXPECT_EQ(rects[0].brush, (LOGBRUSH{false, RGB(250, 0, 5)}));
    // The white brush goes back in before the colour's brush is let go.
    const auto brushes = peer.lastPaint->CallsOf(DrawKind::SelectBrush);
    ASSERT_FALSE(brushes.empty());
    EXPECT_EQ(brushes.back().brush, (LOGBRUSH{false, RGB(255, 255, 255)}));
    // Answering TRUE to WM_ERASEBKGND tells the system the background is already handled, and the
    // paint covers the whole control anyway.
    EXPECT_EQ(colour.SendMessage(WM_ERASEBKGND), TRUE);
}

TEST(SplashWindow, BuildLineInWhiteOverTheBitmapAndTheDrawingStateRestored) {
    const std::string line = platform::WideToUtf8(COXSplashWnd::BuildLine().c_str());
    // The line is "Build Version : ", then a three-letter month, a day padded with a space, and a
    // four-digit year.
    EXPECT_TRUE(std::regex_match(line, std::regex("Build Version : [A-Z][a-z]{2} [ 123][0-9] [0-9]{4}")))
        << line;

    FakePeerScope scope(CSize(400, 300));
    COXSplashWnd splash;
    splash.SetSplashImage(platform::Raster(400, 300, 24, RGB(0, 0, 128)));
    ASSERT_TRUE(splash.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    RecordingDC dc;
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(OPAQUE);
    // The text colour and background mode are set before Clear, so the recorded calls start at
    // Paint while the state they start from is known.
    dc.Clear();
    splash.Paint(dc);

    const auto drawn = dc.Drawings();
    // Exactly two drawings are expected: the bitmap stretched over the full 400×300, then the
    // build line.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, DrawKind::StretchImage);
    EXPECT_EQ(drawn[0].rect, CRect(0, 0, 400, 300));
    EXPECT_EQ(drawn[1].kind, DrawKind::TextOut);
    // The build line is drawn at (280,210), in white on a transparent background, over the navy
    // bitmap.
    EXPECT_EQ(drawn[1].points, (std::vector<CPoint>{{280, 210}}));
    EXPECT_EQ(drawn[1].text, COXSplashWnd::BuildLine());
    EXPECT_EQ(drawn[1].textColor, RGB(255, 255, 255));
    EXPECT_EQ(drawn[1].bkMode, TRANSPARENT);
    // The last recorded call shows the state Paint left behind: the colour and mode set before
    // painting are back.
    const platform::DrawCall &last = dc.Calls().back();
    EXPECT_EQ(last.textColor, RGB(1, 2, 3));
    EXPECT_EQ(last.bkMode, OPAQUE);
}
