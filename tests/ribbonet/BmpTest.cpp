// BMP files to printer graphics: the shapes the printer is told, the rows it gets, the files
// it refuses, and the same bytes on the serial and the USB route.
#include "RibbonetFixture.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "printerlink/ribbonet/BmpReader.h"
#include "tests/support/FifoTrap.h"

namespace rbtest {
namespace {

// Writes v into four bytes lowest byte first, the order BMP header fields are stored in,
// overwriting in place, so b must already reach at + 3; 62 becomes 3E 00 00 00.
void Put32(std::string &b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
}
// The two-byte form of Put32, for the planes and bits-per-pixel fields, lowest byte first.
void Put16(std::string &b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}

// A BMP with a 62-byte header; pixel(row, byte) gives each stored byte, rows in the order
// given by height (positive: bottom-up). Rows padded to four bytes unless told otherwise.
std::string MakeBmp(int width, int height, int bitCount, bool padded,
                    const std::function<char(int, int)> &pixel) {
    // Bits in a row rounded up to whole bytes: 100 pixels at 1 bit give (100 + 7) / 8 = 13, 9
    // pixels give 2, 8 pixels at 8 bits give 8.
    const int rowBytes = (width * bitCount + 7) / 8;
    // Stored rows are rounded up to a multiple of four bytes: 13 becomes 16, 2 becomes 4, 4 stays
    // 4; unpadded files keep rowBytes, so 20 pixels store 3 bytes a row.
    const int stride = padded ? (rowBytes + 3) / 4 * 4 : rowBytes;
    // A negative height marks rows stored top row first; the row count is its size either way.
    const int rows = height < 0 ? -height : height;
    // A 14-byte file header, a 40-byte info header and two 4-byte palette entries make the 62
    // bytes; fields at 10 (pixel offset), 14 (info size), 18 (width), 22 (height), 26 (planes), 28
    // (bits), 34 (image size) and 58 (second palette entry) are set below, the rest stay zero.
    std::string b(62, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, 62);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bitCount));
    Put32(b, 34, static_cast<uint32_t>(stride * rows));
    // The first palette entry stays zero (black) and the second is white, so a 1 bit is a white
    // pixel.
    Put32(b, 58, 0x00FFFFFF);
    // Every byte past rowBytes in a stored row is zero padding, never the pixel value.
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < stride; ++k)
            b += k < rowBytes ? pixel(r, k) : '\0';
    // The file size field is written last, once the pixel rows have set the string's length.
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// Adds a writer that puts bytes under the test's own folder; the same name is overwritten on each
// call.
class BmpTest : public SerialTest {
protected:
    std::string Write(const std::string &name, const std::string &bytes) {
        const std::string path = home.Path() + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// One shape: bytesPerRow and mask are what the reader must give, mask being the bits it forces on
// in each row's last byte for the pixels beyond the width: 100 pixels in 13 bytes leave 4 spare
// bits (0x0F), 9 in 2 leave 7 (0x7F).
struct ShapeCase {
    const char *name;
    int width, height;
    bool padded;
    int bytesPerRow;
    unsigned char mask;
};

// The reader must drop the stride padding, turn bottom-up files top row first and set the unused
// trailing bits of each row.
TEST_F(BmpTest, ShapesAndRowsTopRowFirst) {
    const ShapeCase cases[] = {
        {"100 x 50, padded to 16", 100, 50, true, 13, 0x0F},
        {"8 wide", 8, 3, true, 1, 0x00},
        {"9 wide", 9, 3, true, 2, 0x7F},
        {"32 wide needs no padding", 32, 2, true, 4, 0x00},
        {"unpadded rows", 20, 4, false, 3, 0x0F},
        {"top-down rows", 12, -3, true, 2, 0x0F},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored row r, byte k: a value that tells them apart and is never 0x00.
        auto pixel = [](int r, int k) { return static_cast<char>(0x10 + r * 7 + k); };
        // Every case reuses shape.bmp, so each read sees only the file this case just wrote.
        const std::string path = Write("shape.bmp", MakeBmp(c.width, c.height, 1, c.padded, pixel));
        ribbonet::Graphic g;
        ASSERT_EQ(ribbonet::FileReadToBuffer(path, g), 0);
        const int rows = c.height < 0 ? -c.height : c.height;
        EXPECT_EQ(g.bytesPerRow, c.bytesPerRow);
        EXPECT_EQ(g.rows, rows);
        // One byte beyond the rows is the closing 0x00 the printer expects after a graphic.
        ASSERT_EQ(g.data.size(), static_cast<size_t>(c.bytesPerRow * rows + 1));
        EXPECT_EQ(g.data.back(), '\0');
        for (int out = 0; out < rows; ++out) {
            // For a positive height, output row 0 is the last stored row: with 50 rows, out 0
            // reads stored 49.
            const int stored = c.height > 0 ? rows - 1 - out : out;
            for (int k = 0; k < c.bytesPerRow; ++k) {
                char want = pixel(stored, k);
                // Only the last byte of a row carries pixels beyond the width, so only it is
                // masked.
                if (k == c.bytesPerRow - 1)
                    want = static_cast<char>(static_cast<unsigned char>(want) | c.mask);
                ASSERT_EQ(g.data[static_cast<size_t>(out * c.bytesPerRow + k)], want) << out << "," << k;
            }
        }
    }
}

TEST_F(BmpTest, GraphicFileGoesOutAsHeaderAndRowsOnBothRoutes) {
    const std::string path =
        Write("label.bmp", MakeBmp(100, 50, 1, true, [](int r, int) { return static_cast<char>(r + 1); }));
    Open();
    // 100 x 50 at 1 bit gives 13 bytes a row, so the header announces 13,50 and 13 * 50 = 650 row
    // bytes follow.
    ASSERT_EQ(RB_GP_DirectGraphicPrintFile(30, 40, path.c_str(), static_cast<int>(path.size())), 0);
    // A print command right after: if the graphic sent more than its 650 bytes and the 0x00, the
    // next item would not read P1.
    ASSERT_EQ(RB_P_Print(1), 0);
    ASSERT_TRUE(printer.WaitForItems(2));
    const auto items = printer.Items();
    EXPECT_EQ(items[0].line, "GP30,40,13,50,");
    EXPECT_EQ(items[0].payload.size(), 650u);
    EXPECT_TRUE(items[0].terminated) << "the rows end with one 0x00";
    EXPECT_EQ(items[1].line, "P1") << "nothing beyond the announced bytes";
    EXPECT_EQ(g_printDevice.m_graphicBytesPerRow, 13);
    EXPECT_EQ(g_printDevice.m_graphicRows, 50);

    // The same file on the USB route through a fake device: the header and the rows go out as two
    // writes.
    auto fake = std::make_shared<peers::FakeUsbBackend>();
    auto &device = fake->AddDevice("P1");
    zorvek::InstallBackend(fake);
    ASSERT_EQ(RB_USB_Open(), 0);
    ASSERT_EQ(RB_USB_GP_DirectGraphicPrintFile(30, 40, path.c_str(), static_cast<int>(path.size())), 0);
    ASSERT_EQ(device.writes.size(), 2u);
    EXPECT_EQ(std::string(device.writes[0].begin(), device.writes[0].end()), "GP30,40,13,50,");
    // The serial payload excludes its closing 0x00, so it is added before comparing with the USB
    // rows.
    EXPECT_EQ(std::string(device.writes[1].begin(), device.writes[1].end()), items[0].payload + '\0');
}

// An empty file builder stands for a path that does not exist; code is the call's expected result.
struct RefusalCase {
    const char *name;
    std::function<std::string()> file; // contents; none for a missing file
    int code;
};

// The cases tie 159 to a file that cannot be opened, 160 to contents that are no usable BMP, 161
// to a depth other than the ones read, and 162 to a graphic too large for the printer.
TEST_F(BmpTest, BadFilesAreRefusedAndNothingIsSent) {
    // A good 16 x 4 picture: 2 bytes a row, stride 4, 62 + 16 = 78 bytes; the 40960 and 40961
    // cases change only its size field, so the limit is checked on that field.
    auto ok = [] { return MakeBmp(16, 4, 1, true, [](int, int) { return '\x55'; }); };
    const RefusalCase cases[] = {
        // clang-format off
        {"missing file", nullptr, 159},
        {"a PNG", [] { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x'); }, 160},
        {"24 bits per pixel", [] { return MakeBmp(4, 4, 24, true, [](int, int) { return '\x01'; }); }, 161},
        {"size field 40961", [&] { auto b = ok(); Put32(b, 2, 40961); return b; }, 162},
        {"size field 40960 is fine", [&] { auto b = ok(); Put32(b, 2, 40960); return b; }, 0},
        {"only the file header", [] { return std::string("BM\x3e\0\0\0\0\0\0\0\x3e\0\0\0", 14); }, 160},
        {"width 0", [&] { auto b = ok(); Put32(b, 18, 0); return b; }, 160},
        {"negative width", [&] { auto b = ok(); Put32(b, 18, 0xFFFFFFF0u); return b; }, 160},
        {"height 0", [&] { auto b = ok(); Put32(b, 22, 0); return b; }, 160},
        {"pixels past the end", [&] { auto b = ok(); Put32(b, 10, 5000); return b; }, 160},
        {"pixels inside the header", [&] { auto b = ok(); Put32(b, 10, 2); return b; }, 160},
        {"more rows than the file holds", [&] { auto b = ok(); Put32(b, 22, 400); return b; }, 160},
        {"rows beyond the printer's buffer", [&] { auto b = ok(); Put32(b, 18, 0x7FFFFFF0); Put32(b, 22, 0x7FFFFFF0); return b; }, 162},
        {"most negative height", [&] { auto b = ok(); Put32(b, 22, 0x80000000u); return b; }, 162},
        // clang-format on
    };
    // The port is opened once; Sent shows what each case put on the wire.
    Open();
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Only cases with contents write bad.bmp; the others point at a name never written.
        std::string path = home.Path() + "/missing.bmp";
        if (c.file)
            path = Write("bad.bmp", c.file());
        EXPECT_EQ(RB_GP_DirectGraphicPrintFile(0, 0, path.c_str(), static_cast<int>(path.size())), c.code);
        const std::string sent = Sent();
        // An accepted file goes out as 2 bytes a row and 4 rows.
        if (c.code)
            EXPECT_EQ(sent, "");
        else
            EXPECT_EQ(sent.rfind("GP0,0,2,4,", 0), 0u);
    }
    // A null path or a negative length counts as a file that cannot be opened, and nothing is
    // sent.
    EXPECT_EQ(RB_GP_DirectGraphicPrintFile(0, 0, nullptr, 5), 159);
    EXPECT_EQ(RB_GP_DirectGraphicPrintFile(0, 0, "x", -1), 159);
    EXPECT_EQ(Sent(), "");
}

// A job sends the same picture file with every label. Whatever happens to the file between
// two labels, each label gets the file as it is at that moment.
TEST_F(BmpTest, EachLabelGetsThePictureFileAsItIsNow) {
    // 16 x 2 at 1 bit: 2 bytes a row, so each read holds 2 * 2 + 1 = 5 bytes.
    auto picture = [](char v) { return MakeBmp(16, 2, 1, true, [v](int, int) { return v; }); };
    const std::string path = Write("pic.bmp", picture('\x11'));
    const std::string other = Write("other.bmp", picture('\x22'));
    struct Change {
        const char *name;
        std::function<void()> change;
        int code;
        char first; // the first byte of the rows sent
    };
    // The changes run in order, each on what the last left: the in-between read expects 0x44
    // because the rename case put that picture under the name.
    const Change changes[] = {
        {"unchanged", [] {}, 0, '\x11'},
        {"rewritten in place at once, same size", [&] { Write("pic.bmp", picture('\x33')); }, 0, '\x33'},
        {"replaced by a rename",
         [&] {
             const std::string fresh = Write("fresh.bmp", picture('\x44'));
             // The rename puts a new file under the old name, so a reader must open the name
             // afresh to see it.
             ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
         },
         0, '\x44'},
        {"another picture sent in between",
         [&] {
             // Reading another file between two labels must not change what the next read of path
             // returns.
             ribbonet::Graphic g;
             ASSERT_EQ(ribbonet::FileReadToBuffer(other, g), 0);
             EXPECT_EQ(g.data[0], '\x22');
         },
         0, '\x44'},
        {"removed", [&] { ASSERT_EQ(std::remove(path.c_str()), 0); }, 159, 0},
        {"written again after its removal", [&] { Write("pic.bmp", picture('\x55')); }, 0, '\x55'},
        {"removed and written again at once",
         [&] {
             ASSERT_EQ(std::remove(path.c_str()), 0);
             Write("pic.bmp", picture('\x66'));
         },
         0, '\x66'},
        {"now a link to another picture",
         [&] {
             ASSERT_EQ(std::remove(path.c_str()), 0);
             // The link is followed, so the label gets the other picture's 0x22.
             ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
         },
         0, '\x22'},
        {"now a folder",
         [&] {
             ASSERT_EQ(std::remove(path.c_str()), 0);
             // A folder under the name is refused like a missing file.
             ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
         },
         159, 0},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        ribbonet::Graphic g;
        ASSERT_EQ(ribbonet::FileReadToBuffer(path, g), c.code);
        if (c.code == 0) {
            ASSERT_EQ(g.data.size(), 5u);
            EXPECT_EQ(g.data[0], c.first);
        }
    }
}

// Only a regular file is a picture file: a FIFO or a device under the name cannot be
// opened, and no reader waits on it.
TEST_F(BmpTest, AFifoOrADeviceIsAFileThatCannotBeOpened) {
    // Both file entry points are tried on a FIFO and on a character device; each must refuse with
    // 159 while nothing writes into the FIFO.
    support::FifoTrap fifo(home.Path() + "/pipe.bmp");
    Open();
    for (const std::string &path : {fifo.Path(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const int length = static_cast<int>(path.size());
        EXPECT_EQ(fifo.Run([&] { return RB_GP_DirectGraphicPrintFile(0, 0, path.c_str(), length); }), 159);
        EXPECT_EQ(fifo.Run([&] { return RB_GP_DirectGraphicPrintConvertBitmap(0, 0, path.c_str(), length); }),
                  159);
    }
    // Neither refusal sent anything to the printer.
    EXPECT_EQ(Sent(), "");
}

// Each listed header field takes each value, and each variant is also cut short: whole, at 54
// (headers without palette), at 70 (palette and the first stored row of 8 bytes) and one byte
// short.
TEST_F(BmpTest, HostileHeadersNeverReadOutsideTheFile) {
    // Every header field at its extremes; the sanitizer build watches the reads.
    const uint32_t values[] = {0,      1,     2,     13,         62,          63,
                               0x7FFF, 40960, 40961, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    const size_t fields[] = {2, 10, 18, 22, 28, 34};
    const std::string base = MakeBmp(40, 8, 1, true, [](int, int) { return '\x00'; });
    for (size_t field : fields) {
        for (uint32_t v : values) {
            std::string b = base;
            // The bits field is two bytes wide; a four-byte write would also change the
            // compression field after it.
            if (field == 28)
                Put16(b, field, static_cast<uint16_t>(v));
            else
                Put32(b, field, v);
            for (size_t cut : {b.size(), size_t{54}, size_t{70}, b.size() - 1}) {
                const std::string path = Write("hostile.bmp", b.substr(0, cut));
                ribbonet::Graphic g;
                const int code = ribbonet::FileReadToBuffer(path, g);
                // A success always holds rows times bytesPerRow plus the closing zero within the
                // buffer size; a refusal leaves the graphic empty.
                if (code == 0) {
                    EXPECT_EQ(g.data.size(),
                              static_cast<size_t>(g.bytesPerRow) * static_cast<size_t>(g.rows) + 1);
                    EXPECT_LE(g.data.size(), ribbonet::kBmpBufferSize);
                } else {
                    EXPECT_TRUE(g.data.empty());
                }
                // The other two readers' results are not checked here, only that their reads stay
                // in the file and the whole-file read stays within kBmpBufferSize.
                ribbonet::ConvertBitmapToBuffer(path, g);
                std::string whole;
                ribbonet::ReadBmpFileWhole(path, whole);
                EXPECT_LE(whole.size(), ribbonet::kBmpBufferSize);
            }
        }
    }
}

TEST_F(BmpTest, EightBitBitmapPacksToOneBit) {
    // 16 pixels a row, one byte each: 0xFF sets the pixel's bit.
    const std::string path = Write("gray.bmp", MakeBmp(16, 3, 8, true, [](int r, int k) {
                                       return static_cast<char>((k + r) % 2 ? 0xFF : 0x00);
                                   }));
    ribbonet::Graphic g;
    ASSERT_EQ(ribbonet::ConvertBitmapToBuffer(path, g), 0);
    EXPECT_EQ(g.bytesPerRow, 3);
    // Stored rows 00 FF 00 FF.., FF 00 FF 00.., 00 FF.. pack to 55 55 AA AA 55 55, one stream
    // without row breaks. Cut into rows of three (the byte after the first row's three is
    // 0xFF, so no padding), the last row first, each row's last byte under the mask 0xFF:
    // AA 55 FF, 55 55 FF, and the closing zero.
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.data, std::string("\xAA\x55\xFF\x55\x55\xFF\0", 7));
    // The converted graphic goes out as a header with bytes a row and rows, then exactly the
    // buffered bytes including the closing zero.
    Open();
    ASSERT_EQ(RB_GP_DirectGraphicPrintConvertBitmap(5, 6, path.c_str(), static_cast<int>(path.size())), 0);
    const std::string sent = Sent();
    const std::string header = "GP5,6,3," + std::to_string(g.rows) + ",";
    EXPECT_EQ(sent, header + g.data);
    // With the port open, a missing file still answers 159.
    EXPECT_EQ(RB_GP_DirectGraphicPrintConvertBitmap(0, 0, "/no/such.bmp", 12), 159);
}

// Storing sends the file unchanged after a header with its byte count and name.
TEST_F(BmpTest, StoredGraphicSendsTheWholeFile) {
    const std::string bmp = MakeBmp(16, 2, 1, true, [](int, int) { return '\x0F'; });
    const std::string path = Write("logo.bmp", bmp);
    Open();
    ASSERT_EQ(RB_GS_StoreGraphicsFile(2, "LOGO", 4, path.c_str(), static_cast<int>(path.size())), 0);
    EXPECT_EQ(Sent(), "GS2," + std::to_string(bmp.size()) + ",\"LOGO\"\r\n" + bmp);
    // A file that cannot be used is announced empty and its second write fails.
    EXPECT_EQ(RB_GS_StoreGraphicsFile(2, "LOGO", 4, "/no/such.bmp", 12), -12);
    EXPECT_EQ(Sent(), "GS2,0,\"LOGO\"\r\n");
    // Slot 10 is refused with 125 and the New variant answers 1; neither puts anything on the
    // wire.
    EXPECT_EQ(RB_GS_StoreGraphicsFile(10, "LOGO", 4, path.c_str(), static_cast<int>(path.size())), 125);
    EXPECT_EQ(RB_GP_DirectGraphicPrintFileNew(path.c_str(), static_cast<int>(path.size())), 1);
    EXPECT_EQ(Sent(), "");
}

} // namespace
} // namespace rbtest
