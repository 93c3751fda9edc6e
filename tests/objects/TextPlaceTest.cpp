// A paint fits a text's frame to what it draws, and changes nothing of the label: the edges
// the text starts from stay where the user put them, at every turn, alignment and zoom, the
// frame of a text longer than a label holds is cut at the bound at its other end, and a label
// opened, painted and saved without a touch writes the object lines it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "core/DiagramEntity.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramText.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "tests/support/SilentPrompt.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

constexpr double kBound = core::kMaxEdgePixels;

// Which of a frame's edges a text starts from, along one axis.
enum class Edge { Low, Middle, High };

// A turn and an alignment, and the edges the text drawn that way starts from (x, then y).
struct Way {
    const char *name;
    int rotation, alignment;
    bool severalLines;
    Edge x, y;
};

// clang-format off
const Way kWays[] = {
    {"Upright",                0, 0, false, Edge::Low,    Edge::Low},
    {"UprightCentred",         0, 1, false, Edge::Middle, Edge::Low},
    {"UprightRight",           0, 2, false, Edge::High,   Edge::Low},
    {"UprightLines",           0, 0, true,  Edge::Low,    Edge::Low},
    {"Down",                   1, 0, false, Edge::Low,    Edge::Low},
    {"DownCentred",            1, 1, false, Edge::Low,    Edge::Middle},
    {"DownRight",              1, 2, false, Edge::Low,    Edge::High},
    {"DownLines",              1, 0, true,  Edge::High,   Edge::Low},
    {"UpsideDown",             2, 0, false, Edge::High,   Edge::High},
    {"UpsideDownCentred",      2, 1, false, Edge::Middle, Edge::High},
    {"UpsideDownRight",        2, 2, false, Edge::Low,    Edge::High},
    {"UpsideDownLines",        2, 2, true,  Edge::Low,    Edge::High},
    {"Up",                     3, 0, false, Edge::Low,    Edge::High},
    {"UpCentred",              3, 1, false, Edge::Low,    Edge::Middle},
    {"UpRight",                3, 2, false, Edge::Low,    Edge::Low},
    {"UpLines",                3, 0, true,  Edge::Low,    Edge::High},
};
// clang-format on

// Lengths of one line around the bound: the recording surface draws a character 8 pixels
// wide at every zoom, so the frame of n characters is 8.4 n pixels at 50 %, 4.2 n at 100 %
// and 1.68 n at 250 %, and a label holds 100,000. The longest is the tester's.
const size_t kLengths[] = {15, 11900, 23800, 23815, 59500, 65530};

// Every zoom the view offers, and the printer's.
std::vector<double> Zooms() {
    std::vector<double> zooms;
    for (int tenths = 10; tenths <= 50; tenths += 2)
        zooms.push_back(tenths / 10.0);
    zooms.push_back(1.5);
    zooms.push_back(2.5);
    return zooms;
}

// A line of `length` characters, alone or the middle one of three (the three no longer).
std::wstring Content(size_t length, bool severalLines) {
    if (severalLines)
        length -= 14;
    std::wstring text;
    for (size_t i = 0; text.size() < length; ++i)
        text += static_cast<wchar_t>(i % 7 == 6 ? L' ' : L'a' + i % 26);
    text.resize(length);
    if (severalLines)
        text = L"first\r\n" + text + L"\r\nthird";
    return text;
}

double Coordinate(double low, double high, Edge e) {
    return e == Edge::Low ? low : e == Edge::High ? high : std::floor((low + high) / 2);
}

struct Start {
    double x, y;
};
Start StartOf(const CDiagramEntity &obj, const Way &way) {
    return {Coordinate(obj.GetLeft(), obj.GetRight(), way.x),
            Coordinate(obj.GetTop(), obj.GetBottom(), way.y)};
}

// A text as an object line holds it (line breaks escaped; nothing else to escape).
std::wstring Escaped(const CString &text) {
    std::wstring out;
    for (const wchar_t c : text.str()) {
        if (c == L'\r')
            out += L"\\newline";
        else if (c != L'\n')
            out += c;
    }
    return out;
}

