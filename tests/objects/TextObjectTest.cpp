#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "ObjectTestSupport.h"
#include "core/DiagramEntity.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramText.h"
#include "objects/PrinterOutput.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

// A text object whose rectangle, at zoom 1, is (left, top, right, bottom).
std::unique_ptr<CDiagramText> TextAt(double left, double top, double right, double bottom) {
    auto text = std::make_unique<CDiagramText>();
    text->SetRect(left, top, right, bottom);
    return text;
}

std::vector<platform::DrawCall> TextOuts(const RecordingDC &dc) {
    return dc.CallsOf(DrawKind::TextOut);
}

} // namespace

class TextObject : public ObjectTest {};

TEST_F(TextObject, NewObjectWritesItsExactTail) {
    CDiagramText text;
    EXPECT_EQ(text.ToLine().str(),
              L"text:0.000000,0.000000,0.000000,0.000000,Label Text Data,,0,"
              L"Label Text Data,0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,1,2,0,0,0;");
}

TEST_F(TextObject, EveryFieldSurvivesALidFile) {
    auto text = TextAt(20, 30, 220, 90);
    text->SetData(L"Lot: 7, ^D0|#x\r\nnext; line");
    text->SetFontName(L"Nanum, Gothic");
    text->SetFontHeight(21);
    text->SetBold(1);
    text->SetItalic(1);
    text->SetUnderline(1);
    text->SetStrikeOut(1);
    text->SetTextColor(RGB(10, 20, 30));
    text->SetCharSet(129);
    text->SetRotation(3);
    text->SetAlignment(2);
    text->SetWrapByChar(1);
    text->SetWrapByWord(1);
    text->SetPrinterFont(0);
    text->SetPrinterFontSize(3);
    text->SetHorzScale(2);
    text->SetVertScale(1);
    text->SetReverse(1);
    text->SetLineWidth(3);
    text->SetLineColor(RGB(1, 2, 3));
    text->SetFillColor(RGB(4, 5, 6));
    text->SetNoOutline(0);
    text->SetNoFill(0);
    const CString written = text->ToLine();

    const std::string path = (dir / "text.lid").string();
    {
        CTabrinoDoc doc;
        doc.GetSide(0).Add(text.release());
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }
    CTabrinoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString(path)));
    ASSERT_EQ(doc.GetSide(0).GetSize(), 1);
    auto *back = dynamic_cast<CDiagramText *>(doc.GetSide(0).GetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ToLine(), written);
    EXPECT_EQ(back->GetData().str(), L"Lot: 7, ^D0|#x\r\nnext; line");
    EXPECT_EQ(back->GetFontName().str(), L"Nanum, Gothic");
    EXPECT_EQ(back->GetRect(), CRect(20, 30, 220, 90));
    EXPECT_EQ(back->GetRotation(), 3);
    EXPECT_EQ(back->GetReverse(), 1);
    EXPECT_EQ(back->GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(back->GetLineWidth(), 3);
}

TEST_F(TextObject, ShortTailReadsMissingFieldsAsZero) {
    std::unique_ptr<CDiagramEntity> obj(
        CreateEntityFromString(L"text:0.5,0.25,1.5,0.75,t,n,0,Hello,0.010417,0,16777215,1"));
    auto *text = dynamic_cast<CDiagramText *>(obj.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData().str(), L"Hello");
    EXPECT_EQ(text->GetRect(), CRect(48, 24, 144, 72));
    EXPECT_EQ(text->GetNoOutline(), 1);
    EXPECT_EQ(text->GetNoFill(), 0);
    EXPECT_EQ(text->GetFontHeight(), 0);
    EXPECT_EQ(text->GetFontName().str(), L"");
    EXPECT_EQ(text->GetPrinterFont(), 0);
    // Another type's line is not a text.
    EXPECT_EQ(CDiagramText::CreateFromLine(L"rect:0,0,1,1,,,0,0.01,0,0,0,0,0;"), nullptr);
}

