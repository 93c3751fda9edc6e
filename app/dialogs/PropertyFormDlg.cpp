#include "app/dialogs/PropertyFormDlg.h"

#include "app/printroad/SettingsFile.h"
#include "objects/PrinterOutput.h"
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
    // A printer that took no data or is gone is told in words; any other failure keeps its
    // message.
    auto failed = [this](const wchar_t *words) {
        const CString message = L"폼 인쇄 명령을 실행할 수 없습니다.";
        Message(words ? message + L"\n" + words : message);
    };
    if (c.Checked(IDC_FORM_SERIAL)) {
        // The line the print road opens: a printer set up otherwise would read garbage.
        const app::SerialLine line = app::ReadSerialLine();
        if (RB_SerialOpenOption(line.port, line.baud, line.parity, line.dataBits, line.stopBits) != 0) {
            Message(L"시리얼 포트를 열 수 없습니다.");
            return;
        }
        const int printed = RB_FP_PrintFormData(form);
        const wchar_t *printWords = objects::TransportFailureWords(printed);
        // The form prints once its command has left the machine: the close waits for that, and
        // fails when the printer stops the line first.
        const int closed = RB_SerialClose();
        const wchar_t *closeWords = objects::TransportFailureWords(closed);
        if (printed != 0)
            failed(printWords);
        else if (closed != 0)
            failed(closeWords);
    } else if (c.Checked(IDC_FORM_USB)) {
        if (RB_USB_Open() != 0) {
            Message(L"USB 포트를 열 수 없습니다.");
            return;
        }
        const int printed = RB_USB_FP_PrintFormData(form);
        const wchar_t *words = objects::TransportFailureWords(printed);
        RB_USB_Close();
        if (printed != 0)
            failed(words);
    }
}
