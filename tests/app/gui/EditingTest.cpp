// The editor in the real window: a mouse drag moves an object, the keys reach the commands
// of the accelerator table, the zoom box zooms the editor and the rulers, closing asks to
// save, and New forgets the file that was open.
#include <fstream>

#include <wx/combobox.h>
#include <wx/dcmemory.h>

#include <wx/dialog.h>

#include "app/shell/Resource.h"
#include "platform/gui/WxDC.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// Major ticks of a ruler drawn at the given zoom: the columns that are dark in row 13,
// where only major ticks reach (labels end above, minor ticks start below).
std::vector<int> MajorTicks(app::Ruler &ruler, int width) {
    wxBitmap bitmap(width, kRulerSize, 24);
    {
        wxMemoryDC mem(bitmap);
        platform::WxDC dc(mem);
        ruler.Paint(dc);
    }
    wxImage image = bitmap.ConvertToImage();
    std::vector<int> columns;
    for (int x = 4; x < width - 4; ++x) {
        if (image.GetRed(x, 13) < 100)
            columns.push_back(x);
    }
    return columns;
}

// Where the page has its whole centimetres at a zoom (from its edge at object pixel 1),
// inside the ruler and past its frame.
std::vector<int> PageCentimetres(double zoom, int width) {
    std::vector<int> out;
    for (int n = 1;; ++n) {
        const int x = static_cast<int>((1 + n * g_screenDpi / 2.54) * zoom + 0.5);
        if (x >= width - 4)
            return out;
        out.push_back(x);
    }
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(AppTest, MouseDragMovesAnObject) {
    ASSERT_TRUE(Start());
    CDiagramEntity *rect = AddRect(20, 20, 80, 60); // window (40,40)-(160,120) at zoom 2
    Frame()->Raise();
    PumpUntilDrawn();

    support::UserInput input;
    const wxPoint start = EditorWindow()->ClientToScreen(wxPoint(100, 80));
    input.MoveTo(start);
    input.Press();
    for (int i = 1; i <= 5; ++i)
        input.MoveTo(start + wxPoint(8 * i, 6 * i));
    input.Release();

    // 40 by 30 window pixels at zoom 2 are 20 by 15 object pixels.
    EXPECT_EQ(rect->GetRect(), CRect(40, 35, 100, 75));
    EXPECT_TRUE(rect->IsSelected());
    EXPECT_EQ(Editor().GetMode(), EDIT_IDLE);
    EXPECT_TRUE(Editor().IsModified());
}

TEST_F(AppTest, DoubleClickIsOnePressAndADoubleClickAsWin32Reports) {
    ASSERT_TRUE(Start());
    CDiagramEntity *rect = AddRect(20, 20, 80, 60);
    PumpPending();
    // The toolkit's own sequence for a double click: press, release, press, double click,
    // release, posted straight to the editing window with their times.
    auto send = [&](wxEventType type, long time) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(100, 80));
        e.SetTimestamp(time);
        e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
        e.SetEventObject(EditorWindow());
        EditorWindow()->GetEventHandler()->ProcessEvent(e);
    };
    long t = 100000;
    send(wxEVT_LEFT_DOWN, t);
    send(wxEVT_LEFT_UP, t + 60);
    send(wxEVT_LEFT_DOWN, t + 150);
    send(wxEVT_LEFT_DCLICK, t + 150);
    send(wxEVT_LEFT_UP, t + 210);
    PumpPending();
    // The first press takes the one snapshot; the second arrives as the double click.
    EXPECT_EQ(Side().GetUndoCount(), 1);
    EXPECT_TRUE(rect->IsSelected());
    EXPECT_EQ(Editor().GetMode(), EDIT_IDLE);

    // Presses far apart in time stay presses.
    t += 5000;
    send(wxEVT_LEFT_DOWN, t);
    send(wxEVT_LEFT_UP, t + 60);
    send(wxEVT_LEFT_DOWN, t + 3000);
    send(wxEVT_LEFT_UP, t + 3060);
    PumpPending();
    EXPECT_EQ(Side().GetUndoCount(), 3);
}

TEST_F(AppTest, KeysFollowTheAcceleratorTableOnly) {
    ASSERT_TRUE(Start());
    CDiagramEntity *a = AddRect(20, 20, 80, 60);
    AddRect(100, 20, 140, 60);
    Frame()->Raise();
    Editor().SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == EditorWindow(); });
    support::UserInput input;

    // Ctrl+A is the editor's select-all, though the Save As item shows it.
    input.Char('a', wxMOD_CONTROL);
    EXPECT_EQ(Editor().GetSelectCount(), 2);
    EXPECT_EQ(prompt.savePathAsked, 0);

    // Ctrl+Insert copies (the editor's own Insert would duplicate).
    Editor().UnselectAll();
    a->Select(TRUE);
    input.Char(WXK_INSERT, wxMOD_CONTROL);
    EXPECT_EQ(Side().GetSize(), 2);
    EXPECT_EQ(Side().GetPasteCount(), 1);

    // Shift+Delete cuts, Alt+Backspace undoes the cut.
    input.Char(WXK_DELETE, wxMOD_SHIFT);
    EXPECT_EQ(Side().GetSize(), 1);
    input.Char(WXK_BACK, wxMOD_ALT);
    EXPECT_EQ(Side().GetSize(), 2);
}

