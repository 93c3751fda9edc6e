#include <gtest/gtest.h>

#include <memory>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramRect.h"
#include "platform/Wnd.h"

using platform::DrawKind;
using platform::RecordingDC;

class LineObject : public ObjectTest {
protected:
    std::vector<int> PrintedAt(CDiagramLine &line, double zoom, int mode = OUTPUT_SERIAL) {
        printer.calls.clear();
        RecordingDC dc = PrintingDC();
        line.DrawZoomed(&dc, mode, zoom);
        if (printer.calls.size() != 1 || printer.calls[0].name != "LT")
            return {};
        return printer.calls[0].args;
    }
};

TEST_F(LineObject, NewObjectWritesItsExactTail) {
    CDiagramLine line;
    EXPECT_EQ(line.ToLine().str(), L"line:0.000000,0.000000,0.000000,0.000000,,,0,0.010417,0,0;");
}

// Zoomed points given at zoom 2.0 as object points at zoom 1.
TEST_F(LineObject, PrinterCommandValues) {
    struct Row {
        double x1, y1, x2, y2, zoom;
        std::vector<int> sent; // x1, y1, x2, y2, thickness
    };
    const Row rows[] = {
        // Horizontal: the end point gets the same 30 as the start, so it stays level.
        {50, 25, 150, 25, 2.0, {93, 46, 293, 46, 2}},
        // Vertical: the end point gets only 15.
        {50, 25, 50, 125, 2.0, {93, 46, 93, 261, 2}},
        {50, 25, 150, 125, 2.0, {93, 46, 293, 261, 2}},
        {50, 25, 150, 25, 1.5, {90, 55, 289, 55, 2}},
        // Right to left: the start point is still sent first.
        {150, 25, 50, 25, 2.0, {293, 46, 93, 46, 2}},
        // Zoomed x = 0: folded to 33 - 26 = 7 while the end goes to -7; no longer vertical.
        {0, 25, 0, 125, 2.0, {7, 46, -7, 261, 2}},
        // Shifted start at or left of the paper edge: 0, and the end keeps its shifted x.
        {-14, 25, 40, 25, 2.0, {0, 46, 106, 46, 2}},
        // Any other zoom prints exactly as at 200 percent, position included.
        {50, 25, 150, 25, 1.0, {93, 46, 293, 46, 2}},
    };
    for (const Row &r : rows) {
        CDiagramLine line;
        line.SetLineWidth(2);
        line.SetRect(CRect(static_cast<int>(r.x1), static_cast<int>(r.y1), static_cast<int>(r.x2),
                           static_cast<int>(r.y2)));
        EXPECT_EQ(PrintedAt(line, r.zoom), r.sent) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
    }
}

TEST_F(LineObject, UsbModeUsesTheUsbRoute) {
    CDiagramLine line;
    line.SetRect(CRect(50, 25, 150, 25));
    EXPECT_EQ(PrintedAt(line, 2.0, OUTPUT_USB).size(), 5u);
    EXPECT_EQ(printer.calls[0].mode, OUTPUT_USB);
    // The screen and a Windows printer get no command.
    RecordingDC screen;
    line.DrawZoomed(&screen, OUTPUT_SCREEN, 2.0);
    RecordingDC driver = PrintingDC();
    line.DrawZoomed(&driver, OUTPUT_DRIVER, 2.0);
    EXPECT_EQ(printer.calls.size(), 1u);
    EXPECT_EQ(driver.CallsOf(DrawKind::LineTo)[0].points, (std::vector<CPoint>{{126, 76}, {326, 76}}));
    EXPECT_EQ(screen.CallsOf(DrawKind::LineTo)[0].points, (std::vector<CPoint>{{100, 50}, {300, 50}}));
}

TEST_F(LineObject, RightToLeftLineKeepsItsDirectionThroughALidFile) {
    auto line = std::make_unique<CDiagramLine>();
    line->SetRect(CRect(300, 200, 100, 50));
    line->SetLineWidth(3);
    line->SetLineColor(RGB(200, 0, 0));
    line->SetLocked(TRUE);
    EXPECT_EQ(line->GetRect(), CRect(300, 200, 100, 50));
    const CString written = line->ToLine();
    EXPECT_EQ(written.str(), L"line:3.125000,2.083333,1.041667,0.520833,,,0,0.031250,200,1;");
    std::unique_ptr<CDiagramEntity> clone(line->Clone());
    EXPECT_EQ(clone->GetRect(), CRect(300, 200, 100, 50));

    const std::string path = (dir / "line.lid").string();
    {
        CTabrinoDoc doc;
        doc.GetSide(0).Add(line.release());
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }
    CTabrinoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString(path)));
    auto *back = dynamic_cast<CDiagramLine *>(doc.GetSide(0).GetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRect(), CRect(300, 200, 100, 50));
    EXPECT_EQ(back->ToLine(), written);
    EXPECT_TRUE(back->IsLocked());
    // Moving keeps the direction too.
    back->MoveBy(10, 10);
    EXPECT_EQ(back->GetRect(), CRect(310, 210, 110, 60));
}

