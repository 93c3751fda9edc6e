// CSODialog: the base of the editor's own settings and property dialogs (the objects'
// property dialogs, the paper, settings and stored-form dialogs). Besides what every dialog
// has, it carries a side banner: a band that can stand along one edge of the dialog's
// window with a title, a caption and an icon. No dialog of the program shows its banner.
#pragma once

#include <memory>

#include "platform/Dialog.h"
#include "platform/Raster.h"
#include "platform/Wnd.h"

class CKCSideBannerWnd;

class CSODialog : public CDialog {
public:
    explicit CSODialog(UINT templateId) : CDialog(templateId) {}
    // The banner goes first, then the dialog's window.
    ~CSODialog() override;

    // The banner is a window and so belongs to the window side (app/dialogs/gui): it is
    // made on the first call, and its window goes with the dialog's window.
    CKCSideBannerWnd &GetBanner();
    // Without an icon the banner takes icon resource 155 (the program has none). The banner
    // owns the icon.
    void SetBannerInfo(platform::Raster *icon, const CString &title, const CString &caption);

    void OnDestroy() override;

private:
    std::unique_ptr<CWnd> m_banner;
    int m_bannerPosition = 2; // kept as the dialogs set it; nothing reads it
};
