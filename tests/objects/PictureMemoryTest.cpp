// Decoded pictures in memory: one decode per file shared by the objects, the editor's
// background and the converter; one budget for all of them, past which a picture fails to
// load as a broken file does; a frame header that claims a huge picture refused before
// anything is allocated; and memory that cannot be had is a failed load, never an exception.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ObjectTestSupport.h"
#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "core/TabrinoEditor.h"
#include "objects/DiagramPicture.h"
#include "objects/PictureFiles.h"
#include "platform/SharedPictures.h"
#include "tests/support/AddressLimit.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/RecordingDC.h"

using fixtures::Pixel;
using platform::DrawKind;

namespace {

struct Messages : CDocumentPrompt {
    std::vector<CString> shown;
    void ShowMessage(const CString &text) override { shown.push_back(text); }
    int AskYesNoCancel(const CString &) override { return IDCANCEL; }
    BOOL AskSavePath(const CString &, CString &) override { return FALSE; }
};

Pixel HalfSeen(int x, int y) {
    return {(x + y) % 7 ? RGB(200, 10, 10) : RGB(0, 0, 0), static_cast<BYTE>(x % 2 ? 255 : 128)};
}

class PictureMemory : public ObjectTest {
public:
    void TearDown() override {
        platform::SetPictureBudget(platform::kDefaultPictureBudget);
        ObjectTest::TearDown();
    }
    std::string Path(const std::string &name) const { return (dir / name).string(); }

