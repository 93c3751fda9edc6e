// Movable memory blocks by handle, as the scanner interface hands images and capability
// containers between the program and the source manager. A handle is only ever used through
// these functions; an unknown or freed handle is refused instead of being dereferenced.
#pragma once

#include <cstddef>

#include "platform/Types.h"

using HGLOBAL = void *;

enum : UINT { GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GHND = 0x42 };

// A block of the given size (zero-filled with GMEM_ZEROINIT), or null.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's memory, or null for a handle that is not a live block.
void *GlobalLock(HGLOBAL handle);
// TRUE while the block stays locked by an earlier GlobalLock.
BOOL GlobalUnlock(HGLOBAL handle);
// Null when freed; the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL handle);
// 0 for a handle that is not a live block.
size_t GlobalSize(HGLOBAL handle);