TEST_F(LineObject, HitsAlongTheLineAndOnItsEnds) {
    CDiagramLine level;
    level.SetRect(CRect(10, 10, 110, 10));
    EXPECT_EQ(level.HitTest(&level, CPoint(60, 10)), HIT_BODY);
    EXPECT_EQ(level.HitTest(&level, CPoint(60, 11)), HIT_BODY);
    EXPECT_EQ(level.HitTest(&level, CPoint(60, 9)), HIT_BODY);
    EXPECT_EQ(level.HitTest(&level, CPoint(60, 12)), HIT_NONE);
    EXPECT_EQ(level.HitTest(&level, CPoint(60, 8)), HIT_NONE);

    CDiagramLine line;
    line.SetRect(CRect(10, 10, 110, 60)); // shallow diagonal
    EXPECT_EQ(line.HitTest(&line, CPoint(60, 35)), HIT_BODY);
    EXPECT_EQ(line.HitTest(&line, CPoint(60, 37)), HIT_NONE);
    EXPECT_EQ(line.HitTest(&line, CPoint(10, 40)), HIT_NONE);
    EXPECT_EQ(line.HitTest(&line, CPoint(9, 9)), HIT_TOPLEFT);
    EXPECT_EQ(line.HitTest(&line, CPoint(111, 61)), HIT_BOTTOMRIGHT);
    EXPECT_EQ(line.GetCursor(HIT_BODY), LoadCursor(nullptr, IDC_SIZEALL));
    EXPECT_EQ(line.GetCursor(HIT_BOTTOMRIGHT), LoadCursor(nullptr, IDC_SIZEALL));
    EXPECT_EQ(line.GetCursor(HIT_TOPMIDDLE), nullptr);
}

TEST_F(LineObject, HandlesSitOnTheLinesOwnEndsInAnyDirection) {
    // Drawn from bottom-left to top-right; the editor passes the normalised window box.
    CDiagramLine line;
    line.SetRect(CRect(10, 60, 110, 10));
    const CRect window(20, 20, 220, 120);
    EXPECT_EQ(line.HitTestRect(&line, CPoint(20, 120), window), HIT_TOPLEFT);
    EXPECT_EQ(line.HitTestRect(&line, CPoint(220, 20), window), HIT_BOTTOMRIGHT);
    // The other two corners are off the line.
    EXPECT_EQ(line.HitTestRect(&line, CPoint(20, 20), window), HIT_NONE);
    EXPECT_EQ(line.HitTestRect(&line, CPoint(120, 70), window), HIT_BODY);
}

TEST_F(LineObject, RubberBandSelectsByTheSegmentWithoutItsEnd) {
    CDiagramLine line;
    line.SetRect(CRect(10, 10, 110, 10));
    // The end point itself does not count.
    EXPECT_FALSE(line.IntersectsRect(CRect(110, 5, 130, 15)));
    EXPECT_TRUE(line.IntersectsRect(CRect(109, 5, 130, 15)));
    EXPECT_FALSE(line.IntersectsRect(CRect(20, 11, 60, 30)));
}

// A line far longer than any label: a click and a band on it answer without walking it.
TEST_F(LineObject, HugeLineIsHitAndBandedByItsSegment) {
    CDiagramLine line;
    line.SetRect(CRect(-9600000, -9600000, 9600000, 9600000));
    EXPECT_EQ(line.HitTest(&line, CPoint(1000, 1001)), HIT_BODY);
    EXPECT_EQ(line.HitTest(&line, CPoint(1000, 1003)), HIT_NONE);
    EXPECT_TRUE(line.IntersectsRect(CRect(500, 400, 520, 600)));
    EXPECT_FALSE(line.IntersectsRect(CRect(500, 0, 520, 400)));
}

TEST_F(LineObject, HandlesAreTwoBlackBoxes) {
    CDiagramLine line;
    line.SetRect(CRect(10, 10, 110, 60));
    RecordingDC dc;
    line.DrawHandles(&dc, CRect(20, 20, 220, 120));
    const auto boxes = dc.CallsOf(DrawKind::Rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, CRect(17, 17, 23, 23));
    EXPECT_EQ(boxes[1].rect, CRect(217, 117, 223, 123));
    EXPECT_EQ(boxes[0].brush.color, RGB(0, 0, 0));
    EXPECT_FALSE(boxes[0].brush.null);
}
