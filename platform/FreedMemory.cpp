/*
 * Asks glibc to hand free heap pages back to the system after large frees; elsewhere does nothing.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

namespace {
constexpr size_t kWorthReturning = size_t(16) << 20;
} // namespace

void ReturnFreedMemory(size_t freedBytes) {
#if defined(__GLIBC__)
    if (freedBytes >= kWorthReturning)
        ::malloc_trim(0);
#else
    (void)freedBytes;
#endif
}

} // namespace platform
