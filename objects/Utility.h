// Shared helpers of the label objects: pixel/inch conversion over the screen resolution,
// the escapes that keep text inside one object line, splitting, rotated text, 8-bit
// text for the printer, and file system checks.
#pragma once

#include <vector>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CDC;

// Screen pixels per inch. The view sets the real value when it first shows; 96 until then
// so that the conversions are defined from the start.
extern int g_screenDpi;

// Millimetres per inch as the label program has always counted them (not 25.4): paper sizes
// and the millimetre fields convert with it, so a paper entered in millimetres comes back
// as the same number.
inline constexpr double kMillimetresPerInch = 25.399;

double PixelsToInches(int pixels);
// Rounds half up (toward zero for negatives); saturates instead of overflowing.
int InchesToPixels(double inches);
int PointTenthsToPixels(int tenths);
double RoundTo2Decimals(double x);

// ":" ";" "," "|" "#" and CR LF to "\colon" "\semicolon" "\comma" "\bar" "\hash"
// "\newline", and back. A lone CR or LF is also written as "\newline", so no text can
// break the line it is written in; it reads back as CR LF.
void EscapeText(CString &text);
void UnescapeText(CString &text);

// Splits at every occurrence of separator; "" gives no pieces, a trailing separator an
// empty last piece.
void SplitString(const CString &source, std::vector<CString> &out, CString separator);

// One line of text at a quarter-turn angle; the caller's font carries the turn.
// alignment: 1 centre, 2 right, anything else left.
void DrawRotatedText(CDC *dc, const CString &text, int left, int top, int right, int bottom, double angle,
                     int alignment);

BOOL IsFileWritable(CString path);
// Makes every missing folder of a path; TRUE when all exist at the end.
BOOL CreateFolderPath(const wchar_t *path);

// Wide text to the printer's 8-bit code page (CP949) in a block the caller frees with
// CoTaskMemFree; length is the byte count without the terminating zero.
int WideToAnsi(const wchar_t *text, char **out, int *length);
int AnsiToWide(const char *text, wchar_t **out);
void CoTaskMemFree(void *block);

namespace objects {
// Lone CR or LF becomes CR LF; text entering an object goes through here.
void NormalizeLineBreaks(CString &text);
} // namespace objects
