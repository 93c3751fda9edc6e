// The refusals a user meets at the bounds of a label, with the program's own message boxes,
// and the keys after them: a barcode whose data its symbology cannot carry is refused at the
// dialog's OK, a paste past the most objects a label holds at the paste. Enter closes the box
// as a keyboard gives it, and the keys go on working where they were: in the dialog, then on
// the page. These run with a window manager on their display and again without one.
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/FieldCodeGroup.h"
#include "app/dialogs/PropertyBarcodeDlg.h"
#include "objects/DiagramBarcode.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

class RefusalKeysTest : public AppTest {
protected:
    // Runs the user's action and answers the toolkit's message box it brings up with the Enter
    // key, as a keyboard gives it; the box's text (empty when none came).
    std::string AnswerBoxWithEnter(const std::string &shot, const std::function<void()> &action) {
        std::string text;
        RunInEventLoop(action, [&] {
            const auto boxes = support::VisibleMessageBoxes();
            if (boxes.empty() || !text.empty())
                return;
            text = support::MessageBoxText(boxes[0]);
            SaveScreenshot(shot);
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        return text;
    }

    // A barcode on the page, its property dialog opened with a double click as the user opens
    // it, and the dialog's data field.
    struct OpenedBarcode {
        CDiagramBarcode *bc = nullptr;
        CPropertyBarcodeDlg *model = nullptr;
        wxDialog *dlg = nullptr;
        wxTextCtrl *data = nullptr;
    };
    OpenedBarcode OpenBarcodeDialog(support::UserInput &input) {
        OpenedBarcode opened;
        opened.bc = new CDiagramBarcode;
        opened.bc->SetRect(40, 40, 196, 78);
        Side().Add(opened.bc);
        Editor().RedrawWindow();
        input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(100, 100)));
        input.DoubleClick();
        opened.model = dynamic_cast<CPropertyBarcodeDlg *>(ShownPropertyDialog(opened.bc));
        if (!opened.model)
            return opened;
        opened.dlg = app::WxDialogOf(*opened.model);
        opened.data = dynamic_cast<wxTextCtrl *>(ControlOf(opened.dlg, IDC_BARCODE_DATA));
        return opened;
    }
};

} // namespace

// A Code 39 barcode given the time: the ":" it brings is not a Code 39 character. OK says so,
// naming it, and the dialog stays with what was typed; the keys mend the data there and OK
// takes it. The page then shows the bars, and the keys work on the page again.
TEST_F(RefusalKeysTest, BarcodeDialogSaysWhichCharacterItsSymbologyCannotCarry) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    support::UserInput input;
    const auto [bc, model, dlg, data] = OpenBarcodeDialog(input);
    ASSERT_NE(dlg, nullptr);
    support::ClickOn(input, ControlOf(dlg, app::IDC_FC_TIME_BUTTON));
    EXPECT_EQ(data->GetValue(), "0123456789^T0");
    SaveScreenshot("barcode-time-code");

    const std::string said =
        AnswerBoxWithEnter("barcode-refused", [&] { support::ClickOn(input, dlg->FindWindow(wxID_OK)); });
    EXPECT_NE(said.find("CODE39 바코드에는 ':' 문자(U+003A)를 넣을 수 없습니다."), std::string::npos) << said;
    EXPECT_NE(said.find("지금 값으로"), std::string::npos) << said;
    PumpUntil([] { return support::VisibleMessageBoxes().empty(); });
    ASSERT_TRUE(dlg->IsShown());
    EXPECT_EQ(data->GetValue(), "0123456789^T0");
    EXPECT_EQ(bc->GetData(), CString(L"0123456789"));

    // The keys still type into the dialog: the code goes again, OK takes what is left.
    support::ClickOn(input, data);
    input.Char(WXK_END);
    for (int i = 0; i < 3; ++i)
        input.Char(WXK_BACK);
    input.Text("-9");
    EXPECT_EQ(data->GetValue(), "0123456789-9");
    support::ClickOn(input, dlg->FindWindow(wxID_OK));
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_EQ(bc->GetData(), CString(L"0123456789-9"));
    EXPECT_TRUE(bc->IsBitmapReady());
    // The user types on once the page has the keyboard back (a window manager hands it over in
    // its own time).
    ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
    const double top = bc->GetTop();
    input.Char(WXK_DOWN);
    EXPECT_EQ(bc->GetTop(), top + 1);
}

