#include "app/dialogs/PropertyFormDlg.h"

#include "app/printroad/SettingsFile.h"
#include "printerlink/ribbonet/Ribbonet.h"

void CPropertyFormDlg::OnInitDialog() {
    platform::DialogControls &c = Controls();
    c.SetItems(IDC_FORM_NUMBER, {L"Form1", L"Form2", L"Form3", L"Form4", L"Form5"});
    c.SetSelection(IDC_FORM_NUMBER, 0);
    c.SelectRadio({IDC_FORM_SERIAL, IDC_FORM_USB}, 1);
}

void CPropertyFormDlg::OnCommand(int id) {
    if (id == IDC_FORM_PRINT)
        OnPrintStoredForm();
}

void CPropertyFormDlg::OnPrintStoredForm() {
    const platform::DialogControls &c = Controls();
    m_form = c.Selection(IDC_FORM_NUMBER);
    const int form = m_form + 1;
    if (c.Checked(IDC_FORM_SERIAL)) {
        // The line the print road opens: a printer set up otherwise would read garbage.
        const app::SerialLine line = app::ReadSerialLine();
        if (RB_SerialOpenOption(line.port, line.baud, line.parity, line.dataBits, line.stopBits) != 0) {
            Message(L"시리얼 포트를 열 수 없습니다.");
            return;
        }
        if (RB_FP_PrintFormData(form) != 0)
            Message(L"폼 인쇄 명령을 실행할 수 없습니다.");
        RB_SerialClose();
    } else if (c.Checked(IDC_FORM_USB)) {
        if (RB_USB_Open() != 0) {
            Message(L"USB 포트를 열 수 없습니다.");
            return;
        }
        if (RB_USB_FP_PrintFormData(form) != 0)
            Message(L"폼 인쇄 명령을 실행할 수 없습니다.");
        RB_USB_Close();
    }
}
