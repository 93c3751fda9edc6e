/*
 * Turns label text into the bars of a 1-D symbol and paints them as a 1-bit BMP. The steps run in
 * order: PrepareData checks and normalises the text, BuildPattern encodes it with zint and reads
 * the bars' module row into alternating bar and space widths in dots, and EncodePatternBmp paints
 * those widths as one repeated row. The kSymbologies table ties each symbology to its zint code,
 * its fixed digit count, whether a ratio sets its widths, and its EAN/UPC quiet zones.
 */
#include "platform/tabrinobc/SymbolPattern.h"

#include <zint.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/BmpFormat.h"
#include "platform/tabrinobc/BarWidths.h"
#include "platform/tabrinobc/EanUpcLayout.h"

namespace tabrinobc {

namespace {

// Owns one zint_symbol, which ZBarcode_Delete frees when this goes out of scope, so each return
// path of BuildPattern releases it.
struct ZintSymbol {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> p{ZBarcode_Create(), ZBarcode_Delete};
};

// An empty string passes; callers check the length or emptiness before relying on this.
bool IsDigits(const std::string &s) {
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Always answers false, so a caller can write `return Fail(...)`; the reason is stored only when
// error is non-null.
bool Fail(std::string *error, std::string why) {
    if (error)
        *error = std::move(why);
    return false;
}

struct SymbologyInfo {
    Symbology symbology;
    int zint;
    size_t length;                        // exact digit count of EAN/UPC data; 0 for any length
    bool ratio;                           // narrow and wide bars from the ratio; else a module pattern
    const EanUpcLayout *layout = nullptr; // EAN/UPC: their quiet zones are drawn
};

// EAN-13 and EAN-8 share zint's EANX code; here only their required digit counts (12 and 7) set
// them apart.
const SymbologyInfo kSymbologies[] = {
    {Symbology::UpcA, BARCODE_UPCA, 11, false, &kUpcALayout},
    {Symbology::UpcE, BARCODE_UPCE, 7, false, &kUpcELayout},
    {Symbology::Ean13, BARCODE_EANX, 12, false, &kEan13Layout},
    {Symbology::Ean8, BARCODE_EANX, 7, false, &kEan8Layout},
    {Symbology::Code39, BARCODE_CODE39, 0, true},
    {Symbology::I2of5, BARCODE_C25INTER, 0, true},
    {Symbology::Codabar, BARCODE_CODABAR, 0, true},
    {Symbology::Code93, BARCODE_CODE93, 0, false},
    {Symbology::Code128, BARCODE_CODE128, 0, false},
};

// A symbology missing from the table falls back to the first row, UPC-A.
const SymbologyInfo &Info(Symbology s) {
    for (const SymbologyInfo &i : kSymbologies)
        if (i.symbology == s)
            return i;
    return kSymbologies[0];
}

bool IsCodabarStartStop(char c) {
    return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
}

} // namespace

// Quiet zones plus every run: quiet zones of 18 and 14 around runs 2, 2, 4 give 40 dots.
int Pattern::Width() const {
    int w = leftQuiet + rightQuiet;
    for (int r : runs)
        w += r;
    return w;
}

bool PrepareData(Symbology symbology, const std::wstring &text, std::string &data, std::string *error) {
    data.clear();
    // The printer takes one byte a character; the first character above 255 ends the data.
    for (wchar_t c : text) {
        // Example: L"12é€3" keeps "12é" (é is 233) and stops at €, dropping the final 3.
        if (static_cast<uint32_t>(c) > 255)
            break;
        data += static_cast<char>(static_cast<unsigned char>(c));
    }
    const SymbologyInfo &info = Info(symbology);
    // EAN/UPC return here, before the empty check: UPC-A with 11 digits passes, 10 or 12 fail.
    if (info.length != 0) {
        if (data.size() != info.length || !IsDigits(data))
            return Fail(error, "needs exactly " + std::to_string(info.length) + " digits");
        // zint would quietly turn any other number system into 0.
        if (symbology == Symbology::UpcE && data[0] != '0' && data[0] != '1')
            return Fail(error, "UPC-E number system must be 0 or 1");
        return true;
    }
    if (data.empty())
        return Fail(error, "no data");
    switch (symbology) {
    case Symbology::Code39:
        for (char &c : data)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        break;
    case Symbology::I2of5:
        if (!IsDigits(data))
            return Fail(error, "Interleaved 2 of 5 takes digits only");
        break;
    // "123" becomes "A123A"; "B123c" and "a1" are kept, as both ends are already start/stop
    // characters.
    case Symbology::Codabar:
        if (!(data.size() >= 2 && IsCodabarStartStop(data.front()) && IsCodabarStartStop(data.back())))
            data = "A" + data + "A";
        break;
    default:
        break;
    }
    return true;
}

bool BuildPattern(Symbology symbology, const std::string &data, double ratio, Pattern &pattern,
                  std::string *error) {
    // Reset first, so a failure leaves an empty pattern with no quiet zones.
    pattern = Pattern{};
    const SymbologyInfo &info = Info(symbology);
    ZintSymbol z;
    if (!z.p)
        return Fail(error, "out of memory");
    z.p->symbology = info.zint;
    z.p->show_hrt = 0;
    // DATA_MODE hands zint the prepared bytes as they are.
    z.p->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode(z.p.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                   static_cast<int>(data.size()));
    // Codes below ZINT_ERROR are warnings and still give a symbol.
    if (rc >= ZINT_ERROR)
        return Fail(error, z.p->errtxt);
    if (z.p->rows < 1 || z.p->width < 1 || z.p->width > 144 * 8)
        return Fail(error, "no symbol");

    const BarWidths widths = WidthsForRatio(ratio);
    // Ratio symbologies use 1 because their runs are replaced by narrow or wide below; EAN/UPC
    // take the narrow width (ratio 2.0 gives 2 dots); Code 93 and 128 take 2 dots.
    const int module = info.ratio ? 1 : (info.length != 0 ? widths.narrow : kFixedModuleDots);
    // EAN/UPC rows hold the bars in the last row (add-on rows come first); 1-D symbols have one.
    const int row = z.p->rows - 1;
    // Eight modules a byte, lowest bit first: module 10 is bit 2 of byte 1.
    auto isSet = [&](int x) { return (z.p->encoded_data[row][x >> 3] >> (x & 7)) & 1; };
    int x = 0;
    // Leading spaces are skipped so the runs start with a bar.
    while (x < z.p->width && !isSet(x))
        ++x;
    // Starting at 1 keeps the first set bit from pushing an empty run.
    int prev = 1;
    int run = 0;
    for (; x < z.p->width; ++x) {
        const int bit = isSet(x);
        if (bit != prev) {
            pattern.runs.push_back(run);
            run = 0;
            prev = bit;
        }
        ++run;
    }
    // A trailing space run is never pushed: bits 1,1,0,1,0 give runs 2, 1, 1.
    if (prev == 1)
        pattern.runs.push_back(run);
    else if (pattern.runs.empty())
        return Fail(error, "no bars");
    // Ratio 3.8: a 1-module run becomes 3 dots, any longer run 6; otherwise a Code 128 run of 3
    // modules becomes 6 dots.
    for (int &r : pattern.runs)
        r = info.ratio ? (r > 1 ? widths.wide : widths.narrow) : r * module;
    if (info.layout) {
        // EAN-13 at 2 dots a module: 11 and 7 quiet modules give 22 and 14 dots.
        pattern.leftQuiet = info.layout->quietLeft * module;
        pattern.rightQuiet = info.layout->quietRight * module;
    }
    return true;
}

std::vector<unsigned char> EncodePatternBmp(const Pattern &pattern, int height) {
    const int width = pattern.Width();
    if (width <= 0 || height <= 0)
        return {};
    BITMAPINFOHEADER info;
    info.biWidth = width;
    info.biHeight = height;
    info.biBitCount = 1;
    info.biSizeImage = static_cast<uint32_t>(platform::BmpStride(width, 1) * static_cast<uint64_t>(height));
    info.biXPelsPerMeter = info.biYPelsPerMeter = 7874; // 200 dots per inch, as the printer
    info.biClrUsed = 2;
    platform::BmpFile bmp = platform::NewBmpFile(info, platform::kMonoColours);

    // One row: white bits for quiet zones and spaces, black for bars; every row is the same.
    std::vector<unsigned char> rowBits(bmp.stride, 0xFF);
    int x = pattern.leftQuiet;
    bool bar = true;
    for (int r : pattern.runs) {
        if (bar)
            for (int i = x; i < x + r; ++i)
                rowBits[static_cast<size_t>(i) >> 3] &= static_cast<unsigned char>(~(0x80u >> (i & 7)));
        x += r;
        bar = !bar;
    }
    // The bars run vertically, so every row is the same and bottom-up order makes no difference.
    for (int y = 0; y < height; ++y)
        std::memcpy(bmp.Row(y), rowBits.data(), bmp.stride);
    return std::move(bmp.bytes);
}

} // namespace tabrinobc
