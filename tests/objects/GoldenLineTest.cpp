// One line of each object type as a .LID file holds it, written out field by field from the
// file format: every field carries a value of its own, off its default and unlike the fields
// beside it, so two fields that trade places in the reader or the writer show. The object
// set up through its setters writes the line byte for byte, and the line read back writes it
// again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramRect.h"
#include "objects/DiagramText.h"

namespace {

// Each case's name becomes the test's name. Its line is the exact text ToLine must produce. Its
// make builds a fresh object through setters on every call, so the written and the read-back
// checks never share an object.
struct GoldenCase {
    const char *name;
    const wchar_t *line;
    std::function<std::unique_ptr<CDiagramEntity>()> make;
};

// Without this overload, gtest would print the case as raw bytes when it fails; with it, only the
// case's name is shown.
void PrintTo(const GoldenCase &c, std::ostream *os) {
    *os << c.name;
}

// The header's own fields: 24, 48, 120, 96 pixels at 96 dpi are 0.25, 0.5, 1.25 and 1 inch.
template <typename T> std::unique_ptr<T> Placed(const wchar_t *name, int group) {
    // Placed returns the concrete type rather than CDiagramEntity, so each case can still call its
    // type's own setters before converting the pointer for the table.
    auto obj = std::make_unique<T>();
    obj->SetRect(24, 48, 120, 96);
    obj->SetName(name);
    obj->SetGroup(group);
    return obj;
}

// Every line starts with the type and a colon and ends with a semicolon. The header comes first:
// four coordinates in inches to six places, then the title or data, the name and the group. The
// type's own fields follow. Widths are written in inches too: SetLineWidth(3) appears as 0.031250,
// which is 3 / 96.
const GoldenCase kGolden[] = {
    {"Text",
     L"text:0.250000,0.500000,1.250000,1.000000,Golden text,name-t,3,"
     L"Golden text,0.031250,255,65280,0,2,21,Nanum Gothic,1,2,3,129,4,16711680,3,2,1,5,0,3,1,2,1;",
     [] {
         // The setters run in the order their fields appear in the line. Underline 2, strike-out 3
         // and bold 4 are not plain flags, so a reader that swapped two of these would write a
         // different digit.
         auto t = Placed<CDiagramText>(L"name-t", 3);
         t->SetData(L"Golden text");
         t->SetLineWidth(3);
         t->SetLineColor(255);
         t->SetFillColor(65280);
         t->SetNoOutline(0);
         t->SetNoFill(2);
         t->SetFontHeight(21);
         t->SetFontName(L"Nanum Gothic");
         t->SetItalic(1);
         t->SetUnderline(2);
         t->SetStrikeOut(3);
         t->SetCharSet(129);
         t->SetBold(4);
         t->SetTextColor(16711680);
         t->SetRotation(3);
         t->SetAlignment(2);
         t->SetWrapByChar(1);
         t->SetWrapByWord(5);
         t->SetPrinterFont(0);
         t->SetPrinterFontSize(3);
         t->SetHorzScale(1);
         t->SetVertScale(2);
         t->SetReverse(1);
         return std::unique_ptr<CDiagramEntity>(std::move(t));
     }},
    {"Line",
     // Drawn leftwards: the start keeps its place before the end.
     L"line:1.250000,0.500000,0.250000,1.000000,edge,name-l,4,0.031250,255,1;",
     [] {
         auto l = Placed<CDiagramLine>(L"name-l", 4);
         // This overrides Placed's rect with the x values swapped. The start, 120 / 96 = 1.25, is
         // written before the end, 24 / 96 = 0.25; a writer that normalised the rect would swap
         // them back.
         l->SetRect(CRect(120, 48, 24, 96));
         l->SetTitle(L"edge");
         l->SetLineWidth(3);
         l->SetLineColor(255);
         l->SetLocked(1);
         return std::unique_ptr<CDiagramEntity>(std::move(l));
     }},
    {"Rect", L"rect:0.250000,0.500000,1.250000,1.000000,box,name-r,5,0.031250,255,65280,1,2,3;",
     [] {
         auto r = Placed<CDiagramRect>(L"name-r", 5);
         r->SetTitle(L"box");
         r->SetLineWidth(3);
         r->SetLineColor(255);
         r->SetFillColor(65280);
         r->SetNoOutline(1);
         r->SetNoFill(2);
         r->SetLocked(3);
         return std::unique_ptr<CDiagramEntity>(std::move(r));
     }},
    {"Barcode",
     L"barcode:0.250000,0.500000,1.250000,1.000000,GOLD93,name-b,6,"
     L"7,GOLD93,1,255,0,0.031250,21,Nanum Gothic,1,2,3,129,4,16711680,2.500000,0,"
     L"C\\colon\\TBTEMP\\tempbar.bmp,1,0,2;",
     [] {
         auto b = Placed<CDiagramBarcode>(L"name-b", 6);
         // BARCODE_CODE93 is written as 7, the first field after the header.
         b->SetSymbology(BARCODE_CODE93);
         b->SetData(L"GOLD93");
         b->SetLocked(1);
         b->SetLineColor(255);
         b->SetNoOutline(0);
         b->SetLineWidth(3);
         b->SetFontHeight(21);
         b->SetFontName(L"Nanum Gothic");
         b->SetItalic(1);
         b->SetUnderline(2);
         b->SetStrikeOut(3);
         b->SetCharSet(129);
         b->SetBold(4);
         b->SetTextColor(16711680);
         b->SetRatio(2.5);
         b->SetShowText(0);
         // The bitmap field is whatever GetBitmapFile gives after BuildBitmap, so the golden line
         // holds that path as the writer escapes it.
         b->BuildBitmap(b->GetBitmapFile());
         b->SetRotation(1);
         b->SetActualSize(0);
         b->SetPrinterFont(2);
         return std::unique_ptr<CDiagramEntity>(std::move(b));
     }},
    {"Picture",
     L"picture:0.250000,0.500000,1.250000,1.000000,/tabrino-golden/logo.png,name-p,7,"
     L"/tabrino-golden/logo.png,1,2,255,1,0.031250,3,1;",
     [] {
         auto p = Placed<CDiagramPicture>(L"name-p", 7);
         // The image path is written twice, once in the header's title place and again among the
         // picture's own fields.
         p->SetImageFile(L"/tabrino-golden/logo.png");
         p->SetFixedRatio(1);
         p->SetLocked(2);
         p->SetLineColor(255);
         p->SetNoOutline(1);
         p->SetLineWidth(3);
         p->SetRotation(3);
         p->SetActualSize(1);
         return std::unique_ptr<CDiagramEntity>(std::move(p));
     }},
    {"QRCode",
     L"qrcode:0.250000,0.500000,0.750000,1.000000,GOLDEN QR,name-q,8,"
     L"GOLDEN QR,0,1,255,0,0.031250,0,1,5,4,3,1,2,1;",
     [] {
         auto q = Placed<CDiagramQRCode>(L"name-q", 8);
         // The right edge of 72 makes the box 48 by 48 pixels, so the header's third coordinate is
         // 72 / 96 = 0.75 rather than Placed's 1.25.
         q->SetRect(24, 48, 72, 96); // square, as the page shows a QR code and an open reads it
         q->SetData(L"GOLDEN QR");
         q->SetFixedRatio(0);
         q->SetLocked(1);
         q->SetLineColor(255);
         q->SetNoOutline(0);
         q->SetLineWidth(3);
         q->SetEncodeOption1(0);
         q->SetMode(1);
         q->SetVersion(5);
         q->SetEncodeOption2(4);
         q->SetRotation(3);
         q->SetEncodeOption3(1);
         q->SetErrorLevel(2);
         q->SetEncoding(1);
         return std::unique_ptr<CDiagramEntity>(std::move(q));
     }},
};

class GoldenLine : public ObjectTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenLine, IsWrittenAndReadByteForByte) {
    // The golden line is converted to CString once, so both comparisons are made against the same
    // type ToLine returns.
    const CString golden(GetParam().line);
    EXPECT_EQ(GetParam().make()->ToLine(), golden) << "written from the setters";

    // CreateEntityFromString returns a raw pointer, which the unique_ptr takes over; null means
    // the line was not recognised as any type.
    std::unique_ptr<CDiagramEntity> read(CreateEntityFromString(golden));
    ASSERT_NE(read, nullptr);
    // A line this test writes must read with no faults counted; any fault would mean a field was
    // rejected or changed on the way in.
    EXPECT_EQ(read->GetReadFaults(), 0);
    // Writing the read object again must give the golden bytes, so each field survives its reader
    // and its writer alike.
    EXPECT_EQ(read->ToLine(), golden) << "read and written again";
}

// The third argument turns each case's name into the test name's suffix, so names must be distinct
// and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Types, GoldenLine, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return info.param.name; });

} // namespace