TEST_F(TextObject, CloneCopiesContentAndStyle) {
    auto text = TextAt(5, 6, 105, 46);
    text->SetData(L"copy ^T1");
    text->SetRotation(2);
    text->SetPrinterFontSize(1);
    text->SetReverse(1);
    std::unique_ptr<CDiagramEntity> clone(text->Clone());
    EXPECT_EQ(clone->ToLine(), text->ToLine());
}

TEST_F(TextObject, FontByZoomAndSource) {
    struct Row {
        int printerFont, size, horz, vert, height;
        double zoom;
        LONG lfHeight, lfWidth;
    };
    const Row rows[] = {
        {0, 2, 0, 0, 16, 2.0, 32, 0}, // Windows font
        {0, 2, 0, 0, 16, 1.5, 23, 0}, // trunc(trunc(24.5) x 0.98)
        {0, 2, 0, 0, 16, 2.5, 39, 0}, // trunc(40 x 0.98)
        {0, 2, 0, 0, 16, 1.0, 16, 0},
        {1, 2, 0, 0, 16, 2.0, 30, 12},  // printer font preview: 15 x 2, trunc(13 x 0.95)
        {1, 0, 0, 0, 16, 1.5, 11, 6},   // trunc(7 x 1.5 + 0.5), trunc(10 x 0.68)
        {1, 3, 2, 2, 16, 2.5, 115, 54}, // 45 + 70, trunc(45 x 1.21)
        {1, 1, 1, 1, 16, 2.0, 54, 17},  // 22 + 32, trunc(18 x 0.95)
        {1, 7, 0, 0, 20, 2.0, 40, 0},   // size outside the table: fontHeight, no cell
    };
    for (const Row &r : rows) {
        CDiagramText text;
        text.SetPrinterFont(r.printerFont);
        text.SetPrinterFontSize(r.size);
        text.SetHorzScale(r.horz);
        text.SetVertScale(r.vert);
        text.SetFontHeight(r.height);
        const LOGFONT f = text.DrawingFont(r.zoom);
        SCOPED_TRACE(testing::Message() << r.printerFont << "/" << r.size << " at " << r.zoom);
        EXPECT_EQ(f.lfHeight, r.lfHeight);
        EXPECT_EQ(f.lfWidth, r.lfWidth);
        EXPECT_EQ(std::wstring(f.lfFaceName), r.printerFont == 1 ? L"굴림체" : L"Arial");
    }
}

TEST_F(TextObject, RotationTurnsTheFontClockwise) {
    const LONG escapement[] = {0, 2700, 1800, 900};
    for (int rotation = 0; rotation < 4; ++rotation) {
        CDiagramText text;
        text.SetRotation(rotation);
        const LOGFONT f = text.DrawingFont(2.0);
        EXPECT_EQ(f.lfEscapement, escapement[rotation]);
        EXPECT_EQ(f.lfOrientation, escapement[rotation]);
    }
}

TEST_F(TextObject, LinesStackInsideTheBox) {
    // Windows font 16 at zoom 2.0: lines 32 high, 8 pixels a character. The box takes the
    // widest line by the three lines: halves 20 x 48, x 1.05.
    auto text = TextAt(10, 10, 110, 50);
    text->SetPrinterFont(0);
    text->SetData(L"one\r\ntwo\r\nthree");
    RecordingDC dc;
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    EXPECT_EQ(text->GetRect(), CRect(10, 10, 31, 60));
    auto outs = TextOuts(dc);
    ASSERT_EQ(outs.size(), 3u);
    EXPECT_EQ(outs[0].points[0], CPoint(20, 20));
    EXPECT_EQ(outs[1].points[0], CPoint(20, 52));
    EXPECT_EQ(outs[2].points[0], CPoint(20, 84));
    EXPECT_EQ(outs[1].text.str(), L"two");
    // Each line is clipped to its own height; the box holds all three.
    EXPECT_EQ(outs[2].clip, CRect(20, 84, 62, 116));
}

