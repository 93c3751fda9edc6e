/*
 * Implements the barcode classes on top of SymbolPattern. Each object holds a symbology number,
 * which a subclass constructor or SetType chooses. Load checks and encodes the data, keeping the
 * dot pattern with a pixels-per-dot scale, bar height, device context and position. DrawBitmap
 * paints that pattern on the context and BitmapToFile writes it as a BMP, so both need a
 * successful Load first. GetBarcodePixelWidth reads a per-thread width that every Load sets, so it
 * reports the latest symbol loaded on that thread, whichever object loaded it.
 */
#include "platform/tabrinobc/TabrinoBC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/tabrinobc/BarWidths.h"
#include "platform/tabrinobc/SymbolPattern.h"

using tabrinobc::Symbology;

namespace {

// Scale is moduleWidth over this: 0.048 inches gives 2 pixels a dot, and 0.012 gives 0.5.
constexpr double kDotModuleWidth = 0.024; // inches of module width that draw one pixel a dot
// Load rejects any family outside the Symbology range, so this leaves an object with nothing
// loaded.
constexpr int kNoFamily = -1;

// The width of the symbol loaded last, whichever object loaded it.
thread_local long g_lastWidth = 0;

// NaN, zero and negative give 0; barHeight 0.5 becomes 0.5 × 64 = 32 pixels.
int ToPixels(double v) {
    if (!(v > 0.0))
        return 0;
    if (v > 30000.0)
        return 30000;
    return static_cast<int>(std::lround(v));
}

// Answers true only when the whole write, chmod, close, unlink and rename succeed; otherwise the
// temporary file is removed.
bool WriteReplacing(const std::string &path, const std::vector<unsigned char> &bytes) {
    // A fresh file beside the target, renamed into its place: a reader never sees half a
    // file, and the old file stays whole until the new one is complete.
    std::string tmp = path + ".XXXXXX";
    // mkstemp fills in the XXXXXX and creates the file owner-only, hence the fchmod to 0644 below.
    const int fd = mkstemp(tmp.data());
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop resumes from where it stopped; 0 or -1
    // ends it as a failure.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Each call comes before `&& ok`, so fchmod and close still run after a failed write and the
    // descriptor is closed.
    ok = (fchmod(fd, 0644) == 0) && ok;
    ok = (close(fd) == 0) && ok;
    // The old file goes first: renaming onto an existing file makes ext4 flush the new
    // one to disk (milliseconds), renaming onto a free name does not.
    if (ok && (::unlink(path.c_str()) == 0 || errno == ENOENT) && std::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    unlink(tmp.c_str());
    return false;
}

} // namespace

struct CTabrinoBarcode::Impl {
    int family = static_cast<int>(Symbology::Code39);
    bool loaded = false;
    tabrinobc::Pattern pattern; // in dots
    double scale = 1.0;         // pixels a dot when drawing
    int height = 0;             // pixels
    CDC *dc = nullptr;
    int x = 0;
    int y = 0;