// Small letters in Code 39: the symbol would carry them as capitals while the line under the
// bars showed them small. Typed into the data, OK refuses them, naming the first one, and the
// dialog stays with what was typed; the preview already shows what the bars would carry.
// Typed as capitals, OK takes them.
TEST_F(RefusalKeysTest, BarcodeDialogRefusesSmallLettersCode39WouldCarryAsCapitals) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    support::UserInput input;
    const auto [bc, model, dlg, data] = OpenBarcodeDialog(input);
    ASSERT_NE(dlg, nullptr);
    support::ClickOn(input, data);
    input.Char('a', wxMOD_CONTROL);
    input.Text("abc-12");
    EXPECT_EQ(data->GetValue(), "abc-12");
    PumpUntil([&] { return model->Preview().GetText() == CString(L"abc-12"); });
    SaveScreenshot("barcode-small-letters-typed");

    const std::string said = AnswerBoxWithEnter("barcode-small-letters-refused",
                                                [&] { support::ClickOn(input, dlg->FindWindow(wxID_OK)); });
    EXPECT_NE(said.find("CODE39 바코드에는 'a' 문자(U+0061)를 넣을 수 없습니다."), std::string::npos) << said;
    EXPECT_NE(said.find("대문자 'A'"), std::string::npos) << said;
    PumpUntil([] { return support::VisibleMessageBoxes().empty(); });
    ASSERT_TRUE(dlg->IsShown());
    EXPECT_EQ(data->GetValue(), "abc-12");
    EXPECT_EQ(bc->GetData(), CString(L"0123456789"));

    support::ClickOn(input, data);
    input.Char('a', wxMOD_CONTROL);
    input.Text("ABC-12");
    support::ClickOn(input, dlg->FindWindow(wxID_OK));
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_EQ(bc->GetData(), CString(L"ABC-12"));
    EXPECT_TRUE(bc->IsBitmapReady());
    SaveScreenshot("barcode-capitals-taken");
}

// A paste that would take the label past the most objects a label holds is refused at the
// paste, in the program's own message box; Enter closes it and the keys work on the page.
TEST_F(RefusalKeysTest, APastePastTheBoundIsRefusedAndTheKeysStillWork) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    App().SetPrompt(nullptr); // the program's own boxes
    for (int i = 0; i < core::kMaxLabelObjects - 1; ++i) {
        auto *rect = new CDiagramRect;
        rect->SetRect(20 + i % 40 * 5, 20 + i / 40 * 5, 24 + i % 40 * 5, 24 + i / 40 * 5);
        Side().Add(rect);
    }
    Editor().UnselectAll();
    for (int i = 0; i < 2; ++i)
        Side().GetAt(i)->Select(TRUE);
    Editor().RedrawWindow();
    EditorWindow()->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == EditorWindow(); });
    support::UserInput input;
    input.Char('c', wxMOD_CONTROL);
    const int before = Side().GetSize();
    const std::string said = AnswerBoxWithEnter("paste-refused", [&] { input.Char('v', wxMOD_CONTROL); });
    EXPECT_NE(said.find("2001개가 되어, 한 레이블에 둘 수 있는 2000개를 넘으므로 붙여 넣지 않았습니다."),
              std::string::npos)
        << said;
    PumpUntil([] { return support::VisibleMessageBoxes().empty(); });
    EXPECT_EQ(Side().GetSize(), before);
    // The two copied objects are still the selection, and the arrow keys move them once the
    // page has the keyboard back.
    ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
    const double left = Side().GetAt(0)->GetLeft();
    input.Char(WXK_RIGHT);
    EXPECT_EQ(Side().GetAt(0)->GetLeft(), left + 1);
}
