// Text rendered into the printer's 1-bit graphic with the fonts of the system, as the
// Windows-font text objects print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/init.h>

#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "objects/TextBitmap.h"
#include "objects/Utility.h"
#include "peers/QrReader.h"
#include "platform/MemoryDC.h"
#include "platform/Raster.h"
#include "platform/TempFolder.h"
#include "platform/gui/WxDC.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "objects_gui_tests";
        static char *argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        support::InstallToolkitCheck();
        platform::InstallWxMemoryDC();
    }
    void TearDown() override {
        platform::SetMemoryDCFactory(nullptr);
        wxEntryCleanup();
    }
};
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

struct Bitmap {
    int width = 0, height = 0;
    CRect black; // bounding box of the black pixels
    int blackPixels = 0;
};

Bitmap ReadBitmap(const std::string &path) {
    const std::vector<uint8_t> bmp = ReadFile(path);
    Bitmap b;
    if (bmp.size() < 62 || bmp[0] != 'B' || bmp[1] != 'M')
        return b;
    b.width = static_cast<int>(U32(bmp, 18));
    b.height = static_cast<int>(U32(bmp, 22));
    const size_t stride = (static_cast<size_t>(b.width) + 31) / 32 * 4;
    if (bmp.size() < 62 + stride * static_cast<size_t>(b.height))
        return b;
    CRect box(b.width, b.height, 0, 0);
    for (int y = 0; y < b.height; ++y) {
        const uint8_t *row = &bmp[62 + stride * static_cast<size_t>(b.height - 1 - y)];
        for (int x = 0; x < b.width; ++x)
            if (!(row[x / 8] & (0x80 >> (x % 8)))) {
                ++b.blackPixels;
                box = CRect(std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                            std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1));
            }
    }
    if (b.blackPixels)
        b.black = box;
    return b;
}

LOGFONT Font(const wchar_t *face, int height, int escapement) {
    LOGFONT f;
    wcsncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    f.lfHeight = height;
    f.lfEscapement = f.lfOrientation = escapement;
    return f;
}

CSize Extent(const LOGFONT &font, const wchar_t *text) {
    std::unique_ptr<platform::MemoryDC> m = platform::CreateMemoryDC(8, 8);
    m->Dc().SelectFont(font);
    LOGFONT flat = font;
    flat.lfEscapement = flat.lfOrientation = 0;
    m->Dc().SelectFont(flat);
    return m->Dc().GetTextExtent(text);
}

} // namespace

// The text stands inside the box its extent gives, in every quarter turn, and a text
// turned a quarter is not cut at half its height.
TEST(TextGraphic, BlackPixelsInsideTheExpectedBox) {
    const wchar_t *text = L"Label Text Data, gjpq";
    struct Row {
        const wchar_t *face;
        int escapement;
    };
    const Row rows[] = {
        // clang-format off
        {L"Arial", 0},
        {L"Arial", 2700},
        {L"Arial", 900},
        {L"Arial", 1800},
        {L"굴림체", 0},
        // clang-format on
    };
    const TempDir dir("tabrino-objects-gui");
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.escapement);
        const LOGFONT font = Font(r.face, 64, r.escapement);
        const CSize ext = Extent(font, text);
        ASSERT_GT(ext.cx, 100);
        ASSERT_GE(ext.cy, 40);
        const std::string path = dir.Path() + "/turn.bmp";
        ASSERT_TRUE(CDiagramText::RenderToBitmapFile(CString(path).c_str(), &font, text, ext.cx, ext.cy));
        const Bitmap b = ReadBitmap(path);
        std::remove(path.c_str());
        const bool upright = r.escapement == 0 || r.escapement == 1800;
        const int w = upright ? ext.cx : ext.cy, h = upright ? ext.cy : ext.cx;
        EXPECT_EQ(b.width, platform::MonoBmpWidth(w));
        EXPECT_EQ(b.height, platform::MonoBmpHeight(h));
        ASSERT_GT(b.blackPixels, 200);
        // Inside the text's own box (a pixel of anti-aliasing slack).
        EXPECT_GE(b.black.left, 0);
        EXPECT_GE(b.black.top, 0);
        EXPECT_LE(b.black.right, w + 1);
        EXPECT_LE(b.black.bottom, h + 1);
        // The ink spans most of the text's length and more than half its height.
        const int along = upright ? b.black.Width() : b.black.Height();
        const int across = upright ? b.black.Height() : b.black.Width();
        EXPECT_GT(along, ext.cx * 8 / 10);
        EXPECT_GT(across, ext.cy * 6 / 10);
    }
}

