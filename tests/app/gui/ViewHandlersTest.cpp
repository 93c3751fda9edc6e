// The view's handlers, each run by its name and by what reaches it in the running program:
// the editor's reports (the rulers follow), the zoom box's and the record browser's messages,
// and the insert commands (the editor waits to place a new object of the command's type).
#include <functional>

#include <wx/event.h>

#include "app/shell/Resource.h"
#include "tests/support/wx/AppFixture.h"

// Each case runs twice from the same start: once by calling the handler directly and once by
// sending its message to the view. Both must return 0, and the case's done check must then hold
// after pumping, since some effects only arrive through queued events.
TEST_F(AppTest, ViewMessagesReachTheirHandlers) {
    ASSERT_TRUE(Start());
    CTabrinoView &view = View();
    CRulerHorz &horz = view.GetRulerHorz();
    CRulerVert &vert = view.GetRulerVert();
    const CPoint pointer(30, 45);
    support::EventCounter events;
    int paints = 0;
    // Puts both rulers at start 0 with no marker (-1) and the editor at zoom 2.0. It pumps before
    // counting paints, so the record-changed case only counts paints that come after the reset.
    auto reset = [&] {
        horz.SetStartPos(0);
        vert.SetStartPos(0);
        Editor().SetZoom(2.0);
        horz.SetMarker(-1);
        vert.SetMarker(-1);
        PumpPending();
        paints = events.Count(wxEVT_PAINT);
    };
    using Handler = LRESULT (CTabrinoView::*)(WPARAM, LPARAM);
    // For the zoom cases, the done checks give the scale: the editor's 250 makes both rulers 2.5
    // while the editor stays at 2.0, and the zoom box's 15 sets the editor and the rulers to 1.5.
    const struct {
        const char *what;
        UINT message;
        Handler handler;
        WPARAM wParam;
        std::function<bool()> done;
    } cases[] = {
        {"horizontal scroll", REPORT_EDITOR_HSCROLL, &CTabrinoView::OnEditorHScroll, 40,
         [&] { return horz.GetStartPos() == 40 && vert.GetStartPos() == 0; }},
        {"vertical scroll", REPORT_EDITOR_VSCROLL, &CTabrinoView::OnEditorVScroll, 40,
         [&] { return vert.GetStartPos() == 40 && horz.GetStartPos() == 0; }},
        {"editor zoom", REPORT_EDITOR_ZOOM, &CTabrinoView::OnEditorZoom, 250,
         [&] { return horz.GetZoom() == 2.5 && vert.GetZoom() == 2.5 && Editor().GetZoom() == 2.0; }},
        {"pointer", REPORT_EDITOR_MOUSE, &CTabrinoView::OnEditorMouse, reinterpret_cast<WPARAM>(&pointer),
         [&] { return horz.GetMarker() == 30 && vert.GetMarker() == 45; }},
        {"zoom box", WM_SET_EDITOR_ZOOM, &CTabrinoView::OnSetZoom, 15,
         [&] { return Editor().GetZoom() == 1.5 && horz.GetZoom() == 1.5; }},
        {"record changed", WM_DATA_RECORD_CHANGED, &CTabrinoView::OnDataRecordChanged, 0,
         [&] { return events.Count(wxEVT_PAINT) > paints; }}, // the editor drawn again at once
    };
    for (const auto &c : cases) {
        reset();
        // Member-pointer call: the same table drives the handler path and the message path, so the
        // two can't drift apart.
        EXPECT_EQ((view.*c.handler)(c.wParam, 0), 0) << c.what;
        EXPECT_TRUE(PumpUntil(c.done)) << c.what << " by its handler";
        reset();
        EXPECT_EQ(view.SendMessage(c.message, c.wParam, 0), 0) << c.what;
        EXPECT_TRUE(PumpUntil(c.done)) << c.what << " by its message";
    }
    // The pointer gone: no markers.
    horz.SetMarker(10);
    // With wParam 0 there is no point, so both markers drop to -1. The horizontal marker was set
    // to 10 first, so the check shows the message cleared it.
    view.SendMessage(REPORT_EDITOR_MOUSE, 0, 0);
    EXPECT_EQ(horz.GetMarker(), -1);
    EXPECT_EQ(vert.GetMarker(), -1);
}

TEST_F(AppTest, InsertCommandsPlaceAnObjectOfTheirType) {
    ASSERT_TRUE(Start());
    const struct {
        UINT command;
        void (CTabrinoView::*handler)();
        const wchar_t *type;
    } inserts[] = {
        {ID_INSERT_TEXT, &CTabrinoView::OnInsertText, L"text"},
        {ID_INSERT_BARCODE, &CTabrinoView::OnInsertBarcode, L"barcode"},
        {ID_INSERT_PICTURE, &CTabrinoView::OnInsertPicture, L"picture"},
        {ID_INSERT_QRCODE, &CTabrinoView::OnInsertQRCode, L"qrcode"},
        {ID_INSERT_RECT, &CTabrinoView::OnInsertRect, L"rect"},
        {ID_INSERT_LINE, &CTabrinoView::OnInsertLine, L"line"},
    };
    // Each insert is tried by its handler and then by its command id through the frame. Both must
    // leave an object of the command's type waiting in the editor.
    for (const auto &i : inserts) {
        for (const bool byCommand : {false, true}) {
            // Clears any object left waiting by the previous round, so the null check that follows
            // holds.
            Editor().ResetState();
            ASSERT_EQ(Editor().GetPlacingObject(), nullptr);
            if (byCommand)
                EXPECT_TRUE(Frame()->ExecuteCommand(i.command));
            else
                (View().*i.handler)();
            const CDiagramEntity *placing = Editor().GetPlacingObject();
            ASSERT_NE(placing, nullptr) << i.command;
            EXPECT_EQ(placing->GetType(), CString(i.type))
                << i.command << (byCommand ? " by the command" : "");
        }
    }
    Editor().ResetState();
    // The card commands' items are left as they are: neither checked nor disabled.
    for (const UINT id : {ID_CARD_VERTICAL, ID_CARD_HORIZONTAL, ID_BACK_CARD, ID_FRONT_CARD}) {
        // GetSetChecked and GetSetEnabled stay false unless some handler called Check or Enable
        // while the frame processed this event.
        wxUpdateUIEvent update(WxId(id));
        update.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(update);
        EXPECT_FALSE(update.GetSetChecked()) << id;
        EXPECT_FALSE(update.GetSetEnabled()) << id;
    }
}
