// What the user meets at the bounds of a label, in the windows and with real keys: the
// content edits of the text, QR code and barcode dialogs stop where an open stops reading,
// and a barcode whose data its symbology cannot carry keeps its place on the page. (The
// refusals with a message box and the keys after them: gui_wm/RefusalKeysTest.cpp.)
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "platform/DialogControls.h"
#include "tests/support/wx/AppFixture.h"
#include "text/Escapes.h"

namespace {

constexpr size_t kBound = text::kMaxObjectText;

// The edit's text as its limit counts it: a line break as two.
size_t Counted(const wxTextCtrl *edit) {
    return platform::EditTextLength(edit->GetValue().ToStdWstring());
}

// Text that counts `length` characters and ends in x's: in lines of 100 when it may.
wxString Filler(size_t length, bool inLines) {
    wxString text;
    const wxString line = wxString(98, 'x') + "\n"; // 100 as counted
    while (inLines && length >= 200) {
        text += line;
        length -= 100;
    }
    return text + wxString(length, 'x');
}

void PutOnClipboard(const wxString &text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

bool Dark(const wxImage &image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
           image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

class LongTextTest : public AppTest {
protected:
    // An object's rectangle on the screen as the editor shows it (not scrolled).
    wxRect OnScreen(const CDiagramEntity *obj) {
        CRect r = obj->GetRect();
        Editor().ObjectToWindowRect(r);
        return wxRect(EditorWindow()->ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.Width(), r.Height()));
    }
    // The screen once the zoom box's `item` is picked and the page drawn again, kept as a
    // screenshot named after `shot` and the item.
    wxImage AtZoom(int item, const std::string &shot) {
        PickZoom(item);
        Editor().RedrawWindow();
        wxImage screen = GrabScreen();
        SaveScreenshot(shot + std::to_string(item));
        return screen;
    }
};

struct EditCase {
    const char *name;
    std::function<CDiagramEntity *()> make;
    int contentEdit;
    bool multiLine;
};

} // namespace

// Typing and pasting stop at the bound, a line break counting as the two characters the
// object keeps of it; what does not fit is not taken, and what was there stays.
TEST_F(LongTextTest, ContentEditsStopAtTheBoundAsTheUserTypesAndPastes) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    const EditCase cases[] = {
        {"text", [] { return new CDiagramText; }, 1049, true},
        {"qrcode", [] { return new CDiagramQRCode; }, 1175, true},
        {"barcode", [] { return new CDiagramBarcode; }, 1099, false},
    };
    support::UserInput input;
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        CDiagramEntity *obj = c.make();
        obj->SetRect(40, 40, 140, 100);
        Side().Add(obj);
        Editor().RedrawWindow();
        app::PropertyDialog *model = OpenPropertiesOf(obj);
        ASSERT_NE(model, nullptr);
        wxDialog *dlg = app::WxDialogOf(*model);
        auto *edit = dynamic_cast<wxTextCtrl *>(ControlOf(dlg, c.contentEdit));
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->IsMultiLine(), c.multiLine);

        // A single-line edit of the toolkit holds no more than 65,534 characters of its own:
        // it stops there, short of the bound.
        const size_t most = c.multiLine ? kBound : 65534;
        // Two short of the most, the caret at the end as the keys put it there. A multi-line
        // filler is in lines, as the toolkit lays a long line out slowly at every key.
        edit->ChangeValue(Filler(most - 2, c.multiLine));
        support::ClickOn(input, edit);
        input.Char(WXK_END, wxMOD_CONTROL);
        input.Text("abcd");
        EXPECT_EQ(edit->GetValue().Right(4), "xxab");
        EXPECT_EQ(Counted(edit), most);
        SaveScreenshot(std::string("long-text-typed-") + c.name);

        // A paste goes in as far as it fits.
        for (int i = 0; i < 3; ++i)
            input.Char(WXK_BACK);
        PutOnClipboard("12345");
        input.Char('v', wxMOD_CONTROL);
        PumpUntil([&] { return edit->GetValue().Right(4) == "x123"; });
        EXPECT_EQ(edit->GetValue().Right(4), "x123");
        EXPECT_EQ(Counted(edit), most);

        if (c.multiLine) {
            // One character of room takes no line break; two do.
            input.Char(WXK_BACK);
            input.Char(WXK_RETURN);
            EXPECT_EQ(edit->GetValue().Right(3), "x12");
            input.Char(WXK_BACK);
            input.Char(WXK_RETURN);
            EXPECT_EQ(edit->GetValue().Right(3), "x1\n");
            EXPECT_EQ(Counted(edit), kBound);
        }

        // Escape leaves the object as it was, and the keys reach the page again.
        const CString before = obj->GetData();
        input.Char(WXK_ESCAPE);
        PumpUntil([&] { return !dlg->IsShown(); });
        EXPECT_FALSE(dlg->IsShown());
        EXPECT_EQ(obj->GetData(), before);
        const double left = obj->GetLeft();
        input.Char(WXK_RIGHT);
        EXPECT_EQ(obj->GetLeft(), left + 1);
        Side().RemoveObject(obj);
        Editor().RedrawWindow();
    }
}

