/*
 * Destroys the side banner's window, if it was made, before the dialog's own window.
 */
#include "app/dialogs/SODialog.h"

CSODialog::~CSODialog() {
    (void)m_bannerPosition;
    if (m_banner)
        m_banner->DestroyWindow();
    DestroyWindow();
}

void CSODialog::OnDestroy() {
    if (m_banner)
        m_banner->DestroyWindow();
}