// A Windows-font text object at zoom 2.0 sends a graphic whose text sits in its box.
TEST(TextGraphic, ObjectSendsItsRenderedLine) {
    g_screenDpi = 96;
    RecordingPrinter printer;
    std::unique_ptr<platform::MemoryDC> surface = platform::CreateMemoryDC(64, 64);
    CDiagramText text;
    text.SetRect(50, 25, 350, 85);
    text.SetPrinterFont(0);
    text.SetFontName(L"Liberation Sans");
    text.SetData(L"한글 Label 123");
    text.DrawZoomed(&surface->Dc(), OUTPUT_SERIAL, 2.0);
    ASSERT_EQ(printer.calls.size(), 1u);
    EXPECT_EQ(printer.calls[0].name, "GP");
    EXPECT_EQ(printer.calls[0].args, (std::vector<int>{93, 46}));
    const Bitmap b = ReadBitmap(printer.calls[0].text);
    EXPECT_EQ(b.width % 32, 0);
    EXPECT_EQ(b.height % 8, 0);
    ASSERT_GT(b.blackPixels, 100);
    EXPECT_LT(b.black.bottom, b.height + 1);
    EXPECT_LT(b.black.right, b.width);
}

// Three QR codes painted at zoom 2 into a memory bitmap, as the editing window paints them:
// zbar reads every one.
TEST(QRCodeScreen, ThreeSymbolsAtZoom2AllRead) {
    const std::vector<std::string> contents = {"ONE", "TWO 2", "THREE 333"};
    std::vector<std::unique_ptr<CDiagramQRCode>> codes;
    for (size_t i = 0; i < contents.size(); ++i) {
        auto qr = std::make_unique<CDiagramQRCode>();
        qr->SetRect(20 + 120.0 * i, 20, 120 + 120.0 * i, 120);
        qr->SetData(CString(contents[i].c_str()));
        codes.push_back(std::move(qr));
    }
    auto memory = platform::CreateMemoryDC(800, 300);
    ASSERT_TRUE(memory);
    for (auto &qr : codes)
        qr->DrawZoomed(&memory->Dc(), OUTPUT_SCREEN, 2.0);
    const std::vector<uint8_t> rgb = memory->ReadPixels();
    platform::Raster page(800, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint8_t *p = &rgb[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3];
            page.SetPixel(x, y, RGB(p[0], p[1], p[2]));
        }
    auto found = peers::DecodeQrSymbols(page);
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{"ONE", "THREE 333", "TWO 2"}), found);
}

namespace {

// The longest horizontal run of ink and the row it lies on, within the ink's bounding box.
struct LongestRun {
    int length = 0;
    int row = 0;
    CRect ink;
};

template <typename Dark> LongestRun FindLongestRun(int width, int height, Dark dark) {
    LongestRun r;
    r.ink = CRect(width, height, 0, 0);
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            if (!dark(x, y)) {
                run = 0;
                continue;
            }
            r.ink = CRect(std::min<LONG>(r.ink.left, x), std::min<LONG>(r.ink.top, y),
                          std::max<LONG>(r.ink.right, x + 1), std::max<LONG>(r.ink.bottom, y + 1));
            if (++run > r.length) {
                r.length = run;
                r.row = y;
            }
        }
    }
    return r;
}

} // namespace