// Some drawing surfaces measure a text with line breaks as several lines; the layout still
// steps by one line's height.
TEST_F(TextObject, LineHeightDoesNotDependOnHowTheSurfaceMeasuresLineBreaks) {
    struct MultiLineDC : RecordingDC {
        CSize GetTextExtent(const CString &text) override {
            CSize one = RecordingDC::GetTextExtent(text);
            int lines = 1;
            for (int i = 0; i + 1 < text.GetLength(); ++i)
                if (text[i] == L'\r' && text[i + 1] == L'\n')
                    ++lines;
            return CSize(one.cx, one.cy * lines);
        }
    };
    auto text = TextAt(10, 10, 110, 110);
    text->SetPrinterFont(0);
    text->SetData(L"one\r\ntwo\r\nthree");
    MultiLineDC dc;
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    const auto outs = TextOuts(dc);
    ASSERT_EQ(outs.size(), 3u);
    EXPECT_EQ(outs[1].points[0], CPoint(20, 52));
    EXPECT_EQ(outs[2].points[0], CPoint(20, 84));
}

// A repaint measures nothing: the extents are measured again only when the text, the font,
// the zoom or the surface's resolution changes.
TEST_F(TextObject, MeasuresAgainOnlyWhenTextFontOrZoomChanges) {
    struct CountingDC : RecordingDC {
        int measures = 0;
        CSize GetTextExtent(const CString &text) override {
            ++measures;
            return RecordingDC::GetTextExtent(text);
        }
    };
    CDiagramText text;
    text.SetPrinterFont(0);
    text.SetData(L"first line\r\nsecond");
    CountingDC dc;
    auto measuresOf = [&](double zoom) {
        const int before = dc.measures;
        text.DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
        return dc.measures - before;
    };
    EXPECT_GT(measuresOf(2.0), 0);
    EXPECT_EQ(measuresOf(2.0), 0) << "a repaint measured the text again";
    EXPECT_GT(measuresOf(1.6), 0) << "a new zoom";
    text.SetData(L"first line\r\nsecond!");
    EXPECT_GT(measuresOf(1.6), 0) << "a new text";
    text.SetBold(1);
    EXPECT_GT(measuresOf(1.6), 0) << "a new font";
    dc.SetDeviceCaps(LOGPIXELSX, 300);
    EXPECT_GT(measuresOf(1.6), 0) << "a surface of another resolution";
    // A clone measures for itself: what the source kept is not its own.
    std::unique_ptr<CDiagramEntity> clone(text.Clone());
    const int before = dc.measures;
    clone->DrawZoomed(&dc, OUTPUT_SCREEN, 1.6);
    EXPECT_GT(dc.measures, before);
}

// What a repaint reuses follows what the object shows: its title when one is set apart from
// the data, every line of it, and field codes filled in at each drawing.
TEST_F(TextObject, ARepaintShowsTheTitleAsItIsNow) {
    struct CountingDC : RecordingDC {
        int measures = 0;
        CSize GetTextExtent(const CString &text) override {
            ++measures;
            return RecordingDC::GetTextExtent(text);
        }
    };
    auto text = TextAt(10, 10, 400, 400);
    text->SetPrinterFont(0);
    text->SetData(L"one\r\ntwo");
    CountingDC dc;
    auto drawn = [&] {
        dc.Clear();
        const int before = dc.measures;
        text->DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
        std::vector<std::wstring> lines;
        for (const platform::DrawCall &c : TextOuts(dc))
            lines.push_back(c.text.str());
        return std::make_pair(lines, dc.measures - before);
    };
    using Lines = std::vector<std::wstring>;
    EXPECT_EQ(drawn().first, (Lines{L"one", L"two"}));
    EXPECT_EQ(drawn(), std::make_pair(Lines{L"one", L"two"}, 0));

    text->SetTitle(L"title\r\nset\r\napart");
    const auto apart = drawn();
    EXPECT_EQ(apart.first, (Lines{L"title", L"set", L"apart"}));
    EXPECT_GT(apart.second, 0);

    text->SetTitle(L"one\r\ntwo");
    EXPECT_EQ(drawn().first, (Lines{L"one", L"two"}));

    // The year of a date field code, as the screen shows it now.
    text->SetData(L"year ^D3");
    const std::wstring year = objects::ExpandFieldCodes(L"^D3", objects::CurrentLocalTime()).str();
    const auto dated = drawn();
    EXPECT_EQ(dated.first, Lines{L"year " + year});

    text->SetData(L"");
    EXPECT_EQ(drawn().first, Lines{});
}