// The start of an object line: its edges and a little of its text.
std::string Head(const std::wstring &line) {
    return platform::WideToUtf8(line.substr(0, 50));
}

std::string LineLabel(const Way &way, size_t length) {
    return std::string(way.name) + ", " + std::to_string(length) + " characters";
}

// The object lines of a label file, in order.
std::vector<std::wstring> ObjectLines(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring text = platform::Utf16LeToWide(bytes);
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(start, end - start);
        if (line.rfind(L"text:", 0) == 0)
            lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

class TextPlace : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        made = dir / "made.LID";
        // The label as the program makes it: each text placed with a click and shown at 100 %,
        // in every way and length; and the same texts as a label written elsewhere holds
        // them, in a frame of its own.
        CTabrinoDoc doc;
        doc.SetPrompt(&prompt);
        doc.GetSide(0).SetPaperSize(CSize(295, 378));
        std::vector<std::wstring> elsewhere;
        int row = 0;
        for (const Way &way : kWays)
            for (const size_t length : kLengths) {
                const double x = 20 + 7 * (row % 30), y = 30 + 5 * (row % 50);
                ++row;
                auto *text = new CDiagramText;
                text->SetRect(x, y, x, y);
                text->SetRotation(way.rotation);
                text->SetAlignment(way.alignment);
                text->SetData(CString(Content(length, way.severalLines)));
                RecordingDC dc;
                text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
                doc.GetSide(0).Add(text);
                elsewhere.push_back(
                    FormatString(L"text:%f,%f,%f,%f,", x / 96.0, y / 96.0, (x + 86) / 96.0, (y + 19) / 96.0)
                        .str() +
                    Escaped(text->GetData()) + L",,0," + Escaped(text->GetData()) +
                    FormatString(L",0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,%d,%d,0,0,1,2,0,0,0;",
                                 way.rotation, way.alignment)
                        .str());
            }
        ASSERT_TRUE(doc.OnSaveDocument(CString(made.string())));
        written = dir / "elsewhere.LID";
        std::wstring file = L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
        for (const std::wstring &line : elsewhere)
            file += line + L"\r\n";
        std::ofstream(written, std::ios::binary) << platform::WideToUtf16Le(file);
    }

    support::SilentPrompt prompt;
    std::filesystem::path made, written;
};

} // namespace

// The tester's label: a line of 65,530 characters placed at 20 pixels from the left, opened
// and saved at once, holds its left edge; on the page its frame runs from there to the bound.
TEST_F(TextPlace, ALineLongerThanALabelHoldsKeepsItsLeftEdge) {
    const std::filesystem::path path = dir / "long.LID";
    {
        CTabrinoDoc doc;
        doc.SetPrompt(&prompt);
        auto *text = new CDiagramText;
        text->SetRect(20, 40, 20, 40);
        text->SetData(CString(Content(65530, false)));
        doc.GetSide(0).Add(text);
        RecordingDC dc;
        text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
        EXPECT_EQ(text->GetRect(), CRect(20, 40, 100000, 55));
        ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));
    }
    const std::vector<std::wstring> before = ObjectLines(path);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(Head(before[0]), "text:0.208333,0.416667,1041.666667,0.572917,abcdef");

    CTabrinoDoc doc;
    doc.SetPrompt(&prompt);
    ASSERT_TRUE(doc.OnOpenDocument(CString(path.string())));
    CDiagramEntity *text = doc.GetSide(0).GetAt(0);
    RecordingDC dc;
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
    EXPECT_EQ(text->GetRect(), CRect(20, 40, 100000, 55));
    ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));
    const std::vector<std::wstring> after = ObjectLines(path);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0] == before[0]) << Head(after[0]);
}

