// The editing window under test: a CTabrinoEditor on a fake peer, over two label sides,
// with a parent that records the editor's reports. Gestures go in as window messages.
#pragma once

#include <gtest/gtest.h>

#include "core/DiagramEntityContainer.h"
#include "core/TabrinoEditor.h"
#include "tests/support/FakeWindowPeer.h"
#include "tests/support/RecordingDC.h"

// A label object that draws one rectangle in its own pen colour, so a recorded paint shows
// which object drew where, and remembers the output modes it was drawn in.
class EditorTestObject : public CDiagramEntity {
public:
    explicit EditorTestObject(COLORREF tag = RGB(0, 0, 0)) { SetLineColor(tag); }

    CDiagramEntity *Clone() const override {
        auto *obj = new EditorTestObject;
        obj->Copy(this);
        return obj;
    }
    void Copy(const CDiagramEntity *source) override {
        CDiagramEntity::Copy(source);
        SetLineColor(source->GetLineColor());
        SetLocked(source->IsLocked());
    }
    void Draw(CDC *dc, int mode, CRect rect) override {
        modes.push_back(mode);
        dc->SelectPen(LOGPEN{PS_SOLID, 1, GetLineColor()});
        dc->Rectangle(rect);
    }
    std::vector<int> modes;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.pointMessage = REPORT_EDITOR_MOUSE;
        parent.rectMessage = REPORT_EDITOR_SELECTED_OBJECT_MOVING;
        sides[0].SetPaperSize(CSize(300, 200));
        sides[1].SetPaperSize(CSize(300, 200));
        ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &parent, sides));
        peer = &scope.PeerOf(editor);
        parent.received.clear();
    }

    // Zoom 1 and a client large enough for the paper: window and object coordinates agree.
    void PlainView() {
        peer->clientSize = CSize(800, 600);
        editor.SetZoom(1.0);
        parent.received.clear();
    }

    EditorTestObject *Add(double l, double t, double r, double b, COLORREF tag = RGB(0, 0, 0)) {
        auto *obj = new EditorTestObject(tag);
        obj->SetRect(l, t, r, b);
        side().Add(obj);
        return obj;
    }
    CDiagramEntityContainer &side() { return sides[editor.GetCurrentSide()]; }
    EditorTestObject *At(int i) { return static_cast<EditorTestObject *>(side().GetAt(i)); }

    void Press(int x, int y, UINT extra = 0) {
        editor.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | extra, MAKELPARAM(x, y));
    }
    void MoveTo(int x, int y, UINT extra = MK_LBUTTON) {
        editor.SendMessage(WM_MOUSEMOVE, extra, MAKELPARAM(x, y));
    }
    void Release(int x, int y, UINT extra = 0) { editor.SendMessage(WM_LBUTTONUP, extra, MAKELPARAM(x, y)); }
    void Drag(CPoint from, CPoint to, UINT extra = 0) {
        Press(from.x, from.y, extra);
        MoveTo(to.x, to.y, MK_LBUTTON | extra);
        Release(to.x, to.y, extra);
    }
    void Key(UINT vk, bool shift = false, bool ctrl = false) {
        platform::SetKeyDown(VK_SHIFT, shift);
        platform::SetKeyDown(VK_CONTROL, ctrl);
        editor.SendMessage(WM_KEYDOWN, vk, 1);
        platform::ResetKeyState();
    }
    SCROLLINFO Bar(int bar) {
        SCROLLINFO si;
        editor.GetScrollInfo(bar, &si, SIF_ALL);
        return si;
    }

    FakePeerScope scope{CSize(500, 300)};
    RecordingParent parent;
    CDiagramEntityContainer sides[2];
    CTabrinoEditor editor;
    FakeWindowPeer *peer = nullptr;
};
