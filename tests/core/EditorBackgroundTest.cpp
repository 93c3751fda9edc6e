// The editor's background image: loading by path, quarter turns from the turn it has, and
// drawing stretched into the margin frame.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "core/TabrinoDoc.h"
#include "platform/TextCodec.h"
#include "tests/support/TempDir.h"

namespace {

struct MessageRecorder : CDocumentPrompt {
    std::vector<CString> messages;
    void ShowMessage(const CString &text) override { messages.push_back(text); }
    int AskYesNoCancel(const CString &) override { return IDCANCEL; }
    BOOL AskSavePath(const CString &, CString &) override { return FALSE; }
};

void Put16(std::string &b, int v) {
    b += char(v & 0xFF), b += char((v >> 8) & 0xFF);
}
void Put32(std::string &b, uint32_t v) {
    Put16(b, int(v & 0xFFFF)), Put16(b, int(v >> 16));
}

// A 24-bit BMP of the given rows (top row first).
void WriteBmp(const std::string &path, const std::vector<std::vector<COLORREF>> &rows) {
    // Width is taken from the first row and height from the row count, so `rows` must be non-empty
    // and every row as wide as the first.
    const int w = int(rows[0].size()), h = int(rows.size());
    // Each BMP pixel row is padded up to a multiple of four bytes, so three pixels take 9 bytes
    // and round up to a 12-byte stride with 3 pad bytes.
    const int stride = (w * 3 + 3) & ~3;
    std::string b = "BM";
    // The file size is the 54 header bytes plus the padded pixel data, so the 3x2 test image comes
    // to 54 + 12 * 2 = 78 bytes.
    Put32(b, uint32_t(54 + stride * h));
    Put32(b, 0);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header written
    // next.
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, uint32_t(w));
    // A positive height marks a bottom-up bitmap, which is why the row loop below runs from the
    // last row to the first.
    Put32(b, uint32_t(h));
    Put16(b, 1);
    Put16(b, 24);
    // These six zero fields are compression, image size, the two resolutions and the two palette
    // counts, leaving plain uncompressed 24-bit data.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        // Within a row, each pixel is stored as blue, green, red, the reverse of COLORREF's
        // red-first order.
        for (COLORREF c : rows[size_t(y)])
            b += char(GetBValue(c)), b += char(GetGValue(c)), b += char(GetRValue(c));
        b.append(size_t(stride - w * 3), '\0');
    }
    std::ofstream(path, std::ios::binary) << b;
}

constexpr COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), W = RGB(255, 255, 255);

// Reads the raster back into rows, top row first, so the result compares directly with the layout
// given to WriteBmp.
std::vector<std::vector<COLORREF>> Pixels(const platform::Raster &r) {
    std::vector<std::vector<COLORREF>> rows(size_t(r.Height()));
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            rows[size_t(y)].push_back(r.GetPixel(x, y));
    return rows;
}

class EditorBackgroundTest : public EditorTest {
protected:
    // Every test starts with a fresh 3x2 image in its own temporary folder, and an empty folder
    // path stops the setup.
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_FALSE(folder.Path().empty());
        dir = folder.Path();
        image = dir + "/bg.bmp";
        // R G B
        // W W W
        WriteBmp(image, {{R, G, B}, {W, W, W}});
        // With the recorder installed, load failures land in `prompt.messages` instead of a
        // dialog, which is what the failure test counts.
        editor.SetPrompt(&prompt);
    }
    const TempDir folder{"tabrino-bg"};
    std::string dir, image;
    MessageRecorder prompt;
};

} // namespace

