/*
 * Holds the print dialog's rules on its DialogControls, so they also run without a window. There
 * are four radio groups kept as id lists whose index is the position, lists of printers, COM
 * ports, USB ports and forms, and the count and copies edits. OnHookInitDialog restores the
 * choices from the settings file. OnCommand, OnEditChange and OnSpin route control events to
 * per-group handlers that update the record fields. OnOK checks copies against the route's bound,
 * clamps the count, reads the controls into the record and stores the settings through HookStore
 * before closing. ApplyRouteEnabling ties the chosen route to the enabled lists and to the copies
 * bound.
 */
#include "app/printroad/CardPrintDialog.h"

#include <algorithm>
#include <utility>

#include "app/printroad/SettingsFile.h"
#include "platform/Numbers.h"

namespace {

// The order of each list is the position the Choice methods return and the settings store:
// IDC_RANGE_TO_END is range 2.
constexpr std::initializer_list<int> kRangeRadios = {IDC_RANGE_CURRENT, IDC_RANGE_ALL, IDC_RANGE_TO_END,
                                                     IDC_RANGE_COUNT};
constexpr std::initializer_list<int> kRouteRadios = {IDC_ROUTE_DRIVER, IDC_ROUTE_SERIAL, IDC_ROUTE_USB};
constexpr std::initializer_list<int> kFormModeRadios = {IDC_PRINT_ONLY, IDC_FORM_DOWNLOAD};
constexpr std::initializer_list<int> kDirectionRadios = {IDC_DIRECTION_NORMAL, IDC_DIRECTION_ROTATED};

// The count and copies fields read as GetDlgItemInt reads an edit: a leading integer.
int FieldValue(const CString &text) {
    return platform::ParseInt(text.str());
}

// The copies a field holds when it holds a whole number of 1 to most and nothing else.
std::optional<int> CopiesIn(const CString &text, int most) {
    // Checked first, so "12ab" is refused even though FieldValue would read 12 from it.
    if (!platform::IsWholeNumber(text.str()))
        return std::nullopt;
    const int copies = FieldValue(text);
    // On a direct route with a bound of 99, "150" and "0" are refused and "99" is taken.
    if (copies < 1 || copies > most)
        return std::nullopt;
    return copies;
}

// The position within a group of the radio id, or -1.
int PositionIn(std::initializer_list<int> group, int id) {
    const auto it = std::find(group.begin(), group.end(), id);
    // -1 lets OnCommand go on to try the next group.
    return it == group.end() ? -1 : static_cast<int>(it - group.begin());
}

} // namespace

CCardPrintDialog::CCardPrintDialog() : CDialog(IDD_CARD_PRINT) {
    platform::DialogControls &c = Controls();
    c.SetText(IDC_PRINT_COUNT, L"1");
    c.SetText(IDC_COPIES, L"1");
    c[IDC_COPIES].rangeLow = 1;
    c[IDC_COPIES].rangeHigh = kMaxCopies;
    c.LimitText(IDC_COPIES, kCopiesLength);
    // The arrows only step the count; the count edit keeps the value, so they never
    // reach an end of their own.
    c[IDC_PRINT_COUNT_SPIN].rangeLow = -1000000;
    c[IDC_PRINT_COUNT_SPIN].rangeHigh = 1000000;
    c.SelectRadio(kFormModeRadios, 0);
}

int CCardPrintDialog::RangeChoice() const {
    return Controls().RadioIndex(kRangeRadios);
}
int CCardPrintDialog::RouteChoice() const {
    return Controls().RadioIndex(kRouteRadios);
}
int CCardPrintDialog::FormModeChoice() const {
    return Controls().RadioIndex(kFormModeRadios);
}
int CCardPrintDialog::DirectionChoice() const {
    return Controls().RadioIndex(kDirectionRadios);
}

CString CCardPrintDialog::GetPrinterName() const {
    const platform::ControlState *list = Controls().Find(IDC_PRINTER_LIST);
    const int i = Controls().Selection(IDC_PRINTER_LIST);
    // Empty when the list has no state, nothing is selected (-1), or the index is past the items.
    return list && i >= 0 && static_cast<size_t>(i) < list->items.size() ? list->items[static_cast<size_t>(i)]
                                                                         : CString();
}

void CCardPrintDialog::SetPrinters(std::vector<CString> printers, int selected) {
    const size_t count = printers.size();
    Controls().SetItems(IDC_PRINTER_LIST, std::move(printers));
    const bool offered = selected >= 0 && static_cast<size_t>(selected) < count;
    // With 3 printers and selected 5, the first is chosen; with no printers, none is.
    Controls().SetSelection(IDC_PRINTER_LIST, count == 0 ? -1 : offered ? selected : 0);
}

