// Memory the process has freed but the allocator still holds: a large label's texts, once
// freed, lie between what stays and are not given back by themselves.
#pragma once

#include <cstddef>

namespace platform {

// After freedBytes were freed at once (a label closed): the pages that freed memory leaves
// whole go back to the system. Less than a few MB is left to the allocator, which soon hands
// it out again: giving it back would cost a walk over its free lists and the pages taken
// anew.
void ReturnFreedMemory(size_t freedBytes);

} // namespace platform
