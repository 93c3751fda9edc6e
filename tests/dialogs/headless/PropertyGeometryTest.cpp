// The box and line dialogs over a label side: OK without edits moves nothing (also after a
// save and reload), typed values land on the pixels the millimetres give after clamping,
// OK is an undoable edit that marks the side modified, Cancel changes nothing.
#include <memory>
#include <ostream>

#include "DialogTestSupport.h"
#include "app/dialogs/PropertyLineDlg.h"
#include "app/dialogs/PropertyRectDlg.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"

namespace {

struct Edges {
    double l, t, r, b;
};

struct GeometryCase {
    const char *name;
    Edges edges;
};

const GeometryCase kGeometry[] = {
    {"whole", {10, 20, 110, 70}},
    {"negative", {-30, -15, 40, 25}},
    {"drawnLeftwards", {200, 90, 20, 10}},
    {"large", {3000, 3500, 5000, 5200}},
    {"fractional", {10.4, 20.6, 110.3, 70.7}},
};

enum class Kind { Text, Line, Rect };

void PrintTo(const GeometryCase &c, std::ostream *os) {
    *os << c.name;
}
void PrintTo(Kind k, std::ostream *os) {
    *os << static_cast<int>(k);
}

CDiagramEntity *Make(Kind kind) {
    switch (kind) {
    case Kind::Text:
        return new CDiagramText;
    case Kind::Line:
        return new CDiagramLine;
    case Kind::Rect:
        return new CDiagramRect;
    }
    return nullptr;
}

void ExpectEdges(const CDiagramEntity &e, const Edges &x) {
    EXPECT_EQ(e.GetLeft(), x.l);
    EXPECT_EQ(e.GetTop(), x.t);
    EXPECT_EQ(e.GetRight(), x.r);
    EXPECT_EQ(e.GetBottom(), x.b);
}

class GeometryTest : public DialogTest,
                     public ::testing::WithParamInterface<std::tuple<Kind, GeometryCase>> {};

TEST_P(GeometryTest, OkWithoutEditsKeepsEveryEdgeAlsoAfterSaveAndReload) {
    const auto [kind, c] = GetParam();
    CDiagramEntity *obj = Place(Make(kind), c.edges.l, c.edges.t, c.edges.r, c.edges.b);
    const Edges stored{obj->GetLeft(), obj->GetTop(), obj->GetRight(), obj->GetBottom()};
    app::PropertyDialog &dlg = Show(obj);
    ASSERT_TRUE(dlg.IsVisible());
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsVisible());
    ExpectEdges(*obj, stored);

    // Whole pixels in the file; the reloaded object's dialog keeps those exactly too.
    std::unique_ptr<CDiagramEntity> reloaded(CreateEntityFromString(obj->ToLine()));
    ASSERT_NE(reloaded, nullptr);
    CDiagramEntity *again = Place(reloaded.release(), 0, 0, 0, 0);
    again->FromLine(obj->ToLine());
    const Edges loaded{again->GetLeft(), again->GetTop(), again->GetRight(), again->GetBottom()};
    Show(again).OnOK();
    ExpectEdges(*again, loaded);
}

std::string GeometryName(const ::testing::TestParamInfo<std::tuple<Kind, GeometryCase>> &info) {
    static const char *const kinds[] = {"Text", "Line", "Rect"};
    return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, GeometryTest,
                         ::testing::Combine(::testing::Values(Kind::Text, Kind::Line, Kind::Rect),
                                            ::testing::ValuesIn(kGeometry)),
                         GeometryName);

// Typed lengths: read as their leading number, pulled onto -20..1000 mm, stored as pixels
// (96 dpi, 25.399 mm per inch, two decimals) with the one-pixel offset of left and top.
struct TypedCase {
    const wchar_t *typed;
    double pixels; // what the field stands for
};
// (Negative values round to the nearest hundredth like positive ones: -75.585 is -75.59.)
const TypedCase kTyped[] = {
    // clang-format off
    {L"10.00  mm", 37.8},
    {L"-20", -75.59},
    {L"abc", 0.0},
    {L"5000", 3779.68},
    {L"-35 mm", -75.59},
    // clang-format on
};

