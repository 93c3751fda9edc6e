// The side banner on a real dialog: attaching it makes the dialog larger on the banner's
// side and keeps the dialog's controls where they were on the screen, out of the band,
// whether the dialog lays them out with a sizer (the About box) or places them itself.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/controls/gui/KCSideBannerWnd.h"
#include "app/dialogs/SODialog.h"
#include "platform/MemoryDC.h"
#include "platform/gui/WxDC.h"
#include "tests/support/wx/AppFixture.h"

namespace {

class SideBannerWindowTest : public AppTest {
protected:
    // The screen rectangles of a window's controls (not of the banner).
    static std::vector<wxRect> ControlsOnScreen(wxWindow *parent, const wxWindow *banner) {
        std::vector<wxRect> rects;
        for (wxWindow *child : parent->GetChildren())
            if (child != banner && !child->IsTopLevel())
                rects.push_back(child->GetScreenRect());
        return rects;
    }
};

// The dialog's place and size once the banner stands on a side, from where it was.
wxRect Grown(wxRect r, UINT side, int size) {
    switch (side) {
    case KCSB_POS_LEFT:
        r.x -= size, r.width += size;
        break;
    case KCSB_POS_TOP:
        r.y -= size, r.height += size;
        break;
    case KCSB_POS_RIGHT:
        r.width += size;
        break;
    case KCSB_POS_BOTTOM:
        r.height += size;
        break;
    }
    return r;
}

wxRect Band(wxSize client, UINT side, int size) {
    switch (side) {
    case KCSB_POS_LEFT:
        return wxRect(0, 0, size, client.y);
    case KCSB_POS_TOP:
        return wxRect(0, 0, client.x, size);
    case KCSB_POS_RIGHT:
        return wxRect(client.x - size, 0, size, client.y);
    default:
        return wxRect(0, client.y - size, client.x, size);
    }
}

} // namespace

TEST_F(SideBannerWindowTest, AttachingGrowsTheDialogOnItsSideAndKeepsTheControlsInPlace) {
    ASSERT_TRUE(Start());
    for (const UINT side : {KCSB_POS_LEFT, KCSB_POS_TOP, KCSB_POS_RIGHT, KCSB_POS_BOTTOM}) {
        CSODialog about(101);
        ASSERT_TRUE(about.CreateWindow(nullptr));
        wxDialog *dialog = app::WxDialogOf(about);
        dialog->SetSize(300, 200, 360, 160);
        about.ShowDialog(true);
        PumpUntil([&] { return dialog->IsShownOnScreen(); });
        PumpUntilDrawn();
        const wxRect before = dialog->GetRect();
        const auto controls = ControlsOnScreen(dialog, nullptr);

        CKCSideBannerWnd &banner = about.GetBanner();
        ASSERT_TRUE(banner.Attach(about.GetDialogWnd(), side, 1234));
        PumpUntil([&] { return dialog->GetRect() == Grown(before, side, 50); });
        wxWindow *band = platform::WxWindowOf(&banner);
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->IsShown());
        EXPECT_EQ(dialog->GetRect(), Grown(before, side, 50)) << side;
        EXPECT_EQ(band->GetRect(), Band(dialog->GetClientSize(), side, 50)) << side;
        // Every control stands where it stood on the screen, none of it on the band.
        EXPECT_EQ(ControlsOnScreen(dialog, band), controls) << side;
        for (const wxRect &r : ControlsOnScreen(dialog, band))
            EXPECT_FALSE(r.Intersects(band->GetScreenRect())) << side;

        // A later layout (the user resizes the dialog) keeps them off the band.
        const wxSize larger = dialog->GetSize() + wxSize(40, 30);
        dialog->SetSize(larger);
        PumpUntil([&] {
            return dialog->GetSize() == larger && band->GetRect() == Band(dialog->GetClientSize(), side, 50);
        });
        EXPECT_EQ(band->GetRect(), Band(dialog->GetClientSize(), side, 50)) << side;
        for (const wxRect &r : ControlsOnScreen(dialog, band))
            EXPECT_FALSE(r.Intersects(band->GetScreenRect())) << side;
        about.DestroyWindow();
        EXPECT_FALSE(banner.IsWindow());
    }
}

