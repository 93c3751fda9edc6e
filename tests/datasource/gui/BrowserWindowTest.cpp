#include <ostream>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "datasource/DataLink.h"
#include "datasource/DataViewDlg.h"
#include "datasource/gui/DataViewBar.h"
#include "datasource/gui/HMXEdit.h"
#include "datasource/gui/LedButton.h"
#include "datasource/gui/MsgDlg.h"
#include "datasource/gui/TextProgressCtrl.h"
#include "tests/support/DataFixtures.h"
#include "tests/support/MdbVariant.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/AppFixture.h"

// Window places read as x, y, width x height.
static void PrintTo(const wxRect &r, std::ostream *os) {
    *os << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
}

namespace {

class BrowserWindow : public AppTest {
protected:
    // The editor with the browser's bar created in its frame, messages recorded.
    bool StartWithBar() {
        if (!Start())
            return false;
        datasource::SetPrompt(&sources);
        if (!Frame()->GetDataViewBar().Create(Frame()->GetBarHost(), L"DataView", 2000))
            return false;
        PumpUntil([&] { return Frame()->GetDataViewBar().GetWindow()->IsShownOnScreen(); });
        PumpUntilDrawn();
        return true;
    }
    wxWindow &Window() { return *Frame()->GetDataViewBar().GetBrowserWindow(); }
    // The browser's controls by their ids, null when there is none.
    template <typename T> T *Control(int id) {
        return dynamic_cast<T *>(Window().FindWindow(wxString::Format("%d", id)));
    }
    wxButton *Button(int id) { return Control<wxButton>(id); }
    wxTextCtrl *FieldEdit(int i) { return Control<wxTextCtrl>(CDataViewDlg::FieldEditId(i)); }
    wxStaticText *FieldLabel(int i) { return Control<wxStaticText>(CDataViewDlg::FieldLabelId(i)); }
    wxChoice *FieldChoice() { return Control<wxChoice>(IDC_DV_FIELD_LIST); }
    wxTextCtrl *SearchText() { return Control<wxTextCtrl>(IDC_DV_SEARCH); }
    wxTextCtrl *PathBox() { return Control<wxTextCtrl>(IDC_DV_PATH); }
    void Click(int id) {
        wxButton *b = Button(id);
        wxCommandEvent e(wxEVT_BUTTON, b->GetId());
        e.SetEventObject(b);
        b->ProcessWindowEvent(e);
        PumpPending();
    }
    void Connect(const std::string &path) {
        sources.answers.push_back(CString(path).str());
        Click(1095);
    }
    std::wstring Edit(int i) { return FieldEdit(i)->GetValue().ToStdWstring(); }
    std::wstring Counter() { return Control<wxStaticText>(IDC_DV_COUNTER)->GetLabel().ToStdWstring(); }

    RecordingPrompt sources;
};

wxColour Pixel(const wxBitmap &bmp, int x, int y) {
    wxImage img = bmp.ConvertToImage();
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

} // namespace

// The bar created in the frame sits at its bottom, becomes the live browser, and shows the
// sample database's records; each move reaches the view without a complaint.
TEST_F(BrowserWindow, BarInTheFrameShowsARecord) {
    ASSERT_TRUE(StartWithBar());
    wxWindow *bar = Frame()->GetDataViewBar().GetWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShownOnScreen());
    EXPECT_GE(bar->GetSize().GetWidth(), 300);
    EXPECT_GT(bar->GetPosition().y, EditorWindow()->GetScreenPosition().y - Frame()->GetScreenPosition().y);
    EXPECT_EQ(g_pDataViewDlg, Frame()->GetDataViewBar().GetDataViewDlg());
    EXPECT_EQ(Counter(), L"DataBase : 0/0");

