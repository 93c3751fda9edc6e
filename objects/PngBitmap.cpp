#include "objects/PngBitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include <png.h>

#include "platform/BmpFormat.h"
#include "platform/DC.h"
#include "platform/DebugTrace.h"
#include "platform/RegularFile.h"
#include "platform/SharedPictures.h"

CPngBitmap::CPngBitmap(const char *fileName) : m_fileName(fileName ? fileName : "") {
    m_bitmap = Load();
}

CPngBitmap::CPngBitmap(const char *fileName, int frameWidth, int frameHeight)
    : m_fileName(fileName ? fileName : ""), m_frameWidth(frameWidth), m_frameHeight(frameHeight),
      m_columns(0), m_rows(0) {
    m_bitmap = Load();
}

platform::SharedRaster CPngBitmap::Load() {
    m_pixels.clear();
    m_bmpImage.clear();
    auto fail = [](DecodeError error) {
        DebugPrintf("decodeWithState: %u\n", static_cast<unsigned>(error));
        return nullptr;
    };
    // The file's bytes are held while everything below is made of them: they count against
    // what is left for pictures with the rest, and a file larger than that is not read.
    const platform::FileHandle handle = platform::OpenRegularFile(m_fileName);
    struct stat st {};
    if (!handle.IsOpen() || ::fstat(handle.Get(), &st) != 0)
        return fail(kFileUnreadable);
    const size_t left = platform::PictureBytesLeft();
    if (static_cast<uint64_t>(st.st_size) > left)
        return fail(kTooLarge);
    std::vector<uint8_t> file;
    if (!platform::ReadCountedFile(handle.Get(), m_fileName, file,
                                   std::min(platform::Raster::kMaxFileBytes, left)))
        return fail(kFileUnreadable);
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0)
        return fail(kNotPng);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return fail(kDamaged);
    // The BMP image holds sizes in 16 bits; the size is checked before anything is made.
    if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535 ||
        int64_t(image.width) * image.height > platform::Raster::kMaxPixels) {
        png_image_free(&image);
        return fail(kTooLarge);
    }
    image.format = PNG_FORMAT_RGB;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    // The file, the decoded pixels, the BMP image made of them and the picture read back
    // from it are all held at once: they must fit what is left of the budget for pictures
    // before any of them is taken, or a small file claiming a large picture costs what it
    // claims.
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 3;
    const uint64_t bmpBytes = platform::kBmpFileHeaderBytes + platform::kBmpInfoHeaderBytes +
                              platform::BmpStride(width, 24) * uint64_t(height);
    if (file.size() + pixelBytes * 2 + bmpBytes > left) {
        png_image_free(&image);
        return fail(kTooLarge);
    }
    // Memory that cannot be had is a picture that does not load.
    try {
        m_pixels.resize(size_t(width) * size_t(height) * 3);
        png_color white = {255, 255, 255};
        if (!png_image_finish_read(&image, &white, m_pixels.data(), 0, nullptr)) {
            png_image_free(&image);
            m_pixels.clear();
            return fail(kDamaged);
        }
        BuildBmpImage(m_bmpImage, m_pixels.data(), width, height);
    } catch (const std::bad_alloc &) {
        png_image_free(&image);
        m_pixels = std::vector<uint8_t>();
        m_bmpImage = std::vector<uint8_t>();
        return fail(kOutOfMemory);
    }
    if (m_frameWidth != 0)
        m_columns = width / m_frameWidth;
    else {
        m_frameWidth = width;
        m_columns = 1;
    }
    if (m_frameHeight != 0)
        m_rows = height / m_frameHeight;
    else {
        m_frameHeight = height;
        m_rows = 1;
    }
    platform::SharedRaster bitmap = CreateHBitmap(m_bmpImage);
    if (!bitmap)
        DebugPrintf("ConvertDibToHBitmap: %s\n", GetLastErrorText());
    return bitmap;
}

void CPngBitmap::BuildBmpImage(std::vector<uint8_t> &out, const unsigned char *pixels, int width,
                               int height) {
    BITMAPINFOHEADER info;
    info.biWidth = width;
    info.biHeight = height;
    info.biBitCount = 24;
    platform::BmpFile bmp = platform::NewBmpFile(info);
    for (int y = 0; y < height; ++y) {
        const unsigned char *src = pixels + size_t(y) * size_t(width) * 3;
        uint8_t *dst = bmp.Row(y);
        for (size_t x = 0; x < size_t(width); ++x) {
            dst[x * 3] = src[x * 3 + 2]; // stored blue, green, red
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
    if (out.empty())
        out = std::move(bmp.bytes);
    else
        out.insert(out.end(), bmp.bytes.begin(), bmp.bytes.end());
}

platform::SharedRaster CPngBitmap::CreateHBitmap(const std::vector<uint8_t> &bmpImage) {
    platform::Raster r = platform::Raster::FromBmp(bmpImage);
    if (!r.IsValid()) {
        errno = EINVAL;
        return nullptr;
    }
    return std::make_shared<const platform::Raster>(std::move(r));
}

namespace {
bool FrameNotCopied() {
    errno = EINVAL;
    DebugPrintf("BitBlt: %s", GetLastErrorText());
    return false;
}
} // namespace

bool CPngBitmap::DrawFrame(CDC *dc, int x, int y, int column, int row) const {
    if (!dc || !m_bitmap || column < 0 || row < 0 || column >= m_columns || row >= m_rows ||
        m_frameWidth <= 0 || m_frameHeight <= 0)
        return FrameNotCopied();
    const int64_t left = int64_t(column) * m_frameWidth, top = int64_t(row) * m_frameHeight;
    // Only the frame is taken: the whole picture stretched to its own size, cut to the frame.
    const platform::Raster frame = m_bitmap->Stretched(m_bitmap->Width(), m_bitmap->Height(),
                                                       CRect(static_cast<LONG>(left), static_cast<LONG>(top),
                                                             static_cast<LONG>(left + m_frameWidth),
                                                             static_cast<LONG>(top + m_frameHeight)));
    if (!frame.IsValid())
        return FrameNotCopied();
    dc->StretchImage(frame, CRect(x, y, x + frame.Width(), y + frame.Height()));
    return true;
}

bool CPngBitmap::DrawFirstFrame(CDC *dc, int x, int y) const {
    return DrawFrame(dc, x, y, 0, 0);
}

bool CPngBitmap::DrawFrameByIndex(CDC *dc, int x, int y, int index) const {
    if (m_columns <= 0 || index < 0)
        return FrameNotCopied();
    return DrawFrame(dc, x, y, index % m_columns, index / m_columns);
}