void CCardPrintDialog::FillLists() {
    // The lists are filled anew each time, so they never hold an entry twice.
    std::vector<CString> com, usb, forms;
    // Index 0 is COM1, so a stored COM_PORT of 2 selects COM3; the USB items run USB001 to USB010.
    for (int i = 1; i <= 20; ++i)
        com.push_back(FormatString(L"COM%d", i));
    for (int i = 1; i <= 10; ++i)
        usb.push_back(FormatString(L"USB%03d", i));
    for (int i = 1; i <= 5; ++i)
        forms.push_back(FormatString(L"Download Form%d", i));
    Controls().SetItems(IDC_COM_LIST, std::move(com));
    Controls().SetItems(IDC_USB_LIST, std::move(usb));
    Controls().SetItems(IDC_FORM_LIST, std::move(forms));
}

void CCardPrintDialog::ApplyRouteEnabling(int route) {
    platform::DialogControls &c = Controls();
    // Route 0 is the driver, 1 serial and 2 USB; only the matching list is enabled.
    c.Enable(IDC_PRINTER_LIST, route == 0);
    // With no system printer there is nothing whose properties could be shown.
    const platform::ControlState *printers = c.Find(IDC_PRINTER_LIST);
    c.Enable(IDC_PRINTER_PROPERTIES, route == 0 && printers && !printers->items.empty());
    c.Enable(IDC_COM_LIST, route == 1);
    c.Enable(IDC_USB_LIST, route == 2);
    // CopiesRefusal reads this bound, so the route must be applied before OK checks the copies.
    c[IDC_COPIES].rangeHigh = route == 1 || route == 2 ? kMaxDirectCopies : kMaxCopies;
}

void CCardPrintDialog::OnHookInitDialog() {
    using namespace app;
    platform::DialogControls &c = Controls();
    const int range = ReadSetting(kSectionProgram, L"RANGE", 0);
    // A stored value outside 0..3 is passed on as -1 instead of as a position.
    c.SelectRadio(kRangeRadios, range >= 0 && range <= 3 ? range : -1);

    // Form download is chosen for one job at a time.
    c.SelectRadio(kFormModeRadios, 0);

    c.SetText(IDC_PRINT_COUNT, FormatString(L"%d", ReadSetting(kSectionProgram, L"RANGE_CNT", 1)));
    // This fills the lists, which the selections set further down depend on.
    OnCountChange();

    const int mode = ReadSetting(kSectionProgram, L"PRINTING_MODE", 0);
    // A mode outside 0..2 leaves the route radios and enabling untouched.
    if (mode >= 0 && mode <= 2) {
        c.SelectRadio(kRouteRadios, mode);
        ApplyRouteEnabling(mode);
    }

    c.SetSelection(IDC_COM_LIST, ReadSetting(kSectionDevicePort, L"COM_PORT", 0));
    c.SetSelection(IDC_USB_LIST, ReadSetting(kSectionDevicePort, L"USB_PORT", 0));
    c.SetSelection(IDC_FORM_LIST, ReadSetting(kSectionDeviceForm, L"FORM_NO", 0));

    const int rotation = ReadSetting(kSectionProgram, L"PRINTING_ROTATION_MODE", 0);
    c.SelectRadio(kDirectionRadios, rotation == 0 || rotation == 1 ? rotation : -1);
}

void CCardPrintDialog::ReadControls() {
    const platform::DialogControls &c = Controls();
    m_nPrintCount = FieldValue(c.Text(IDC_PRINT_COUNT));
    // An empty or non-numeric count reads as 0 and is taken as 1.
    if (m_nPrintCount == 0)
        m_nPrintCount = 1;
    // m_nPrintMethod runs 1..3; with no route selected it keeps its previous value.
    if (const int route = RouteChoice(); route >= 0)
        m_nPrintMethod = route + 1;
    m_nComPort = c.Selection(IDC_COM_LIST);
    m_nUsbPort = c.Selection(IDC_USB_LIST);
    m_nFormNo = c.Selection(IDC_FORM_LIST);
    // No direction selected (-1) is recorded as rotated (1).
    m_nRotation = DirectionChoice() == 0 ? 0 : 1;
}

// Each id belongs to at most one group, so the order of these tests picks nothing.
void CCardPrintDialog::OnCommand(int id) {
    if (id == IDC_PRINTER_PROPERTIES) {
        if (m_showPrinterProperties)
            m_showPrinterProperties();
    } else if (const int range = PositionIn(kRangeRadios, id); range >= 0) {
        OnRangeButton(range);
    } else if (const int route = PositionIn(kRouteRadios, id); route >= 0) {
        OnRouteButton(route);
    } else if (const int mode = PositionIn(kFormModeRadios, id); mode >= 0) {
        OnFormModeButton(mode);
    } else if (const int direction = PositionIn(kDirectionRadios, id); direction >= 0) {
        OnDirectionButton(direction);
    }
}

void CCardPrintDialog::OnEditChange(int id) {
    if (id == IDC_PRINT_COUNT)
        OnCountChange();
}

