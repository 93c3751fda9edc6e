/*
 * Turns a content string into a QR symbol and writes it as a PNG file through one C export. The
 * export calls Run, which validates the path, removes any old file at the target, validates the
 * other arguments and optionally upper-cases the data. Encode then asks libqrencode for a module
 * matrix. WriteSymbol paints each dark module as a square of cleared bits in 1-bit rows, WritePng
 * streams those rows through libpng into a temporary file, and a rename puts the file at the
 * target. Every failure path frees what it took and ends with no file at the target.
 */
#include "platform/tabrinoqr/TabrinoQR.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <png.h>
#include <qrencode.h>
#include <unistd.h>

// Marks the export visible from the shared library, so the editor can look it up by name.
#define TABRINOQR_EXPORT __attribute__((visibility("default")))

namespace {

// The picture loader refuses sides and pixel counts beyond these; a symbol it could not
// read back is not written at all.
constexpr int64_t kMaxSide = 32767;
// This is 2^26 = 67,108,864 pixels, so with square symbols the largest side that passes both
// limits is 8192 pixels: 8192 squared equals the limit and 8193 squared exceeds it.
constexpr int64_t kMaxPixels = int64_t(1) << 26;
// With the largest module size of 5, the margin alone adds at most 2 × 64 × 5 = 640 pixels to the
// side.
constexpr int kMaxMargin = 64;

// Maps index 0-5 to versions 1-6, for example 2 to version 3; any other index, such as -1 or 6,
// also gives version 3. libqrencode treats the version as a minimum and grows it when the data
// needs more.
int VersionOf(int index) {
    return index >= 0 && index <= 5 ? index + 1 : 3;
}

// Any size outside 1-5, including 0 and negatives, gives 3 pixels per module.
int ModuleSizeOf(int size) {
    return size >= 1 && size <= 5 ? size : 3;
}

// Level 0 and every value other than 1, 2 or 3 fall to the default case and give L.
QRecLevel LevelOf(int level) {
    switch (level) {
    case 1:
        return QR_ECLEVEL_M;
    case 2:
        return QR_ECLEVEL_Q;
    case 3:
        return QR_ECLEVEL_H;
    default:
        return QR_ECLEVEL_L;
    }
}

// Upper-cases ASCII letters only: a byte from 0x81 up leads a two-byte character whose
// second byte may look like a letter and must stay as it is.
void UpperCaseAscii(std::string &bytes) {
    // The extra increment skips the byte after a lead byte. For example, in 0x82 0x61 0x61 the
    // second byte stays as it is and only the third becomes 'A'. A lead byte at the very end just
    // ends the loop.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x81) {
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            bytes[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
}

// Mode 2 goes through libqrencode's string encoder, which splits 8-bit data into the shortest mix
// of segments. It is called case-sensitive because any upper-casing has already been done. The
// other modes build a single segment of one mode.
QRcode *Encode(const std::string &data, int mode, int version, QRecLevel level) {
    if (mode == 2)
        return QRcode_encodeString(data.c_str(), version, level, QR_MODE_8, 1);
    QRinput *input = QRinput_new2(version, level);
    if (!input)
        return nullptr;
    QRcode *code = nullptr;
    // Only 0 selects numeric; every other value except 2 is alphanumeric.
    const QRencodeMode m = mode == 0 ? QR_MODE_NUM : QR_MODE_AN;
    // The append fails for data the chosen mode cannot hold, such as a letter in numeric mode. The
    // symbol then stays null and Run reports it as not encoded.
    if (QRinput_append(input, m, static_cast<int>(data.size()),
                       reinterpret_cast<const unsigned char *>(data.data())) == 0)
        code = QRcode_encodeInput(input);
    // The input is freed whether or not encoding succeeded. The QRcode returned belongs to the
    // caller, and Run releases it with QRcode_free.
    QRinput_free(input);
    return code;
}

// Writes the packed rows as a 1-bit greyscale PNG (0 black, 1 white). Plain locals only:
// libpng leaves through longjmp on failure.
bool WritePng(FILE *f, const unsigned char *rows, int side, size_t stride) {
    // All three error and warning hooks are null, so libpng uses its own defaults; errors come
    // back through the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error jumps back here after png_init_io or any write call. Both structs are
    // destroyed and the caller sees false. The FILE stays open for WriteSymbol to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Bit depth 1 grey means a set bit is white and a cleared bit is black, which matches the rows
    // WriteSymbol fills with 0xFF and then clears.
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each row starts stride bytes after the previous one; libpng reads only the bits the image
    // width needs.
    for (int y = 0; y < side; ++y)
        png_write_row(png, rows + stride * static_cast<size_t>(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// For example, "a.png" gives ".", "/a.png" gives "/" and "dir/a.png" gives "dir".
std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The symbol into a temporary file beside the target, then renamed over it, so a reader
// sees either no file or a whole one.
int WriteSymbol(const QRcode &code, const std::string &path, int moduleSize, int margin) {
    // For example, a version 3 symbol is 29 modules wide; with a margin of 4 that is 37 modules,
    // and at module size 3 the side is 111 pixels.
    const int64_t modules = code.width + 2 * int64_t(margin);
    const int64_t side = modules * moduleSize;
    // Checked before any buffer is allocated, so an oversized symbol costs no memory and leaves no
    // file.
    if (side > kMaxSide || side * side > kMaxPixels)
        return TABRINOQR_TOO_LARGE;
    // Bytes per row, rounded up: 111 pixels need 14 bytes, and the 1 spare bit stays white.
    const size_t stride = static_cast<size_t>((side + 7) / 8);
    // Starts all white, so the margin and the light modules need no work.
    std::vector<unsigned char> rows(stride * static_cast<size_t>(side), 0xFF);
    for (int my = 0; my < code.width; ++my) {
        for (int mx = 0; mx < code.width; ++mx) {
            // In libqrencode's matrix, bit 0 of each byte marks a dark module; the other bits
            // carry encoder details and are ignored here.
            if (!(code.data[my * code.width + mx] & 1))
                continue;
            // Margin modules are skipped on both axes before scaling to pixels, so a module at (0,
            // 0) with margin 4 and size 3 starts at pixel (12, 12).
            const int64_t x0 = (mx + margin) * int64_t(moduleSize);
            const int64_t y0 = (my + margin) * int64_t(moduleSize);
            // Clears the pixel's bit counted from the high end of its byte. For example, x = 10 is
            // in byte 1 under mask 0x20.
            for (int64_t y = y0; y < y0 + moduleSize; ++y)
                for (int64_t x = x0; x < x0 + moduleSize; ++x)
                    rows[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] &=
                        static_cast<unsigned char>(~(0x80u >> (x % 8)));
        }
    }

    // The temporary file sits in the target's folder, so the rename below stays on one file system
    // and replaces the target in a single step.
    std::string slot = FolderOf(path) + "/.qrsymbol.XXXXXX";
    std::vector<char> name(slot.begin(), slot.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return TABRINOQR_WRITE_FAILED;
    FILE *f = fdopen(fd, "wb");
    // When fdopen fails, the descriptor is closed by hand and the empty temporary file is removed.
    if (!f) {
        close(fd);
        unlink(name.data());
        return TABRINOQR_WRITE_FAILED;
    }
    const bool written = WritePng(f, rows.data(), static_cast<int>(side), stride);
    // fclose flushes the buffered PNG data, so a failed close can mean an incomplete file; it is
    // checked like the write.
    const bool closed = std::fclose(f) == 0;
    // The rename happens only after both a complete write and a good close; on any failure the
    // temporary file is removed and the target stays absent.
    if (!written || !closed || std::rename(name.data(), path.c_str()) != 0) {
        unlink(name.data());
        return TABRINOQR_WRITE_FAILED;
    }
    return TABRINOQR_OK;
}

// The order matters: the path check comes before the unlink, and the content and margin checks
// come after it, so every result other than a bad path leaves no file at the target.
int Run(const char *content, const char *path, int caseSensitive, int mode, int versionIndex, int moduleSize,
        int margin, int level) {
    if (!path || !*path)
        return TABRINOQR_BAD_ARGUMENT;
    // The old symbol goes first: whatever fails below, nobody reads a stale one.
    if (unlink(path) != 0 && errno != ENOENT)
        return TABRINOQR_WRITE_FAILED;
    if (!content || margin < 0 || margin > kMaxMargin)
        return TABRINOQR_BAD_ARGUMENT;
    std::string data(content);
    // An empty content is refused here as not encoded, rather than handed to the encoder.
    if (data.empty())
        return TABRINOQR_NOT_ENCODED;
    if (caseSensitive == 0)
        UpperCaseAscii(data);
    QRcode *code = Encode(data, mode, VersionOf(versionIndex), LevelOf(level));
    // libqrencode sets errno to ENOMEM when an allocation fails; any other failure is treated as
    // data the mode or version cannot hold.
    if (!code)
        return errno == ENOMEM ? TABRINOQR_NO_MEMORY : TABRINOQR_NOT_ENCODED;
    // The symbol is freed after the write whatever the write returned.
    const int result = WriteSymbol(*code, path, ModuleSizeOf(moduleSize), margin);
    QRcode_free(code);
    return result;
}

} // namespace

// The unnamed parameters are the canvas sizes, the reserved value and the encoding, none of which
// are read. The try block keeps C++ exceptions from crossing the C boundary: a failed allocation
// in a string or vector becomes TABRINOQR_NO_MEMORY, and anything else becomes
// TABRINOQR_WRITE_FAILED.
extern "C" TABRINOQR_EXPORT int ExportedQRencode(const char *content, const char *path, int, int,
                                                 int caseSensitive, int mode, int versionIndex,
                                                 int moduleSize, int margin, int, int level, int) {
    try {
        return Run(content, path, caseSensitive, mode, versionIndex, moduleSize, margin, level);
    } catch (const std::bad_alloc &) {
        return TABRINOQR_NO_MEMORY;
    } catch (...) {
        return TABRINOQR_WRITE_FAILED;
    }
}
