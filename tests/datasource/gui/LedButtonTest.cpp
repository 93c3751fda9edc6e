// The LED button as it paints: the text where its button style puts it, wrapped between
// words and centred as a block, the icon at the side the style names, the disabled look;
// and its per-state setters.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/xrc/xmlres.h>

#include "datasource/gui/LedButton.h"
#include "platform/StringTable.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// The box around every pixel that is not the background, in a painted button.
struct Ink {
    wxRect box;
    int pixels = 0;
};

Ink InkOf(const wxImage &image, const wxColour &background, int fromX = 0, int toX = -1) {
    Ink ink;
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    if (toX < 0)
        toX = image.GetWidth();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = fromX; x < toX; ++x) {
            const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (c == background)
                continue;
            ++ink.pixels;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (ink.pixels)
        ink.box = wxRect(wxPoint(left, top), wxPoint(right, bottom));
    return ink;
}

class LedButtonTest : public AppTest {
protected:
    // A button of the given style and label, painted at size into a bitmap.
    wxImage Paint(DWORD style, const wxString &label, wxSize size, bool enabled = true,
                  const wxBitmap &icon = {}) {
        auto *led = new CLedButton(Frame(), wxID_ANY, wxPoint(0, 0), size, style);
        led->SetLabel(label);
        led->SetColors(0, RGB(0, 0, 0), RGB(255, 255, 255));
        if (icon.IsOk())
            led->SetIcon(0, icon);
        led->Enable(enabled);
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            led->DrawItem(dc, wxRect(size));
        }
        led->Destroy();
        return bitmap.ConvertToImage();
    }
};

} // namespace

TEST_F(LedButtonTest, TextStandsWhereTheButtonStyleAlignsIt) {
    ASSERT_TRUE(Start());
    const wxSize size(200, 40);
    const struct {
        DWORD style;
        const char *where;
    } cases[] = {
        // clang-format off
        {0, "left"},
        {BS_LEFT, "left"},
        {BS_CENTER, "centre"},
        {BS_RIGHT, "right"},
        // clang-format on
    };
    for (const auto &c : cases) {
        const Ink ink = InkOf(Paint(c.style, "LED", size), *wxWHITE);
        ASSERT_GT(ink.pixels, 20) << c.where;
        const int centre = ink.box.x + ink.box.width / 2;
        if (std::string(c.where) == "left") {
            EXPECT_GE(ink.box.x, 3) << c.where; // beside the (empty) icon place
            EXPECT_LT(ink.box.x, 8) << c.where;
        } else if (std::string(c.where) == "centre") {
            EXPECT_NEAR(centre, (3 + 200) / 2, 3) << c.where;
        } else {
            EXPECT_GT(ink.box.GetRight(), 190) << c.where;
        }
        // One line, centred in the height.
        EXPECT_NEAR(ink.box.y + ink.box.height / 2, 20, 3) << c.where;
    }
}

TEST_F(LedButtonTest, LongTextWrapsBetweenWordsAsOneCentredBlock) {
    ASSERT_TRUE(Start());
    const wxSize size(90, 120);
    const wxImage one = Paint(BS_CENTER, "Data", size);
    const wxImage wrapped = Paint(BS_CENTER, "Data source connected", size);
    const Ink line = InkOf(one, *wxWHITE), block = InkOf(wrapped, *wxWHITE);
    ASSERT_GT(line.pixels, 0);
    ASSERT_GT(block.pixels, 0);
    EXPECT_GT(block.box.height, 2 * line.box.height); // three words, more than two lines
    EXPECT_LE(block.box.GetRight(), 89);              // nothing runs past the button
    EXPECT_NEAR(block.box.y + block.box.height / 2, 60, 4);
    EXPECT_NEAR(block.box.x + block.box.width / 2, (3 + 90) / 2, 4);
}