    Connect(mdbtest::SamplePath());
    ASSERT_TRUE(IsDataSourceOpen());
    EXPECT_EQ(FieldLabel(1)->GetLabel(), "UserName");
    EXPECT_EQ(Edit(0), L"1");
    EXPECT_EQ(Edit(1), L"Michael Van Canneyt");
    EXPECT_EQ(Counter(), L"DataBase : 1/8");
    EXPECT_EQ(PathBox()->GetValue(), wxString(mdbtest::SamplePath()));
    EXPECT_EQ(FieldChoice()->GetCount(), 3u);
    SaveScreenshot("record-browser");
    Click(1120); // Last
    EXPECT_EQ(Edit(1), L"Jonas Maebe");
    EXPECT_EQ(Counter(), L"DataBase : 8/8");
    Click(1118); // <<
    EXPECT_EQ(GetCurrentRecordNumber(), 7);
    EXPECT_EQ(GetFieldValueByName(L"username"), L"Gerry Dubois");
    EXPECT_TRUE(sources.messages.empty()); // the view was there to be told

    // Field rows follow the browser's width.
    const wxSize wider = Frame()->GetSize() + wxSize(100, 0);
    Frame()->SetSize(wider);
    PumpUntil([&] {
        return Frame()->GetSize() == wider &&
               FieldEdit(0)->GetSize().GetWidth() == Window().GetClientSize().GetWidth() - 110;
    });
    EXPECT_EQ(FieldEdit(0)->GetSize().GetWidth(), Window().GetClientSize().GetWidth() - 110);

    Click(1137); // disconnect
    EXPECT_FALSE(IsDataSourceOpen());
    EXPECT_EQ(FieldEdit(0), nullptr);
    EXPECT_EQ(Counter(), L"DataBase : 0/0");

    // Destroying the bar closes the source and the browser is gone for the link functions.
    Connect(Fixture("records.xls"));
    ASSERT_TRUE(IsDataSourceOpen());
    Frame()->GetDataViewBar().Destroy();
    PumpUntil([] { return g_pDataViewDlg == nullptr; });
    EXPECT_EQ(g_pDataViewDlg, nullptr);
    EXPECT_EQ(GetDataRecordCount(), 0);
}

// The LED, made by the maker the browser's folder registers, stands where the browser puts
// it, clear of the field choice. The field rows and the field choice follow the source: a
// smaller one takes the extra rows away, a close empties the choice. Escape leaves the
// browser standing in its bar.
TEST_F(BrowserWindow, LedRowsAndEscapeInTheBar) {
    ASSERT_TRUE(StartWithBar());
    auto *led = Control<CLedButton>(IDC_DV_LED);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->GetStateCount(), 5u);
    const wxRect ledRect(Window().ScreenToClient(led->GetScreenPosition()), led->GetSize());
    EXPECT_EQ(ledRect, wxRect(175, Window().GetClientSize().y - 53, 48, 48));
    EXPECT_FALSE(ledRect.Intersects(FieldChoice()->GetRect()));

    Connect(Fixture("records.xls"));
    EXPECT_EQ(FieldChoice()->GetCount(), 6u);
    EXPECT_NE(FieldEdit(5), nullptr);
    Connect(mdbtest::SamplePath());
    EXPECT_EQ(FieldEdit(3), nullptr);
    EXPECT_EQ(FieldLabel(3), nullptr);
    EXPECT_EQ(FieldLabel(0)->GetLabel(), "id");
    EXPECT_EQ(FieldChoice()->GetCount(), 3u);
    // A move (the application message sent to the browser's window) and a close from
    // elsewhere in the program show at once.
    EXPECT_EQ(g_pDataViewDlg->GetDialogWnd()->SendMessage(WM_GOTO_DATA_RECORD, 3), 0);
    EXPECT_EQ(Counter(), L"DataBase : 3/8");
    EXPECT_EQ(Edit(0), L"3");
    CloseDataSource();
    EXPECT_EQ(FieldChoice()->GetCount(), 0u);
    EXPECT_EQ(FieldLabel(0), nullptr);
    EXPECT_EQ(Counter(), L"DataBase : 0/0");

    Connect(mdbtest::SamplePath());
    Frame()->Raise();
    SearchText()->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == SearchText(); });
    support::UserInput input;
    input.Char(WXK_ESCAPE);
    input.Text("x");
    PumpUntil([&] { return SearchText()->GetValue() == "x"; });
    EXPECT_EQ(SearchText()->GetValue(), "x");
    EXPECT_TRUE(Window().IsShown());
    EXPECT_TRUE(IsDataSourceOpen());
    EXPECT_TRUE(sources.messages.empty());
}

