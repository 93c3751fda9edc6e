// A drawn area saved as the printer's kind of file: the rectangle of a surface, scaled,
// written as a 1-bit BMP, black where the surface is dark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/controls/SaveAreaBitmap.h"
#include "platform/Raster.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/TempDir.h"

namespace {

// A surface whose pixels are given: a 12 x 8 white field with a dark 4 x 2 block at (3, 2).
class PaintedSurface : public platform::MemoryDC {
public:
    CDC &Dc() override { return m_dc; }
    CSize GetSize() const override { return CSize(12, 8); }
    std::vector<uint8_t> ReadPixels() override {
        std::vector<uint8_t> rgb(12 * 8 * 3, 255);
        for (int y = 2; y < 4; ++y)
            for (int x = 3; x < 7; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(y * 12 + x) * 3 + c] = 20;
        return rgb;
    }

private:
    platform::RecordingDC m_dc;
};

} // namespace

TEST(SaveAreaBitmap, TheAreaScaledBecomesAOneBitFile) {
    PaintedSurface surface;
    const TempDir dir("tabrino-area");
    const std::string path = dir.Path() + "/area.bmp";
    // The area (2, 1)-(8, 5), doubled: 12 x 8 pixels, the block at (2, 2)-(10, 6).
    ASSERT_TRUE(SaveDCAreaAsBitmap(surface, CRect(2, 1, 8, 5), 2.0, CString(path)));
    std::ifstream in(path, std::ios::binary);
    char head[30] = {};
    in.read(head, sizeof head);
    EXPECT_EQ(std::string(head, 2), "BM");
    EXPECT_EQ(head[28], 1); // bits per pixel
    const platform::Raster saved = platform::Raster::LoadFile(path);
    ASSERT_TRUE(saved.IsValid());
    // The file's rows are padded to whole bytes and 4-byte rows; the area is its top-left.
    ASSERT_GE(saved.Width(), 12);
    ASSERT_GE(saved.Height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool block = x >= 2 && x < 10 && y >= 2 && y < 6;
            EXPECT_EQ(saved.GetPixel(x, y), block ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
        }
}

TEST(SaveAreaBitmap, NothingIsWrittenWithoutAPathAPixelOrAnAreaOnTheSurface) {
    PaintedSurface surface;
    const TempDir dir("tabrino-area");
    const std::string path = dir.Path() + "/none.bmp";
    const struct {
        CString path;
        CRect area;
        double factor;
    } cases[] = {
        {L"", CRect(0, 0, 4, 4), 1.0},
        {CString(path), CRect(20, 20, 30, 30), 1.0}, // off the surface
        {CString(path), CRect(0, 0, 4, 4), 0.0},
        {CString(path), CRect(0, 0, 4, 4), 0.1}, // less than one pixel
        {CString(path), CRect(0, 0, 4, 4), -2.0},
        {CString(path), CRect(0, 0, 4, 4), 1e9}, // larger than a picture may be
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(SaveDCAreaAsBitmap(surface, c.area, c.factor, c.path)) << c.factor;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}
