// Undo over the real label objects: each type knows when a copy taken for an earlier
// snapshot still holds what the object holds (and only then is it shared), and a long mixed
// history of edits in the editing window undoes step by step to the label as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "ObjectTestSupport.h"
#include "core/DiagramEntityContainer.h"
#include "core/EntityFactory.h"
#include "core/TabrinoEditor.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"
#include "tests/support/FakeWindowPeer.h"
#include "tests/support/PictureFixtures.h"

namespace {

// A change of one type's own values.
template <typename T> std::function<void(CDiagramEntity &)> On(std::function<void(T &)> change) {
    return [change](CDiagramEntity &e) { change(dynamic_cast<T &>(e)); };
}

class ObjectUndo : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        picture = (dir / "logo.png").string();
        other = (dir / "other.png").string();
        ASSERT_TRUE(fixtures::WritePng(picture, 40, 20, [](int x, int) {
            return fixtures::Pixel{x % 3 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        }));
        ASSERT_TRUE(fixtures::WritePng(other, 10, 30, [](int, int y) {
            return fixtures::Pixel{y % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
        }));
    }

    // One object of each type, with values other than its defaults.
    std::vector<std::unique_ptr<CDiagramEntity>> OneOfEach() {
        CString escaped(picture.c_str());
        EscapeText(escaped);
        const CString lines[] = {
            L"text:0.1,0.1,1.1,0.4,,,3,Label\\comma "
            L"text,0.02,255,65280,0,0,18,굴림,1,0,0,129,1,255,1,2,0,0,0,2,1,1,0;",
            L"barcode:0.2,0.5,1.7,1.0,,,0,8,12345,0,0,0,0.01,12,바탕,0,0,0,129,1,0,2.5,1,,0,0,1;",
            L"qrcode:0.2,1.1,0.9,1.8,,,0,tabrino label 42,0,0,0,1,0.01,1,2,3,2,1,0,1,3;",
            L"picture:1.0,1.0,1.6,1.3,,,0," + escaped + L",1,0,0,1,0.01,1,0;",
            L"line:0.1,2.0,1.2,2.3,,,0,0.03,255,0;",
            L"rect:0.3,2.4,1.3,2.9,,,5,0.02,16711680,65280,0,0,0;",
        };
        std::vector<std::unique_ptr<CDiagramEntity>> out;
        for (const CString &line : lines) {
            out.emplace_back(CreateEntityFromString(line));
            EXPECT_NE(out.back(), nullptr) << line.ToUtf8();
        }
        return out;
    }

    std::string picture, other;
};

// A copy as a snapshot takes it counts as the object itself, so an unchanged object is
// stored once however many steps follow; any change of a value a copy carries makes it a
// different object, so the change is never lost to a shared copy.
TEST_F(ObjectUndo, EachTypeTellsAnUnchangedObjectFromAChangedOne) {
    struct Change {
        const char *name;
        std::function<void(CDiagramEntity &)> apply;
    };
    const Change common[] = {
        {"moved a pixel", [](CDiagramEntity &e) { e.MoveBy(1.0, 0.0); }},
        {"moved a fraction", [](CDiagramEntity &e) { e.MoveBy(0.0, 0.25); }},
        {"left edge", [](CDiagramEntity &e) { e.SetLeft(e.GetLeft() - 1.0); }},
        {"top edge", [](CDiagramEntity &e) { e.SetTop(e.GetTop() - 1.0); }},
        {"right edge", [](CDiagramEntity &e) { e.SetRight(e.GetRight() + 1.0); }},
        {"bottom edge", [](CDiagramEntity &e) { e.SetBottom(e.GetBottom() + 1.0); }},
        {"name", [](CDiagramEntity &e) { e.SetName(L"name"); }},
        {"no outline", [](CDiagramEntity &e) { e.SetNoOutline(!e.GetNoOutline()); }},
        {"actual size", [](CDiagramEntity &e) { e.SetActualSize(!e.GetActualSize()); }},
        {"selected", [](CDiagramEntity &e) { e.Select(!e.IsSelected()); }},
        {"grouped", [](CDiagramEntity &e) { e.SetGroup(e.GetGroup() + 1); }},
        {"locked", [](CDiagramEntity &e) { e.SetLocked(!e.IsLocked()); }},
        {"line colour", [](CDiagramEntity &e) { e.SetLineColor(e.GetLineColor() ^ 1); }},
        {"line width", [](CDiagramEntity &e) { e.SetLineWidth(e.GetLineWidth() + 1); }},
        {"content", [](CDiagramEntity &e) { e.SetData(e.GetData() + L"1"); }},
    };
    const std::vector<std::vector<Change>> own = {
        {{"font face", On<CDiagramText>([](CDiagramText &t) { t.SetFontName(L"돋움"); })},
         {"font height", On<CDiagramText>([](CDiagramText &t) { t.SetFontHeight(19); })},
         {"turned", On<CDiagramText>([](CDiagramText &t) { t.SetRotation(3); })},
         {"reversed", On<CDiagramText>([](CDiagramText &t) { t.SetReverse(1); })},
         {"text colour", On<CDiagramText>([](CDiagramText &t) { t.SetTextColor(RGB(1, 2, 3)); })}},
        {{"ratio", On<CDiagramBarcode>([](CDiagramBarcode &b) { b.SetRatio(2.5000001); })},
         {"symbology", On<CDiagramBarcode>([](CDiagramBarcode &b) { b.SetSymbology(b.GetSymbology() + 1); })},
         {"human-readable text", On<CDiagramBarcode>([](CDiagramBarcode &b) { b.SetShowText(0); })}},
        {{"version", On<CDiagramQRCode>([](CDiagramQRCode &q) { q.SetVersion(4); })},
         {"error level", On<CDiagramQRCode>([](CDiagramQRCode &q) { q.SetErrorLevel(2); })},
         {"fixed ratio", On<CDiagramQRCode>([](CDiagramQRCode &q) { q.SetFixedRatio(!q.GetFixedRatio()); })}},
        {{"turned", On<CDiagramPicture>([](CDiagramPicture &p) { p.SetRotation(2); })},
         {"fixed ratio",
          On<CDiagramPicture>([](CDiagramPicture &p) { p.SetFixedRatio(!p.GetFixedRatio()); })},
         {"another file",
          On<CDiagramPicture>([this](CDiagramPicture &p) { p.SetImageFile(CString(other.c_str())); })},
         {"its file changed on disk and read again", On<CDiagramPicture>([this](CDiagramPicture &p) {
              ASSERT_TRUE(fixtures::WritePng(picture, 8, 8, [](int, int) { return fixtures::Pixel{}; }));
              p.RefreshFromData();
          })}},
        {},
        {{"fill colour", [](CDiagramEntity &e) { e.SetFillColor(RGB(9, 9, 9)); }},
         {"no fill", [](CDiagramEntity &e) { e.SetNoFill(!e.GetNoFill()); }}},
    };
    std::vector<std::unique_ptr<CDiagramEntity>> objects = OneOfEach();
    ASSERT_EQ(objects.size(), own.size());
    for (size_t t = 0; t < objects.size(); ++t) {
        SCOPED_TRACE(typeid(*objects[t]).name());
        std::vector<Change> changes(std::begin(common), std::end(common));
        changes.insert(changes.end(), own[t].begin(), own[t].end());
        for (const Change &change : changes) {
            SCOPED_TRACE(change.name);
            std::unique_ptr<CDiagramEntity> obj(objects[t]->Clone());
            obj->SetGroup(objects[t]->GetGroup());
            std::unique_ptr<CDiagramEntity> copy(obj->Clone());
            copy->SetGroup(obj->GetGroup());
            EXPECT_TRUE(obj->SameAs(*copy));
            change.apply(*obj);
            EXPECT_FALSE(obj->SameAs(*copy));
        }
        // Objects of two types never count as the same, whatever they hold.
        const CDiagramEntity &another = *objects[(t + 1) % objects.size()];
        EXPECT_FALSE(objects[t]->SameAs(another));
    }
}

// What undo must give back of a label: each object's type and line, exact edges, selection
// and group, in list order, and the paper.
std::string LabelState(CDiagramEntityContainer &side) {
    std::string s = std::to_string(side.GetPaperSize().cx) + "x" + std::to_string(side.GetPaperSize().cy);
    char edges[128];
    for (int i = 0; i < side.GetSize(); ++i) {
        CDiagramEntity *obj = side.GetAt(i);
        std::snprintf(edges, sizeof edges, " %a %a %a %a sel %d group %d ", obj->GetLeft(), obj->GetTop(),
                      obj->GetRight(), obj->GetBottom(), obj->IsSelected(), obj->GetGroup());
        s += std::string("\n") + typeid(*obj).name() + edges + obj->ToLine().ToUtf8();
        if (const auto *picture = dynamic_cast<CDiagramPicture *>(obj))
            s += picture->IsBitmapReady() ? " shown" : " not shown";
    }
    return s;
}

// Hundreds of edits as the editing window makes them (arrow keys with and without Shift,
// copy, paste, cut, delete, duplicate, group, and property dialogs' changes of every type),
// between changes that take no snapshot (selection, z-order, paper), then undo all the way
// back: every step gives back the label as it was when its snapshot was taken.
TEST_F(ObjectUndo, ALongMixedHistoryUndoesStepByStepToTheLabelAsItWas) {
    FakePeerScope scope(CSize(900, 700));
    CDiagramEntityContainer sides[2];
    sides[0].SetPaperSize(CSize(400, 300));
    CTabrinoEditor editor;
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, sides));
    CDiagramEntityContainer &side = sides[0];
    // More objects than one run of the history holds.
    for (auto &obj : OneOfEach())
        side.Add(obj.release());
    for (int i = 0; i < 70; ++i) {
        auto *text = new CDiagramText;
        text->SetData(CString(("text " + std::to_string(i)).c_str()));
        text->SetRect(double(i % 10) * 30, 100.0 + double(i / 10) * 20, double(i % 10) * 30 + 25,
                      115.0 + double(i / 10) * 20);
        side.Add(text);
    }

    auto key = [&](UINT vk, bool shift = false, bool ctrl = false) {
        platform::SetKeyDown(VK_SHIFT, shift);
        platform::SetKeyDown(VK_CONTROL, ctrl);
        editor.SendMessage(WM_KEYDOWN, vk, 1);
        platform::ResetKeyState();
    };
    std::mt19937 random(20240611);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto selectOne = [&] {
        side.UnselectAll();
        side.GetAt(pick(side.GetSize()))->Select(TRUE);
    };
    // A property dialog's OK on the first selected object: a snapshot, then its new values.
    auto editProperties = [&] {
        CDiagramEntity *obj = nullptr;
        for (int i = 0; i < side.GetSize() && !obj; ++i)
            if (side.GetAt(i)->IsSelected())
                obj = side.GetAt(i);
        if (!obj)
            return;
        side.PushUndo();
        // One value at a time, so that each is undone on its own.
        const int which = pick(3);
        if (auto *t = dynamic_cast<CDiagramText *>(obj)) {
            if (which == 0)
                t->SetData(t->GetData() + L"+");
            else if (which == 1)
                t->SetFontHeight(12 + pick(20));
            else
                t->SetBold(!t->GetBold());
        } else if (auto *b = dynamic_cast<CDiagramBarcode *>(obj)) {
            if (which == 0)
                b->SetRatio(2.0 + 0.125 * pick(8));
            else
                b->SetShowText(!b->GetShowText());
        } else if (auto *q = dynamic_cast<CDiagramQRCode *>(obj)) {
            if (which == 0)
                q->SetData(q->GetData() + L"x");
            else
                q->SetVersion(pick(6));
        } else if (auto *p = dynamic_cast<CDiagramPicture *>(obj)) {
            if (which == 0)
                p->SetImageFile(CString((pick(2) ? picture : other).c_str()));
            else if (which == 1)
                p->SetRotation(pick(4));
            else
                p->SetFixedRatio(!p->GetFixedRatio());
        } else {
            if (which == 0)
                obj->SetLineWidth(1 + pick(5));
            else if (which == 1)
                obj->SetLineColor(RGB(pick(256), 0, 0));
            else
                obj->SetFillColor(RGB(0, pick(256), 0));
        }
        side.SetModified(TRUE);
    };
    const std::function<void()> edits[] = {
        // clang-format off
        [&] { key(VK_LEFT + static_cast<UINT>(pick(4))); },
        [&] { key(VK_LEFT + static_cast<UINT>(pick(4)), true); },
        [&] { selectOne(); },
        [&] { selectOne(); },
        [&] { key('C', false, true); },
        [&] { if (side.GetPasteCount() < 4 && side.GetSize() < 120) key('V', false, true); },
        [&] { if (side.GetSize() > 60 && side.GetSelectCount() < 4) key(VK_DELETE); },
        [&] { key(VK_INSERT); },
        [&] { key('A', false, true); },
        [&] { editProperties(); },
        [&] { editProperties(); },
        [&] { editor.GroupSelected(); },
        [&] { editor.UngroupSelected(); },
        [&] { key(VK_PRIOR); },
        [&] { if (side.GetSize() > 60 && side.GetSelectCount() < 4) key('X', false, true); },
        [&] { side.SetPaperSize(CSize(300 + pick(200), 300)); },
        // clang-format on
    };

    std::vector<std::string> snapshots; // the label as each snapshot was taken of it
    for (int step = 0; step < 400; ++step) {
        const std::string before = LabelState(side);
        const int count = side.GetUndoCount();
        edits[pick(static_cast<int>(std::size(edits)))]();
        for (int taken = side.GetUndoCount() - count; taken > 0; --taken)
            snapshots.push_back(before);
    }
    ASSERT_EQ(side.GetUndoCount(), static_cast<int>(snapshots.size()));
    ASSERT_GT(snapshots.size(), 200u);

    while (side.GetUndoCount() > 0) {
        const int step = side.GetUndoCount();
        editor.Undo();
        ASSERT_EQ(LabelState(side), snapshots[static_cast<size_t>(step - 1)]) << "undo of step " << step;
    }
}

} // namespace
