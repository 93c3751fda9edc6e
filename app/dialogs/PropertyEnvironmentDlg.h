// CPropertyEnvironmentDlg: the printer's serial line, the ports and the two error switches
// (template 167), read from Tabrinoinfo.ini when it opens and written back by "저장". A
// file that cannot be written is reported and the dialog stays open.
#pragma once

#include "app/dialogs/SODialog.h"

enum : int {
    IDD_ENVIRONMENT = 167,
    IDC_ENV_BAUD = 1200,
    IDC_ENV_PARITY = 1201,
    IDC_ENV_DATA = 1202,
    IDC_ENV_STOP = 1203,
    IDC_ENV_COM = 1204,
    IDC_ENV_USB = 1205,
    IDC_ENV_BEEP = 1171,
    IDC_ENV_STOP_ON_ERROR = 1168,
};

class CPropertyEnvironmentDlg : public CSODialog {
public:
    CPropertyEnvironmentDlg() : CSODialog(IDD_ENVIRONMENT) {}
    void OnInitDialog() override;
    void OnOK() override;
};
