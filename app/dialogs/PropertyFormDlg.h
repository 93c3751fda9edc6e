// CPropertyFormDlg: prints a form stored in the label printer (template 161), over the
// serial line as the settings file describes it or over USB. It stays open, so several
// forms can be printed in a row.
#pragma once

#include "app/dialogs/SODialog.h"

enum : int {
    IDD_FORM = 161,
    IDC_FORM_NUMBER = 1204,
    IDC_FORM_SERIAL = 1181,
    IDC_FORM_USB = 1182,
    IDC_FORM_PRINT = 1203,
};

class CPropertyFormDlg : public CSODialog {
public:
    CPropertyFormDlg() : CSODialog(IDD_FORM) {}

    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnPrintStoredForm();

    int m_form = 0; // position in the form list
};
