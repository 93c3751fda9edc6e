/*
 * Paints the splash image at its own size when it is valid, then the build line in white with a
 * transparent background at (280, 210), and afterwards restores the surface's colour and mode.
 */
#include "app/controls/SplashWnd.h"

CString COXSplashWnd::BuildLine() {
    CString line;
    line.Format(L"Build Version : %S", __DATE__);
    return line;
}

void COXSplashWnd::OnPaint(CDC *dc) {
    if (m_image.IsValid())
        dc->StretchImage(m_image, CRect(0, 0, m_image.Width(), m_image.Height()));
    const COLORREF oldColor = dc->SetTextColor(RGB(255, 255, 255));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(280, 210, BuildLine());
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}
