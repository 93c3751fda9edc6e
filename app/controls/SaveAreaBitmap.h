// A drawn area saved as the printer's kind of file. Nothing in the program calls it.
#pragma once

#include "platform/MemoryDC.h"
#include "platform/MfcString.h"

// A rectangle of a drawing surface, scaled by factor, as a 1-bit BMP file at path: dark
// pixels black, light ones white. FALSE, writing nothing, for an empty path, an area that
// misses the surface or a factor that leaves no pixel.
BOOL SaveDCAreaAsBitmap(platform::MemoryDC &dc, const CRect &area, double factor, const CString &path);
