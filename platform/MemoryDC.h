// MemoryDC: drawing into an off-screen bitmap whose pixels can be read back, for rendering
// text with real fonts into printer graphics. The GUI layer installs the factory (fonts
// come from the window system); without one no memory surface can be made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DC.h"

namespace platform {

class MemoryDC {
public:
    virtual ~MemoryDC() = default;
    // The drawing surface over the bitmap; it starts white.
    virtual CDC &Dc() = 0;
    // The bitmap's pixels as drawn so far, top row first, three bytes (red, green, blue)
    // per pixel.
    virtual std::vector<uint8_t> ReadPixels() = 0;
    virtual CSize GetSize() const = 0;
};

using MemoryDCFactory = std::unique_ptr<MemoryDC> (*)(int width, int height);

// Null takes the factory away again.
void SetMemoryDCFactory(MemoryDCFactory factory);
MemoryDCFactory GetMemoryDCFactory();
// A white bitmap of the given size, or null when no factory is installed or the size is
// not positive.
std::unique_ptr<MemoryDC> CreateMemoryDC(int width, int height);

} // namespace platform
