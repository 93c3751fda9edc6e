/*
 * Keeps the font and colour that a dialog edits and shows them on a label. Set loads both from an
 * object, and OnCommand replaces the fields the font dialog chooses; each refreshes the label.
 */
#include "app/dialogs/FontButton.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "objects/Utility.h"

namespace app {

void FontButton::Set(platform::DialogControls &controls, const LOGFONT &font, COLORREF colour) {
    m_font = font;
    m_colour = colour;
    controls.SetText(m_label, Label(m_font));
}

bool FontButton::OnCommand(int id, CDialog &dialog) {
    if (id != m_button)
        return false;
    // The dialog works on copies, so a cancel, or a missing window, leaves the font and colour
    // unchanged. The id still counts as handled.
    LOGFONT chosen = m_font;
    COLORREF colour = m_colour;
    if (dialog.Window() && dialog.Window()->ChooseFont(chosen, colour)) {
        m_font.lfHeight = chosen.lfHeight;
        m_font.lfWeight = chosen.lfWeight;
        m_font.lfItalic = chosen.lfItalic ? 1 : 0;
        m_font.lfUnderline = chosen.lfUnderline ? 1 : 0;
        m_font.lfStrikeOut = chosen.lfStrikeOut ? 1 : 0;
        // Only the face, size, weight and effects are copied, so fields such as lfCharSet keep the
        // values Set gave them.
        std::copy(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), std::begin(m_font.lfFaceName));
        m_font.lfFaceName[LF_FACESIZE - 1] = L'\0';
        m_colour = colour;
        dialog.Controls().SetText(m_label, Label(m_font));
    }
    return true;
}

CString FontButton::Label(const LOGFONT &font) {
    const int dpi = g_screenDpi > 0 ? g_screenDpi : 96;
    const long long height = std::llabs(static_cast<long long>(font.lfHeight));
    // The height is rounded to the nearest point: lfHeight -16 at 96 dpi gives (16*72+48)/96 = 12,
    // so the label reads "12 pt, " followed by the face.
    const int points = static_cast<int>((height * 72 + dpi / 2) / dpi);
    return FormatString(L"%d pt, %s", points, font.lfFaceName);
}

} // namespace app
