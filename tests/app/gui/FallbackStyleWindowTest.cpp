// Bold and italic reach every glyph on the screen, those a stand-in face draws too: the tester's
// label ("유기농 녹차 Organic Green Tea 500g", bold and underlined, beside an EAN-13 barcode) is
// drawn many times in turn, with the barcode drawn before it and not, at every zoom of the box
// and others, and after the same text was drawn regular; at every paint its Hangul is as heavy
// as bold Hangul is (well over the regular text beside it) and, set italic, leans as the
// regular text does not. In DejaVu Sans, whose Hangul another face draws, and in NanumGothic.
// And the same label opened by the program itself, started again and again: in every start
// its Hangul is as heavy as NanumGothic draws it bold.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "objects/DiagramBarcode.h"
#include "objects/DiagramText.h"
#include "platform/gui/WxDC.h"
#include "tests/support/SilentPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/AppFixture.h"

namespace {

const wchar_t *const kText = L"유기농 녹차 Organic Green Tea 500g";
const wchar_t *const kHangul = L"유기농 녹차";

struct StyleCase {
    const char *name;
    const wchar_t *face;
    bool bold, italic;
};

// clang-format off
const StyleCase kStyles[] = {
    {"DejaVuBold",             L"DejaVu Sans", true,  false},
    {"DejaVuItalic",           L"DejaVu Sans", false, true},
    {"DejaVuBoldItalic",       L"DejaVu Sans", true,  true},
    {"NanumGothicBold",        L"NanumGothic", true,  false},
    {"NanumGothicItalic",      L"NanumGothic", false, true},
    {"NanumGothicBoldItalic",  L"NanumGothic", true,  true},
};
// clang-format on

void PrintTo(const StyleCase &c, std::ostream *os) {
    *os << c.name;
}

// The ink of a text's Hangul on the screen: its weight (the darkness summed, in pixels) and
// how far the ink of its upper third stands right of that of its lower third. Rows a line
// crosses whole (the underline) are left out.
struct Ink {
    double weight = 0;
    double lean = 0;
};

Ink InkOf(const wxImage &screen, const wxRect &area) {
    struct Band {
        double mass = 0, moment = 0;
    } upper, lower;
    Ink ink;
    for (int y = area.y; y < area.GetBottom(); ++y) {
        int dark = 0;
        for (int x = area.x; x < area.GetRight(); ++x)
            dark += screen.GetRed(x, y) < 128;
        if (dark >= area.width * 9 / 10)
            continue;
        for (int x = area.x; x < area.GetRight(); ++x) {
            const double d = (255 - screen.GetRed(x, y)) / 255.0;
            ink.weight += d;
            Band *band = y < area.y + area.height / 3        ? &upper
                         : y >= area.y + 2 * area.height / 3 ? &lower
                                                             : nullptr;
            if (band) {
                band->mass += d;
                band->moment += d * x;
            }
        }
    }
    if (upper.mass > 0 && lower.mass > 0)
        ink.lean = upper.moment / upper.mass - lower.moment / lower.mass;
    return ink;
}

class FallbackStyle : public AppTest, public ::testing::WithParamInterface<StyleCase> {
protected:
    CDiagramText *AddText(double top, bool bold, bool italic) {
        auto *text = new CDiagramText;
        text->SetRect(20, top, 20, top);
        text->SetPrinterFont(0);
        text->SetFontName(GetParam().face);
        text->SetFontHeight(21);
        text->SetBold(bold);
        text->SetItalic(italic);
        text->SetUnderline(1);
        text->SetData(kText);
        Side().Add(text);
        return text;
    }

    // The Hangul of a text as the screen shows it now.
    Ink HangulOf(const wxImage &screen, CDiagramText *text) {
        wxBitmap bitmap(10, 10, 24);
        wxMemoryDC memory(bitmap);
        platform::WxDC dc(memory);
        dc.SelectFont(text->DrawingFont(Editor().GetZoom()));
        const CSize hangul = dc.GetTextExtent(kHangul);
        CRect r = text->GetRect();
        Editor().ObjectToWindowRect(r);
        const wxPoint at = EditorWindow()->ClientToScreen(wxPoint(r.left, r.top));
        return InkOf(screen, wxRect(at.x, at.y, hangul.cx * 95 / 100, std::min<int>(r.Height(), hangul.cy)));
    }

