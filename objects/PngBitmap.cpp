#include "objects/PngBitmap.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <png.h>

#include "platform/DC.h"
#include "platform/DebugUtil.h"
#include "platform/RegularFile.h"

CPngBitmap::CPngBitmap(const char *fileName) : m_fileName(fileName ? fileName : "") {
    m_bitmap = Load();
}

CPngBitmap::CPngBitmap(const char *fileName, int frameWidth, int frameHeight)
    : m_fileName(fileName ? fileName : ""), m_frameWidth(frameWidth), m_frameHeight(frameHeight), m_columns(0),
      m_rows(0) {
    m_bitmap = Load();
}

platform::SharedRaster CPngBitmap::Load() {
    m_pixels.clear();
    m_bmpImage.clear();
    auto fail = [](DecodeError error) {
        DebugPrintf("decodeWithState: %u\n", static_cast<unsigned>(error));
        return nullptr;
    };
    std::vector<uint8_t> file;
    if (!platform::ReadRegularFile(m_fileName, file, platform::Raster::kMaxFileBytes))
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

void CPngBitmap::BuildBmpImage(std::vector<uint8_t> &out, const unsigned char *pixels, int width, int height) {
    const size_t start = out.size();
    const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
    out.resize(start + 54, 0);
    uint8_t *h = out.data() + start;
    h[0] = 'B';
    h[1] = 'M';
    h[10] = 54;
    h[14] = 40;
    h[18] = static_cast<uint8_t>(width);
    h[19] = static_cast<uint8_t>(width >> 8);
    h[22] = static_cast<uint8_t>(height);
    h[23] = static_cast<uint8_t>(height >> 8);
    h[26] = 1;
    h[28] = 24;
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char *src = pixels + size_t(y) * size_t(width) * 3;
        for (size_t i = 0; i < row; ++i) {
            if (i >= size_t(width) * 3) {
                out.push_back(0);
                continue;
            }
            const size_t pixel = i / 3, channel = i % 3;
            out.push_back(src[pixel * 3 + (2 - channel)]);
        }
    }
    const uint32_t size = static_cast<uint32_t>(out.size() - start);
    for (int i = 0; i < 4; ++i)
        out[start + 2 + size_t(i)] = static_cast<uint8_t>(size >> (8 * i));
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
    if (!dc || !m_bitmap || column < 0 || row < 0 || column >= m_columns || row >= m_rows || m_frameWidth <= 0 ||
        m_frameHeight <= 0)
        return FrameNotCopied();
    const int64_t left = int64_t(column) * m_frameWidth, top = int64_t(row) * m_frameHeight;
    // Only the frame is taken: the whole picture stretched to its own size, cut to the frame.
    const platform::Raster frame =
        m_bitmap->StretchedPart(m_bitmap->Width(), m_bitmap->Height(),
                                CRect(static_cast<LONG>(left), static_cast<LONG>(top),
                                      static_cast<LONG>(left + m_frameWidth), static_cast<LONG>(top + m_frameHeight)));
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