TEST_F(AppTest, ZoomBoxZoomsTheEditorAndMovesTheRulers) {
    ASSERT_TRUE(Start());
    const int width = 400;
    ASSERT_NE(PageCentimetres(2.0, width), PageCentimetres(2.5, width));
    EXPECT_EQ(MajorTicks(View().GetRulerHorz(), width), PageCentimetres(2.0, width));

    wxComboBox *zoom = Frame()->GetZoomBox();
    zoom->SetSelection(2);
    wxCommandEvent pick(wxEVT_COMBOBOX, zoom->GetId());
    pick.SetEventObject(zoom);
    pick.SetInt(2);
    zoom->GetEventHandler()->ProcessEvent(pick);
    PumpPending();

    EXPECT_DOUBLE_EQ(Editor().GetZoom(), 2.5);
    EXPECT_DOUBLE_EQ(View().GetRulerHorz().GetZoom(), 2.5);
    EXPECT_DOUBLE_EQ(View().GetRulerVert().GetZoom(), 2.5);
    EXPECT_EQ(MajorTicks(View().GetRulerHorz(), width), PageCentimetres(2.5, width));

    // Zoom in past the last item keeps the last one; zoom out steps back to " 100  %".
    Frame()->ExecuteCommand(ID_ZOOM_IN);
    EXPECT_EQ(zoom->GetSelection(), 2);
    EXPECT_DOUBLE_EQ(Editor().GetZoom(), 2.5);
    Frame()->ExecuteCommand(ID_ZOOM_OUT);
    EXPECT_EQ(zoom->GetSelection(), 1);
    EXPECT_DOUBLE_EQ(Editor().GetZoom(), 2.0);
}

TEST_F(AppTest, OpeningALabelBringsZoomBoxAndRulersBackToTheEditorsZoom) {
    const std::string path = TempPath("second.LID");
    WriteLabel(path, CSize(400, 300), CRect(20, 30, 80, 60));
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(ID_ZOOM_IN);
    ASSERT_DOUBLE_EQ(View().GetRulerHorz().GetZoom(), 2.5);

    ASSERT_TRUE(App().OpenDocumentFile(wxString::FromUTF8(path)));
    EXPECT_DOUBLE_EQ(Editor().GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(View().GetRulerHorz().GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(View().GetRulerVert().GetZoom(), 2.0);
    EXPECT_EQ(Frame()->GetZoomBox()->GetSelection(), 1);
}

TEST_F(AppTest, ScrollBarOfTheWindowScrollsTheEditorAndTheRuler) {
    ASSERT_TRUE(Start());
    Frame()->SetSize(1100, 600); // the page (two times 100 mm) is taller than the editor
    PumpUntil([&] {
        SCROLLINFO bar;
        return Editor().GetScrollInfo(SB_VERT, &bar) && bar.nMax > static_cast<int>(bar.nPage);
    });
    SCROLLINFO si;
    ASSERT_TRUE(Editor().GetScrollInfo(SB_VERT, &si));
    ASSERT_GT(si.nMax, static_cast<int>(si.nPage));

    wxScrollWinEvent drag(wxEVT_SCROLLWIN_THUMBTRACK, 40, wxVERTICAL);
    drag.SetEventObject(EditorWindow());
    EditorWindow()->GetEventHandler()->ProcessEvent(drag);
    PumpPending();
    EXPECT_EQ(Editor().GetScrollPos(SB_VERT), 40);
    EXPECT_EQ(View().GetRulerVert().GetStartPos(), 40);
    EXPECT_EQ(EditorWindow()->GetScrollPos(wxVERTICAL), 40);

    // A page down at the end stays at the largest position the bar accepts.
    for (int i = 0; i < 20; ++i) {
        wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
        page.SetEventObject(EditorWindow());
        EditorWindow()->GetEventHandler()->ProcessEvent(page);
    }
    PumpPending();
    const int last = Editor().GetScrollLimit(SB_VERT);
    EXPECT_EQ(Editor().GetScrollPos(SB_VERT), last);
    EXPECT_EQ(View().GetRulerVert().GetStartPos(), last);
}

TEST_F(AppTest, ClosingAModifiedLabelAsksToSave) {
    ASSERT_TRUE(Start());
    Editor().AddObject(new CDiagramRect);
    ASSERT_TRUE(Editor().IsModified());

    prompt.answers = {IDCANCEL};
    Frame()->Close();
    PumpPending();
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0], CString(L"Save changes to Untitled.LID"));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->IsBeingDeleted());
    EXPECT_TRUE(Frame()->IsShown());

    prompt.answers = {IDNO};
    Frame()->Close();
    PumpPending();
    EXPECT_EQ(prompt.questions.size(), 2u);
    EXPECT_TRUE(wxTopLevelWindows.empty() || Frame()->IsBeingDeleted());
}

TEST_F(AppTest, NewNeverLetsSaveOverwriteTheFileOpenedBefore) {
    const std::string opened = TempPath("first.LID");
    WriteLabel(opened, CSize(400, 300), CRect(20, 30, 80, 60));
    const std::string before = ReadAll(opened);
    ASSERT_TRUE(Start({wxString::FromUTF8(opened)}));

    // New asks for the paper; the question is cancelled, so the label keeps its paper.
    wxTheApp->CallAfter([] {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
    });
    Frame()->ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(Side().GetSize(), 0);
    EXPECT_EQ(Frame()->GetTitle(), "Untitled - Label Form Editor");
    Editor().AddObject(new CDiagramRect);

    const std::string other = TempPath("second.LID");
    prompt.savePath = CString(other);
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    EXPECT_EQ(prompt.savePathAsked, 1);
    EXPECT_EQ(ReadAll(opened), before);
    EXPECT_FALSE(ReadAll(other).empty());
    EXPECT_EQ(Frame()->GetTitle(), "second.LID - Label Form Editor");
}