    // Draws the page and looks at the texts: the styled one is as heavy as the one of its
    // weight set regular... and leans as far as its upright twin does not.
    void Look(const std::string &when) {
        SCOPED_TRACE(when + " at zoom " + std::to_string(Editor().GetZoom()));
        Editor().RedrawWindow();
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        const Ink styled = HangulOf(screen, m_styled);
        const Ink regular = HangulOf(screen, m_regular), upright = HangulOf(screen, m_upright);
        ASSERT_GT(regular.weight, 0);
        const double em = m_styled->DrawingFont(Editor().GetZoom()).lfHeight * 0.875;
        const StyleCase &c = GetParam();
        if (c.bold)
            EXPECT_GT(styled.weight, 1.2 * regular.weight) << "the Hangul is not bold";
        else
            EXPECT_LT(styled.weight, 1.1 * regular.weight) << "the Hangul is bolder than it is set";
        if (c.italic)
            EXPECT_GT(styled.lean - upright.lean, 0.05 * em) << "the Hangul does not lean";
        else
            EXPECT_LT(std::abs(styled.lean - upright.lean), 0.03 * em) << "the Hangul leans";
        ++m_looks;
    }

    CDiagramText *m_styled = nullptr;
    CDiagramText *m_regular = nullptr; // regular weight, leaning as the styled one
    CDiagramText *m_upright = nullptr; // upright, of the styled one's weight
    int m_looks = 0;
};

} // namespace

TEST_P(FallbackStyle, HangulTakesTheStyleAtEveryPaint) {
    const StyleCase &c = GetParam();
    ASSERT_TRUE(Start());
    Frame()->Raise();
    // Alone, the texts to compare with drawn first.
    m_regular = AddText(50, false, c.italic);
    m_upright = AddText(80, c.bold, false);
    m_styled = AddText(20, c.bold, c.italic);
    Look("alone");

    // The barcode drawn before the texts, then after them.
    auto *barcode = new CDiagramBarcode;
    barcode->SetRect(20, 115, 176, 153);
    barcode->SetSymbology(BARCODE_EAN13);
    barcode->SetData(L"880123456789");
    Side().Add(barcode);
    Side().SendToBack(barcode);
    Look("after the barcode");
    Side().BringToFront(barcode);
    Look("before the barcode");

    // At every zoom of the box, and at others.
    for (const int item : {0, 2, 1}) {
        PickZoom(item);
        Look("picked");
    }
    for (const double zoom : {1.0, 1.4, 3.4, 5.0, 2.0}) {
        Editor().SetZoom(zoom);
        Look("zoomed");
    }

    // The same text drawn regular first, then set as it was.
    m_styled->SetBold(0);
    m_styled->SetItalic(0);
    Editor().RedrawWindow();
    GrabScreen();
    m_styled->SetBold(c.bold);
    m_styled->SetItalic(c.italic);
    Look("after it was drawn regular");
    SaveScreenshot(std::string("fallback-style-") + c.name);
    EXPECT_EQ(m_looks, 12);
}

INSTANTIATE_TEST_SUITE_P(Styles, FallbackStyle, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<StyleCase> &info) {
                             return std::string(info.param.name);
                         });