TEST_F(TextObject, QuarterTurnedLinesStayInTheBox) {
    for (int rotation : {1, 3}) {
        auto text = TextAt(10, 10, 110, 110);
        text->SetPrinterFont(0);
        text->SetRotation(rotation);
        text->SetData(L"ab\r\ncd\r\nef");
        RecordingDC dc;
        text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
        // Three columns of 32: the box is 96 x 1.05 wide and one line's 16 long.
        const CRect box = text->ZoomedRect(2.0);
        EXPECT_EQ(box, CRect(20, 20, 120, 36)) << rotation;
        const auto outs = TextOuts(dc);
        ASSERT_EQ(outs.size(), 3u) << rotation;
        // In reading order: at 90 degrees the text's top faces right, so line 1 is the
        // rightmost column; at 270 it faces left and line 1 is the leftmost.
        for (size_t k = 0; k < outs.size(); ++k) {
            const int step = 32 * static_cast<int>(k);
            EXPECT_EQ(outs[k].text, CString(k == 0 ? L"ab" : k == 1 ? L"cd" : L"ef"));
            if (rotation == 1) {
                EXPECT_EQ(outs[k].clip.right, box.right - step) << rotation;
                EXPECT_GE(outs[k].clip.left, box.left);
            } else {
                EXPECT_EQ(outs[k].clip.left, box.left + step) << rotation;
                EXPECT_LE(outs[k].clip.right, box.right);
            }
        }
    }
}

TEST_F(TextObject, ReversedTextIsWhiteOnABlackCellAndTheColourFieldIsNotUsed) {
    auto text = TextAt(10, 10, 210, 60);
    text->SetPrinterFont(0);
    text->SetData(L"REV");
    text->SetAlignment(1);
    text->SetReverse(1);
    text->SetTextColor(RGB(255, 0, 0));
    RecordingDC dc;
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    const auto fills = dc.CallsOf(DrawKind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(20, 20, 44, 52)); // the whole text's extent, left aligned
    EXPECT_EQ(fills[0].color, RGB(0, 0, 0));
    const auto outs = TextOuts(dc);
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].textColor, RGB(255, 255, 255));

    text->SetReverse(0);
    dc.Clear();
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    EXPECT_TRUE(dc.CallsOf(DrawKind::FillSolidRect).empty());
    EXPECT_EQ(TextOuts(dc)[0].textColor, RGB(0, 0, 0));
}

TEST_F(TextObject, DrawingSnapsTheSizeToTheText) {
    auto text = TextAt(0, 0, 0, 0);
    RecordingDC dc;
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    // A text just placed takes the size of what it draws at once: 15 characters of 8
    // pixels, 30 high, halved and x 1.05.
    EXPECT_EQ(text->GetRect(), CRect(0, 0, 63, 15));
    EXPECT_EQ(text->GetMinSize(), CSize(63, 15));
    EXPECT_EQ(text->GetMaxSize(), CSize(63, 15));
    text->SetRect(0, 0, 500, 500);
    EXPECT_EQ(text->GetRect(), CRect(0, 0, 63, 15));
}

