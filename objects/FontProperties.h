// The font of a text object and of a barcode's human-readable text, as the object stores
// it, and the one place a drawing font is made from it.
#pragma once

#include "platform/MfcString.h"
#include "platform/Types.h"

namespace objects {

struct FontProperties {
    CString name = L"Arial";
    int height = 16;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    COLORREF textColor = 0;
    int charSet = 1;

    bool operator==(const FontProperties &) const = default;

    // A font of the face and size the caller draws with, with this font's weight, effects
    // and character set, turned by quarter turns clockwise.
    LOGFONT BuildFont(const CString &face, LONG height, LONG width, int quarterTurns) const;
};

} // namespace objects