TEST_F(SideBannerWindowTest, ADialogNearTheScreenEdgeMovesBackOntoItAndResizingFollowsTheSize) {
    ASSERT_TRUE(Start());
    // A dialog that places its own controls, 20 pixels from the screen's left edge.
    auto *dialog = new wxDialog(Frame(), wxID_ANY, "Banner", wxPoint(20, 200), wxSize(300, 150));
    auto *ok = new wxButton(dialog, wxID_OK, "OK", wxPoint(10, 10), wxSize(80, 30));
    auto *text = new wxStaticText(dialog, wxID_ANY, "Label", wxPoint(100, 60));
    dialog->Show();
    PumpUntil([&] { return dialog->IsShownOnScreen(); });
    dialog->SetSize(20, 200, 300, 150); // the toolkit centred the new dialog on its parent
    PumpUntil([&] { return dialog->GetRect() == wxRect(20, 200, 300, 150); });
    ASSERT_EQ(dialog->GetRect(), wxRect(20, 200, 300, 150));
    const wxPoint okOnScreen = ok->GetScreenPosition();
    CWnd face;
    face.Attach(std::make_unique<platform::WxWindowFace>(dialog), nullptr, WS_VISIBLE);

    CKCSideBannerWnd banner;
    ASSERT_TRUE(banner.Attach(&face, KCSB_POS_LEFT, 1));
    PumpUntil([&] { return dialog->GetRect() == wxRect(0, 200, 350, 150); });
    // Grown by 50 to the left would start at -30: the dialog starts at 0 instead, 350 wide.
    EXPECT_EQ(dialog->GetRect(), wxRect(0, 200, 350, 150));
    EXPECT_EQ(ok->GetPosition(), wxPoint(60, 10)); // moved with the band
    EXPECT_EQ(text->GetPosition(), wxPoint(150, 60));
    EXPECT_EQ(ok->GetScreenPosition(), okOnScreen + wxPoint(30, 0));

    // A wider band: the dialog and its controls follow by the difference.
    banner.SetSize(80);
    PumpUntil([&] { return dialog->GetRect() == wxRect(0, 200, 380, 150); });
    EXPECT_EQ(dialog->GetRect(), wxRect(0, 200, 380, 150));
    EXPECT_EQ(ok->GetPosition(), wxPoint(90, 10));
    EXPECT_EQ(platform::WxWindowOf(&banner)->GetRect(), wxRect(0, 0, 80, 150));

    // To the top: the left band gives its room back, the top one takes its own.
    EXPECT_EQ(banner.SetPosition(KCSB_POS_TOP), static_cast<UINT>(KCSB_POS_TOP));
    PumpUntil([&] { return dialog->GetRect() == wxRect(80, 120, 300, 230); });
    EXPECT_EQ(dialog->GetRect(), wxRect(80, 120, 300, 230));
    EXPECT_EQ(ok->GetPosition(), wxPoint(10, 90));
    EXPECT_EQ(platform::WxWindowOf(&banner)->GetRect(), wxRect(0, 0, 300, 80));

    banner.DestroyWindow();
    face.DestroyWindow();
    EXPECT_TRUE(dialog->IsShown()); // the face leaves the window to its maker
    dialog->Destroy();
}

// What the band paints: the gradient from one colour to the other along the side, the
// edge line, the title and the caption over it.
TEST_F(SideBannerWindowTest, BandPaintsItsGradientEdgeAndTexts) {
    ASSERT_TRUE(Start());
    CSODialog about(101);
    ASSERT_TRUE(about.CreateWindow(nullptr));
    app::WxDialogOf(about)->SetSize(300, 200, 360, 220);
    about.ShowDialog(true);
    CKCSideBannerWnd &banner = about.GetBanner();
    about.SetBannerInfo(nullptr, L"Tabrino", L"라벨 편집기\n두 번째 줄");
    EXPECT_EQ(banner.GetIcon(), nullptr); // the program has no icon 155
    banner.SetColours(RGB(255, 255, 255), RGB(0, 0, 160));
    banner.SetEdgeColour(RGB(255, 0, 0));
    ASSERT_TRUE(banner.Attach(about.GetDialogWnd(), KCSB_POS_TOP, 1));
    PumpUntil([&] { return platform::WxWindowOf(&banner)->IsShownOnScreen(); });

    const wxSize size = platform::WxWindowOf(&banner)->GetClientSize();
    auto surface = platform::CreateMemoryDC(size.x, size.y);
    ASSERT_NE(surface, nullptr);
    banner.DrawBackground(&surface->Dc(), CRect(0, 0, size.x, size.y));
    banner.DrawTextFields(&surface->Dc(), CRect(0, 0, size.x, size.y));
    const std::vector<uint8_t> rgb = surface->ReadPixels();
    auto pixel = [&](int x, int y) {
        const uint8_t *p = &rgb[(static_cast<size_t>(y) * size.x + x) * 3];
        return wxColour(p[0], p[1], p[2]);
    };
    EXPECT_EQ(pixel(0, 25), wxColour(255, 255, 255));              // colour 1 at the left
    EXPECT_EQ(pixel(size.x - 1, 25), wxColour(0, 0, 160));         // colour 2 at the right
    EXPECT_EQ(pixel(size.x / 2, size.y - 1), wxColour(255, 0, 0)); // the edge at the bottom
    int ink = 0;                                                   // black text over the light half
    for (int y = 0; y < size.y - 1; ++y)
        for (int x = 0; x < size.x / 3; ++x)
            ink += pixel(x, y).Red() < 60;
    EXPECT_GT(ink, 50);
    PumpUntilDrawn(); // the band's own paint on the screen runs too
    about.DestroyWindow();
}