    // A picture object as a .LID line makes it.
    static std::unique_ptr<CDiagramPicture> Read(const std::string &path, int rotation) {
        CString escaped(path.c_str());
        EscapeText(escaped);
        CString line;
        line.Format(L"picture:0.1,0.1,1.1,1.1,,,0,%s,0,0,0,0,0.01,%d,0;", escaped.c_str(), rotation);
        std::unique_ptr<CDiagramPicture> picture(
            dynamic_cast<CDiagramPicture *>(CreateEntityFromString(line)));
        EXPECT_NE(picture, nullptr);
        return picture;
    }
};

TEST_F(PictureMemory, ObjectsBackgroundAndConverterShareOneDecodeOfAFile) {
    const std::string pic = Path("shared.png");
    ASSERT_TRUE(fixtures::WritePng(pic, 600, 400, HalfSeen, true));
    const size_t heldBefore = platform::PictureBytesInUse();
    const int decodesBefore = platform::PictureDecodeCount();
    const size_t one = 600 * 400 * 3;
    {
        std::vector<std::unique_ptr<CDiagramPicture>> pictures;
        for (int i = 0; i < 40; ++i)
            pictures.push_back(Read(pic, i % 2));
        Messages messages;
        CTabrinoEditor editor;
        editor.SetPrompt(&messages);
        editor.SetBackgroundImage(CString(pic.c_str()));
        const std::string out = Path("imagetemp.bmp");
        ASSERT_TRUE(ConvertPictureToBmp(CString(out.c_str()).c_str(), 60, 40, CString(pic.c_str()).c_str(), 1,
                                        SRCAND));
        std::unique_ptr<CDiagramEntity> clone(pictures[3]->Clone());

        EXPECT_EQ(platform::PictureDecodeCount(), decodesBefore + 1);
        // One picture as loaded and one turned a quarter, whoever shows them.
        EXPECT_EQ(platform::PictureBytesInUse(), heldBefore + 2 * one);
        for (const auto &p : pictures) {
            ASSERT_TRUE(p->IsBitmapReady());
            EXPECT_EQ(p->GetImage(), pictures[p->GetRotation()]->GetImage());
        }
        EXPECT_EQ(&editor.GetBackgroundImage(), pictures[0]->GetImage().get());
        EXPECT_EQ(pictures[1]->GetImage()->Width(), 400);
        EXPECT_TRUE(messages.shown.empty());

        // A file changed on disk is read afresh; what was shown of it stays as it was.
        ASSERT_TRUE(fixtures::WritePng(pic, 30, 20, HalfSeen));
        const auto fresh = Read(pic, 0);
        EXPECT_EQ(platform::PictureDecodeCount(), decodesBefore + 2);
        EXPECT_EQ(fresh->GetImage()->Width(), 30);
        EXPECT_EQ(pictures[0]->GetImage()->Width(), 600);
    }
    // Let go by all, the memory is free again.
    EXPECT_EQ(platform::PictureBytesInUse(), heldBefore);
}

// Past the budget a picture is one that does not load: the placeholder on screen, the
// refusal on the printer, "Can't load image file." for the background, no converted file.
TEST_F(PictureMemory, APicturePastTheBudgetFailsAsABrokenFileDoes) {
    const std::string small = Path("small.png"), large = Path("large.bmp");
    ASSERT_TRUE(fixtures::WritePng(small, 800, 600, HalfSeen));
    ASSERT_TRUE(fixtures::WriteBmp24(large, 1000, 1000, HalfSeen));
    platform::SetPictureBudget(platform::PictureBytesInUse() + 2500 * 1000);
    const auto first = Read(small, 0); // 1.44 MB of 2.5
    ASSERT_TRUE(first->IsBitmapReady());

    const std::string missing = Path("missing.png");
    for (const std::string &path : {large, missing}) {
        SCOPED_TRACE(path);
        const auto picture = Read(path, 0);
        picture->SetRect(CRect(0, 0, 100, 61));
        EXPECT_FALSE(picture->IsBitmapReady());
        platform::RecordingDC screen;
        picture->DrawZoomed(&screen, OUTPUT_SCREEN, 1.0);
        ASSERT_EQ(1u, screen.CallsOf(DrawKind::DrawText).size());
        EXPECT_EQ(CString(L"이미지"), screen.CallsOf(DrawKind::DrawText)[0].text);
        EXPECT_TRUE(screen.CallsOf(DrawKind::StretchImage).empty());

        JobReportCapture capture;
        platform::RecordingDC dc = PrintingDC();
        picture->DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
        EXPECT_TRUE(printer.calls.empty());
        EXPECT_EQ(1u, capture.lines.size());

        Messages messages;
        CTabrinoEditor editor;
        editor.SetPrompt(&messages);
        editor.SetBackgroundImage(CString(path.c_str()));
        EXPECT_EQ(messages.shown, std::vector<CString>{L"Can't load image file."});
        EXPECT_FALSE(editor.GetBackgroundImage().IsValid());

        const std::string out = Path("imagetemp.bmp");
        EXPECT_FALSE(ConvertPictureToBmp(CString(out.c_str()).c_str(), 60, 40, CString(path.c_str()).c_str(),
                                         0, SRCAND));
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // A quarter turn is as many pixels again: past the budget as well.
    first->SetRotation(1);
    EXPECT_FALSE(first->IsBitmapReady());
    first->SetRotation(0);
    ASSERT_TRUE(first->IsBitmapReady());

    // Once the small picture is let go and the budget grows to its file and its pixels, the
    // large one fits.
    first->SetImageFile(L"");
    platform::SetPictureBudget(platform::PictureBytesInUse() + std::filesystem::file_size(large) +
                               3000 * 1000);
    EXPECT_TRUE(Read(large, 0)->IsBitmapReady());
}

// Both edges of the budget: a picture that needs exactly what is left loads, one byte more
// does not. The file's bytes count while the pixels are decoded from them, and pixels
// decoded with transparency count until they are laid on white.
TEST_F(PictureMemory, TheBudgetCountsEveryPixelHeld) {
    const std::string opaque = Path("opaque.bmp"), clear = Path("clear.png"), noisy = Path("noisy.png");
    ASSERT_TRUE(fixtures::WriteBmp24(opaque, 100, 50, HalfSeen));
    ASSERT_TRUE(fixtures::WritePng(clear, 100, 50, HalfSeen, true));
    // Noise does not compress: the file outweighs what is laid on white.
    ASSERT_TRUE(fixtures::WritePng(
        noisy, 100, 50,
        [](int x, int y) {
            uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
            h = (h ^ (h >> 15)) * 2246822519u;
            h ^= h >> 13;
            return Pixel{RGB(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF), BYTE(h >> 24)};
        },
        true));
    const size_t bmpFile = std::filesystem::file_size(opaque), pngFile = std::filesystem::file_size(clear);
    const size_t noisyFile = std::filesystem::file_size(noisy);
    ASSERT_LT(pngFile, 100u * 50 * 3);
    ASSERT_GT(noisyFile, 100u * 50 * 3);
    const size_t held = platform::PictureBytesInUse();
    struct Case {
        std::string path;
        size_t budget;
        bool loads;
    };
    const Case cases[] = {
        {opaque, bmpFile + 100 * 50 * 3, true},
        {opaque, bmpFile + 100 * 50 * 3 - 1, false},
        {opaque, bmpFile - 1, false},      // not even read
        {clear, 100 * 50 * (4 + 3), true}, // decoded with alpha, then laid on white
        {clear, 100 * 50 * (4 + 3) - 1, false},
        {noisy, noisyFile + 100 * 50 * 4, true},
        {noisy, noisyFile + 100 * 50 * 4 - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.budget);
        platform::SetPictureBudget(held + c.budget);
        std::string why;
        const platform::SharedRaster picture = platform::LoadSharedPicture(c.path, &why);
        EXPECT_EQ(picture != nullptr, c.loads) << why;
        if (!c.loads) {
            EXPECT_NE(why.find("left for pictures"), std::string::npos) << why;
        }
    }
}

// A JPEG of a few hundred bytes whose frame header claims 8192 x 8192 pixels is refused from
// that header when the picture would not fit, before the decoder runs.
TEST_F(PictureMemory, AHugeFrameHeaderIsRefusedBeforeAnythingIsAllocated) {
    const std::string liar = Path("liar.jpg");
    ASSERT_TRUE(fixtures::WriteJpegClaiming(liar, 8192, 8192));
    ASSERT_LT(std::filesystem::file_size(liar), 2048u);
    platform::SetPictureBudget(platform::PictureBytesInUse() + (64 << 20));
    const int decodes = platform::PictureDecodeCount();
    std::string why;
    EXPECT_EQ(platform::LoadSharedPicture(liar, &why), nullptr);
    EXPECT_NE(why.find("8192 x 8192"), std::string::npos) << why;
    EXPECT_EQ(platform::PictureDecodeCount(), decodes);
    EXPECT_FALSE(Read(liar, 0)->IsBitmapReady());
}

// A progressive or multi-scan JPEG keeps a two-byte coefficient for every pixel of every
// component until its last scan: four times the picture for four inks. That is counted with
// the picture before decoding, so a file of under a kilobyte never costs more than the
// budget, and the decoder is held to what is left.
TEST_F(PictureMemory, AJpegDecoderIsChargedForItsOwnWholeImageBuffer) {
    const std::string liar = Path("cmyk-liar.jpg");
    ASSERT_TRUE(fixtures::WriteProgressiveCmykJpegClaiming(liar, 8192, 8192));
    ASSERT_LT(std::filesystem::file_size(liar), 1024u);
    // Its 192 MB of pixels fit the budget; its 512 MB of coefficients besides do not.
    platform::SetPictureBudget(platform::PictureBytesInUse() + platform::kDefaultPictureBudget);
    const int decodes = platform::PictureDecodeCount();
    std::string why;
    EXPECT_EQ(platform::LoadSharedPicture(liar, &why), nullptr);
    EXPECT_NE(why.find("8192 x 8192"), std::string::npos) << why;
    EXPECT_NE(why.find("left for pictures"), std::string::npos) << why;
    EXPECT_EQ(platform::PictureDecodeCount(), decodes);
    EXPECT_FALSE(Read(liar, 0)->IsBitmapReady());

    // At 1024 x 1024: 3 MB of pixels, and 8 MB of coefficients for the progressive file only.
    const std::string progressive = Path("progressive.jpg"), baseline = Path("baseline.jpg");
    ASSERT_TRUE(fixtures::WriteProgressiveCmykJpegClaiming(progressive, 1024, 1024));
    ASSERT_TRUE(fixtures::WriteCmykJpeg(baseline, false) && fixtures::ClaimJpegSize(baseline, 1024, 1024));
    const size_t pixels = 1024 * 1024 * 3;
    struct Case {
        std::string path;
        size_t budget;
        bool loads;
    };
    const Case cases[] = {
        {progressive, pixels + (4 << 20), false},
        {progressive, pixels + (12 << 20), true},
        {baseline, pixels + (4 << 20), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.budget));
        platform::SetPictureBudget(platform::PictureBytesInUse() + c.budget);
        const platform::SharedRaster picture = platform::LoadSharedPicture(c.path, &why);
        EXPECT_EQ(picture != nullptr, c.loads) << why;
        if (picture) {
            EXPECT_EQ(picture->Width(), 1024);
        }
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// In a child with room for a 2000 x 2000 picture but not for an 8192 x 8192 one: the lying
// JPEG fails to load and to convert, the real picture loads and turns, nothing throws.
[[noreturn]] void LoadUnderAnAddressLimit(const std::string &liar, const std::string &big,
                                          const std::string &out) {
    if (!support::LimitAddressSpaceToMore(96 << 20))
        std::_Exit(3);
    try {
        const bool refused = !PictureMemory::Read(liar, 0)->IsBitmapReady() &&
                             !ConvertPictureToBmp(CString(out.c_str()).c_str(), 60, 40,
                                                  CString(liar.c_str()).c_str(), 0, SRCAND);
        const auto picture = PictureMemory::Read(big, 0);
        const bool fits = picture->IsBitmapReady();
        for (int turn = 1; turn < 4; ++turn)
            picture->SetRotation(turn);
        std::_Exit(refused && fits && picture->IsBitmapReady() ? 0 : 1);
    } catch (...) {
        std::_Exit(2);
    }
}
#endif

// Pixels the system cannot give are a picture that does not load: no exception leaves the
// loader, the converter or a turn.
TEST_F(PictureMemory, MemoryThatCannotBeHadIsAFailedLoad) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    const std::string liar = Path("liar.jpg"), big = Path("big.bmp");
    ASSERT_TRUE(fixtures::WriteJpegClaiming(liar, 8192, 8192));
    ASSERT_TRUE(fixtures::WriteBmp24(big, 2000, 2000, HalfSeen));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadUnderAnAddressLimit(liar, big, Path("out.bmp")), ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
