#include "printerlink/ribbonet/BmpReader.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BmpFormat.h"
#include "platform/RegularFile.h"
#include "printerlink/ribbonet/Ribbonet.h"

// Callers tell a graphic past the printer's size by the published code and limit.
static_assert(ribbonet::kBmpTooLarge == RB_ERR_BMP_TOO_LARGE && ribbonet::kBmpBufferSize == RB_BMP_MAX_BYTES);

namespace ribbonet {
namespace {

using platform::kBmpFileHeaderBytes;
using platform::kBmpInfoHeaderBytes;

struct Header {
    uint32_t size = 0;    // bfSize
    uint32_t offBits = 0; // bfOffBits
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t sizeImage = 0;
};

// The last picture file read stays open: a job sends the same picture with every label, and
// making sure its name still leads to that file takes one call where opening, reading to the
// end and closing take four. Its bytes are read afresh every time, so a rewrite always
// shows; while it is held its inode cannot be reused, so a matching device and inode is
// that very file.
class HeldFile {
public:
    ~HeldFile() { Drop(); }

    // The held file when the path still names it, else the path opened and held; -1 when
    // it cannot be opened.
    int For(const std::string &path, const struct stat &named) {
        if (m_fd >= 0 && m_path == path && m_dev == named.st_dev && m_ino == named.st_ino)
            return m_fd;
        Drop();
        platform::FileHandle file = platform::OpenRegularFile(path);
        struct stat opened;
        if (!file.IsOpen() || fstat(file.Get(), &opened) != 0)
            return -1;
        m_fd = file.Release();
        m_path = path;
        m_dev = opened.st_dev;
        m_ino = opened.st_ino;
        return m_fd;
    }
    void Drop() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        m_path.clear();
    }
    const std::string &Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

std::mutex g_heldLock;
HeldFile g_held;

// Reads at most the buffer's size; false when the file cannot be opened.
bool ReadCapped(const std::string &path, std::string &bytes) {
    bytes.clear();
    struct stat named;
    if (stat(path.c_str(), &named) != 0) {
        std::lock_guard<std::mutex> lock(g_heldLock);
        if (path == g_held.Path())
            g_held.Drop();
        return false;
    }
    // Only a regular file is read: a FIFO or a device under the name would hold the caller.
    if (!S_ISREG(named.st_mode))
        return false;
    std::lock_guard<std::mutex> lock(g_heldLock);
    const int fd = g_held.For(path, named);
    if (fd < 0)
        return false;
    // A regular file gives all it has in one read; a shorter one has reached its end. No
    // more is read than the size counted above, however the file grows meanwhile.
    static char buffer[kBmpBufferSize];
    const size_t counted = std::min(kBmpBufferSize, static_cast<size_t>(std::max<off_t>(named.st_size, 0)));
    size_t got = 0;
    while (got < counted) {
        const ssize_t n = pread(fd, buffer + got, counted - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.assign(buffer, got);
    return true;
}

// The checks every reader makes, in the order the printer library always made them:
// "BM" (160), bfSize (162), and then the bit count when asked (161).
int ReadHeader(const std::string &bytes, Header &h, bool wantOneBit) {
    const std::span<const uint8_t> b = platform::BytesOf(bytes.data(), bytes.size());
    if (!platform::HasBmpMagic(b) || b.size() < kBmpFileHeaderBytes + kBmpInfoHeaderBytes)
        return kBmpNotBmp;
    const platform::BmpFileHeader file = platform::ReadBmpFileHeader(b);
    const BITMAPINFOHEADER info = platform::ReadBmpInfoHeader(b.subspan(kBmpFileHeaderBytes));
    h = {file.size, file.offBits, info.biWidth, info.biHeight, info.biBitCount, info.biSizeImage};
    if (h.size > kBmpBufferSize)
        return kBmpTooLarge;
    if (wantOneBit && h.bitCount != 1)
        return kBmpNotOneBit;
    if (h.width <= 0 || h.height == 0 || h.offBits < kBmpFileHeaderBytes + kBmpInfoHeaderBytes ||
        h.offBits >= bytes.size())
        return kBmpNotBmp;
    return 0;
}

int64_t RowCount(const Header &h) {
    return h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
}

} // namespace

std::string BmpFileName(const char *name, int length) {
    if (!name || length <= 0)
        return {};
    std::string s(name, static_cast<size_t>(std::min(length, 255)));
    if (size_t zero = s.find('\0'); zero != std::string::npos)
        s.resize(zero);
    return s;
}

std::string FlipBitmapRows(int padding, int bytesPerRow, std::string_view data, unsigned char mask) {
    std::string out;
    if (bytesPerRow <= 0 || padding < 0)
        return out;
    const size_t stride = static_cast<size_t>(bytesPerRow) + static_cast<size_t>(padding);
    const size_t rows = data.size() / stride;
    out.reserve(rows * static_cast<size_t>(bytesPerRow) + 1); // and the zero the readers end it with
    for (size_t r = rows; r-- > 0;) {
        std::string_view row = data.substr(r * stride, static_cast<size_t>(bytesPerRow));
        out.append(row);
        out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) | mask);
    }
    return out;
}

int FileReadToBuffer(const std::string &path, Graphic &out) {
    out = Graphic{};
    std::string bytes;
    if (path.empty() || !ReadCapped(path, bytes))
        return kBmpOpenFailed;
    Header h;
    if (int code = ReadHeader(bytes, h, true))
        return code;

    const int64_t bitsPerRow = h.width;
    const int64_t bytesPerRow = (bitsPerRow + 7) / 8;
    const int unused = static_cast<int>((8 - bitsPerRow % 8) % 8);
    const auto mask = static_cast<unsigned char>((1u << unused) - 1);
    const int64_t rows = RowCount(h);

    // The writers of these files are not consistent about row padding; the byte after the
    // first row tells: 0x00 there means rows padded to four bytes.
    const size_t afterFirstRow = h.offBits + static_cast<size_t>(bytesPerRow);
    const int padding = (afterFirstRow < bytes.size() && bytes[afterFirstRow] == '\0')
                            ? static_cast<int>((4 - bytesPerRow % 4) % 4)
                            : 0;
    const int64_t stride = bytesPerRow + padding;

    // Exactly the announced rows must be in the file and fit the printer's buffer.
    if (bytesPerRow * rows + 1 > static_cast<int64_t>(kBmpBufferSize))
        return kBmpTooLarge;
    const int64_t available = static_cast<int64_t>(bytes.size()) - h.offBits;
    if (stride * (rows - 1) + bytesPerRow > available)
        return kBmpNotBmp;

    // The last row may lack its padding at the very end of the file.
    std::string_view pixels(bytes.data() + h.offBits,
                            static_cast<size_t>(std::min(stride * rows, available)));
    std::string padded;
    if (pixels.size() < static_cast<size_t>(stride * rows)) {
        padded.assign(pixels);
        padded.resize(static_cast<size_t>(stride * rows), '\0');
        pixels = padded;
    }
    if (h.height > 0) {
        out.data = FlipBitmapRows(padding, static_cast<int>(bytesPerRow), pixels, mask);
    } else {
        // Top-down rows are already in printing order.
        for (int64_t r = 0; r < rows; ++r) {
            out.data.append(pixels, static_cast<size_t>(r * stride), static_cast<size_t>(bytesPerRow));
            out.data.back() = static_cast<char>(static_cast<unsigned char>(out.data.back()) | mask);
        }
    }
    out.data += '\0';
    out.bytesPerRow = static_cast<int>(bytesPerRow);
    out.rows = static_cast<int>(rows);
    return 0;
}

int ReadBmpFileWhole(const std::string &path, std::string &bytes) {
    bytes.clear();
    std::string read;
    if (path.empty() || !ReadCapped(path, read))
        return kBmpOpenFailed;
    const std::span<const uint8_t> b = platform::BytesOf(read.data(), read.size());
    if (!platform::HasBmpMagic(b) || b.size() < 6)
        return kBmpNotBmp;
    const uint32_t size = platform::ReadBmpFileHeader(b).size;
    if (size > kBmpBufferSize)
        return kBmpTooLarge;
    if (b.size() < kBmpFileHeaderBytes + kBmpInfoHeaderBytes)
        return kBmpNotBmp;
    if (platform::ReadBmpInfoHeader(b.subspan(kBmpFileHeaderBytes)).biBitCount != 1)
        return kBmpNotOneBit;
    read.resize(std::min<size_t>(read.size(), size));
    bytes = std::move(read);
    return 0;
}

int ConvertBitmapToBuffer(const std::string &path, Graphic &out) {
    out = Graphic{};
    std::string bytes;
    if (path.empty() || !ReadCapped(path, bytes))
        return kBmpOpenFailed;
    Header h;
    if (int code = ReadHeader(bytes, h, false))
        return code;

    // One byte per pixel: 0xFF sets the pixel's bit; a trailing partial byte is dropped.
    const size_t pixelBytes =
        std::min<size_t>(h.sizeImage ? h.sizeImage : bytes.size() - h.offBits, bytes.size() - h.offBits);
    std::string packed;
    packed.reserve(pixelBytes / 8);
    unsigned char acc = 0;
    for (size_t i = 0; i < pixelBytes; ++i) {
        if (static_cast<unsigned char>(bytes[h.offBits + i]) == 0xFF)
            acc |= static_cast<unsigned char>(0x80 >> (i % 8));
        if (i % 8 == 7) {
            packed += static_cast<char>(acc);
            acc = 0;
        }
    }

    const int bytesPerRow = h.width / 8 + 1;
    const size_t probe = h.offBits + static_cast<size_t>(bytesPerRow);
    const int padding = (probe < bytes.size() && bytes[probe] == '\0') ? 4 - bytesPerRow % 4 : 0;
    const int r = h.width % 8;
    const auto mask = static_cast<unsigned char>((1u << (8 - r)) - 1);
    out.data = FlipBitmapRows(padding, bytesPerRow, packed, mask);
    out.bytesPerRow = bytesPerRow;
    // The header announces the rows actually sent.
    out.rows = static_cast<int>(out.data.size() / static_cast<size_t>(bytesPerRow));
    if (out.rows == 0) {
        out = Graphic{};
        return kBmpNotBmp;
    }
    out.data += '\0';
    return 0;
}

} // namespace ribbonet
