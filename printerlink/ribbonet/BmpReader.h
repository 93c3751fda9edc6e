// BMP files read for the printer's graphic commands: the 1-bit reader behind the GP file
// commands, the whole-file reader behind the stored graphic, and the 8-bit converter.
#pragma once

#include <string>
#include <string_view>

namespace ribbonet {

constexpr int kBmpOpenFailed = 159;
constexpr int kBmpNotBmp = 160;
constexpr int kBmpNotOneBit = 161;
constexpr int kBmpTooLarge = 162;

// The largest file (and graphic) the printer takes.
constexpr size_t kBmpBufferSize = 40960;

struct Graphic {
    int bytesPerRow = 0;
    int rows = 0;
    std::string data; // rows, top row first, followed by one 0x00
};

// The file name as the caller gave it: bytes by length, cut at a zero, at most 255 bytes.
std::string BmpFileName(const char *name, int length);

// A 1-bit BMP as printer rows: the unused low bits of each row's last byte set to 1, the
// row padding dropped. 0 or 159-162; on a failure nothing is produced.
int FileReadToBuffer(const std::string &path, Graphic &out);

// The whole file (headers included) for a stored graphic: 0 or 159-162. bytes holds what
// was read, at most bfSize bytes.
int ReadBmpFileWhole(const std::string &path, std::string &bytes);

// An 8-bit BMP packed to one bit per pixel (0xFF pixels set their bit). 0, 159, 160 or
// 162.
int ConvertBitmapToBuffer(const std::string &path, Graphic &out);

// The rows of stored pixel data, last stored row first; padding bytes dropped and the last
// byte of each row ORed with mask. Reads only whole rows inside data.
std::string FlipBitmapRows(int padding, int bytesPerRow, std::string_view data, unsigned char mask);

} // namespace ribbonet
