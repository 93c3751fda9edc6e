#include "app/printroad/CardPrintDialog.h"

#include <algorithm>
#include <utility>

#include "app/printroad/SettingsFile.h"
#include "platform/Numbers.h"

namespace {

// The count and copies fields read as GetDlgItemInt reads an edit: a leading integer.
int FieldValue(const CString &text) { return platform::ParseInt(text.str()); }

int Selected(int position, size_t size)
{
    return position >= 0 && static_cast<size_t>(position) < size ? position : -1;
}

} // namespace

CCardPrintDialog::CCardPrintDialog() = default;
CCardPrintDialog::~CCardPrintDialog() = default;

CString CCardPrintDialog::GetPrinterName() const
{
    const int i = Selected(m_controls.printer, m_controls.printers.size());
    return i < 0 ? CString() : m_controls.printers[static_cast<size_t>(i)];
}

void CCardPrintDialog::SetPrinters(std::vector<CString> printers, int selected)
{
    m_controls.printers = std::move(printers);
    m_controls.printer = m_controls.printers.empty() ? -1 : std::max(0, Selected(selected, m_controls.printers.size()));
}

void CCardPrintDialog::FillLists()
{
    // The lists are filled anew each time, so they never hold an entry twice.
    m_controls.comPorts.clear();
    for (int i = 1; i <= 20; ++i)
        m_controls.comPorts.push_back(FormatString(L"COM%d", i));
    m_controls.usbPorts.clear();
    for (int i = 1; i <= 10; ++i)
        m_controls.usbPorts.push_back(FormatString(L"USB%03d", i));
    m_controls.forms.clear();
    for (int i = 1; i <= 5; ++i)
        m_controls.forms.push_back(FormatString(L"Download Form%d", i));
    m_controls.comPort = Selected(m_controls.comPort, m_controls.comPorts.size());
    m_controls.usbPort = Selected(m_controls.usbPort, m_controls.usbPorts.size());
    m_controls.form = Selected(m_controls.form, m_controls.forms.size());
}

void CCardPrintDialog::ApplyRouteEnabling(int route)
{
    m_controls.printerEnabled = route == 0;
    m_controls.comEnabled = route == 1;
    m_controls.usbEnabled = route == 2;
    m_controls.maxCopies = route == 1 || route == 2 ? kMaxDirectCopies : kMaxCopies;
}

void CCardPrintDialog::OnHookInitDialog()
{
    using namespace app;
    const int range = ReadSetting(kSectionProgram, L"RANGE", 0);
    m_controls.range = range >= 0 && range <= 3 ? range : -1;

    // Form download is chosen for one job at a time.
    m_controls.formMode = 0;

    m_controls.count = FormatString(L"%d", ReadSetting(kSectionProgram, L"RANGE_CNT", 1));
    OnCountChange();

    const int mode = ReadSetting(kSectionProgram, L"PRINTING_MODE", 0);
    if (mode >= 0 && mode <= 2) {
        m_controls.route = mode;
        ApplyRouteEnabling(mode);
    }

    m_controls.comPort = Selected(ReadSetting(kSectionDevicePort, L"COM_PORT", 0), m_controls.comPorts.size());
    m_controls.usbPort = Selected(ReadSetting(kSectionDevicePort, L"USB_PORT", 0), m_controls.usbPorts.size());
    m_controls.form = Selected(ReadSetting(kSectionDeviceForm, L"FORM_NO", 0), m_controls.forms.size());

    const int rotation = ReadSetting(kSectionProgram, L"PRINTING_ROTATION_MODE", 0);
    m_controls.direction = rotation == 0 ? 0 : rotation == 1 ? 1 : -1;
}

void CCardPrintDialog::ReadControls()
{
    m_nPrintCount = FieldValue(m_controls.count);
    if (m_nPrintCount == 0)
        m_nPrintCount = 1;
    if (m_controls.route >= 0)
        m_nPrintMethod = m_controls.route + 1;
    m_nComPort = m_controls.comPort;
    m_nUsbPort = m_controls.usbPort;
    m_nFormNo = m_controls.form;
    m_nRotation = m_controls.direction == 0 ? 0 : 1;
}

void CCardPrintDialog::OnCountChange()
{
    FillLists();
    if (m_bInitialized) {
        ReadControls();
        m_nRange = 3;
    }
    m_bFormDownload = m_controls.formMode == 1 ? 1 : 0;
    m_nRotation = m_controls.direction == 0 ? 0 : 1;
}

void CCardPrintDialog::OnCountArrow(bool up)
{
    const int count = FieldValue(m_controls.count);
    if (up && count < kMaxCount)
        m_controls.count = FormatString(L"%d", count + 1);
    else if (!up && count > kMinCount)
        m_controls.count = FormatString(L"%d", count - 1);
    else
        return;
    OnCountChange();
}

void CCardPrintDialog::OnRouteButton(int route)
{
    if (route < 0 || route > 2)
        return;
    m_controls.route = route;
    m_nPrintMethod = route + 1;
    ApplyRouteEnabling(route);
}

void CCardPrintDialog::OnFormModeButton(int mode)
{
    m_controls.formMode = mode;
    m_bFormDownload = mode == 1 ? 1 : 0;
}

void CCardPrintDialog::OnDirectionButton(int direction)
{
    m_controls.direction = direction;
    m_nRotation = direction == 1 ? 1 : 0;
}

void CCardPrintDialog::OnOK()
{
    // Typed numbers beyond what the arrows reach are pulled back onto the limits.
    const int count = std::clamp(FieldValue(m_controls.count), kMinCount, kMaxCount);
    m_controls.count = FormatString(L"%d", count);
    m_nCopies = std::clamp(FieldValue(m_controls.copies), 1, m_controls.maxCopies);
    m_controls.copies = FormatString(L"%d", m_nCopies);

    ReadControls();
    HookStore();
}

void CCardPrintDialog::HookStore()
{
    using namespace app;
    WriteSettingText(kSectionProgram, L"PRINTING", L"0");
    if (m_controls.range >= 0 && m_controls.range <= 3)
        WriteSetting(kSectionProgram, L"RANGE", m_controls.range);

    m_controls.formMode = 0;

    WriteSetting(kSectionProgram, L"RANGE_CNT", FieldValue(m_controls.count));
    if (m_controls.route >= 0 && m_controls.route <= 2)
        WriteSetting(kSectionProgram, L"PRINTING_MODE", m_controls.route);
    WriteSetting(kSectionProgram, L"PRINTING_ROTATION_MODE", m_controls.direction == 0 ? 0 : 1);
    WriteSetting(kSectionDevicePort, L"COM_PORT", m_controls.comPort);
    WriteSetting(kSectionDevicePort, L"USB_PORT", m_controls.usbPort);
    WriteSetting(kSectionDeviceForm, L"FORM_NO", m_controls.form);
}
