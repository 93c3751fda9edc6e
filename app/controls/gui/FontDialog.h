// The font dialog with its effects, as a font button opens it: face, style and size, and
// the effects strike-out, underline and colour, over a sample of the font. GTK's own font
// chooser has no effects, so the program brings this one.
#pragma once

#include "platform/Types.h"

class wxWindow;

namespace app {

// Shows the dialog with font and colour chosen; on OK both hold the choice and the answer
// is true. Height stays in the LOGFONT's pixels (its sign kept) at the screen's
// resolution; a style the user does not touch keeps the font's own weight; the character
// set is never changed.
bool ChooseFontWithEffects(wxWindow *parent, LOGFONT &font, COLORREF &colour);

// Title of the dialog and the names of its controls, for the window tests.
inline constexpr const char *kFontDialogTitle = "글꼴";
inline constexpr const char *kFontFaceList = "face";
inline constexpr const char *kFontStyleList = "style";
inline constexpr const char *kFontSizeBox = "size";
inline constexpr const char *kFontStrikeOut = "strikeout";
inline constexpr const char *kFontUnderline = "underline";
inline constexpr const char *kFontColour = "colour";
inline constexpr const char *kFontSample = "sample";

} // namespace app
