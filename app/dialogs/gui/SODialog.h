// CSODialog: the base of the program's settings and property dialogs. The object holds the
// dialog's values and logic; its window is made from the XRC template named by its id ("160")
// the first time the dialog is created or shown, so objects that own dialogs are built
// without a display. Controls keep their numeric ids (XRC name "1158" is control 1158).
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "app/controls/gui/KCSideBannerWnd.h"
#include "core/TabrinoDoc.h" // IDOK, IDCANCEL

class CSODialog {
public:
    explicit CSODialog(UINT templateId, wxWindow *parent = nullptr);
    virtual ~CSODialog();
    CSODialog(const CSODialog &) = delete;
    CSODialog &operator=(const CSODialog &) = delete;

    UINT GetTemplateId() const { return m_templateId; }
    // The XRC object name of the template.
    virtual wxString TemplateName() const;

    // Modal: IDOK or IDCANCEL (IDCANCEL too when the template cannot be loaded).
    virtual int DoModal();
    // Modeless: makes the window (once); FALSE when the template cannot be loaded.
    virtual BOOL Create(wxWindow *parent = nullptr);
    BOOL ShowWindow(int cmd);
    BOOL IsWindow() const { return m_dialog != nullptr; }
    BOOL IsWindowVisible() const { return m_dialog && m_dialog->IsShown(); }
    void DestroyWindow();
    wxDialog *GetDialog() const { return m_dialog; }
    // The dialog's window as a CWnd (the banner's parent); null before it is made.
    CWnd *GetDialogWnd() { return m_face.IsWindow() ? &m_face : nullptr; }
    // A control of the template by its id.
    wxWindow *GetDlgItem(int id) const;

    // Values to and from the controls (TRUE: controls to members).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);

    // Without an icon the banner takes icon resource 155 (the program has none). The banner
    // owns the icon.
    void SetBannerInfo(platform::Raster *icon, const CString &title, const CString &caption);
    CKCSideBannerWnd &GetBanner() { return m_banner; }

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void DoDataExchange(BOOL /*saveAndValidate*/) {}
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSize(UINT type, int cx, int cy);

private:
    bool MakeWindow(wxWindow *parent);
    // The banner and the dialog's CWnd go with the dialog's window.
    void ForgetWindow();

    UINT m_templateId;
    wxWindow *m_parent;
    wxDialog *m_dialog = nullptr;
    CWnd m_face;
    CKCSideBannerWnd m_banner;
    int m_bannerPosition = 2;  // kept as the dialogs set it; nothing reads it
    bool m_modal = false;
    // Cleared when this object goes: handlers the toolkit still holds then do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