    // Any nonzero dot count draws at least one pixel: at scale 0.25 one dot rounds to 0 and
    // becomes 1; at scale 1.5 two dots become 3.
    int Scaled(int dots) const {
        const int v = static_cast<int>(std::lround(dots * scale));
        return v < 1 && dots > 0 ? 1 : v;
    }
    // Each part is scaled and rounded on its own, matching DrawBitmap's painting: three 1-dot runs
    // at scale 1.5 give 2+2+2 = 6, not 5.
    long DrawnWidth() const {
        long w = Scaled(pattern.leftQuiet) + Scaled(pattern.rightQuiet);
        for (int r : pattern.runs)
            w += Scaled(r);
        return w;
    }
};

CTabrinoBarcode::CTabrinoBarcode() : m_impl(new Impl) {}
CTabrinoBarcode::CTabrinoBarcode(int family) : m_impl(new Impl) {
    m_impl->family = family;
}
CTabrinoBarcode::~CTabrinoBarcode() {
    delete m_impl;
}

void CTabrinoBarcode::SetFamily(int family) {
    m_impl->family = family;
}

void CTabrinoBarcode::LoadData(CString data, double moduleWidth, double barHeight, CDC *dc, int x, int y,
                               double ratio) {
    Load(data, moduleWidth, barHeight, dc, x, y, ratio);
}

void CTabrinoBarcode::Load(const CString &data, double moduleWidth, double barHeight, CDC *dc, int x, int y,
                           double ratio) {
    try {
        Impl &m = *m_impl;
        // Everything is cleared before any check, so a load that fails leaves loaded false and the
        // reported width 0.
        m.loaded = false;
        m.pattern = {};
        m.dc = dc;
        m.x = x;
        m.y = y;
        // Non-finite or non-positive widths draw one pixel a dot; the cap of 16 holds even for
        // huge widths.
        m.scale = std::isfinite(moduleWidth) && moduleWidth > 0.0 ? moduleWidth / kDotModuleWidth : 1.0;
        if (m.scale > 16.0)
            m.scale = 16.0;
        m.height = ToPixels(barHeight * tabrinobc::kBarPixelsPerHeightUnit);
        g_lastWidth = 0;
        if (m.family < 0 || m.family > static_cast<int>(Symbology::Code128))
            return;
        const auto symbology = static_cast<Symbology>(m.family);
        std::string bytes;
        // Reasons are dropped; a rejected text just leaves nothing loaded.
        if (!tabrinobc::PrepareData(symbology, data.str(), bytes, nullptr))
            return;
        if (!tabrinobc::BuildPattern(symbology, bytes, ratio, m.pattern, nullptr))
            return;
        m.loaded = true;
        g_lastWidth = m.DrawnWidth();
    } catch (...) {
        m_impl->loaded = false;
        g_lastWidth = 0;
    }
}

// The thread's latest loaded width, not necessarily this object's.
long CTabrinoBarcode::GetBarcodePixelWidth() {
    return g_lastWidth;
}

void CTabrinoBarcode::DrawBitmap() {
    try {
        const Impl &m = *m_impl;
        if (!m.loaded || !m.dc || m.height <= 0)
            return;
        const long width = m.DrawnWidth();
        // Solid fills take the background colour with them; the caller's colour comes back
        // afterwards, so text it draws next (the preview's digits) is not black on black.
        const COLORREF background = m.dc->SetBkColor(RGB(255, 255, 255));
        // The white fill covers quiet zones and spaces; only the bars are painted black over it.
        m.dc->FillSolidRect(CRect(m.x, m.y, m.x + static_cast<int>(width), m.y + m.height),
                            RGB(255, 255, 255));
        int x = m.x + m.Scaled(m.pattern.leftQuiet);
        bool bar = true;
        for (int r : m.pattern.runs) {
            const int w = m.Scaled(r);
            if (bar)
                m.dc->FillSolidRect(CRect(x, m.y, x + w, m.y + m.height), RGB(0, 0, 0));
            x += w;
            bar = !bar;
        }
        m.dc->SetBkColor(background);
    } catch (...) {
    }
}

bool CTabrinoBarcode::BitmapToFile(CString path) {
    try {
        const Impl &m = *m_impl;
        if (!m.loaded || m.height <= 0 || path.IsEmpty())
            return false;
        // Scaled with the same rounding as DrawBitmap, so the file matches the screen pixel for
        // pixel, m.height rows tall.
        tabrinobc::Pattern dots = m.pattern;
        dots.leftQuiet = m.Scaled(dots.leftQuiet);
        dots.rightQuiet = m.Scaled(dots.rightQuiet);
        for (int &r : dots.runs)
            r = m.Scaled(r);
        const std::vector<unsigned char> bmp = tabrinobc::EncodePatternBmp(dots, m.height);
        // An empty BMP (zero width or height) writes nothing and answers false.
        return !bmp.empty() && WriteReplacing(path.ToUtf8(), bmp);
    } catch (...) {
        return false;
    }
}

// Each subclass only fixes the symbology its object starts with.
CTabrinoCode39::CTabrinoCode39() : CTabrinoBarcode(static_cast<int>(Symbology::Code39)) {}
CTabrinoCode39::~CTabrinoCode39() = default;
CTabrinoCode93::CTabrinoCode93() : CTabrinoBarcode(static_cast<int>(Symbology::Code93)) {}
CTabrinoCode93::~CTabrinoCode93() = default;
CTabrinoI2of5::CTabrinoI2of5() : CTabrinoBarcode(static_cast<int>(Symbology::I2of5)) {}
CTabrinoI2of5::~CTabrinoI2of5() = default;
CTabrinoRationalCodabar::CTabrinoRationalCodabar() : CTabrinoBarcode(static_cast<int>(Symbology::Codabar)) {}
CTabrinoRationalCodabar::~CTabrinoRationalCodabar() = default;

CTabrinoCode128::CTabrinoCode128() : CTabrinoBarcode(static_cast<int>(Symbology::Code128)) {}
CTabrinoCode128::~CTabrinoCode128() = default;
void CTabrinoCode128::LoadData(CString data, double moduleWidth, double barHeight, CDC *dc, int x, int y,
                               long /*codeSet*/) {
    // The ratio has no effect here: Code 128 always draws 2-dot modules.
    Load(data, moduleWidth, barHeight, dc, x, y, 1.0);
}

CTabrinoEAN13::CTabrinoEAN13() : CTabrinoBarcode(static_cast<int>(Symbology::Ean13)) {}
CTabrinoEAN13::~CTabrinoEAN13() = default;
// 2 selects EAN-13 and 3 EAN-8; any other type loads nothing.
void CTabrinoEAN13::SetType(int type) {
    SetFamily(type == 2   ? static_cast<int>(Symbology::Ean13)
              : type == 3 ? static_cast<int>(Symbology::Ean8)
                          : kNoFamily);
}
// The bar height in pixels goes unused; Load derives the height from barHeight.
void CTabrinoEAN13::LoadData(CString data, double moduleWidth, double barHeight, long /*barHeightPixels*/,
                             CDC *dc, int x, int y, double ratio) {
    Load(data, moduleWidth, barHeight, dc, x, y, ratio);
}

CUPC::CUPC() : CTabrinoBarcode(static_cast<int>(Symbology::UpcA)) {}
CUPC::~CUPC() = default;
// 0 selects UPC-A and 1 UPC-E; any other type loads nothing.
void CUPC::SetType(int type) {
    SetFamily(type == 0   ? static_cast<int>(Symbology::UpcA)
              : type == 1 ? static_cast<int>(Symbology::UpcE)
                          : kNoFamily);
}
void CUPC::LoadData(CString data, double moduleWidth, double barHeight, long /*barHeightPixels*/, CDC *dc,
                    int x, int y, double ratio) {
    Load(data, moduleWidth, barHeight, dc, x, y, ratio);
}
