// The side banner of a CSODialog: its window lives on the dialog's window.
#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/KCSideBannerWnd.h"
#include "app/dialogs/SODialog.h"

namespace {

// An icon of the program's resources by its number, or null when there is none.
platform::Raster *LoadIconResource(UINT id) {
    wxXmlResource *res = wxXmlResource::Get();
    const wxString name = wxString::Format("%u", id);
    if (!res->GetResourceNode(name))
        return nullptr; // asked first: a miss would be logged
    const wxImage image = res->LoadBitmap(name).ConvertToImage();
    if (!image.IsOk())
        return nullptr;
    auto *icon = new platform::Raster(image.GetWidth(), image.GetHeight(), 32);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            icon->SetPixel(x, y, RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                           image.HasAlpha() ? image.GetAlpha(x, y) : 255);
    return icon;
}

} // namespace

CKCSideBannerWnd &CSODialog::GetBanner() {
    if (!m_banner)
        m_banner = std::make_unique<CKCSideBannerWnd>();
    return static_cast<CKCSideBannerWnd &>(*m_banner);
}

void CSODialog::SetBannerInfo(platform::Raster *icon, const CString &title, const CString &caption) {
    if (!icon)
        icon = LoadIconResource(155);
    CKCSideBannerWnd &banner = GetBanner();
    banner.SetIcon(icon, KCSB_ICON_START | KCSB_ICON_CENTER, TRUE);
    banner.SetTitle(title);
    banner.SetCaption(caption);
}