namespace {

// Where a text out of the recording surface puts its glyphs: the text's extent laid from the
// reference point along the font's escapement, as the alignment places it.
CRect GlyphBox(const platform::DrawCall &out, int charWidth) {
    const int w = out.text.GetLength() * charWidth;
    const int h = out.font.lfHeight == 0 ? 16 : std::abs(out.font.lfHeight);
    const UINT horizontal = out.textAlign & (TA_CENTER | TA_RIGHT);
    const int a0 = horizontal == TA_CENTER ? -w / 2 : horizontal == TA_RIGHT ? -w : 0;
    const int a1 = a0 + w;
    // The direction the text runs and the direction from its top to its bottom.
    CPoint run(1, 0), down(0, 1);
    switch (out.font.lfEscapement) {
    case 900:
        run = CPoint(0, -1), down = CPoint(1, 0);
        break;
    case 1800:
        run = CPoint(-1, 0), down = CPoint(0, -1);
        break;
    case 2700:
        run = CPoint(0, 1), down = CPoint(-1, 0);
        break;
    default:
        break;
    }
    const CPoint p = out.points[0];
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int a : {a0, a1})
        for (int b : {0, h}) {
            const int x = p.x + a * run.x + b * down.x, y = p.y + a * run.y + b * down.y;
            box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x);
            box.top = std::min<LONG>(box.top, y), box.bottom = std::max<LONG>(box.bottom, y);
        }
    return box;
}

