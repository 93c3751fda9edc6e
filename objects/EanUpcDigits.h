// EAN/UPC check digits and the human-readable text under a 1-D symbol.
#pragma once

#include "platform/MfcString.h"

class CDC;

// Modulo-10 check digits: weight 1 on the characters at even 0-based positions and 3 on
// odd ones (Right: EAN-13's rule for its 12 digits), or 3 on even and 1 on odd (Left: the
// rule for the odd lengths of EAN-8, UPC-E and UPC-A). Any characters are summed as
// (code - 48); the result is always 0..9.
int CalcCheckDigitRight(CString digits);
int CalcCheckDigitLeft(CString digits);

// The UPC-A number a UPC-E number stands for: number system and six digits become eleven
// digits (the zero-suppression rule). Text of another length comes back unchanged.
CString ExpandUpcE(const CString &upce);
// The check digit scanners read for a UPC-E symbol: that of the expanded UPC-A number.
int UpcECheckDigit(const CString &upce);

// Draws the human-readable text of `symbology` (0..10) in the rectangle, turned by `angle`
// (0, 90, 180, 270): the EAN/UPC digit groups with their check digit on white boxes, or the
// whole text for the other symbologies. The caller selects the turned font and the colour.
void DrawEanUpcDigits(CDC *dc, CString text, int left, int top, int right, int bottom, double angle,
                      int symbology);