// The browser's template is a child's: without a parent it has no window, and it never runs
// modally (no window shows, nothing is left behind).
TEST_F(BrowserWindow, AChildTemplateNeedsItsParent) {
    ASSERT_TRUE(Start());
    CDataViewDlg browser;
    EXPECT_FALSE(browser.CreateWindow(nullptr));
    EXPECT_EQ(browser.DoModal(Frame()->GetActiveView()), IDCANCEL);
    EXPECT_FALSE(browser.HasWindow());
    EXPECT_EQ(g_pDataViewDlg, nullptr);
}

// Under the skin "Office 2003" (in any case) the browser is light blue, otherwise not: its
// background asks for the skin at every paint, so whatever repaints the main window after a
// skin change shows the new colour, and nothing has to tell the browser.
TEST_F(BrowserWindow, BackgroundFollowsTheSkinAtEveryPaint) {
    ASSERT_TRUE(StartWithBar());
    TempDir dir;
    // A point of the browser that no control covers: between the search row and the buttons.
    const auto backgroundOnScreen = [&](const std::string &name) {
        Frame()->Refresh();
        PumpUntilDrawn();
        SaveScreenshot(name);
        const std::string shot = dir.Path() + "/" + name + ".png";
        wxArrayString output, errors;
        EXPECT_EQ(wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC),
                  0);
        wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(image.IsOk());
        if (!image.IsOk())
            return std::string();
        const wxPoint p = Window().ClientToScreen(wxPoint(Window().GetClientSize().x / 2, 34));
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y))
            .GetAsString(wxC2S_HTML_SYNTAX)
            .ToStdString();
    };
    const std::string lightBlue = wxColour(193, 210, 237).GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
    Frame()->Raise();
    EXPECT_NE(backgroundOnScreen("record-browser-classic"), lightBlue);
    App().SelectSkin("office 2003");
    EXPECT_EQ(backgroundOnScreen("record-browser-office"), lightBlue);
    App().SelectSkin("Office 2007");
    EXPECT_NE(backgroundOnScreen("record-browser-2007"), lightBlue);
}

// Enter typed in the search text runs Find; in another control it does nothing.
TEST_F(BrowserWindow, EnterInTheSearchTextFinds) {
    ASSERT_TRUE(StartWithBar());
    Connect(mdbtest::SamplePath());
    FieldChoice()->SetSelection(1);
    Frame()->Raise();
    support::UserInput input;
    PathBox()->SetFocus();
    SearchText()->ChangeValue("Pierre Muller");
    PumpUntil([&] { return wxWindow::FindFocus() == PathBox(); });
    input.Char(WXK_RETURN);
    EXPECT_EQ(Edit(0), L"1");
    SearchText()->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == SearchText(); });
    input.Char(WXK_RETURN);
    PumpUntil([&] { return Edit(0) == L"5"; });
    EXPECT_EQ(Edit(0), L"5");
    EXPECT_EQ(Counter(), L"DataBase : 5/8");
    EXPECT_TRUE(sources.messages.empty());
}