// At every turn, alignment, length and zoom a paint keeps the edges the text starts from
// where the file has them, and the text is drawn from there; no edge passes the bound.
TEST_F(TextPlace, ThePaintKeepsTheEdgesTheTextStartsFromAtEveryZoom) {
    for (const std::filesystem::path &path : {made, written}) {
        SCOPED_TRACE(path.filename().string());
        CTabrinoDoc doc;
        doc.SetPrompt(&prompt);
        ASSERT_TRUE(doc.OnOpenDocument(CString(path.string())));
        ASSERT_EQ(doc.GetSide(0).GetSize(), static_cast<int>(std::size(kWays) * std::size(kLengths)));
        std::vector<Start> read;
        for (int i = 0; i < doc.GetSide(0).GetSize(); ++i)
            read.push_back(
                StartOf(*doc.GetSide(0).GetAt(i), kWays[static_cast<size_t>(i) / std::size(kLengths)]));
        for (const double zoom : Zooms()) {
            for (int i = 0; i < doc.GetSide(0).GetSize(); ++i) {
                const Way &way = kWays[static_cast<size_t>(i) / std::size(kLengths)];
                const size_t length = kLengths[static_cast<size_t>(i) % std::size(kLengths)];
                SCOPED_TRACE(LineLabel(way, length) + " at zoom " + std::to_string(zoom));
                CDiagramEntity *obj = doc.GetSide(0).GetAt(i);
                RecordingDC dc;
                obj->DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
                const Start now = StartOf(*obj, way);
                EXPECT_EQ(now.x, read[static_cast<size_t>(i)].x);
                EXPECT_EQ(now.y, read[static_cast<size_t>(i)].y);
                for (const double edge : {obj->GetLeft(), obj->GetTop(), obj->GetRight(), obj->GetBottom()})
                    EXPECT_LE(std::fabs(edge), kBound);
                EXPECT_GT(obj->GetRight(), obj->GetLeft());
                EXPECT_GT(obj->GetBottom(), obj->GetTop());

                // The first line is drawn from there: its reference point along the line.
                const auto outs = dc.CallsOf(DrawKind::TextOut);
                ASSERT_FALSE(outs.empty());
                const bool upright = way.rotation % 2 == 0;
                const double start = upright ? now.x : now.y;
                const Edge along = upright ? way.x : way.y;
                const int drawnAt = upright ? outs[0].points[0].x : outs[0].points[0].y;
                if (along == Edge::Middle)
                    EXPECT_NEAR(drawnAt, start * zoom, zoom + 1);
                else
                    EXPECT_EQ(drawnAt, platform::RoundHalfUp(start * zoom));
            }
        }
    }
}

// Opened, painted and saved with nothing touched, at every zoom, a label writes the object
// lines it read: the one the program made and the one written
// elsewhere, whose frames do not fit their texts.
TEST_F(TextPlace, ALabelOpenedPaintedAndSavedWritesTheLinesItRead) {
    for (const std::filesystem::path &path : {made, written}) {
        const std::vector<std::wstring> lines = ObjectLines(path);
        ASSERT_EQ(lines.size(), std::size(kWays) * std::size(kLengths));
        // Opened and shown at 70 %, then at every other zoom in turn; saved now and then (a
        // save of this label takes a while).
        std::vector<double> zooms = Zooms();
        zooms.insert(zooms.begin(), 1.4);
        const std::vector<double> savedAfter = {1.4, 1.0, 3.0, 5.0, 1.5, 2.5};
        CTabrinoDoc doc;
        doc.SetPrompt(&prompt);
        ASSERT_TRUE(doc.OnOpenDocument(CString(path.string())));
        for (const double zoom : zooms) {
            SCOPED_TRACE(path.filename().string() + ", painted at zoom " + std::to_string(zoom));
            for (int i = 0; i < doc.GetSide(0).GetSize(); ++i) {
                RecordingDC dc;
                doc.GetSide(0).GetAt(i)->DrawZoomed(&dc, OUTPUT_SCREEN, zoom);
            }
            if (std::find(savedAfter.begin(), savedAfter.end(), zoom) == savedAfter.end())
                continue;
            const std::filesystem::path saved = dir / "saved.LID";
            ASSERT_TRUE(doc.OnSaveDocument(CString(saved.string())));
            const std::vector<std::wstring> again = ObjectLines(saved);
            ASSERT_EQ(again.size(), lines.size());
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_TRUE(again[i] == lines[i])
                    << LineLabel(kWays[i / std::size(kLengths)], kLengths[i % std::size(kLengths)])
                    << ": wrote " << Head(again[i]) << ", read " << Head(lines[i]);
        }
    }
}

