// What the screen shows: a screenshot of the X display has the white page on the grey
// surround and the rulers with their ticks, not a blank window.
#include <wx/filename.h>
#include <wx/utils.h>

#include "tests/support/wx/AppFixture.h"

TEST_F(AppTest, ScreenshotShowsThePageAndTheRulers) {
    ASSERT_TRUE(Start());
    AddRect(20, 20, 80, 60);
    Frame()->Raise();
    PumpUntilDrawn();

    const std::string shot = TempPath("screen.png");
    wxArrayString output, errors;
    const long rc = wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC);
    ASSERT_EQ(rc, 0) << "ImageMagick's import is needed for the screenshot";
    wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());

    auto pixel = [&](wxWindow *w, int x, int y) {
        const wxPoint p = w->ClientToScreen(wxPoint(x, y));
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    wxWindow *editor = EditorWindow();
    const CSize paper = Editor().GetPaperSize();
    const int paperRight = static_cast<int>(paper.cx * 2.0 + 0.5) + 2;
    ASSERT_LT(paperRight + 20, editor->GetClientSize().x);

    EXPECT_EQ(pixel(editor, 300, 300), *wxWHITE);                            // the page
    EXPECT_EQ(pixel(editor, paperRight + 10, 300), wxColour(128, 128, 128)); // the surround
    EXPECT_EQ(pixel(editor, 40, 80), wxColour(0, 0, 0));                     // the rectangle's edge

    // The horizontal ruler: white with dark ticks.
    wxWindow *ruler = platform::WxWindowOf(&View().GetRulerHorz());
    ASSERT_NE(ruler, nullptr);
    int dark = 0, white = 0;
    for (int x = 4; x < 400; ++x) {
        for (int y = 4; y < 20; ++y) {
            const wxColour c = pixel(ruler, x, y);
            if (c.Red() < 100)
                ++dark;
            if (c == *wxWHITE)
                ++white;
        }
    }
    EXPECT_GT(dark, 100);
    EXPECT_GT(white, dark);
    // The 1 cm mark, where the page has its 1 cm (the page's edge is object pixel 1).
    const int majorTick = static_cast<int>((1 + g_screenDpi / 2.54) * 2.0 + 0.5);
    EXPECT_LT(pixel(ruler, majorTick, 13).Red(), 100);
}