// The wait box of a workbook search disables the main window until its OK is pressed; the
// keyboard then goes back to where it was, the search text.
TEST_F(BrowserWindow, WaitBoxDisablesTheMainWindowUntilOk) {
    ASSERT_TRUE(StartWithBar());
    Connect(Fixture("records.xls"));
    ASSERT_TRUE(IsDataSourceOpen());
    EXPECT_EQ(g_pMsgDlg, nullptr); // the loading box has gone
    EXPECT_TRUE(Frame()->IsEnabled());
    EXPECT_EQ(Edit(0), L"김민준");
    EXPECT_EQ(Counter(), L"DataBase : 1/8");

    FieldChoice()->SetSelection(0);
    SearchText()->ChangeValue(L"없는 이름");
    SearchText()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == SearchText(); }));
    Click(1121);
    ASSERT_NE(g_pMsgDlg, nullptr);
    CMsgDlg *box = g_pMsgDlg;
    EXPECT_FALSE(Frame()->IsEnabled());
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetTitle(), "Tabrino");
    EXPECT_EQ(box->MessageEdit()->GetValue(), "Can't find data.");
    EXPECT_TRUE(box->OkButton()->IsShown());
    EXPECT_FALSE(box->CancelButton()->IsShown());
    EXPECT_EQ(box->Progress().DisplayText(), L"100%");
    SaveScreenshot("wait-box");

    Frame()->Raise();
    box->Raise();
    PumpUntilDrawn();
    support::UserInput input;
    input.MoveTo(box->OkButton()->GetScreenRect().GetPosition() + wxPoint(10, 5));
    input.Click();
    PumpUntil([] { return g_pMsgDlg == nullptr; });
    EXPECT_EQ(g_pMsgDlg, nullptr);
    EXPECT_TRUE(Frame()->IsEnabled());
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == SearchText(); }))
        << "the keyboard did not come back to the search text";
    EXPECT_EQ(GetCurrentRecordNumber(), 1);

    // Found: the record shows and the box says so.
    SearchText()->ChangeValue(L"정우진");
    Click(1121);
    ASSERT_NE(g_pMsgDlg, nullptr);
    EXPECT_EQ(g_pMsgDlg->MessageEdit()->GetValue(), "Search complete.");
    EXPECT_EQ(Edit(0), L"정우진");
    g_pMsgDlg->OnOK();
    PumpUntil([&] { return Frame()->IsEnabled(); });
    EXPECT_TRUE(Frame()->IsEnabled());
}

// Timer 3100, run by the toolkit's clock on the browser's window, ends the box that waits for
// its OK, stops itself and gives the main window back.
TEST_F(BrowserWindow, WaitBoxTimerEndsTheBoxOnTheWindowsThread) {
    ASSERT_TRUE(StartWithBar());
    Connect(Fixture("records.xls"));
    FieldChoice()->SetSelection(0);
    SearchText()->ChangeValue(L"정우진");
    Click(1121);
    ASSERT_NE(g_pMsgDlg, nullptr);
    EXPECT_EQ(g_pMsgDlg->MessageEdit()->GetValue(), "Search complete.");
    EXPECT_FALSE(Frame()->IsEnabled());
    ASSERT_NE(g_pDataViewDlg, nullptr);
    CWnd &window = *g_pDataViewDlg->GetDialogWnd();
    ASSERT_EQ(window.SetTimer(CDataViewDlg::kWaitBoxTimer, 20), CDataViewDlg::kWaitBoxTimer);
    EXPECT_TRUE(PumpUntil([] { return g_pMsgDlg == nullptr; })) << "the timer did not end the box";
    EXPECT_TRUE(PumpUntil([&] { return Frame()->IsEnabled(); }));
    EXPECT_FALSE(window.KillTimer(CDataViewDlg::kWaitBoxTimer)) << "the timer still runs";
    EXPECT_EQ(Edit(0), L"정우진");
}

