// Shared helpers of the label objects: splitting, rotated text, 8-bit text for the printer,
// and file system checks. Units and escapes come with it from the text module.
#pragma once

#include <vector>

#include "platform/MfcString.h"
#include "platform/Types.h"
#include "text/Escapes.h"
#include "text/Units.h"

class CDC;
namespace platform {
class Raster;
}

// Splits at every occurrence of separator; "" gives no pieces, a trailing separator an
// empty last piece.
void SplitString(const CString &source, std::vector<CString> &out, CString separator);

// One line of text at a quarter-turn angle; the caller's font carries the turn.
// alignment: 1 centre, 2 right, anything else left.
void DrawRotatedText(CDC *dc, const CString &text, int left, int top, int right, int bottom, double angle,
                     int alignment);

// (0, 0, width, height) of an image: the size a symbol's bitmap gives its object.
CRect GetImageRect(const platform::Raster &image);

// What a QR code or barcode without a symbol shows in its rectangle: the two diagonals, in
// the pen selected, and "이미지" (string 61451) centred at the top.
void DrawImagePlaceholder(CDC *dc, const CRect &rect);

BOOL IsFileWritable(CString path);
// Makes every missing folder of a path; TRUE when all exist at the end.
BOOL CreateFolderPath(const wchar_t *path);

// Wide text to the printer's 8-bit code page (CP949) in a block the caller frees with
// CoTaskMemFree; length is the byte count without the terminating zero.
int WideToAnsi(const wchar_t *text, char **out, int *length);
int AnsiToWide(const char *text, wchar_t **out);
void CoTaskMemFree(void *block);