TEST_F(DialogTest, TypedLengthsAreClampedAndStoredInPixels) {
    for (const TypedCase &c : kTyped) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        auto *rect = Place(new CDiagramRect, 10, 20, 110, 70);
        auto &dlg = Show(rect);
        dlg.Controls().SetText(IDC_RECT_LEFT, c.typed);
        dlg.Controls().SetText(IDC_RECT_HEIGHT, c.typed);
        dlg.OnOK();
        EXPECT_NEAR(rect->GetLeft(), c.pixels + 1.0, 1e-9);
        EXPECT_NEAR(rect->GetRight(), c.pixels + 1.0 + 100.0, 1e-9); // width untouched
        EXPECT_EQ(rect->GetTop(), 20.0);
        EXPECT_NEAR(rect->GetBottom(), 20.0 + c.pixels, 1e-9);

        auto *line = Place(new CDiagramLine, 10, 20, 110, 70);
        auto &ldlg = Show(line);
        ldlg.Controls().SetText(IDC_LINE_RIGHT, c.typed);
        ldlg.OnOK();
        EXPECT_NEAR(line->GetRight(), c.pixels + 1.0, 1e-9);
        EXPECT_EQ(line->GetLeft(), 10.0);
        EXPECT_EQ(line->GetBottom(), 70.0);
    }
}

// A length typed, stored and shown again reads as it was typed, below zero too: the
// hundredths round to the nearest on both sides of zero both ways.
TEST_F(DialogTest, TypedLengthsShowAgainAsTyped) {
    const wchar_t *const typed[] = {L"-20.00  mm", L"-5.50  mm", L"-0.25  mm",
                                    L"-12.34  mm", L"12.34  mm", L"0.25  mm"};
    for (const wchar_t *t : typed) {
        SCOPED_TRACE(CString(t).ToUtf8());
        auto *rect = Place(new CDiagramRect, 10, 20, 110, 70);
        auto &dlg = Show(rect);
        dlg.Controls().SetText(IDC_RECT_LEFT, t);
        dlg.Controls().SetText(IDC_RECT_TOP, t);
        dlg.OnOK();
        auto &again = Show(rect);
        EXPECT_EQ(again.Controls().Text(IDC_RECT_LEFT), CString(t));
        EXPECT_EQ(again.Controls().Text(IDC_RECT_TOP), CString(t));
        again.OnOK();
    }
}

TEST_F(DialogTest, TypedLineWidthsAreRoundedAndClamped) {
    const struct {
        const wchar_t *typed;
        int width;
    } cases[] = {
        // clang-format off
        {L"2.6", 3},
        {L"50", 10},
        {L"-3", 0},
        {L"abc", 0},
        {L"2.4", 2},
        // clang-format on
    };
    for (const auto &c : cases) {
        auto *rect = Place(new CDiagramRect, 10, 20, 110, 70);
        auto &dlg = Show(rect);
        EXPECT_EQ(dlg.Controls().Text(IDC_RECT_LINE_WIDTH), CString(L"1"));
        dlg.Controls().SetText(IDC_RECT_LINE_WIDTH, c.typed);
        dlg.OnOK();
        EXPECT_EQ(rect->GetLineWidth(), c.width) << CString(c.typed).ToUtf8();
    }
}

