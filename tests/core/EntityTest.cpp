/*
 * Exercises CDiagramEntity with gtest: the one-line header that ToLine and FormatHeader write and
 * FromLine, ParseHeader and TypeOfLine read back; how SetRect applies size limits and GetRect
 * clamps to int; which handle a hit test reports for each type; group selection through a
 * CDiagramEntityContainer; cloning and the split between title and data; and the property dialog,
 * object commands and context menu. Some state outlives a test: GetNewGroupId keeps counting
 * across tests, and the data-link hooks stay installed until cleared, so the test that sets them
 * clears them before it ends. Objects given to a container's Add are created with new and are not
 * deleted here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/DataLinkHooks.h"
#include "core/DiagramEntity.h"
#include "core/DiagramEntityContainer.h"
#include "core/DiagramPropertyDlg.h"
#include "tests/support/TestEntity.h"

namespace {

// Header round trip: what FormatHeader writes, FromLine reads back unchanged.
struct RoundTripCase {
    const wchar_t *title;
    const wchar_t *name;
};

// Runs TitleAndNameSurviveTheLine once for each RoundTripCase in the Escapes list below.
class HeaderRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(HeaderRoundTrip, TitleAndNameSurviveTheLine) {
    CDiagramEntity obj;
    // These coordinates are exact in binary and need at most three decimals, so the six-decimal
    // text of the header reproduces them and EXPECT_DOUBLE_EQ can compare exactly.
    obj.SetRect(1.5, 2.25, 30.125, 40.0);
    obj.SetTitle(GetParam().title);
    obj.SetName(GetParam().name);
    obj.SetGroup(12);
    // As the bare-object test shows, the line is the type, a colon, the FormatHeader text and a
    // closing ';'.
    const CString line = obj.ToLine();

    // One line, and exactly the header's seven fields plus the final ";".
    EXPECT_EQ(line.Find(L'\r'), -1);
    // Several cases put CR and LF in the title or name, so these hold only if the writer escapes
    // them; a raw break would split one object across two lines of a file.
    EXPECT_EQ(line.Find(L'\n'), -1);

    CDiagramEntity back;
    ASSERT_TRUE(back.FromLine(line)) << line.ToUtf8();
    EXPECT_EQ(back.GetTitle(), CString(GetParam().title));
    EXPECT_EQ(back.GetName(), CString(GetParam().name));
    EXPECT_EQ(back.GetGroup(), 12);
    EXPECT_DOUBLE_EQ(back.GetLeft(), 1.5);
    EXPECT_DOUBLE_EQ(back.GetTop(), 2.25);
    EXPECT_DOUBLE_EQ(back.GetRight(), 30.125);
    EXPECT_DOUBLE_EQ(back.GetBottom(), 40.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Escapes, HeaderRoundTrip,
    ::testing::Values(
        RoundTripCase{L"plain", L""},
        RoundTripCase{L"a:b", L"c;d"},
        RoundTripCase{L"1,2,3", L"x,"},
        RoundTripCase{L"two\r\nlines", L"\r\n"},
        RoundTripCase{L"한글 라벨", L"이름:값"},
        RoundTripCase{L"a|b#c", L"#|"},
        RoundTripCase{L":;,\r\n:;,", L";;"},
        RoundTripCase{L"", L""},
        RoundTripCase{L"back\\slash", L"\\"}));
// clang-format on

TEST(Header, ExactLineOfABareObject) {
    CDiagramEntity obj;
    // A default object has type "basic", four zero coordinates printed with six decimals, an empty
    // title and name, and group 0.
    EXPECT_EQ(obj.ToLine(), CString(L"basic:0.000000,0.000000,0.000000,0.000000,,,0;"));
}

TEST(Header, EscapesInTheWrittenLine) {
    CDiagramEntity obj;
    obj.SetTitle(L"a:b;c,d\r\ne");
    // The header escapes colon, semicolon, comma and a CRLF pair as the words shown in the
    // expected text.
    obj.SetName(L"|#");
    // The header has four escapes of its own; bar and hash stay as they are.
    EXPECT_EQ(
        obj.FormatHeader(),
        CString(L"basic:0.000000,0.000000,0.000000,0.000000,a\\colonb\\semicolonc\\commad\\newlinee,|#,0"));
}

TEST(Header, EscapeWordInTheTitleReadsBackAsItsCharacter) {
    CDiagramEntity obj;
    // The reader decodes the escape word in the title, so a title holding "\comma" comes back as
    // "x," rather than as it was set.
    obj.SetTitle(L"x\\comma");
    CDiagramEntity back;
    ASSERT_TRUE(back.FromLine(obj.ToLine()));
    EXPECT_EQ(back.GetTitle(), CString(L"x,"));
}

TEST(Header, LoneLineBreaksBecomeCrLfAndNeverSplitTheLine) {
    CDiagramEntity obj;
    // Setters turn each lone LF or CR into CRLF, so "a\nb\rc" is held as "a\r\nb\r\nc" before
    // anything is written.
    obj.SetTitle(L"a\nb\rc");
    obj.SetName(L"\n");
    EXPECT_EQ(obj.GetTitle(), CString(L"a\r\nb\r\nc"));
    const CString line = obj.ToLine();
    EXPECT_EQ(line.Find(L'\r'), -1);
    EXPECT_EQ(line.Find(L'\n'), -1);
    CDiagramEntity back;
    ASSERT_TRUE(back.FromLine(line));
    EXPECT_EQ(back.GetTitle(), CString(L"a\r\nb\r\nc"));
    EXPECT_EQ(back.GetName(), CString(L"\r\n"));

    // SetData replaces the title that SetTitle set, and it normalises line breaks the same way.
    obj.SetData(L"x\ny");
    EXPECT_EQ(obj.GetData(), CString(L"x\r\ny"));
    EXPECT_EQ(obj.GetTitle(), CString(L"x\r\ny"));
}

TEST(Header, ParseHeaderNeedsSevenPieces) {
    CDiagramEntity obj;
    obj.SetRect(1, 2, 3, 4);
    obj.SetTitle(L"keep");

    // A header of six pieces is refused, and neither the string nor the object's title and
    // rectangle change.
    CString six = L"10,20,30,40,t,n";
    EXPECT_FALSE(obj.ParseHeader(six));
    EXPECT_EQ(six, CString(L"10,20,30,40,t,n"));
    EXPECT_EQ(obj.GetTitle(), CString(L"keep"));
    EXPECT_DOUBLE_EQ(obj.GetLeft(), 1.0);

    // A full header is consumed to the end, the final ';' included, and group and coordinates are
    // taken from it.
    CString seven = L"10,20,30,40,t,n,3;";
    EXPECT_TRUE(obj.ParseHeader(seven));
    EXPECT_EQ(seven, CString(L""));
    EXPECT_EQ(obj.GetTitle(), CString(L"t"));
    EXPECT_EQ(obj.GetGroup(), 3);
    EXPECT_DOUBLE_EQ(obj.GetBottom(), 40.0);

    // Pieces after the seventh stay in the string without the ';', empty pieces between them kept,
    // so more fields can be read from what is left.
    CString withTail = L"1,2,3,4,t,n,0,a,,b;";
    EXPECT_TRUE(obj.ParseHeader(withTail));
    EXPECT_EQ(withTail, CString(L"a,,b"));
}

TEST(Header, TypeOfLineNeedsExactlyOneColon) {
    CDiagramEntity obj;
    // TypeOfLine returns the text before the colon with spaces trimmed and leaves the trimmed rest
    // in the line.
    CString line = L"  text : 1,2,3,4,,,0; ";
    EXPECT_EQ(obj.TypeOfLine(line), CString(L"text"));
    EXPECT_EQ(line, CString(L"1,2,3,4,,,0;"));

    // A second colon, here an unescaped one in the title, makes TypeOfLine return an empty type
    // and leave the line as it was, and FromLine then fails.
    CString two = L"basic:1,2,3,4,a:b,,0;";
    EXPECT_EQ(obj.TypeOfLine(two), CString(L""));
    EXPECT_EQ(two, CString(L"basic:1,2,3,4,a:b,,0;"));
    EXPECT_FALSE(obj.FromLine(L"basic:1,2,3,4,a:b,,0;"));
    // FromLine also refuses a well-formed line whose type differs from the object's own, "basic"
    // here.
    EXPECT_FALSE(obj.FromLine(L"text:1,2,3,4,,,0;")); // another type's line
}

// Numbers from a file: infinities and NaN are refused like a malformed field, and huge
// values are held in range so that later conversions to int stay defined.
TEST(Header, NumbersFromAFileAreChecked) {
    // Each line puts an infinity or NaN in one coordinate, spelt out or as an exponent past the
    // range of double such as 1e999.
    const wchar_t *refused[] = {
        L"basic:inf,0,1,1,,,0;",       L"basic:0,nan,1,1,,,0;",    L"basic:0,0,1e999,1,,,0;",
        L"basic:0,0,1,-INFINITY,,,0;", L"basic:0,0,1,-1e400,,,0;",
    };
    for (const wchar_t *line : refused) {
        CDiagramEntity obj;
        obj.SetTitle(L"before");
        EXPECT_FALSE(obj.FromLine(line)) << CString(line).ToUtf8();
        EXPECT_EQ(obj.GetTitle(), CString(L"before"));
    }

    CDiagramEntity big;
    // Finite but huge values are accepted and clamped: coordinates to core::kMaxFileCoordinate in
    // size and the group to the largest int.
    ASSERT_TRUE(big.FromLine(L"basic:-1e300,0,1e300,99999999999,,,99999999999;"));
    EXPECT_LE(std::abs(big.GetLeft()), core::kMaxFileCoordinate);
    EXPECT_LE(big.GetRight(), core::kMaxFileCoordinate);
    EXPECT_LE(big.GetBottom(), core::kMaxFileCoordinate);
    EXPECT_EQ(big.GetGroup(), std::numeric_limits<int>::max());
    const CRect r = big.GetRect();
    // With left and right clamped to opposite limits, a positive width shows that the span still
    // fits in int after GetRect converts it.
    EXPECT_GT(r.Width(), 0);
}

// A -1 in minSize or maxSize leaves that axis unlimited; wantRight and wantBottom are the edges
// expected after SetRect.
struct LimitCase {
    CSize minSize, maxSize;
    double l, t, r, b;
    double wantRight, wantBottom;
};

class SetRectLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SetRectLimits, OnlyRightAndBottomMove) {
    const LimitCase &c = GetParam();
    CDiagramEntity obj;
    obj.SetSizeLimits(c.minSize, c.maxSize);
    obj.SetRect(c.l, c.t, c.r, c.b);
    EXPECT_DOUBLE_EQ(obj.GetLeft(), c.l);
    EXPECT_DOUBLE_EQ(obj.GetTop(), c.t);
    EXPECT_DOUBLE_EQ(obj.GetRight(), c.wantRight);
    EXPECT_DOUBLE_EQ(obj.GetBottom(), c.wantBottom);
}

// Worked case: minimum 20 x 30 on (1, 2, 5, 5) gives width 4 and height 3, both too small, so
// right becomes 1 + 20 = 21 and bottom 2 + 30 = 32 while left and top stay.
INSTANTIATE_TEST_SUITE_P(Table, SetRectLimits,
                         ::testing::Values(
                             // An inverted rectangle is widened to the minimum 0 x 0 ...
                             LimitCase{{0, 0}, {-1, -1}, 10, 10, 5, 5, 10, 10},
                             // ... but stays inverted without limits.
                             LimitCase{{-1, -1}, {-1, -1}, 10, 10, 5, 5, 5, 5},
                             // A maximum of 100 x -1 clips only the width.
                             LimitCase{{-1, -1}, {100, -1}, 0, 0, 300, 300, 100, 300},
                             LimitCase{{20, 30}, {-1, -1}, 1, 2, 5, 5, 21, 32},
                             // The width is measured on truncated edges: 10.4 - 0.5 counts as 10.
                             LimitCase{{10, 10}, {-1, -1}, 0.5, 0, 10.4, 10, 10.4, 10},
                             // The maximum is checked after the minimum.
                             LimitCase{{50, -1}, {40, -1}, 0, 0, 10, 10, 40, 10}));

TEST(Geometry, MoveByKeepsLimitsAndDrawZoomedRoundsEveryEdge) {
    TestEntity obj;
    obj.SetRect(10.3, -10.3, 20.25, 0.24);
    // At zoom 2 each edge is doubled and rounded: 20.6 to 21, -20.6 to -21, 40.5 to 41 and 0.48 to
    // 0.
    obj.DrawZoomed(nullptr, OUTPUT_SCREEN, 2.0);
    ASSERT_EQ(obj.drawn.size(), 1u);
    EXPECT_EQ(obj.drawn[0].rect, CRect(21, -21, 41, 0));
    EXPECT_DOUBLE_EQ(obj.GetZoom(), 2.0);

    obj.SetMinSize(CSize(50, -1));
    // MoveBy applies the limits again: after the move left is 11.3 and the width about 9, below
    // the minimum 50, so right becomes 11.3 + 50.
    obj.MoveBy(1.0, 1.0);
    EXPECT_DOUBLE_EQ(obj.GetRight(), 11.3 + 50);
}

TEST(Geometry, SetRectFromCRectNormalises) {
    CDiagramEntity obj;
    // A CRect with swapped corners is put in order, unlike the double overload, which keeps an
    // inverted rectangle when no limits are set.
    obj.SetRect(CRect(30, 40, 10, 20));
    EXPECT_EQ(obj.GetRect(), CRect(10, 20, 30, 40));
}

TEST(Geometry, GetRectSaturatesInsteadOfOverflowing) {
    CDiagramEntity obj;
    // Values beyond int range clamp to its ends, and NaN becomes 0.
    obj.SetRect(-1e12, 0, 1e12, std::nan(""));
    const CRect r = obj.GetRect();
    EXPECT_EQ(r.left, std::numeric_limits<int>::min());
    EXPECT_EQ(r.right, std::numeric_limits<int>::max());
    EXPECT_EQ(r.bottom, 0);
}

// Hit codes on a 4 x 4 object with 6 x 6 handles, where handles overlap: the last matching
// handle in the type's order wins, and a type tests only its own handles.
struct HitCase {
    const wchar_t *type;
    CRect rect;
    CPoint point;
    int want;
};

class HitTestTable : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTestTable, LastMatchingHandleWins) {
    const HitCase &c = GetParam();
    CDiagramEntity obj;
    obj.SetType(c.type);
    obj.SetRect(c.rect);
    // At (14, 12) on the 4 x 4 object the right-middle, bottom-right and bottom-middle handles all
    // contain the point, so each type's result is the last of these in its own order among the
    // handles it offers.
    EXPECT_EQ(obj.HitTest(&obj, c.point), c.want);
}

// A handle reaches three units on each side of its centre with the left and top edges included:
// around (10, 10), the point (7, 7) is a hit but (6, 6) is not.
INSTANTIATE_TEST_SUITE_P(
    Table, HitTestTable,
    ::testing::Values(HitCase{L"basic", {10, 10, 14, 14}, {14, 12}, HIT_RIGHTMIDDLE},
                      HitCase{L"qrcode", {10, 10, 14, 14}, {14, 12}, HIT_BOTTOMRIGHT},
                      HitCase{L"barcode", {10, 10, 14, 14}, {14, 12}, HIT_BOTTOMMIDDLE},
                      HitCase{L"basic", {10, 10, 14, 14}, {12, 12}, HIT_RIGHTMIDDLE},
                      HitCase{L"qrcode", {10, 10, 14, 14}, {12, 12}, HIT_BOTTOMLEFT},
                      HitCase{L"text", {10, 10, 14, 14}, {8, 8}, HIT_TOPLEFT},
                      HitCase{L"text", {10, 10, 14, 14}, {7, 7}, HIT_TOPLEFT},
                      HitCase{L"text", {10, 10, 14, 14}, {6, 6}, HIT_NONE},
                      // Large objects: the handles a type does not offer give body or nothing.
                      HitCase{L"qrcode", {0, 0, 100, 100}, {50, 0}, HIT_BODY},
                      HitCase{L"qrcode", {0, 0, 100, 100}, {50, -2}, HIT_NONE},
                      HitCase{L"basic", {0, 0, 100, 100}, {50, -2}, HIT_TOPMIDDLE},
                      HitCase{L"barcode", {0, 0, 100, 100}, {0, 0}, HIT_BODY},
                      HitCase{L"barcode", {0, 0, 100, 100}, {-2, -2}, HIT_NONE},
                      HitCase{L"barcode", {0, 0, 100, 100}, {50, 101}, HIT_BOTTOMMIDDLE},
                      HitCase{L"line", {0, 0, 100, 100}, {100, 50}, HIT_RIGHTMIDDLE},
                      // Right and bottom edges are outside the body.
                      HitCase{L"qrcode", {0, 0, 100, 100}, {50, 100}, HIT_NONE},
                      HitCase{L"qrcode", {0, 0, 100, 100}, {99, 50}, HIT_BODY}));

TEST(HitTest, TheObjectArgumentChoosesTheHandleSet) {
    CDiagramEntity plain;
    plain.SetRect(CRect(0, 0, 100, 100));
    CDiagramEntity qr;
    qr.SetType(L"qrcode");
    // HitTestRect uses the handle set of the object passed in, not of the one it is called on, so
    // the "qrcode" set gives body where "basic" gives top middle.
    EXPECT_EQ(plain.HitTestRect(&qr, CPoint(50, 0), CRect(0, 0, 100, 100)), HIT_BODY);
    EXPECT_EQ(plain.HitTestRect(&plain, CPoint(50, 0), CRect(0, 0, 100, 100)), HIT_TOPMIDDLE);
}

TEST(Handles, RectanglesAroundTheHandleCentres) {
    CDiagramEntity obj;
    // Each handle is centred on a corner or an edge midpoint; with a 6 x 6 size it reaches 3 on
    // each side, so the top-middle centre 10 + 21/2 = 20 gives 17 to 23.
    const CRect r(10, 20, 31, 41);
    EXPECT_EQ(obj.GetHandleRect(HIT_TOPLEFT, r), CRect(7, 17, 13, 23));
    EXPECT_EQ(obj.GetHandleRect(HIT_TOPMIDDLE, r), CRect(17, 17, 23, 23)); // 10 + 21/2
    EXPECT_EQ(obj.GetHandleRect(HIT_RIGHTMIDDLE, r), CRect(28, 27, 34, 33));
    EXPECT_EQ(obj.GetHandleRect(HIT_BODY, r), CRect());
    obj.SetHandleSize(CSize(7, 5));
    // Odd sizes reach half the size, rounded down, on each side: 7 x 5 around (31, 41) gives 28 to
    // 34 and 39 to 43.
    EXPECT_EQ(obj.GetHandleRect(HIT_BOTTOMRIGHT, r), CRect(28, 39, 34, 43));
}

// Group selection through a side: selecting one member selects the group, unselecting one
// leaves the others.
TEST(Groups, SelectingOneMemberSelectsTheGroup) {
    CDiagramEntityContainer side;
    CDiagramEntity *members[3];
    for (auto &m : members) {
        m = new CDiagramEntity;
        m->SetGroup(5);
        side.Add(m);
    }
    auto *other = new CDiagramEntity;
    other->SetGroup(6);
    side.Add(other);
    // Cleared first, so the check below shows that selecting alone marks the container modified.
    side.SetModified(FALSE);

    members[1]->Select(TRUE);
    for (auto *m : members)
        EXPECT_TRUE(m->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_TRUE(side.IsModified()); // every object that received the broadcast marks the side

    members[0]->Select(FALSE);
    EXPECT_FALSE(members[0]->IsSelected());
    EXPECT_TRUE(members[1]->IsSelected());
    EXPECT_TRUE(members[2]->IsSelected());
}

TEST(Groups, NewIdsRunUpwardAndMovePastLoadedOnes) {
    // Group ids are shared by the whole process, so only differences from the first id are
    // checked.
    const int a = GetNewGroupId();
    EXPECT_EQ(GetNewGroupId(), a + 1);
    // Reserving an id moves the counter past it, here to a + 101; a smaller id leaves the counter
    // where it is.
    core::ReserveGroupId(a + 100);
    EXPECT_EQ(GetNewGroupId(), a + 101);
    core::ReserveGroupId(3); // never moves back
    EXPECT_EQ(GetNewGroupId(), a + 102);
}

TEST(Copying, CloneKeepsSelectionAndParentButNotGroupOrData) {
    CDiagramEntityContainer side;
    // TestEntity comes from the test support header; its payload field is checked to be carried
    // over by Clone.
    auto *src = new TestEntity;
    src->SetRect(1, 2, 3, 4);
    src->SetData(L"data");
    src->SetTitle(L"t");
    src->SetName(L"n");
    src->SetGroup(9);
    src->payload = L"p";
    side.Add(src);
    src->Select(TRUE);

    std::unique_ptr<CDiagramEntity> clone(src->Clone());
    EXPECT_TRUE(clone->IsSelected());
    EXPECT_EQ(clone->GetParent(), &side);
    EXPECT_EQ(clone->GetGroup(), 0);
    EXPECT_EQ(clone->GetData(), CString());
    EXPECT_EQ(clone->GetTitle(), CString(L"t"));
    EXPECT_EQ(clone->GetName(), CString(L"n"));
    EXPECT_EQ(clone->GetType(), CString(L"test"));
    EXPECT_EQ(static_cast<TestEntity *>(clone.get())->payload, CString(L"p"));
    EXPECT_EQ(clone->GetRect(), CRect(1, 2, 3, 4));
}

// The title is the data with its placeholders filled in, or what was set as the title; held
// once when it is the data as it stands, so a long text counts once against the undo memory.
TEST(Copying, TheTitleIsTheDataUntilSetApart) {
    // Placeholders as a data source would fill them: "%x%" becomes "X".
    core::SetDataLinkHooks({[](const CString &text) {
                                CString filled = text;
                                filled.Replace(L"%x%", L"X");
                                return filled;
                            },
                            nullptr});
    // Each step calls SetData or SetTitle on one object and gives the title and data then
    // expected, showing when the title follows the data and when it stands apart.
    struct Step {
        bool data; // SetData, else SetTitle
        const wchar_t *text;
        const wchar_t *title, *heldData;
    };
    // clang-format off
    const Step steps[] = {
        {true, L"a", L"a", L"a"},
        {false, L"b", L"b", L"a"},
        {true, L"c", L"c", L"c"},
        {true, L"v%x%", L"vX", L"v%x%"},
        {false, L"v%x%", L"v%x%", L"v%x%"},
        {true, L"w", L"w", L"w"},
        {false, L"w", L"w", L"w"},
        {true, L"q%x%", L"qX", L"q%x%"},
        {false, L"qX", L"qX", L"q%x%"},
    };
    // clang-format on
    TestEntity obj;
    for (const Step &step : steps) {
        SCOPED_TRACE(CString(step.text).ToUtf8());
        if (step.data)
            obj.SetData(step.text);
        else
            obj.SetTitle(step.text);
        EXPECT_EQ(obj.GetTitle(), CString(step.title));
        EXPECT_EQ(obj.GetData(), CString(step.heldData));
        std::unique_ptr<CDiagramEntity> clone(obj.Clone());
        EXPECT_EQ(clone->GetTitle(), CString(step.title));
        // The title starts at index 41: "test:" is 5 characters and each of the four zero
        // coordinates, "0.000000,", is 9.
        EXPECT_EQ(obj.FormatHeader().Find(step.title), 5 + 4 * 9) << obj.FormatHeader().ToUtf8();
    }
    // Cleared so later code sees no placeholder filling.
    core::SetDataLinkHooks({});

    const CString longText(std::wstring(100000, L'x'));
    // TextHeapBytes gives the byte size of the text, the measure HeldBytes is compared against.
    const size_t textBytes = core::TextHeapBytes(longText);
    obj.SetData(longText);
    const size_t once = obj.HeldBytes();
    // Data set alone also serves as the title, so the text is counted about once, under one and a
    // half times its size.
    EXPECT_LT(once, textBytes * 3 / 2);
    obj.SetTitle(CString(std::wstring(100000, L'y')));
    EXPECT_GT(obj.HeldBytes(), once + textBytes / 2);
    obj.SetTitle(longText);
    // A title equal to the data is held once again, so HeldBytes returns exactly to its earlier
    // value.
    EXPECT_EQ(obj.HeldBytes(), once);
}

// Replaces the window calls of the dialog with counters and flags, so the calls ShowPropertyDialog
// makes can be checked without a real window.
class FakeDialog : public CDiagramPropertyDlg {
public:
    BOOL Create(UINT templateId, CWnd *parent) override {
        ++creates;
        createdWith = templateId;
        SetRedrawWnd(parent);
        window = TRUE;
        return TRUE;
    }
    BOOL IsWindow() const override { return window; }
    void ShowWindow(BOOL show) override { shown = show; }
    void SetFocus() override { ++focus; }
    void Redraw() override {}
    void SetValues() override { ++values; }

    int creates = 0, values = 0, focus = 0;
    UINT createdWith = 0;
    BOOL window = FALSE, shown = FALSE;
};

TEST(PropertyDialog, CreatedOnceShownAndRefreshedByGeometry) {
    FakeDialog dlg;
    CDiagramEntity obj;
    // No dialog is attached yet, so this call has nothing to act on.
    obj.ShowPropertyDialog(nullptr, TRUE); // no dialog: nothing happens
    obj.AttachPropertyDialog(&dlg, 1234);
    EXPECT_EQ(dlg.GetEntity(), &obj);

    obj.ShowPropertyDialog(nullptr, FALSE);
    EXPECT_EQ(dlg.creates, 0);

    obj.ShowPropertyDialog(nullptr, TRUE);
    obj.ShowPropertyDialog(nullptr, TRUE);
    // The second show finds IsWindow true and creates nothing more, but each show takes focus
    // again.
    EXPECT_EQ(dlg.creates, 1);
    EXPECT_EQ(dlg.createdWith, 1234u);
    EXPECT_TRUE(dlg.shown);
    EXPECT_EQ(dlg.focus, 2);
    const int before = dlg.values;
    // A change of geometry calls SetValues on the attached dialog to refresh it.
    obj.MoveBy(1, 1);
    EXPECT_EQ(dlg.values, before + 1);
    obj.ShowPropertyDialog(nullptr, FALSE);
    EXPECT_FALSE(dlg.shown);

    // The properties command acts only on a selected object.
    EXPECT_FALSE(obj.HandleCommand(OBJCMD_PROPERTIES, nullptr, nullptr));
    obj.Select(TRUE);
    EXPECT_TRUE(obj.HandleCommand(OBJCMD_PROPERTIES, nullptr, nullptr));
    EXPECT_TRUE(dlg.shown);
}

TEST(Commands, NeedASelectedObjectWithAParent) {
    CDiagramEntity loose;
    loose.Select(TRUE);
    // The object has no parent, so every command, the unknown ids 99 and 109 included, returns
    // FALSE.
    for (int cmd : std::initializer_list<int>{OBJCMD_CUT, OBJCMD_COPY, OBJCMD_DUPLICATE, OBJCMD_FORWARD,
                                              OBJCMD_BACKWARD, OBJCMD_TO_FRONT, OBJCMD_TO_BACK,
                                              OBJCMD_SELECT_GROUP, 99, 109})
        EXPECT_FALSE(loose.HandleCommand(cmd, nullptr, nullptr)) << cmd;

    CDiagramEntityContainer side;
    auto *obj = new CDiagramEntity;
    side.Add(obj);
    EXPECT_FALSE(obj->HandleCommand(OBJCMD_COPY, nullptr, nullptr));
    obj->Select(TRUE);
    // Once the object is selected, copy succeeds and the container's paste count rises to 1.
    EXPECT_TRUE(obj->HandleCommand(OBJCMD_COPY, nullptr, nullptr));
    EXPECT_EQ(side.GetPasteCount(), 1);
}

// The object menu: its items in order, and the chosen command reaching the parent window
// as WM_COMMAND only after the menu call has returned.
class MenuPeer : public IWindowPeer {
public:
    // Records each menu item as "id text", or "-" for a separator, with the flags and point, and
    // returns choice as if the user had picked it.
    UINT TrackPopupMenu(const CMenu &menu, UINT flags, CPoint screen) override {
        for (const auto &item : menu.Items())
            shown.push_back(item.flags & MF_SEPARATOR ? CString(L"-")
                                                      : FormatString(L"%u %s", item.id, item.text.c_str()));
        trackFlags = flags;
        at = screen;
        return choice;
    }
    std::vector<CString> shown;
    UINT trackFlags = 0;
    CPoint at;
    UINT choice = OBJCMD_TO_BACK;
};

class CommandWindow : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    // The command id is the low word of wParam.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

TEST(ContextMenu, ItemsInOrderAndTheChoiceArrivesAfterTheCall) {
    auto peer = std::make_unique<MenuPeer>();
    // The raw pointer is kept to inspect the peer after ownership moves to the window.
    MenuPeer *p = peer.get();
    CommandWindow wnd;
    wnd.Attach(std::move(peer));

    CDiagramEntity obj;
    obj.ShowContextMenu(120, 80, &wnd);
    // The object's items come first, ids 100 to 107 in the order shown and split by separators,
    // then the properties item, 103, last.
    EXPECT_EQ(p->shown, (std::vector<CString>{L"100 잘라내기", L"101 복사", L"102 복사후 붙이기", L"-",
                                              L"104 앞쪽으로 가져오기", L"105 뒤쪽으로 보내기",
                                              L"106 맨 앞으로 가져오기", L"107 맨 뒤로 보내기", L"-",
                                              L"103 Properties"}));
    EXPECT_EQ(p->trackFlags, static_cast<UINT>(TPM_LEFTALIGN | TPM_RIGHTBUTTON));
    EXPECT_EQ(p->at, CPoint(120, 80));
    EXPECT_TRUE(wnd.commands.empty());
    // The choice is posted, not sent, so it reaches OnCommand only when the posted messages are
    // delivered.
    platform::DeliverPostedMessages();
    EXPECT_EQ(wnd.commands, (std::vector<UINT>{OBJCMD_TO_BACK}));
}

} // namespace
