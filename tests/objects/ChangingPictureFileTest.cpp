// A picture file that changes while it is read, as when another program appends to it or cuts
// it short: every door a picture comes in by (the picture objects with the preview, the
// editor's background and the printer converter; the barcode and QR bitmaps; the PNG bitmap)
// reads no more than the size counted when its read began, and gives the picture as it was
// counted or none, never a mix of the two.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "ObjectTestSupport.h"
#include "objects/PngBitmap.h"
#include "platform/FileReasons.h"
#include "platform/SharedPictures.h"
#include "tests/support/FileWriterAtWork.h"
#include "tests/support/PictureFixtures.h"

using support::FileWriterAtWork;

namespace {

// Every byte of a noisy picture counts: its file is about as large as its pixels.
fixtures::Pixel Noise(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return {RGB(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF)};
}

bool SamePixels(const platform::Raster &a, const platform::Raster &b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), a.RowBytes()) != 0)
            return false;
    return true;
}

struct Door {
    const char *name;
    // The picture the door gives, invalid when it gives none, and why.
    std::function<platform::Raster(const std::string &path, std::string &why)> load;
    bool tellsWhy = true; // the PNG bitmap only loads or not
    bool pngOnly = false;
};

platform::Raster Held(const platform::SharedRaster &p) {
    return p ? *p : platform::Raster();
}

const Door kDoors[] = {
    // The picture objects, the picture preview, the editor's background, the printer converter.
    {"shared picture",
     [](const std::string &path, std::string &why) { return Held(platform::LoadSharedPicture(path, &why)); }},
    // The barcode and QR symbol bitmaps.
    {"bitmap file",
     [](const std::string &path, std::string &why) { return platform::Raster::LoadFile(path, &why); }},
    {"PNG bitmap",
     [](const std::string &path, std::string &) { return Held(CPngBitmap(path.c_str()).GetBitmap()); }, false,
     true},
};

// What the reading process reads besides the file: the writer's one notice of the read.
constexpr uint64_t kSlack = 4096;

} // namespace

class ChangingPictureFile : public ObjectTest {};

TEST_F(ChangingPictureFile, IsReadNoFurtherThanCountedAndLoadsAsCountedOrNotAtAll) {
    struct Format {
        const char *ext;
        std::function<bool(const std::string &)> write;
    };
    constexpr int kSide = 1200;
    const Format formats[] = {
        {"bmp", [](const std::string &p) { return fixtures::WriteBmp24(p, kSide, kSide, Noise); }},
        {"png", [](const std::string &p) { return fixtures::WritePng(p, kSide, kSide, Noise); }},
        {"jpg", [](const std::string &p) { return fixtures::WriteJpeg(p, kSide, kSide, Noise); }},
    };
    for (const Format &format : formats) {
        const std::string pristine = (dir / (std::string("pristine.") + format.ext)).string();
        ASSERT_TRUE(format.write(pristine));
        const uint64_t counted = std::filesystem::file_size(pristine);
        ASSERT_GT(counted, uint64_t(1) << 21) << format.ext; // read in several pieces
        for (const Door &door : kDoors) {
            if (door.pngOnly && std::string(format.ext) != "png")
                continue;
            std::string why;
            const platform::Raster original = door.load(pristine, why);
            ASSERT_TRUE(original.IsValid()) << door.name << " " << format.ext << ": " << why;
            for (const auto change : {FileWriterAtWork::Change::Grow, FileWriterAtWork::Change::Shrink}) {
                const bool grow = change == FileWriterAtWork::Change::Grow;
                SCOPED_TRACE(testing::Message()
                             << door.name << ", " << format.ext << ", " << (grow ? "growing" : "shrinking"));
                const std::string path =
                    (dir / (std::string(door.name) + (grow ? "-grows." : "-shrinks.") + format.ext)).string();
                std::filesystem::copy_file(pristine, path);
                platform::Raster got;
                why.clear();
                uint64_t read = 0;
                {
                    FileWriterAtWork writer(path, change);
                    ASSERT_TRUE(writer.Watching());
                    read = support::BytesReadDuring([&] { got = door.load(path, why); });
                }
                EXPECT_LE(read, counted + kSlack);
                if (got.IsValid()) {
                    EXPECT_TRUE(SamePixels(got, original));
                } else if (door.tellsWhy) {
                    EXPECT_NE(why.find(platform::FileReason(platform::FileProblem::ShrankWhileRead)),
                              std::string::npos)
                        << why;
                }
                std::filesystem::remove(path);
            }
        }
    }
}
