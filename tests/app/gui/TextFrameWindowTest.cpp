// A text's selection frame on the real screen, with the system's fonts: the frame holds every
// pixel of ink the text draws, for a large text turned by 90 degrees and for a text longer
// than the window.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "objects/DiagramText.h"
#include "platform/gui/WxDC.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// Toolkit errors and warnings fail the test that raised them.
class FailingLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString &msg, const wxLogRecordInfo &) override {
        if (level <= wxLOG_Warning)
            ADD_FAILURE() << "toolkit log: " << msg.utf8_string();
    }
};

class TextFrame : public AppTest {
protected:
    void SetUp() override { m_old = wxLog::SetActiveTarget(&m_log); }
    void TearDown() override {
        AppTest::TearDown();
        wxLog::SetActiveTarget(m_old);
    }

    CDiagramText *AddText(const CString &data, int rotation) {
        auto *text = new CDiagramText;
        text->SetRect(20, 20, 120, 36);
        text->SetPrinterFont(0);
        text->SetFontName(L"Liberation Sans");
        text->SetFontHeight(48); // 36 points at 96 pixels an inch
        text->SetRotation(rotation);
        text->SetData(data);
        Side().Add(text);
        return text;
    }

    // The screen as it stands, after the editor painted.
    wxImage Screenshot(const std::string &name) {
        Editor().RedrawWindow();
        Frame()->Raise();
        PumpUntilDrawn();
        const std::string shot = std::getenv("TEXT_FRAME_SHOTS")
                                     ? std::string(std::getenv("TEXT_FRAME_SHOTS")) + "/" + name
                                     : TempPath(name);
        wxArrayString output, errors;
        const long rc =
            wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC);
        EXPECT_EQ(rc, 0) << "ImageMagick's import is needed for the screenshot";
        return wxImage(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    }

    // The bounding box of the dark pixels in the editor's visible client area, in its
    // client coordinates; empty when there are none. The page's own border lines (and a few
    // pixels beside them) are not looked at.
    CRect Ink(const wxImage &image) {
        wxWindow *editor = EditorWindow();
        const wxSize size = editor->GetClientSize();
        const wxPoint origin = editor->ClientToScreen(wxPoint(0, 0));
        const CSize paper = Editor().GetPaperSize();
        const double zoom = Editor().GetZoom();
        const int paperRight = static_cast<int>(paper.cx * zoom) - Editor().GetScrollPos(SB_HORZ);
        const int paperBottom = static_cast<int>(paper.cy * zoom) - Editor().GetScrollPos(SB_VERT);
        auto border = [](int v, int edge) { return v >= edge - 4 && v <= edge + 4; };
        CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const int sx = origin.x + x, sy = origin.y + y;
                if (sx < 0 || sy < 0 || sx >= image.GetWidth() || sy >= image.GetHeight())
                    continue;
                if (x < 5 || y < 5 || border(x, paperRight) || border(y, paperBottom))
                    continue;
                if (image.GetRed(sx, sy) < 100 && image.GetGreen(sx, sy) < 100 &&
                    image.GetBlue(sx, sy) < 100) {
                    box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
                    box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        return box.left == INT_MAX ? CRect() : box;
    }

    // The frame in the editor's client coordinates.
    CRect FrameOf(const CDiagramText &text) {
        CRect r = text.ZoomedRect(Editor().GetZoom());
        r.OffsetRect(-Editor().GetScrollPos(SB_HORZ), -Editor().GetScrollPos(SB_VERT));
        return r;
    }

private:
    FailingLog m_log;
    wxLog *m_old = nullptr;
};

// How long the toolkit draws the text in the font, upright and uncut: its ink from the first
// dark column to the last.
int NaturalLength(LOGFONT font, const CString &text) {
    font.lfEscapement = font.lfOrientation = 0;
    wxBitmap bitmap(1500, 400, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(platform::FontFromLogFont(font));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(wxString(text.str()), 10, 10);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    int first = -1, last = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last + 1 - first;
}

bool Inside(const CRect &inner, const CRect &outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

TEST_F(TextFrame, ATurnedLargeTextLiesWithinItsFrame) {
    ASSERT_TRUE(Start());
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        Side().RemoveAll();
        CDiagramText *text = AddText(L"Lot 1234", rotation);
        const CRect ink = Ink(Screenshot("turned-" + std::to_string(rotation) + ".png"));
        const CRect frame = FrameOf(*text);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_TRUE(Inside(ink, frame))
            << "ink (" << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom << ") frame ("
            << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom << ")";
        // The whole text shows, and along it the frame is the text's length and a little more.
        const bool turned = rotation % 2 == 1;
        const int inkLength = turned ? ink.Height() : ink.Width();
        EXPECT_NEAR(inkLength, NaturalLength(text->DrawingFont(Editor().GetZoom()), text->GetTitle()), 2);
        const int frameLength = turned ? frame.Height() : frame.Width();
        EXPECT_LE(frameLength, inkLength * 1.15 + 10);

        // Selected, the handles stand on the same frame.
        text->Select(TRUE);
        const CRect withHandles = Ink(Screenshot("selected-" + std::to_string(rotation) + ".png"));
        EXPECT_EQ(withHandles.right, frame.right + 3);
        EXPECT_EQ(withHandles.bottom, frame.bottom + 3);
    }
}

TEST_F(TextFrame, ATextLongerThanTheWindowKeepsAFrameAsLongAsItsText) {
    ASSERT_TRUE(Start());
    CDiagramText *text = AddText(CString(std::wstring(600, L'x')), 0);
    const CRect ink = Ink(Screenshot("long.png"));
    const CRect frame = FrameOf(*text);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_TRUE(Inside(ink, frame));
    // The text runs past the window's right edge, and so does its frame.
    EXPECT_GE(ink.right, EditorWindow()->GetClientSize().x - 30);
    EXPECT_GT(frame.right, EditorWindow()->GetClientSize().x);
}