bool Inside(const CRect &inner, const CRect &outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

// The selection frame is the object's box, and the box follows what the text draws: every
// glyph and every black cell lies inside it and inside its own line, the frame has width and
// height, and it is hardly larger than the text. The handles frame it in the same paint.
TEST_F(TextObject, TheFrameCoversWhatIsDrawnAtEveryTurnLengthAndZoom) {
    const std::wstring contents[] = {L"A", L"Label Text Data", std::wstring(600, L'x'), L"",
                                     L"one\r\nlonger two\r\nthree"};
    for (const std::wstring &content : contents)
        for (int rotation = 0; rotation < 4; ++rotation)
            for (double zoom : {1.0, 1.5, 2.0, 2.5, 3.0})
                for (int printerFont : {1, 0})
                    for (int alignment : {0, 1, 2}) {
                        SCOPED_TRACE(testing::Message() << content.size() << " characters, rotation "
                                                        << rotation << ", zoom " << zoom << ", printer font "
                                                        << printerFont << ", alignment " << alignment);
                        auto text = TextAt(30, 20, 400, 300);
                        text->SetData(CString(content));
                        text->SetRotation(rotation);
                        text->SetPrinterFont(printerFont);
                        text->SetFontHeight(48);
                        text->SetAlignment(alignment);
                        text->SetReverse(alignment == 1);
                        text->Select(TRUE);
                        RecordingDC dc;
                        text->DrawZoomed(&dc, OUTPUT_SCREEN, zoom);

                        const CRect frame = text->ZoomedRect(zoom);
                        ASSERT_GT(frame.Width(), 0);
                        ASSERT_GT(frame.Height(), 0);
                        EXPECT_EQ(text->GetRect().TopLeft(), CPoint(30, 20));
                        CRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
                        for (const platform::DrawCall &out : TextOuts(dc)) {
                            const CRect glyphs = GlyphBox(out, dc.CharWidth());
                            EXPECT_TRUE(Inside(glyphs, frame)) << out.ToString();
                            EXPECT_TRUE(out.clipped && Inside(glyphs, out.clip)) << out.ToString();
                            drawn.UnionRect(drawn, glyphs);
                        }
                        for (const platform::DrawCall &cell : dc.CallsOf(DrawKind::FillSolidRect))
                            EXPECT_TRUE(Inside(cell.rect, frame)) << cell.ToString();
                        if (!TextOuts(dc).empty()) {
                            // 5 percent and the rounding to whole pixels at most.
                            EXPECT_LE(frame.Width(), drawn.Width() * 1.1 + 2 * zoom + 1);
                            EXPECT_LE(frame.Height(), drawn.Height() * 1.1 + 2 * zoom + 1);
                        }
                        // The bottom-right handle sits on the frame's corner.
                        const CRect handle = text->GetHandleRect(HIT_BOTTOMRIGHT, frame);
                        bool handleDrawn = false;
                        for (const platform::DrawCall &r : dc.CallsOf(DrawKind::Rectangle))
                            handleDrawn = handleDrawn || r.rect == handle;
                        EXPECT_TRUE(handleDrawn);

                        // A second paint keeps the frame.
                        RecordingDC again;
                        text->DrawZoomed(&again, OUTPUT_SCREEN, zoom);
                        EXPECT_EQ(text->ZoomedRect(zoom), frame);
                    }
}

// ---------------------------------------------------------------------------------------
// Printer output

TEST_F(TextObject, PrinterCommandAtZoom2And15) {
    struct Row {
        double zoom;
        const char *command;
    };
    const Row rows[] = {
        {2.0, "A93,46,0,3,1,1,N,\"Label Text Data\""}, // top-left (100, 50)
        {1.5, "A90,55,0,3,1,1,N,\"Label Text Data\""}, // top-left (75, 38)
        {2.5, "A94,41,0,3,1,1,N,\"Label Text Data\""}, // trunc(118 x 0.8), trunc(89 x 0.8) - 30
        // Any other zoom prints exactly as at 200 percent (a text used to land lower).
        {1.0, "A93,46,0,3,1,1,N,\"Label Text Data\""},
        {1.0 / 3, "A93,46,0,3,1,1,N,\"Label Text Data\""},
    };
    for (const Row &r : rows) {
        auto text = TextAt(50, 25, 250, 85);
        RecordingDC dc = PrintingDC();
        printer.calls.clear();
        text->DrawZoomed(&dc, OUTPUT_SERIAL, r.zoom);
        const std::vector<std::string> expected = {r.command};
        EXPECT_EQ(printer.Commands(), expected) << r.zoom;
        ASSERT_FALSE(printer.calls.empty());
        EXPECT_EQ(printer.calls[0].mode, OUTPUT_SERIAL);
        // The line is drawn at the shifted place as well.
        ASSERT_EQ(TextOuts(dc).size(), 1u);
    }
}

// The text commands of one and of three lines at every turn. Each line stands where the
// screen draws it (shifted by 26): a single line at the box's top-left corner as the
// rotation turns it, several lines one after the other in reading order.
TEST_F(TextObject, PrinterLinesByTurnAndLineCount) {
    struct Row {
        int rotation;
        const wchar_t *data;
        int size, horz, vert, reverse;
        std::vector<std::string> lines;
    };
    // Zoomed box from (100, 50); the preview font is 30 high at zoom 2.0, "AB" 16 long.
    const Row rows[] = {
        // clang-format off
        {0, L"AB", 2, 0, 0, 0, {"A93,46,0,3,1,1,N,\"AB\""}},
        {1, L"AB", 2, 0, 0, 0, {"A123,46,1,3,1,1,N,\"AB\""}},
        {2, L"AB", 2, 0, 0, 0, {"A109,76,2,3,1,1,N,\"AB\""}},
        {3, L"AB", 2, 0, 0, 0, {"A93,62,3,3,1,1,N,\"AB\""}},
        {0, L"AB\r\nCD\r\nEF", 2, 0, 0, 0, {"A93,46,0,3,1,1,N,\"AB\"", "A93,76,0,3,1,1,N,\"CD\"", "A93,106,0,3,1,1,N,\"EF\""}},
        {1, L"AB\r\nCD\r\nEF", 2, 0, 0, 0, {"A187,46,1,3,1,1,N,\"AB\"", "A157,46,1,3,1,1,N,\"CD\"", "A127,46,1,3,1,1,N,\"EF\""}},
        {2, L"AB\r\nCD\r\nEF", 2, 0, 0, 0, {"A109,140,2,3,1,1,N,\"AB\"", "A109,110,2,3,1,1,N,\"CD\"", "A109,80,2,3,1,1,N,\"EF\""}},
        {3, L"AB\r\nCD\r\nEF", 2, 0, 0, 0, {"A93,62,3,3,1,1,N,\"AB\"", "A123,62,3,3,1,1,N,\"CD\"", "A153,62,3,3,1,1,N,\"EF\""}},
        // A line 104 high in a box 108 wide: turned by 90 degrees it keeps the left edge.
        {1, L"AB", 3, 0, 2, 0, {"A197,46,1,4,1,3,N,\"AB\""}},
        {0, L"AB", 2, 0, 0, 1, {"A93,46,0,3,1,1,R,\"AB\""}},
        {0, L"AB", 0, 2, 1, 0, {"A93,46,0,1,3,2,N,\"AB\""}},
        // clang-format on
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "rotation " << r.rotation << ", " << CString(r.data).ToUtf8());
        auto text = TextAt(50, 25, 150, 60);
        text->SetData(r.data);
        text->SetRotation(r.rotation);
        text->SetReverse(r.reverse);
        text->SetPrinterFontSize(r.size);
        text->SetHorzScale(r.horz);
        text->SetVertScale(r.vert);
        RecordingDC dc = PrintingDC();
        printer.calls.clear();
        text->DrawZoomed(&dc, OUTPUT_USB, 2.0);
        EXPECT_EQ(printer.Commands(), r.lines);
        EXPECT_EQ(printer.calls.at(0).mode, OUTPUT_USB);
    }
}

