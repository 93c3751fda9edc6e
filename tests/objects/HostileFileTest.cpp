// Labels read from files: what was saved comes back exactly, and numbers no label can hold
// are bounded before anything computes with them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramText.h"

namespace {

std::unique_ptr<CDiagramEntity> Read(const std::wstring &line) {
    return std::unique_ptr<CDiagramEntity>(CreateEntityFromString(CString(line)));
}

struct RoundTripCase {
    const char *name;
    const wchar_t *line; // as some writer left it
    CRect pixels;        // what it stands for at 96 dpi
};

class RoundTrip : public ObjectTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Read, write, read, write: the two writes are the same bytes and the edges never move.
TEST_P(RoundTrip, SaveLoadSaveGivesTheSameBytes) {
    auto first = Read(GetParam().line);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRect(), GetParam().pixels);
    const CString saved = first->ToLine();
    auto second = Read(saved.str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ToLine(), saved);
    EXPECT_EQ(second->GetRect(), GetParam().pixels);
    // And again: nothing drifts by a pixel per save.
    auto third = Read(second->ToLine().str());
    EXPECT_EQ(third->GetRect(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTrip,
    ::testing::Values(
        RoundTripCase{"negative_top_left",
                      L"rect:-0.604167,-0.302083,1.000000,1.000000,,,0,0.010417,0,16777215,0,0,0;",
                      CRect(-58, -29, 96, 96)},
        RoundTripCase{"fractional_inches",
                      L"rect:0.123456,0.987654,2.5,3.333333,,,0,0.010417,0,16777215,0,0,0;",
                      CRect(12, 95, 240, 320)},
        RoundTripCase{"windows_writer_line_off_the_edge",
                      L"line:-1.041667,-0.010417,0.500000,0.250000,,,0,0.010417,0,0;",
                      CRect(-100, -1, 48, 24)},
        RoundTripCase{"extreme_edges_are_bounded",
                      L"rect:-100000.000000,-5000.5,100000.000000,99999.25,,,0,0.010417,0,16777215,0,0,0;",
                      CRect(-100000, -100000, 100000, 100000)},
        RoundTripCase{"text_below_zero",
                      L"text:-0.5,-0.75,0.5,0.25,T,,0,T,0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,"
                      L"1,2,0,0,0;",
                      CRect(-48, -72, 48, 24)}),
    [](const auto &info) { return std::string(info.param.name); });

class HostileFile : public ObjectTest {};

// Every number near INT_MAX: read bounded, then drawn on screen, on a printer page and to
// the label printer without overflow (the sanitizer run checks the arithmetic).
TEST_F(HostileFile, NumbersNearTheLargestIntAreBoundedAndDrawSafely) {
    const std::wstring big = L"2147483647";
    const std::wstring text = L"text:0,0,1,1,T\\newlineU,,0,T\\newlineU,99999999,"
                              L"0,0,0,0," +
                              big + L",Arial,0,0,0,1,0,0," + big + L",0,0,0,1," + big + L"," + big + L"," +
                              big + L",0;";
    auto obj = Read(text);
    ASSERT_NE(obj, nullptr);
    auto *t = dynamic_cast<CDiagramText *>(obj.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetRotation(), 3);
    EXPECT_EQ(t->GetPrinterFontSize(), 3);
    EXPECT_EQ(t->GetHorzScale(), 2);
    EXPECT_EQ(t->GetVertScale(), 2);
    EXPECT_LE(t->GetFontHeight(), core::kMaxFontHeight);
    EXPECT_LE(t->GetLineWidth(), core::kMaxLineWidth);

    auto negative = Read(L"text:0,0,1,1,T,,0,T,-5,0,0,0,0,-2147483648,Arial,0,0,0,1,0,0,-2147483648,0,0,0,0,"
                         L"-2147483648,-2147483648,-2147483648,0;");
    ASSERT_NE(negative, nullptr);
    auto *n = dynamic_cast<CDiagramText *>(negative.get());
    EXPECT_EQ(n->GetRotation(), 0);
    EXPECT_EQ(n->GetPrinterFontSize(), 0);
    EXPECT_GE(n->GetFontHeight(), -core::kMaxFontHeight);
    EXPECT_EQ(n->GetLineWidth(), 0);

    for (CDiagramEntity *o : {obj.get(), negative.get()}) {
        for (double zoom : {1.0, 2.0, 2.5}) {
            platform::RecordingDC screen;
            o->DrawZoomed(&screen, OUTPUT_SCREEN, zoom);
            platform::RecordingDC page = PrintingDC();
            o->DrawZoomed(&page, OUTPUT_DRIVER, zoom);
            platform::RecordingDC direct = PrintingDC();
            o->DrawZoomed(&direct, OUTPUT_SERIAL, zoom);
        }
        EXPECT_NE(Read(o->ToLine().str()), nullptr);
    }
}

// The same for a barcode: every number of its line at each end of the int range, its
// font height, rotation and line width bounded.
TEST_F(HostileFile, BarcodeNumbersAtTheEndsOfIntAreBoundedAndDrawSafely) {
    for (const std::wstring n : {L"2147483647", L"-2147483648"}) {
        SCOPED_TRACE(CString(n).ToUtf8());
        // symbology, data, locked, line colour, no outline, line width, font height, face, the
        // five font numbers, text colour, ratio, show text, bitmap, rotation, actual size,
        // printer font.
        std::wstring line = L"barcode:0,0,1,1,,,0," + n + L",AB12," + n + L"," + n + L"," + n + L"," + n +
                            L"," + n + L",Arial";
        for (int i = 0; i < 6; ++i)
            line += L"," + n;
        line += L",2.0," + n + L",," + n + L"," + n + L"," + n + L";";
        auto obj = Read(line);
        ASSERT_NE(obj, nullptr);
        auto *b = dynamic_cast<CDiagramBarcode *>(obj.get());
        ASSERT_NE(b, nullptr);
        EXPECT_LE(std::abs(b->GetFontHeight()), core::kMaxFontHeight);
        EXPECT_EQ(b->GetRotation(), n[0] == L'-' ? 0 : 3);
        EXPECT_EQ(b->GetLineWidth(), n[0] == L'-' ? 0 : core::kMaxLineWidth);
        for (double zoom : {1.0, 2.0, 2.5}) {
            platform::RecordingDC screen;
            obj->DrawZoomed(&screen, OUTPUT_SCREEN, zoom);
            platform::RecordingDC direct = PrintingDC();
            obj->DrawZoomed(&direct, OUTPUT_SERIAL, zoom);
        }
        const CString saved = obj->ToLine();
        auto again = Read(saved.str());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ToLine(), saved);
    }
}

// A line from -100000 to 100000 inches is held within the largest label coordinate, and
// a click on it answers at once.
TEST_F(HostileFile, AHugeLineIsBoundedInPixels) {
    auto obj = Read(L"line:-100000,-100000,100000,100000,,,0,2147483647,0,0;");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetRect(), CRect(-core::kMaxEdgePixels, -core::kMaxEdgePixels, core::kMaxEdgePixels,
                                    core::kMaxEdgePixels));
    EXPECT_EQ(obj->GetLineWidth(), core::kMaxLineWidth);
    EXPECT_EQ(obj->HitTest(obj.get(), CPoint(5, 5)), HIT_BODY);
    EXPECT_EQ(obj->HitTest(obj.get(), CPoint(5, 9)), HIT_NONE);
}

} // namespace
