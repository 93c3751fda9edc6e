// Text typed into the zoom box. Enter on a zoom the list holds (as the list writes it, or its
// number with or without "%") zooms there; anything else typed is not applied, and the box
// then shows the zoom in force again, on Enter and when the keys leave the box, so it never
// shows a zoom the page is not at. Keys and clicks go through the display server to the
// window with the focus; these run with a window manager on their display and without one.
#include <cmath>
#include <string>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>

#include "app/shell/Resource.h"

#include "tests/support/wx/AppFixture.h"

namespace {

enum class End { Enter, Leave };

struct Typed {
    const char *name;
    const char *text; // typed over the whole box
    End end;
    double zoom;       // the editor's zoom then
    const char *shown; // what the box shows then
};

class ZoomBoxTypingTest : public AppTest {
protected:
    wxComboBox *Box() { return Frame()->GetZoomBox(); }

    // The keyboard in the box, by a click, with all of its text selected.
    bool KeysInBox() {
        support::ClickOn(input, Box());
        if (!PumpUntil([&] { return TakesKeys(Box()); }))
            return false;
        input.Char(WXK_END);
        input.Char(WXK_HOME, wxMOD_SHIFT);
        long from = 0, to = 0;
        Box()->GetSelection(&from, &to);
        return from == 0 && to == Box()->GetLastPosition();
    }

    // The text typed over the box's, and the typing ended as the row says: Enter, or a click
    // on the page, which takes the keys from the box.
    void Type(const Typed &t) {
        if (*t.text)
            input.Text(t.text);
        else
            input.Char(WXK_DELETE);
        ASSERT_EQ(Box()->GetValue(), wxString::FromUTF8(t.text)) << "the typing did not reach the box";
        if (t.end == End::Enter) {
            input.Char(WXK_RETURN);
            return;
        }
        const wxRect page = EditorWindow()->GetScreenRect();
        input.MoveTo(page.GetPosition() + wxPoint(page.width / 2, page.height / 2));
        input.Click();
        ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); })) << "the page did not take the keys";
    }

    // The box shows that text and the page stands at that zoom.
    bool Shows(const char *shown, double zoom) {
        return Box()->GetValue() == wxString::FromUTF8(shown) && std::abs(Editor().GetZoom() - zoom) < 1e-9;
    }

    // A click on a button of the zoom bar.
    void ClickZoomButton(int id) {
        wxAuiToolBar *bar = Frame()->GetCoolBar();
        const wxRect button = bar->GetToolRect(WxId(id));
        input.MoveTo(bar->ClientToScreen(button.GetPosition() + button.GetSize() / 2));
        input.Click();
    }

    support::UserInput input;
};

// Each row starts where the one before it left the box; the first from 100 %.
// clang-format off
const Typed kTyped[] = {
    {"ListNumber",        "150",     End::Enter, 2.5, " 150  %"},
    {"Letters",           "abc",     End::Enter, 2.5, " 150  %"},
    {"Nothing",           "",        End::Enter, 2.5, " 150  %"},
    {"NumberNotInList",   "99999",   End::Enter, 2.5, " 150  %"},
    {"ListNumberPercent", "50%",     End::Enter, 1.5, " 50  %"},
    {"ListText",          " 100  %", End::Enter, 2.0, " 100  %"},
    {"LettersLeft",       "abc",     End::Leave, 2.0, " 100  %"},
    {"ListNumberLeft",    "150",     End::Leave, 2.0, " 100  %"},
    {"NothingLeft",       "",        End::Leave, 2.0, " 100  %"},
};
// clang-format on

TEST_F(ZoomBoxTypingTest, EnterZoomsToAListedZoomAndOtherwiseTheBoxShowsTheZoomInForce) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Shows(" 100  %", 2.0));
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(KeysInBox()) << "the box did not take the keys with its text selected";
        Type(t);
        EXPECT_TRUE(PumpUntil([&] { return Shows(t.shown, t.zoom); }))
            << "the box shows \"" << Box()->GetValue() << "\" at zoom " << Editor().GetZoom();
        SaveScreenshot(std::string("zoom-box-typed-") + t.name);
    }
}

// A zoom the list does not hold (the keypad's + steps by 0.2) is the one the box shows once
// the typed text goes, in the list's own form.
TEST_F(ZoomBoxTypingTest, TheZoomInForceShowsAlsoWhenTheListDoesNotHoldIt) {
    ASSERT_TRUE(Start());
    const wxRect page = EditorWindow()->GetScreenRect();
    input.MoveTo(page.GetPosition() + wxPoint(page.width / 2, page.height / 2));
    input.Click();
    ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
    input.Char(WXK_NUMPAD_ADD);
    ASSERT_TRUE(PumpUntil([&] { return Editor().GetZoom() > 2.1; })) << "the keypad did not zoom";
    ASSERT_TRUE(KeysInBox());
    Type({"Letters", "abc", End::Enter, 2.2, " 120  %"});
    EXPECT_TRUE(PumpUntil([&] { return Shows(" 120  %", 2.2); }))
        << "the box shows \"" << Box()->GetValue() << "\" at zoom " << Editor().GetZoom();
    SaveScreenshot("zoom-box-typed-keypad");
}

// The zoom bar's buttons step from the zoom in force: after text typed into the box (which
// clears its selection) and after a keypad zoom between the list's entries, never from the
// list's first entry; a keypad zoom shows in the box at once.
TEST_F(ZoomBoxTypingTest, TheButtonsStepFromTheZoomInForce) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(KeysInBox());
    input.Text("abc");
    ASSERT_EQ(Box()->GetValue(), "abc");
    ClickZoomButton(ID_ZOOM_IN);
    EXPECT_TRUE(PumpUntil([&] { return Shows(" 150  %", 2.5); }))
        << "zoom in after typing: \"" << Box()->GetValue() << "\" at zoom " << Editor().GetZoom();

    const wxRect page = EditorWindow()->GetScreenRect();
    input.MoveTo(page.GetPosition() + wxPoint(page.width / 2, page.height / 2));
    input.Click();
    ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
    input.Char(WXK_NUMPAD_SUBTRACT);
    EXPECT_TRUE(PumpUntil([&] { return Shows(" 130  %", 2.3); }))
        << "keypad zoom: \"" << Box()->GetValue() << "\" at zoom " << Editor().GetZoom();
    ClickZoomButton(ID_ZOOM_OUT);
    EXPECT_TRUE(PumpUntil([&] { return Shows(" 100  %", 2.0); }))
        << "zoom out from between the entries: \"" << Box()->GetValue() << "\" at zoom "
        << Editor().GetZoom();
    ClickZoomButton(ID_ZOOM_OUT);
    EXPECT_TRUE(PumpUntil([&] { return Shows(" 50  %", 1.5); }));
    ClickZoomButton(ID_ZOOM_OUT);
    EXPECT_TRUE(PumpUntil([&] { return Shows(" 50  %", 1.5); }));
    SaveScreenshot("zoom-box-buttons");
}

} // namespace