TEST_F(TextObject, EachLayoutLinePrintsAtItsOwnPlace) {
    auto text = TextAt(50, 25, 250, 125);
    text->SetData(L"Lot ^C0100+1!\r\nMade ^D0\r\n\"q\"");
    RecordingDC dc = PrintingDC();
    text->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    const std::vector<std::string> expected = {
        "C01,\"00\"",
        "A93,46,0,3,1,1,N,\"Lot \"C01+1",
        "TDy4-mn-dd",
        "A93,76,0,3,1,1,N,\"Made \"TD",
        "A93,106,0,3,1,1,N,\"\\\"q\\\"\"",
    };
    EXPECT_EQ(printer.Commands(), expected);
    for (const std::string &line : printer.Commands())
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST_F(TextObject, KoreanContentGoesOutAsCp949) {
    auto text = TextAt(50, 25, 250, 85);
    text->SetData(L"한글");
    RecordingDC dc = PrintingDC();
    text->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    ASSERT_EQ(printer.Commands().size(), 1u);
    EXPECT_EQ(printer.Commands()[0], "A93,46,0,3,1,1,N,\"\xC7\xD1\xB1\xDB\"");
}

TEST_F(TextObject, NoCommandOnTheScreenOrAWindowsPrinter) {
    auto text = TextAt(50, 25, 250, 85);
    RecordingDC screen;
    text->DrawZoomed(&screen, OUTPUT_SCREEN, 2.0);
    RecordingDC driver = PrintingDC();
    text->DrawZoomed(&driver, OUTPUT_DRIVER, 2.0);
    EXPECT_TRUE(printer.calls.empty());
    // The driver page gets the line at the shifted place.
    ASSERT_EQ(TextOuts(driver).size(), 1u);
    EXPECT_EQ(TextOuts(driver)[0].points[0], CPoint(126, 76));
    EXPECT_EQ(TextOuts(screen)[0].points[0], CPoint(100, 50));
}

TEST_F(TextObject, ContentTooLongIsRefusedWithAReportLine) {
    JobReportCapture job(true);
    auto text = TextAt(50, 25, 5000, 85);
    text->SetData(CString(std::wstring(600, L'x')));
    RecordingDC dc = PrintingDC();
    text->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_EQ(job.lines.size(), 1u);
    EXPECT_TRUE(job.job.stopped);
}
