/*
 * Keeps handle-addressed blocks in one process-wide map under a mutex, so every call looks its
 * handle up first, and an unknown or freed one gets null, FALSE, 0 or itself back. Flags other
 * than GMEM_ZEROINIT change nothing: a block never moves and its handle is its buffer's address.
 */
#include "platform/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
    int locks = 0;
};

struct Blocks {
    std::mutex lock;
    std::unordered_map<HGLOBAL, Block> live;
};

Blocks &TheBlocks() {
    // A function-local static is built on first use, which C++ makes thread-safe.
    static Blocks blocks;
    return blocks;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    Block block;
    // A block of 0 bytes still gets a distinct address to serve as its handle.
    block.bytes.reset(new (std::nothrow) unsigned char[bytes ? bytes : 1]);
    if (!block.bytes)
        return nullptr;
    if (flags & GMEM_ZEROINIT)
        std::memset(block.bytes.get(), 0, bytes ? bytes : 1);
    block.size = bytes;
    // Moving the unique_ptr into the map leaves the bytes where they are, so this address stays
    // the handle until GlobalFree.
    HGLOBAL handle = block.bytes.get();
    Blocks &blocks = TheBlocks();
    std::lock_guard guard(blocks.lock);
    blocks.live.emplace(handle, std::move(block));
    return handle;
}

void *GlobalLock(HGLOBAL handle) {
    Blocks &blocks = TheBlocks();
    std::lock_guard guard(blocks.lock);
    auto it = blocks.live.find(handle);
    if (it == blocks.live.end())
        return nullptr;
    ++it->second.locks;
    return it->second.bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Blocks &blocks = TheBlocks();
    std::lock_guard guard(blocks.lock);
    auto it = blocks.live.find(handle);
    if (it == blocks.live.end() || it->second.locks == 0)
        return FALSE;
    // After two locks, the first unlock returns TRUE (one left) and the second FALSE.
    return --it->second.locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Blocks &blocks = TheBlocks();
    std::lock_guard guard(blocks.lock);
    return blocks.live.erase(handle) ? nullptr : handle;
}

size_t GlobalSize(HGLOBAL handle) {
    Blocks &blocks = TheBlocks();
    std::lock_guard guard(blocks.lock);
    auto it = blocks.live.find(handle);
    return it == blocks.live.end() ? 0 : it->second.size;
}