void CCardPrintDialog::OnSpin(int spinId, int delta) {
    // Only the sign of delta counts: each event steps the count by one.
    if (spinId == IDC_PRINT_COUNT_SPIN && delta != 0)
        OnCountArrow(delta > 0);
}

void CCardPrintDialog::OnCountChange() {
    // The lists are refilled on every count change; once m_bInitialized is set, the controls are
    // read and the range becomes 3.
    FillLists();
    if (m_bInitialized) {
        ReadControls();
        m_nRange = 3;
    }
    m_bFormDownload = FormModeChoice() == 1 ? 1 : 0;
    m_nRotation = DirectionChoice() == 0 ? 0 : 1;
}

void CCardPrintDialog::OnCountArrow(bool up) {
    const int count = FieldValue(Controls().Text(IDC_PRINT_COUNT));
    // At 999 the up arrow changes nothing and OnCountChange is skipped.
    if (up && count < kMaxCount)
        Controls().SetText(IDC_PRINT_COUNT, FormatString(L"%d", count + 1));
    else if (!up && count > kMinCount)
        Controls().SetText(IDC_PRINT_COUNT, FormatString(L"%d", count - 1));
    else
        return;
    OnCountChange();
}

void CCardPrintDialog::OnRangeButton(int range) {
    Controls().SelectRadio(kRangeRadios, range);
}

void CCardPrintDialog::OnRouteButton(int route) {
    // Routes outside 0..2 are ignored, leaving radios, method and enabling as they were.
    if (route < 0 || route > 2)
        return;
    Controls().SelectRadio(kRouteRadios, route);
    m_nPrintMethod = route + 1;
    ApplyRouteEnabling(route);
}

void CCardPrintDialog::OnFormModeButton(int mode) {
    Controls().SelectRadio(kFormModeRadios, mode);
    m_bFormDownload = mode == 1 ? 1 : 0;
}

void CCardPrintDialog::OnDirectionButton(int direction) {
    Controls().SelectRadio(kDirectionRadios, direction);
    m_nRotation = direction == 1 ? 1 : 0;
}

std::optional<CString> CCardPrintDialog::CopiesRefusal() const {
    const platform::ControlState *field = Controls().Find(IDC_COPIES);
    // Without state for the copies field, the bound falls back to kMaxCopies.
    const int most = field ? field->rangeHigh : kMaxCopies;
    if (CopiesIn(Controls().Text(IDC_COPIES), most))
        return std::nullopt;
    const CString shown =
        most < 1000 ? FormatString(L"%d", most) : FormatString(L"%d,%03d", most / 1000, most % 1000);
    return FormatString(L"인쇄 매수는 1부터 %s까지 입력할 수 있습니다.", shown.c_str());
}

void CCardPrintDialog::OnOK() {
    platform::DialogControls &c = Controls();
    // What the copies field shows is what prints: a count the route cannot print is refused
    // with its range, and stays in the field as typed for the user to mend.
    if (const std::optional<CString> why = CopiesRefusal()) {
        Message(*why);
        GotoDlgCtrl(IDC_COPIES);
        return;
    }
    // Dereferenced only after CopiesRefusal has found a count within the field's bound.
    m_nCopies = *CopiesIn(c.Text(IDC_COPIES), c[IDC_COPIES].rangeHigh);
    // Typed numbers beyond what the arrows reach are pulled back onto the limits.
    const int count = std::clamp(FieldValue(c.Text(IDC_PRINT_COUNT)), kMinCount, kMaxCount);
    c.SetText(IDC_PRINT_COUNT, FormatString(L"%d", count));

    ReadControls();
    HookStore();
    EndDialog(IDOK);
}

void CCardPrintDialog::HookStore() {
    using namespace app;
    const platform::DialogControls &c = Controls();
    WriteSettingText(kSectionProgram, L"PRINTING", L"0");
    // With no range selected, the stored RANGE is left as it was.
    if (const int range = RangeChoice(); range >= 0)
        WriteSetting(kSectionProgram, L"RANGE", range);

    // The form mode is never stored, and the radio returns to print only.
    Controls().SelectRadio(kFormModeRadios, 0);

    WriteSetting(kSectionProgram, L"RANGE_CNT", FieldValue(c.Text(IDC_PRINT_COUNT)));
    if (const int route = RouteChoice(); route >= 0)
        WriteSetting(kSectionProgram, L"PRINTING_MODE", route);
    // Stored as 0 only for normal; no selection is stored as 1.
    WriteSetting(kSectionProgram, L"PRINTING_ROTATION_MODE", DirectionChoice() == 0 ? 0 : 1);
    WriteSetting(kSectionDevicePort, L"COM_PORT", c.Selection(IDC_COM_LIST));
    WriteSetting(kSectionDevicePort, L"USB_PORT", c.Selection(IDC_USB_LIST));
    WriteSetting(kSectionDeviceForm, L"FORM_NO", c.Selection(IDC_FORM_LIST));
}
