// Opening and painting never change a label: the tester's label, a line of 65,530 characters
// at 20 pixels from the left beside ordinary texts turned every way and a barcode, opened and
// saved at once with Ctrl+S, and again after it was shown at every zoom, is written byte for
// byte as it was read; on the page the long line starts at its left edge at every zoom.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "objects/DiagramBarcode.h"
#include "objects/DiagramText.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/SilentPrompt.h"
#include "tests/support/wx/AppFixture.h"

namespace {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ino_t InodeOf(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool Dark(const wxImage &image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
           image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

class PaintKeepsLabel : public AppTest {
protected:
    // The label as the tester had it: the long line and the short texts as a label written
    // elsewhere holds them (frames that do not fit their texts); the barcode as the program
    // fits it to its symbol.
    void WriteTestersLabel(const std::string &path) {
        CTabrinoDoc doc;
        doc.SetPrompt(&silent);
        doc.GetSide(0).SetPaperSize(CSize(295, 378));
        auto *longLine = new CDiagramText;
        longLine->SetRect(20, 30, 120, 50);
        std::wstring words;
        while (words.size() < 65530)
            words += L"Organic Green Tea 500g ";
        words.resize(65530);
        longLine->SetData(CString(words));
        doc.GetSide(0).Add(longLine);
        const wchar_t *faces[] = {L"NanumGothic", L"DejaVu Sans"};
        for (int rotation = 0; rotation < 4; ++rotation) {
            auto *text = new CDiagramText;
            const CPoint at[] = {{40, 90}, {60, 140}, {150, 100}, {230, 140}};
            const double x = at[rotation].x, y = at[rotation].y;
            text->SetRect(x, y, x + 40, y + 30);
            text->SetPrinterFont(0);
            text->SetFontName(faces[rotation % 2]);
            text->SetFontHeight(14);
            text->SetBold(1);
            text->SetRotation(rotation);
            text->SetAlignment(rotation % 3);
            text->SetData(L"유기농 녹차 Tea");
            doc.GetSide(0).Add(text);
        }
        auto *barcode = new CDiagramBarcode;
        barcode->SetRect(20, 280, 176, 318);
        barcode->SetSymbology(BARCODE_EAN13);
        barcode->SetData(L"880123456789");
        platform::RecordingDC dc;
        barcode->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
        doc.GetSide(0).Add(barcode);
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }

    // Ctrl+S typed on the page; back once the label was written again (a save puts a new
    // file in the old one's place).
    void SaveWithTheKey(const std::string &path) {
        const ino_t before = InodeOf(path);
        Frame()->Raise();
        EditorWindow()->SetFocus();
        PumpUntil([&] { return Frame()->IsActive(); });
        support::UserInput input;
        input.Char('S', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&] { return InodeOf(path) != before; }));
    }

    // Where the long line's first ink stands on the screen, left of its row, and where its
    // frame's left edge is.
    std::pair<int, int> LongLineStart(const wxImage &screen) {
        CDiagramEntity *longLine = Side().GetAt(0);
        CRect r = longLine->GetRect();
        Editor().ObjectToWindowRect(r);
        const wxPoint frameLeft = EditorWindow()->ClientToScreen(wxPoint(r.left, r.top));
        // From well left of the frame, short of the paper's outline.
        const int from = frameLeft.x - static_cast<int>(8 * Editor().GetZoom());
        int ink = -1;
        for (int x = from; x < frameLeft.x + 200 && ink < 0; ++x)
            for (int y = frameLeft.y; y < frameLeft.y + r.Height() && ink < 0; ++y)
                if (Dark(screen, x, y))
                    ink = x;
        return {ink, frameLeft.x};
    }

    support::SilentPrompt silent;
};

} // namespace

TEST_F(PaintKeepsLabel, ALabelShownAtEveryZoomAndSavedIsWrittenAsItWasRead) {
    const std::string path = TempPath("tester.LID");
    WriteTestersLabel(path);
    const std::string read = FileBytes(path);
    ASSERT_FALSE(read.empty());
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    ASSERT_EQ(Side().GetSize(), 6);
    Editor().RedrawWindow();
    PumpUntilDrawn();

    // Opened, shown and saved at once.
    SaveWithTheKey(path);
    EXPECT_TRUE(FileBytes(path) == read) << "the first save changed the label";
    EXPECT_EQ(Side().GetAt(0)->GetLeft(), 20.0);

    // Shown at every zoom the box offers and at a few the keys reach, then saved.
    const std::vector<double> zooms = {1.5, 2.0, 2.5, 1.0, 1.4, 3.4, 5.0};
    for (size_t i = 0; i < zooms.size(); ++i) {
        SCOPED_TRACE("zoom " + std::to_string(zooms[i]));
        if (i < 3)
            PickZoom(static_cast<int>(i));
        else
            Editor().SetZoom(zooms[i]);
        ASSERT_EQ(Editor().GetZoom(), zooms[i]);
        Editor().RedrawWindow();
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        SaveScreenshot("paint-keeps-label-" + std::to_string(static_cast<int>(zooms[i] * 50 + 0.5)) +
                       "-percent");
        // The long line starts at its frame's left edge, 20 pixels into the page.
        const auto [ink, frameLeft] = LongLineStart(screen);
        EXPECT_GE(ink, frameLeft);
        EXPECT_LE(ink, frameLeft + 3 * zooms[i] + 2);
        EXPECT_EQ(Side().GetAt(0)->GetLeft(), 20.0);
        EXPECT_EQ(Side().GetAt(0)->GetRight(), core::kMaxEdgePixels);

        SaveWithTheKey(path);
        EXPECT_TRUE(FileBytes(path) == read) << "a save after the paint at this zoom changed the label";
    }
}
