/*
 * Checks the rectangle object on screen, on the label printer and in files. Its line has a fixed
 * form, and a leftward drag is stored normalised. On screen, the no-outline and no-fill flags
 * decide between zero, one or two Rectangle calls, and the device context gets its pen and brush
 * back afterwards. On the label printer each draw sends one LB command with the box and the line
 * width, whatever the flags, and the driver output sends none. A label holding a rectangle, a line
 * and a text, saved to a lid file, reopens with each object's line unchanged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"

using platform::DrawKind;
using platform::RecordingDC;

class RectObject : public ObjectTest {};

TEST_F(RectObject, NewObjectWritesItsExactTail) {
    CDiagramRect rect;
    // 0.010417 is the default line width 1 as 1/96, 16777215 is the white fill RGB(255, 255, 255),
    // and the last three flags are all 0.
    EXPECT_EQ(rect.ToLine().str(),
              L"rect:0.000000,0.000000,0.000000,0.000000,,,0,0.010417,0,16777215,0,0,0;");
}

TEST_F(RectObject, DrawnLeftwardsIsStoredNormalised) {
    CDiagramRect rect;
    // Left 300 and right 100 trade places, as do top 200 and bottom 50.
    rect.SetRect(CRect(300, 200, 100, 50));
    EXPECT_EQ(rect.GetRect(), CRect(100, 50, 300, 200));
}

// The four combinations of the no-outline and no-fill flags on the screen.
TEST_F(RectObject, OutlineAndFillFlags) {
    struct Row {
        BOOL noOutline, noFill;
        // The count of Rectangle calls expected: one for the fill and one for the outline, each
        // dropped when its flag is set.
        int rectangles;
    };
    const Row rows[] = {
        // clang-format off
        {0, 0, 2},
        {0, 1, 1},
        {1, 0, 1},
        {1, 1, 0},
        // clang-format on
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "no outline " << r.noOutline << ", no fill " << r.noFill);
        CDiagramRect rect;
        rect.SetRect(CRect(10, 10, 60, 40));
        rect.SetLineWidth(3);
        rect.SetLineColor(RGB(200, 0, 0));
        rect.SetFillColor(RGB(0, 0, 200));
        rect.SetNoOutline(r.noOutline);
        rect.SetNoFill(r.noFill);
        RecordingDC dc;
        LOGPEN hostPen;
        // A green host pen is selected so that the object's pen can be told apart from the one the
        // device context already held.
        hostPen.color = RGB(0, 200, 0);
        dc.SelectPen(hostPen);
        const LOGBRUSH hostBrush = dc.Brush();
        // Zoom 2 doubles (10, 10, 60, 40) to (20, 20, 120, 80) for every box.
        rect.DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
        const auto boxes = dc.CallsOf(DrawKind::Rectangle);
        ASSERT_EQ(static_cast<int>(boxes.size()), r.rectangles);
        for (const auto &b : boxes)
            EXPECT_EQ(b.rect, CRect(20, 20, 120, 80));
        if (!r.noFill) {
            // The fill goes first, with the pen the device context holds.
            EXPECT_EQ(boxes[0].brush.color, RGB(0, 0, 200));
            EXPECT_FALSE(boxes[0].brush.null);
            EXPECT_EQ(boxes[0].pen, hostPen);
        }
        if (!r.noOutline) {
            // The outline is the last rectangle. Its brush is null when the fill is off, so alone
            // it paints no interior.
            const auto &outline = boxes.back();
            EXPECT_EQ(outline.pen.color, RGB(200, 0, 0));
            EXPECT_EQ(outline.pen.width, 3);
            EXPECT_EQ(outline.brush.null, r.noFill != 0);
        }
        // The device context gets its own pen and brush back.
        EXPECT_EQ(dc.Pen(), hostPen);
        EXPECT_EQ(dc.Brush(), hostBrush);
    }
}

TEST_F(RectObject, PrinterCommandValues) {
    struct Row {
        double left, top, right, bottom; // at zoom 1
        double zoom;
        std::vector<int> sent;
    };
    const Row rows[] = {
        // Zoomed (100, 50, 300, 150) at 2.0 and at 1.5.
        {50, 25, 150, 75, 2.0, {93, 46, 293, 161, 1}},
        {200.0 / 3, 100.0 / 3, 200, 100, 1.5, {123, 66, 389, 219, 1}},
        {50, 25, 150, 75, 1.5, {90, 50, 289, 169, 1}},
        {50, 0, 150, 75, 2.0, {93, 1, 293, 161, 1}}, // top 0: 11 - 15 is negative
        {50, 25, 150, 75, 2.5, {94, 44, 294, 156, 1}},
        {50, 25, 150, 75, 1.0, {93, 46, 293, 161, 1}}, // any other zoom: exactly as at 200 percent
    };
    for (const Row &r : rows) {
        CDiagramRect rect;
        rect.SetRect(r.left, r.top, r.right, r.bottom);
        printer.calls.clear();
        RecordingDC dc = PrintingDC();
        rect.DrawZoomed(&dc, OUTPUT_SERIAL, r.zoom);
        // Each draw sends exactly one LB command; its fifth value is the line width, 1 by default.
        ASSERT_EQ(printer.calls.size(), 1u);
        EXPECT_EQ(printer.calls[0].name, "LB");
        EXPECT_EQ(printer.calls[0].args, r.sent) << r.zoom;
    }
}

// On the label printer a box is always an outline of the line width.
TEST_F(RectObject, PrinterGetsTheOutlineWhateverTheFlags) {
    for (int flags = 0; flags < 4; ++flags) {
        CDiagramRect rect;
        rect.SetRect(CRect(50, 25, 150, 75));
        rect.SetLineWidth(4);
        // The four flag values cover every pairing of no outline and no fill, and none of them
        // changes the command.
        rect.SetNoOutline(flags & 1);
        rect.SetNoFill(flags & 2);
        printer.calls.clear();
        RecordingDC dc = PrintingDC();
        rect.DrawZoomed(&dc, OUTPUT_USB, 2.0);
        ASSERT_EQ(printer.calls.size(), 1u);
        EXPECT_EQ(printer.calls[0].mode, OUTPUT_USB);
        EXPECT_EQ(printer.calls[0].args, (std::vector<int>{93, 46, 293, 161, 4}));
        // Drawn at the shifted place too.
        for (const auto &b : dc.CallsOf(DrawKind::Rectangle))
            EXPECT_EQ(b.rect, CRect(126, 76, 326, 176));
    }
    RecordingDC driver = PrintingDC();
    CDiagramRect rect;
    printer.calls.clear();
    rect.DrawZoomed(&driver, OUTPUT_DRIVER, 2.0);
    EXPECT_TRUE(printer.calls.empty());
}

// A label of all three kinds read back from a file.
TEST_F(RectObject, MixedLabelRoundTripsThroughALidFile) {
    const std::string path = (dir / "label.lid").string();
    std::vector<CString> written;
    {
        CTabrinoDoc doc;
        // The objects are handed to the side by raw pointer, and none is deleted here.
        auto *box = new CDiagramRect;
        box->SetRect(CRect(10, 20, 110, 70));
        box->SetLineWidth(2);
        box->SetLineColor(RGB(1, 2, 3));
        box->SetFillColor(RGB(4, 5, 6));
        box->SetNoFill(TRUE);
        box->SetLocked(TRUE);
        auto *line = new CDiagramLine;
        line->SetRect(CRect(200, 90, 20, 90));
        auto *text = new CDiagramText;
        text->SetRect(CRect(30, 30, 130, 50));
        text->SetData(L"Box, line: text");
        for (CDiagramEntity *obj : std::initializer_list<CDiagramEntity *>{box, line, text}) {
            // Each line is taken before Add, so the reopened objects are compared with what was
            // written.
            written.push_back(obj->ToLine());
            doc.GetSide(0).Add(obj);
        }
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }
    CTabrinoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString(path)));
    ASSERT_EQ(doc.GetSide(0).GetSize(), 3);
    // The file keeps the objects in the order they were added.
    EXPECT_NE(dynamic_cast<CDiagramRect *>(doc.GetSide(0).GetAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<CDiagramLine *>(doc.GetSide(0).GetAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<CDiagramText *>(doc.GetSide(0).GetAt(2)), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc.GetSide(0).GetAt(i)->ToLine(), written[static_cast<size_t>(i)]);
    // Edges are pixels over 96: 10/96 = 0.104167 and 110/96 = 1.145833, and width 2 gives
    // 0.020833. RGB(1, 2, 3) is 1 + 2*256 + 3*65536 = 197121, and RGB(4, 5, 6) is 394500.
    EXPECT_EQ(written[0].str(),
              L"rect:0.104167,0.208333,1.145833,0.729167,,,0,0.020833,197121,394500,0,1,1;");
}