TEST_F(LedButtonTest, LeftTextPutsTheIconAtTheRightAndADisabledButtonIsEmbossed) {
    ASSERT_TRUE(Start());
    wxImage red(16, 16);
    red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    const wxBitmap icon(red);
    const wxSize size(120, 40);
    const wxImage image = Paint(BS_LEFTTEXT, "Go", size, false, icon);

    // The icon, greyed: no pure red, and its place at the right edge is not background.
    const Ink iconInk = InkOf(image, *wxWHITE, 120 - 16, 120);
    EXPECT_EQ(iconInk.box, wxRect(104, 12, 16, 16));
    for (int x = 104; x < 120; ++x)
        EXPECT_FALSE(image.GetRed(x, 20) == 255 && image.GetGreen(x, 20) == 0) << x;
    // The text at the left, in the highlight and the shadow colour, one pixel apart.
    const Ink text = InkOf(image, *wxWHITE, 0, 100);
    ASSERT_GT(text.pixels, 10);
    EXPECT_LT(text.box.x, 10);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DHILIGHT);
    int shadowPixels = 0, lightPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            if (c == *wxWHITE)
                continue;
            if (c == shadow)
                ++shadowPixels;
            else if (c == light)
                ++lightPixels;
        }
    EXPECT_GT(shadowPixels, 0);
    if (light != *wxWHITE) {
        EXPECT_GT(lightPixels, 0);
    }

    // Enabled, the same button draws its text in the state's colour and the icon as it is.
    const wxImage enabled = Paint(BS_LEFTTEXT, "Go", size, true, icon);
    EXPECT_EQ(wxColour(enabled.GetRed(110, 20), enabled.GetGreen(110, 20), enabled.GetBlue(110, 20)), *wxRED);
}

TEST_F(LedButtonTest, StateSettersKeepToTheirStateAndIconResourcesLoadByNumber) {
    ASSERT_TRUE(Start());
    auto *led = new CLedButton(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(48, 48));
    led->SetStateCount(3);
    led->SetTextColor(1, RGB(1, 2, 3));
    led->SetBackgroundColor(2, RGB(4, 5, 6));
    led->SetTextColor(7, RGB(9, 9, 9)); // no such state: nothing
    EXPECT_EQ(led->GetTextColor(1), RGB(1, 2, 3));
    EXPECT_EQ(led->GetBackgroundColor(2), RGB(4, 5, 6));
    EXPECT_EQ(led->GetBackgroundColor(1), led->GetBackgroundColor(0));
    EXPECT_EQ(led->GetTextColor(2), led->GetTextColor(0));

    // The program has no icon 171: the state stays without one, and no error is logged.
    EXPECT_FALSE(led->SetIcon(0, 171, 48, 48));
    // A bitmap resource of the program, by its number, at the asked size.
    const char *xrc =
        R"(<?xml version="1.0"?><resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">)"
        R"(<object class="wxBitmap" name="9171">)" TABRINO_SOURCE_DIR R"(/res/icons/about.png</object>)"
        R"(</resource>)";
    const std::string file = TempPath("led.xrc");
    std::ofstream(file) << xrc;
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(file)));
    EXPECT_TRUE(led->SetIcon(1, 9171, 24, 24));
    led->SetIcons(9171, 0);
    led->SetLedState(1);
    wxBitmap painted(48, 48);
    {
        wxMemoryDC dc(painted);
        led->DrawItem(dc, wxRect(0, 0, 48, 48));
    }
    // The 24 x 24 icon sits at the left edge, centred: ink at (12, 24), none at (40, 24).
    const wxImage image = painted.ConvertToImage();
    const wxColour face(GetRValue(led->GetBackgroundColor(1)), GetGValue(led->GetBackgroundColor(1)),
                        GetBValue(led->GetBackgroundColor(1)));
    const Ink ink = InkOf(image, face);
    ASSERT_GT(ink.pixels, 0);
    EXPECT_GE(ink.box.x, 0);
    EXPECT_LE(ink.box.GetRight(), 23);
    EXPECT_GE(ink.box.y, 12);
    EXPECT_LE(ink.box.GetBottom(), 35);
    wxXmlResource::Get()->Unload(wxString::FromUTF8(file));
    led->Destroy();
}

TEST_F(LedButtonTest, TooltipStartsInactiveAndTakesItsTextFromTheStringTable) {
    ASSERT_TRUE(Start());
    auto *led = new CLedButton(Frame(), wxID_ANY);
    auto tip = [led] { return led->GetToolTip() ? led->GetToolTip()->GetTip() : wxString(); };

    EXPECT_TRUE(led->SetToolTipText(CString(L"연결됨")));
    EXPECT_EQ(tip(), wxString()); // made inactive
    EXPECT_TRUE(led->ActivateToolTip(TRUE));
    EXPECT_EQ(tip(), wxString(L"연결됨"));

    // By number: the string table's text; a number it does not have and an empty text leave
    // the tooltip as it was.
    EXPECT_TRUE(led->SetToolTipText(platform::IDS_IMAGE_PLACEHOLDER, TRUE));
    EXPECT_EQ(tip(), wxString(L"이미지"));
    EXPECT_FALSE(led->SetToolTipText(UINT(12345), TRUE));
    EXPECT_FALSE(led->SetToolTipText(CString(), TRUE));
    EXPECT_EQ(tip(), wxString(L"이미지"));
    led->Destroy();
}