// The tester's case: a text as long as an open reads, four letters typed at its end, OK, and
// the label saved. None of the letters went in, so the label opens again whole, unharmed.
TEST_F(LongTextTest, ATextAtTheBoundTakesNoMoreAndOpensAgainWhole) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    auto *text = new CDiagramText;
    text->SetRect(40, 40, 300, 60);
    const CString full(std::wstring(kBound, L'가'));
    text->SetData(full);
    Side().Add(text);
    app::PropertyDialog *model = OpenPropertiesOf(text);
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    auto *edit = dynamic_cast<wxTextCtrl *>(ControlOf(dlg, 1049));
    support::UserInput input;
    support::ClickOn(input, edit);
    input.Char(WXK_END, wxMOD_CONTROL);
    input.Text("abcd");
    EXPECT_EQ(Counted(edit), kBound);
    support::ClickOn(input, dlg->FindWindow(wxID_OK));
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_EQ(text->GetData(), full);

    const std::string path = TempPath("long.LID");
    CTabrinoDoc &doc = *View().GetDocument();
    ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    ASSERT_TRUE(doc.OnOpenDocument(CString(path)));
    EXPECT_TRUE(prompt.messages.empty()) << (prompt.messages.empty() ? "" : prompt.messages[0].ToUtf8());
    ASSERT_EQ(Side().GetSize(), 1);
    EXPECT_EQ(Side().GetAt(0)->GetData(), full);
}

// A barcode that cannot build its symbol (a label written elsewhere, a field code whose
// value turned out so) still shows on the page at every zoom: its frame, crossed, with the
// placeholder text, also when it has no outline.
TEST_F(LongTextTest, ABarcodeWithoutItsSymbolShowsItsFrameAtEveryZoom) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    auto *bc = new CDiagramBarcode;
    bc->SetRect(30, 30, 186, 68);
    bc->SetData(L"0123456789^T0");
    ASSERT_TRUE(bc->GetNoOutline());
    Side().Add(bc);
    ASSERT_FALSE(bc->IsBitmapReady());
    for (const int item : {0, 1, 2}) {
        const wxImage screen = AtZoom(item, "barcode-without-symbol-");
        SCOPED_TRACE(testing::Message() << "zoom " << Editor().GetZoom());
        ASSERT_TRUE(screen.IsOk());
        const wxRect frame = OnScreen(bc);
        // The frame's four edges and its two diagonals carry ink.
        int edges = 0, diagonal = 0;
        for (int x = frame.x + 4; x < frame.GetRight() - 4; ++x)
            edges += Dark(screen, x, frame.y) + Dark(screen, x, frame.GetBottom());
        for (int i = 4; i < 20; ++i) {
            const int x = frame.x + frame.width * i / 24, y = frame.y + frame.height * i / 24;
            diagonal += Dark(screen, x, y) || Dark(screen, x + 1, y) || Dark(screen, x, y + 1);
        }
        EXPECT_GT(edges, 2 * (frame.width - 8) * 9 / 10);
        EXPECT_GE(diagonal, 14);
    }
}

// Texts at the bound turned every way show their lines at every zoom: where each object's
// rectangle shows in the editing window it carries the ink of its text, along all of it
// (the lines are drawn only as far as they show, and what shows first of a line turned
// upwards or leftwards is its far end).
TEST_F(LongTextTest, TurnedLongTextsShowAtEveryZoom) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    std::wstring words;
    for (unsigned seed = 3; words.size() < kBound;) {
        words += L' ';
        for (int k = 0; k < 12; ++k) {
            seed = seed * 1103515245u + 12345u;
            words += static_cast<wchar_t>(L'a' + (seed >> 16) % 26);
        }
    }
    words.resize(kBound);
    std::vector<CDiagramText *> texts;
    for (int rotation = 0; rotation < 4; ++rotation) {
        auto *text = new CDiagramText;
        text->SetData(CString(words.c_str()));
        text->SetRotation(rotation);
        // Apart from each other as far as the page shows them: the rectangles grow to the lines.
        if (rotation % 2)
            text->SetRect(60 + 60 * rotation, 60, 80 + 60 * rotation, 200);
        else
            text->SetRect(20, 20 + 40 * rotation, 70, 40 + 40 * rotation);
        Side().Add(text);
        texts.push_back(text);
    }
    for (const int item : {0, 1, 2}) {
        const wxImage screen = AtZoom(item, "turned-long-texts-");
        SCOPED_TRACE(testing::Message() << "zoom " << Editor().GetZoom());
        ASSERT_TRUE(screen.IsOk());
        for (CDiagramText *text : texts) {
            SCOPED_TRACE(testing::Message() << "turned " << text->GetRotation());
            const wxRect client(EditorWindow()->GetScreenPosition(), EditorWindow()->GetClientSize());
            const wxRect r = OnScreen(text).Intersect(client);
            ASSERT_FALSE(r.IsEmpty());
            // Ink in every stretch of 40 pixels along the line.
            const bool along = r.height > r.width;
            const int length = along ? r.height : r.width;
            for (int from = 0; from + 40 <= length; from += 40) {
                int dark = 0;
                for (int i = from; i < from + 40; ++i)
                    for (int j = 0; j < (along ? r.width : r.height); ++j)
                        dark += along ? Dark(screen, r.x + j, r.y + i) : Dark(screen, r.x + i, r.y + j);
                EXPECT_GT(dark, 20) << "no text " << from << " to " << from + 40 << " pixels along";
            }
        }
    }
}