namespace {

struct Touch {
    const char *name;
    int rotation;
    std::function<void(CDiagramText &)> act;
    // What the save writes: the frame where the text shows now (its edges at this zoom), or
    // the edges as they were read.
    bool writesWhereItShows;
};

void PrintTo(const Touch &t, std::ostream *os) {
    *os << t.name;
}

const Touch kTouches[] = {
    {"Nothing", 2, [](CDiagramText &) {}, false},
    {"Moved", 2, [](CDiagramText &t) { t.MoveBy(10, 5); }, true},
    {"AnotherFont", 2, [](CDiagramText &t) { t.SetPrinterFontSize(3); }, true},
    {"AnotherText", 0, [](CDiagramText &t) { t.SetData(L"another text"); }, true},
    {"Turned", 0, [](CDiagramText &t) { t.SetRotation(3); }, true},
};

class Touched : public ObjectTest, public ::testing::WithParamInterface<Touch> {};

} // namespace

// What the user does to a text is what the save writes: moved, the frame where it now stands;
// another font or text, the frame it now takes, from the edges the text starts from; turned,
// the frame it takes from its top-left corner. Nothing touched, the edges it was read with.
TEST_P(Touched, TheSaveWritesWhatTheUserDid) {
    const Touch &touch = GetParam();
    support::SilentPrompt prompt;
    const std::filesystem::path path = dir / "touched.LID";
    {
        std::wstring file = L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n";
        file += FormatString(
                    L"text:0.500000,0.500000,1.500000,0.750000,,,0,Label Text Data,0.010417,0,16777215,1,"
                    L"1,16,Arial,0,0,0,1,0,0,%d,0,0,0,1,2,0,0,0;\r\n",
                    touch.rotation)
                    .str();
        std::ofstream(path, std::ios::binary) << platform::WideToUtf16Le(file);
    }
    CTabrinoDoc doc;
    doc.SetPrompt(&prompt);
    ASSERT_TRUE(doc.OnOpenDocument(CString(path.string())));
    auto *text = dynamic_cast<CDiagramText *>(doc.GetSide(0).GetAt(0));
    ASSERT_NE(text, nullptr);
    RecordingDC dc;
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 1.4);
    const CRect read = text->GetRect();
    touch.act(*text);
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 1.4);
    const CRect shown = text->GetRect();
    text->DrawZoomed(&dc, OUTPUT_SCREEN, 3.0);
    ASSERT_TRUE(doc.OnSaveDocument(CString(path.string())));

    CTabrinoDoc again;
    again.SetPrompt(&prompt);
    ASSERT_TRUE(again.OnOpenDocument(CString(path.string())));
    const CRect saved = again.GetSide(0).GetAt(0)->GetRect();
    if (!touch.writesWhereItShows) {
        EXPECT_EQ(saved, CRect(48, 48, 144, 72));
        return;
    }
    EXPECT_EQ(saved, shown);
    EXPECT_NE(saved, CRect(48, 48, 144, 72));
    if (touch.rotation == 2) // upside down: it starts from the bottom right
        EXPECT_EQ(saved.BottomRight(),
                  read.BottomRight() + (touch.name == std::string("Moved") ? CSize(10, 5) : CSize(0, 0)));
    else
        EXPECT_EQ(saved.TopLeft(), read.TopLeft());
}

INSTANTIATE_TEST_SUITE_P(Touches, Touched, ::testing::ValuesIn(kTouches),
                         [](const ::testing::TestParamInfo<Touch> &info) {
                             return std::string(info.param.name);
                         });
