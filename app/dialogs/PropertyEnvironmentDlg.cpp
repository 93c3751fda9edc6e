/*
 * Fills the port dialog's lists from fixed tables, selects each list from the settings file when
 * the dialog opens, and writes the selections back on OK. The baud list stores the rate itself in
 * the file, while parity, data bits, stop bits and the two ports store the list position. After
 * the first failed write no later key is written, the message is shown and the dialog stays open.
 */
#include "app/dialogs/PropertyEnvironmentDlg.h"

#include <iterator>

#include "app/printroad/SettingsFile.h"
#include "platform/Ini.h"

namespace {

// The position in this table is the baud list's index, so position 3 is 9600.
const int kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 115200};
constexpr int kDefaultBaudPosition = 3; // 9600

// Counting starts at 1: Numbered(L"COM%d", 3) gives COM1, COM2 and COM3.
std::vector<CString> Numbered(const wchar_t *format, int count) {
    std::vector<CString> items;
    for (int i = 1; i <= count; ++i)
        items.push_back(FormatString(format, i));
    return items;
}

struct ListKey {
    int list;
    const wchar_t *key;
    int defaultValue;
};

// Lists whose position is the value kept in the file.
const ListKey kPositionKeys[] = {
    {IDC_ENV_PARITY, L"PARITY", 0}, {IDC_ENV_DATA, L"DATA", 1},    {IDC_ENV_STOP, L"STOP", 0},
    {IDC_ENV_COM, L"COM_PORT", 0},  {IDC_ENV_USB, L"USB_PORT", 0},
};

} // namespace

void CPropertyEnvironmentDlg::OnInitDialog() {
    platform::DialogControls &c = Controls();
    std::vector<CString> rates;
    for (int rate : kBaudRates)
        rates.push_back(FormatString(L"%d", rate));
    c.SetItems(IDC_ENV_BAUD, rates);
    c.SetItems(IDC_ENV_PARITY, {L"none", L"even", L"odd"});
    c.SetItems(IDC_ENV_DATA, {L"7", L"8"});
    c.SetItems(IDC_ENV_STOP, {L"1", L"2"});
    c.SetItems(IDC_ENV_COM, Numbered(L"COM%d", 20));
    c.SetItems(IDC_ENV_USB, Numbered(L"USB%03d", 10));

    const int baud = app::ReadSetting(app::kSectionDevicePort, L"BAUDRATE", 0);
    int position = kDefaultBaudPosition;
    // A stored rate that is not in the table, or the 0 a missing key reads as, leaves the default
    // position 3.
    for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i)
        if (kBaudRates[i] == baud)
            position = i;
    c.SetSelection(IDC_ENV_BAUD, position);
    for (const ListKey &k : kPositionKeys)
        c.SetSelection(k.list, app::ReadSetting(app::kSectionDevicePort, k.key, k.defaultValue));
    c.SetCheck(IDC_ENV_BEEP, app::ReadSetting(app::kSectionProgram, L"BEEPERROR", 0) != 0);
    c.SetCheck(IDC_ENV_STOP_ON_ERROR, app::ReadSetting(app::kSectionProgram, L"STOPERROR", 1) != 0);
}

void CPropertyEnvironmentDlg::OnOK() {
    const platform::DialogControls &c = Controls();
    const CString path = app::SettingsFilePath();
    bool written = true;
    // Once one write fails, written stays false and every later call writes nothing.
    auto write = [&](const wchar_t *section, const wchar_t *key, const CString &value) {
        if (written && !WritePrivateProfileString(section, key, value, path))
            written = false;
    };
    const int baud = c.Selection(IDC_ENV_BAUD);
    // A selection outside the table, such as a negative one, writes no BAUDRATE key, and the value
    // already in the file stays.
    if (baud >= 0 && baud < static_cast<int>(std::size(kBaudRates)))
        write(app::kSectionDevicePort, L"BAUDRATE", FormatString(L"%d", kBaudRates[baud]));
    for (const ListKey &k : kPositionKeys)
        write(app::kSectionDevicePort, k.key, FormatString(L"%d", c.Selection(k.list)));
    write(app::kSectionProgram, L"STOPERROR", c.Checked(IDC_ENV_STOP_ON_ERROR) ? L"1" : L"0");
    write(app::kSectionProgram, L"BEEPERROR", c.Checked(IDC_ENV_BEEP) ? L"1" : L"0");
    if (!written) {
        Message(L"설정 파일을 저장할 수 없습니다.");
        return;
    }
    EndDialog(IDOK);
}