// A Windows-font text with underline or strike-out shows the line on the screen and in the
// graphic it prints, in every face the program offers (a Korean face puts its underline
// below its descent, and at a small size it is thinner than a pixel) and at every zoom: one
// run of dark ink across the whole text, low for the underline, in the middle for the
// strike-out; a plain text has no such run.
namespace {

// A picture of what a test drew, under $TABRINO_SCREENSHOTS/name.png when that folder is
// given: for a person to look at.
void SaveShot(const std::string &name, int w, int h, const std::vector<uint8_t> &rgb) {
    const char *folder = std::getenv("TABRINO_SCREENSHOTS");
    if (!folder || !*folder)
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(w, h, false);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    image.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

enum class Effect { None, Underline, StrikeOut };

struct EffectCase {
    const wchar_t *face;
    int bold;
    const wchar_t *text;
    double zoom;
    Effect effect;
};

void PrintTo(const EffectCase &c, std::ostream *os) {
    *os << CString(c.face).ToUtf8() << (c.bold ? " bold" : "") << " at " << c.zoom * 100 << "%, "
        << (c.effect == Effect::None        ? "plain"
            : c.effect == Effect::Underline ? "underlined"
                                            : "struck out");
}

std::vector<EffectCase> EffectCases() {
    std::vector<EffectCase> cases;
    struct Face {
        const wchar_t *name;
        int bold;
        const wchar_t *text;
    };
    const Face faces[] = {{L"Liberation Sans", 0, L"Tabrino 1234"},
                          {L"DejaVu Sans", 0, L"Tabrino 1234"},
                          {L"NanumGothic", 1, L"라벨 Tabrino 1234"}};
    for (const Face &f : faces)
        for (const double zoom : {1.5, 2.0, 2.5})
            for (const Effect e : {Effect::None, Effect::Underline, Effect::StrikeOut})
                cases.push_back({f.name, f.bold, f.text, zoom, e});
    return cases;
}

// Where a run of ink lies in the text's ink, and whether it crosses the text: an underline
// low, a strike-out in the middle; a plain text has no run a third as long as itself.
void ExpectLine(const LongestRun &r, Effect effect) {
    ASSERT_GT(r.ink.Width(), 100);
    const double across = static_cast<double>(r.length) / r.ink.Width();
    const double at = static_cast<double>(r.row - r.ink.top) / r.ink.Height();
    if (effect == Effect::None) {
        EXPECT_LT(across, 0.3);
        return;
    }
    EXPECT_GT(across, 0.9);
    if (effect == Effect::Underline)
        EXPECT_GT(at, 0.75);
    else
        EXPECT_TRUE(at > 0.3 && at < 0.75) << at;
}

class TextEffects : public ::testing::TestWithParam<EffectCase> {};

} // namespace

TEST_P(TextEffects, LineShowsOnScreenAndInPrint) {
    const EffectCase &c = GetParam();
    g_screenDpi = 96;
    CDiagramText text;
    text.SetRect(10, 10, 300, 60);
    text.SetPrinterFont(0);
    text.SetFontName(c.face);
    text.SetBold(c.bold);
    text.SetFontHeight(16);
    text.SetUnderline(c.effect == Effect::Underline);
    text.SetStrikeOut(c.effect == Effect::StrikeOut);
    text.SetData(c.text);

    const int w = 900, h = 200;
    std::unique_ptr<platform::MemoryDC> screen = platform::CreateMemoryDC(w, h);
    text.DrawZoomed(&screen->Dc(), OUTPUT_SCREEN, c.zoom);
    const std::vector<uint8_t> pixels = screen->ReadPixels();
    SaveShot(testing::PrintToString(c), w, h, pixels);
    const LongestRun shown = FindLongestRun(w, h, [&](int x, int y) {
        const uint8_t *p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
        return p[0] + p[1] + p[2] < 3 * 128;
    });
    {
        SCOPED_TRACE("on screen");
        ExpectLine(shown, c.effect);
    }

    RecordingPrinter printer;
    text.DrawZoomed(&screen->Dc(), OUTPUT_SERIAL, c.zoom);
    ASSERT_EQ(printer.calls.size(), 1u);
    const std::vector<uint8_t> bmp = ReadFile(printer.calls[0].text);
    const Bitmap b = ReadBitmap(printer.calls[0].text);
    ASSERT_GT(b.blackPixels, 100);
    const size_t stride = (static_cast<size_t>(b.width) + 31) / 32 * 4;
    const LongestRun printed = FindLongestRun(b.width, b.height, [&](int x, int y) {
        return !(bmp[62 + stride * static_cast<size_t>(b.height - 1 - y) + x / 8] & (0x80 >> (x % 8)));
    });
    SCOPED_TRACE("in the printer's graphic");
    ExpectLine(printed, c.effect);
}

INSTANTIATE_TEST_SUITE_P(FacesAndZooms, TextEffects, ::testing::ValuesIn(EffectCases()),
                         [](const ::testing::TestParamInfo<EffectCase> &info) {
                             std::string name;
                             for (char ch : testing::PrintToString(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });
