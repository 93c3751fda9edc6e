/*
 * Builds the LOGFONT that text and barcode drawing select, taking the face, height and width from
 * the caller and everything else from the stored font.
 */
#include "objects/FontProperties.h"

#include <algorithm>

namespace objects {

LOGFONT FontProperties::BuildFont(const CString &face, LONG fontHeight, LONG width, int quarterTurns) const {
    LOGFONT font;
    const int n = std::min(face.GetLength(), LF_FACESIZE - 1);
    for (int i = 0; i < n; ++i)
        font.lfFaceName[i] = face.GetAt(i);
    font.lfFaceName[n] = L'\0';
    font.lfHeight = fontHeight;
    font.lfWidth = width;
    font.lfItalic = static_cast<BYTE>(italic);
    font.lfUnderline = static_cast<BYTE>(underline);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // Clockwise quarter turns become counterclockwise tenths of a degree: one turn gives (360 -
    // 90) % 360 * 10 = 2700, none gives 0.
    font.lfEscapement = ((360 - 90 * quarterTurns) % 360) * 10;
    font.lfOrientation = font.lfEscapement;
    return font;
}

} // namespace objects
