/*
 * Keeps the process-wide surface factory and builds surfaces through it; no factory or a
 * non-positive size gives null.
 */
#include "platform/MemoryDC.h"

namespace platform {

namespace {
MemoryDCFactory g_factory = nullptr;
}

void SetMemoryDCFactory(MemoryDCFactory factory) {
    g_factory = factory;
}
MemoryDCFactory GetMemoryDCFactory() {
    return g_factory;
}

std::unique_ptr<MemoryDC> CreateMemoryDC(int width, int height) {
    if (!g_factory || width <= 0 || height <= 0)
        return nullptr;
    return g_factory(width, height);
}

} // namespace platform
