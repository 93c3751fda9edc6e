// The font a text object and a barcode's digits are drawn with carries the stored weight,
// effects and character set, whichever face and size the type draws in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "objects/DiagramBarcode.h"
#include "objects/DiagramText.h"
#include "tests/objects/ObjectTestSupport.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

template <typename T> std::unique_ptr<CDiagramEntity> WithEffects(std::unique_ptr<T> obj, int on) {
    obj->SetRect(20, 20, 180, 60);
    obj->SetFontName(L"Nanum Gothic");
    obj->SetBold(on);
    obj->SetItalic(on);
    obj->SetUnderline(on);
    obj->SetStrikeOut(on);
    obj->SetCharSet(on ? 129 : 0);
    return obj;
}

struct FontCase {
    const char *name;
    std::function<std::unique_ptr<CDiagramEntity>(int on)> make;
    const wchar_t *face;
};

void PrintTo(const FontCase &c, std::ostream *os) {
    *os << c.name;
}

const FontCase kCases[] = {
    {"WindowsFontText",
     [](int on) {
         auto text = std::make_unique<CDiagramText>();
         text->SetPrinterFont(0);
         return WithEffects(std::move(text), on);
     },
     L"Nanum Gothic"},
    {"PrinterFontText", [](int on) { return WithEffects(std::make_unique<CDiagramText>(), on); }, L"굴림체"},
    // The digits under the bars are always Arial; the stored face is kept for the file.
    {"BarcodeDigits", [](int on) { return WithEffects(std::make_unique<CDiagramBarcode>(), on); }, L"Arial"},
};

class FontEffects : public ObjectTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontEffects, ReachEveryTextDrawn) {
    for (int on : {1, 0}) {
        SCOPED_TRACE(on ? "effects on" : "effects off");
        const std::unique_ptr<CDiagramEntity> obj = GetParam().make(on);
        RecordingDC dc;
        obj->DrawZoomed(&dc, OUTPUT_SCREEN, 2.0);
        const auto texts = dc.CallsOf(DrawKind::TextOut);
        ASSERT_FALSE(texts.empty());
        for (const platform::DrawCall &t : texts) {
            EXPECT_EQ(std::wstring(t.font.lfFaceName), GetParam().face);
            EXPECT_EQ(t.font.lfWeight, on ? FW_BOLD : FW_NORMAL);
            EXPECT_EQ(t.font.lfItalic, on);
            EXPECT_EQ(t.font.lfUnderline, on);
            EXPECT_EQ(t.font.lfStrikeOut, on);
            EXPECT_EQ(t.font.lfCharSet, on ? 129 : 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, FontEffects, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FontCase> &info) { return info.param.name; });

} // namespace