TEST_F(EditorBackgroundTest, LoadingKeepsWhatThereWasOnFailure) {
    // An empty path leaves no image and, unlike the failed loads below, produces no message.
    editor.SetBackgroundImage(L"");
    EXPECT_FALSE(editor.GetBackgroundImage().IsValid());
    EXPECT_TRUE(prompt.messages.empty());

    const CString path(image);
    editor.SetBackgroundImage(path);
    EXPECT_EQ(editor.GetBackgroundImagePath(), path);
    EXPECT_EQ(editor.GetBackgroundImage().BitsPerPixel(), 24);
    EXPECT_EQ(Pixels(editor.GetBackgroundImage()),
              (std::vector<std::vector<COLORREF>>{{R, G, B}, {W, W, W}}));

    std::ofstream(dir + "/broken.png") << "not a picture";
    // The three bad paths are a missing file, a file that is not an image, and a directory; each
    // must leave the earlier path and the 3-pixel-wide image in place.
    for (const std::string &bad : {dir + "/missing.bmp", dir + "/broken.png", dir}) {
        editor.SetBackgroundImage(CString(bad));
        EXPECT_EQ(editor.GetBackgroundImagePath(), path) << bad;
        EXPECT_EQ(editor.GetBackgroundImage().Width(), 3) << bad;
    }
    // There is one message per failed load and none for the empty path, so the count is exactly
    // three.
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.messages[0], CString(L"Can't load image file."));
}

TEST_F(EditorBackgroundTest, TurnsFromTheRotationItHas) {
    editor.RotateBackgroundImage(1); // no image: nothing, not even the rotation
    EXPECT_EQ(editor.GetBackgroundRotation(), 0);

    // The angle is an absolute number of quarter turns, and the image is turned by the difference
    // from its current one, so a 3x2 image becomes 2x3 after an odd count.
    editor.SetBackgroundImage(CString(image));
    struct Step {
        int angle;
        std::vector<std::vector<COLORREF>> pixels;
    } steps[] = {
        {1, {{W, R}, {W, G}, {W, B}}}, // a quarter turn clockwise
        {1, {{W, R}, {W, G}, {W, B}}}, // already there: unchanged
        {3, {{B, W}, {G, W}, {R, W}}}, // two more quarter turns
        {0, {{R, G, B}, {W, W, W}}},   // back upright: one more
        {2, {{W, W, W}, {B, G, R}}},
    };
    for (const Step &s : steps) {
        const int before = peer->invalidations;
        // This is computed before the call, because afterward the current rotation already equals
        // the target.
        const bool turns = s.angle != editor.GetBackgroundRotation();
        editor.RotateBackgroundImage(s.angle);
        EXPECT_EQ(editor.GetBackgroundRotation(), s.angle);
        EXPECT_EQ(Pixels(editor.GetBackgroundImage()), s.pixels) << "to " << s.angle;
        EXPECT_EQ(editor.GetBackgroundImage().BitsPerPixel(), 24);
        // A repaint is requested only when the angle actually changes, so the repeated step at 1
        // must leave the invalidation count unchanged.
        EXPECT_EQ(peer->invalidations > before, turns) << "to " << s.angle;
    }
}

TEST_F(EditorBackgroundTest, DrawsStretchedIntoTheMarginFrame) {
    platform::RecordingDC dc;
    // The frame and the zoom of 2.0 are ignored while there is no image.
    editor.DrawBackgroundImage(&dc, CRect(5, 5, 505, 405), 2.0);
    EXPECT_TRUE(dc.Calls().empty()); // no image, nothing drawn

    editor.SetBackgroundImage(CString(image));
    // The expected rectangle shows the order as left, top, right and bottom: 10 and 20 move the
    // left and top edges, while 30 and 41 move the right and bottom edges.
    editor.SetMargins(10, 20, 30, 41);
    // The right and bottom edges each lose one extra pixel, for example 505 - 38 - 1 = 466.
    editor.DrawBackgroundImage(&dc, CRect(5, 5, 505, 405), 1.25);
    ASSERT_EQ(dc.Calls().size(), 1u);
    const platform::DrawCall &call = dc.Calls()[0];
    EXPECT_EQ(call.kind, platform::DrawKind::StretchImage);
    // Margins times the zoom, each rounded half up: 12.5 -> 13, 25, 37.5 -> 38, 51.25 -> 51.
    EXPECT_EQ(call.rect, CRect(5 + 13, 5 + 25, 505 - 38 - 1, 405 - 51 - 1));
    // The source size is the image's own 3x2, and the stretch into the frame does the scaling.
    EXPECT_EQ(call.imageSize, CSize(3, 2));
}