TEST_F(DialogTest, FieldsShowMillimetresWithTheOnePixelOffsetAndArrowsStopAtTheLimits) {
    auto *line = Place(new CDiagramLine, 1.0, 39.0, 20.0, 10.0);
    auto &dlg = Show(line);
    const platform::DialogControls &c = dlg.Controls();
    EXPECT_EQ(c.Text(IDC_LINE_LEFT), CString(L"0.00  mm"));
    EXPECT_EQ(c.Text(IDC_LINE_TOP), CString(L"10.05  mm"));
    EXPECT_EQ(c.Text(IDC_LINE_RIGHT), CString(L"5.03  mm"));
    EXPECT_EQ(c.Text(IDC_LINE_BOTTOM), CString(L"2.38  mm"));

    dlg.Controls().SetText(IDC_LINE_LEFT, L"-19.98  mm");
    dlg.OnSpin(IDC_LINE_LEFT_SPIN, -1);
    dlg.OnSpin(IDC_LINE_LEFT_SPIN, -1);
    EXPECT_EQ(c.Text(IDC_LINE_LEFT), CString(L"-20.00  mm"));
    dlg.Controls().SetText(IDC_LINE_TOP, L"999.99  mm");
    dlg.OnSpin(IDC_LINE_TOP_SPIN, 1);
    EXPECT_EQ(c.Text(IDC_LINE_TOP), CString(L"1000.00  mm"));
    dlg.OnSpin(IDC_LINE_WIDTH_SPIN, 1);
    EXPECT_EQ(c.Text(IDC_LINE_WIDTH), CString(L"2"));
}

TEST_F(DialogTest, OkIsAnUndoableEditThatMarksTheSideModified) {
    auto *rect = Place(new CDiagramRect, 10, 20, 110, 70);
    rect->SetNoFill(TRUE);
    rect->SetNoOutline(TRUE);
    side.SetModified(FALSE);
    auto &dlg = Show(rect);
    dlg.Controls().SetText(IDC_RECT_LEFT, L"20");
    dlg.Controls().SetCheck(IDC_RECT_LOCK, true);
    dlg.OnOK();
    EXPECT_TRUE(side.IsModified());
    EXPECT_NEAR(rect->GetLeft(), 76.59, 1e-9);
    EXPECT_TRUE(rect->IsLocked());
    EXPECT_FALSE(rect->GetNoFill());
    EXPECT_FALSE(rect->GetNoOutline());

    side.Undo(); // the dialog went with the object it edited
    ASSERT_EQ(side.GetSize(), 1);
    const CDiagramEntity *restored = side.GetAt(0);
    ExpectEdges(*restored, {10, 20, 110, 70});
    EXPECT_FALSE(restored->IsLocked());
    EXPECT_TRUE(restored->GetNoFill());
}

TEST_F(DialogTest, CancelChangesNothingAndALockedObjectStaysLocked) {
    auto *line = Place(new CDiagramLine, 10, 20, 110, 70);
    line->SetLocked(TRUE);
    side.SetModified(FALSE);
    auto &dlg = Show(line);
    dlg.Controls().SetText(IDC_LINE_LEFT, L"50");
    dlg.OnCancel();
    EXPECT_FALSE(dlg.IsVisible());
    ExpectEdges(*line, {10, 20, 110, 70});
    EXPECT_FALSE(side.IsModified());
    EXPECT_EQ(side.GetUndoCount(), 0);

    Show(line).OnOK(); // shown again: the fields come from the object, not the typing
    ExpectEdges(*line, {10, 20, 110, 70});
    EXPECT_TRUE(line->IsLocked());
}

TEST_F(DialogTest, UndoAndDeleteWhileADialogIsShownTakeTheDialogWithTheObject) {
    auto *rect = Place(new CDiagramRect, 10, 20, 110, 70);
    Show(rect).OnOK(); // one snapshot
    auto *line = Place(new CDiagramLine, 5, 5, 50, 50);
    auto &shown = Show(line);
    EXPECT_TRUE(shown.IsVisible());
    side.Undo(); // the line was not in the snapshot: it goes, its dialog with it
    ASSERT_EQ(side.GetSize(), 1);
    CDiagramEntity *restored = side.GetAt(0);
    restored->Select(TRUE);
    Show(restored);
    side.RemoveAt(0);
    EXPECT_EQ(side.GetSize(), 0);
}

} // namespace
