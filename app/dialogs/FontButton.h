// The font button with its label: the label shows the font as "%d pt, %s". The font
// dialog with its effects chooses face, height, weight, italic, underline, strike-out and
// the text colour; the character set stays as the object had it.
#pragma once

#include "platform/Dialog.h"

namespace app {

class FontButton {
public:
    FontButton(int buttonId, int labelId) : m_button(buttonId), m_label(labelId) {}

    void Set(platform::DialogControls &controls, const LOGFONT &font, COLORREF colour);
    const LOGFONT &Font() const { return m_font; }
    COLORREF Colour() const { return m_colour; }
    // A click on the button opens the font dialog; false for other ids.
    bool OnCommand(int id, CDialog &dialog);
    // The label's text: the height in points at the screen's resolution, and the face.
    static CString Label(const LOGFONT &font);

private:
    int m_button;
    int m_label;
    LOGFONT m_font{};
    COLORREF m_colour = 0;
};

// Bold is a weight of 700 or more.
inline bool IsBoldWeight(LONG weight) {
    return weight >= 700;
}

} // namespace app