// The progress bar: text, bar width and colours in a real window.
TEST_F(BrowserWindow, ProgressBarTextAndWidth) {
    ASSERT_TRUE(Start());
    CTextProgressCtrl bar;
    EXPECT_EQ(bar.SetPos(5), -1); // no window yet: nothing stored
    EXPECT_EQ(bar.GetPos(), 0);
    ASSERT_TRUE(bar.Create(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(200, 20)));
    bar.SetBarColor(RGB(255, 0, 0));
    bar.SetBgColor(RGB(0, 0, 255));

    const auto paint = [&bar] {
        wxBitmap bmp(200, 20, 24);
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        bar.Paint(dc, wxRect(0, 0, 200, 20));
        dc.SelectObject(wxNullBitmap);
        return bmp;
    };
    struct Case {
        int lower, upper, pos;
        int width;
        const wchar_t *text;
    } cases[] = {
        // clang-format off
        {0, 200, 50, 50, L"25%"},
        {0, 200, 200, 200, L"100%"},
        {0, 1, 1, 200, L"100%"},
        {0, 100, 0, 0, L"0%"},
        {10, 20, 15, 100, L"50%"},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " at " << c.pos);
        bar.SetRange(c.lower, c.upper);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.BarWidth(200), c.width);
        EXPECT_EQ(bar.DisplayText(), c.text);
        const wxBitmap bmp = paint();
        if (c.width > 2) {
            EXPECT_EQ(Pixel(bmp, 1, 1), *wxRED);
        }
        if (c.width < 198) {
            EXPECT_EQ(Pixel(bmp, 198, 1), *wxBLUE);
        }
    }
    // An own text replaces the percentage; an empty one brings it back.
    bar.SetRange(0, 200);
    bar.SetPos(50);
    bar.SetWindowText(L"Loading");
    EXPECT_EQ(bar.DisplayText(), L"Loading");
    bar.SetWindowText(L"");
    EXPECT_EQ(bar.DisplayText(), L"25%");
    bar.EnablePercentText(FALSE);
    EXPECT_EQ(bar.DisplayText(), L"");
    // Empty and reversed ranges: no width, nothing painted, no division by zero.
    for (auto [lower, upper] : {std::pair{0, 0}, std::pair{5, 1}}) {
        bar.SetRange(lower, upper);
        EXPECT_EQ(bar.SetPos(3), 50 + (lower == 0 ? 0 : 3 - 50));
        EXPECT_EQ(bar.BarWidth(200), 0);
        EXPECT_EQ(Pixel(paint(), 100, 10), *wxGREEN);
    }
    PumpUntilDrawn(); // a paint cycle in the window itself ends
}

// LED states and blinking; an edit that does not allow editing ignores typing.
TEST_F(BrowserWindow, LedAndEditControls) {
    ASSERT_TRUE(Start());
    auto *led = new CLedButton(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(48, 48));
    led->SetStateCount(5);
    led->SetLedState(3);
    EXPECT_EQ(led->GetLedState(), 3u);
    led->SetLedState(5); // out of range: kept
    EXPECT_EQ(led->GetLedState(), 3u);
    led->SetBlink(1, 150, 1);
    led->SetLedState(2);
    EXPECT_EQ(led->GetLedState(), 2u);
    PumpUntil([&] { return led->GetLedState() == 1u; });
    EXPECT_EQ(led->GetLedState(), 1u);
    // Two blink periods later it is still there: the blink goes once.
    bool later = false;
    wxTimer twoPeriods;
    twoPeriods.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { later = true; });
    twoPeriods.StartOnce(300);
    PumpUntil([&] { return later; });
    EXPECT_EQ(led->GetLedState(), 1u); // and stays there

    auto *edit = new CHMXEdit(Frame(), wxID_ANY, wxPoint(0, 60), wxSize(200, 24), 0);
    edit->ChangeValue("shown");
    edit->AllowEditing(FALSE);
    Frame()->Raise();
    edit->SetFocus();
    edit->SetInsertionPointEnd();
    PumpUntil([&] { return wxWindow::FindFocus() == edit; });
    support::UserInput input;
    input.Text("abc");
    EXPECT_EQ(edit->GetValue(), "shown");
    edit->AllowEditing(TRUE);
    input.Text("abc");
    PumpUntil([&] { return edit->GetValue() == "shownabc"; });
    EXPECT_EQ(edit->GetValue(), "shownabc");
}