namespace {

// The tester's label as the program opens it: the bold underlined text over its regular twin
// and over the same text in NanumGothic bold (the Hangul as its own face draws it bold),
// beside an EAN-13 barcode.
struct StartLine {
    const wchar_t *face;
    bool bold;
    double top; // object coordinates
};
const StartLine kStyled{L"DejaVu Sans", true, 30};
const StartLine kRegularTwin{L"DejaVu Sans", false, 80};
const StartLine kOwnFaceBold{L"NanumGothic", true, 130};

CDiagramText *StartText(const StartLine &line) {
    auto *text = new CDiagramText;
    text->SetRect(20, line.top, 20, line.top);
    text->SetPrinterFont(0);
    text->SetFontName(line.face);
    text->SetFontHeight(21);
    text->SetBold(line.bold);
    text->SetUnderline(1);
    text->SetData(kText);
    return text;
}

bool WriteStartLabel(const std::string &path) {
    support::SilentPrompt silent;
    CTabrinoDoc doc;
    doc.SetPrompt(&silent);
    doc.GetSide(0).SetPaperSize(CSize(295, 378));
    for (const StartLine *line : {&kStyled, &kRegularTwin, &kOwnFaceBold})
        doc.GetSide(0).Add(StartText(*line));
    auto *barcode = new CDiagramBarcode;
    barcode->SetRect(20, 200, 176, 238);
    barcode->SetSymbology(BARCODE_EAN13);
    barcode->SetData(L"880123456789");
    doc.GetSide(0).Add(barcode);
    return doc.OnSaveDocument(CString(path)) != FALSE;
}

std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool White(const wxImage &image, int x, int y) {
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

// The paper's top-left corner inside its border on the screen: the first white pixel with
// white to its right and below it further than a ruler or the text reaches.
std::optional<wxPoint> PaperCorner(const wxImage &screen) {
    constexpr int kReach = 240;
    for (int y = 0; y + kReach < screen.GetHeight(); ++y)
        for (int x = 0; x + kReach < screen.GetWidth(); ++x) {
            if (!White(screen, x, y))
                continue;
            bool all = true;
            for (int d = 1; d <= kReach && all; ++d)
                all = White(screen, x + d, y) && White(screen, x, y + d);
            if (all)
                return wxPoint(x, y);
        }
    return std::nullopt;
}

// The zoom a label opens at (the box's 100 %).
constexpr double kStartZoom = 2.0;

// The Hangul of a line on the screen: from the first dark column of the line's band, as wide
// as the Hangul measures in the line's font.
Ink StartHangulOf(const wxImage &screen, wxPoint paper, const StartLine &line) {
    std::unique_ptr<CDiagramText> text(StartText(line));
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC memory(bitmap);
    platform::WxDC dc(memory);
    dc.SelectFont(text->DrawingFont(kStartZoom));
    const CSize hangul = dc.GetTextExtent(kHangul);
    const int top = paper.y + static_cast<int>(line.top * kStartZoom) - 6, height = hangul.cy + 12;
    int left = -1;
    for (int x = paper.x; x < paper.x + 120 && left < 0; ++x)
        for (int y = top; y < top + height && left < 0; ++y)
            if (screen.GetRed(x, y) < 128)
                left = x;
    if (left < 0)
        return Ink{};
    return InkOf(screen, wxRect(left, top, hangul.cx * 95 / 100, height));
}

} // namespace

TEST(FallbackStyleStarts, HangulIsBoldInEveryStartOfTheProgram) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    struct stat st {};
    ASSERT_EQ(::stat(program.c_str(), &st), 0) << program;
    const TempDir folder("tabrino-bold-starts");
    ASSERT_FALSE(folder.Path().empty());
    const std::string label = folder.Path() + "/tea.LID";
    ASSERT_TRUE(WriteStartLabel(label));
    wxInitAllImageHandlers();
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["TABRINO_HOME"] = wxString::FromUTF8(folder.Path() + "/config");
    env.env["XDG_DATA_HOME"] = wxString::FromUTF8(folder.Path() + "/data");

    // Each start asks fontconfig and pango anew, with its own timing and addresses.
    constexpr int kStarts = 16;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        // What it writes on its error output goes to a file, read once it has ended.
        const std::string said = folder.Path() + "/said.txt";
        const long pid = wxExecute(
            wxString::FromUTF8("/bin/sh -c \"exec '" + program + "' '" + label + "' 2>'" + said + "'\""),
            wxEXEC_ASYNC, nullptr, &env);
        ASSERT_GT(pid, 0);
        // Up once the page shows the three lines' Hangul, the same in two pictures in a row.
        std::optional<wxPoint> paper;
        Ink styled, regular, own;
        double before = -1;
        PumpUntil(
            [&] {
                const wxImage screen = GrabScreen();
                paper = screen.IsOk() ? PaperCorner(screen) : std::nullopt;
                if (!paper)
                    return false;
                styled = StartHangulOf(screen, *paper, kStyled);
                regular = StartHangulOf(screen, *paper, kRegularTwin);
                own = StartHangulOf(screen, *paper, kOwnFaceBold);
                const double now = styled.weight + 3 * regular.weight + 7 * own.weight;
                const bool settled = now == before;
                before = now;
                return styled.weight > 0 && regular.weight > 0 && own.weight > 0 && settled;
            },
            std::chrono::seconds(20));
        if (start == 1)
            SaveScreenshot("fallback-style-start");
        wxKill(pid, wxSIGTERM);
        PumpUntil([&] { return !wxProcess::Exists(static_cast<int>(pid)); });
        const std::string errors = FileText(said);
        EXPECT_EQ(errors.find("-WARNING"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("-CRITICAL"), std::string::npos) << errors;
        ASSERT_TRUE(paper) << "the page did not show";
        ASSERT_GT(own.weight, 0) << "the label's texts did not show";
        EXPECT_GT(styled.weight, 1.2 * regular.weight) << "the Hangul is not bold";
        EXPECT_NEAR(styled.weight, own.weight, 0.08 * own.weight)
            << "the Hangul is not as NanumGothic draws it bold";
    }
}
