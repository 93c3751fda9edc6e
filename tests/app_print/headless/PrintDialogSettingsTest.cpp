/*
 * Tests the card print dialog without a screen, together with the reading of the serial line
 * settings. Open builds a dialog with two printers and runs the init hook, which restores the last
 * choices from the settings file in the test's temporary home. ShownBy reads the result back from
 * the controls. OnOK writes the choices to the settings file, and tests read them back as
 * section/name keys. SetPrinters must come before OnHookInitDialog, and button or text changes
 * must come before OnOK for them to be stored.
 */
#include <gtest/gtest.h>

#include "app/printroad/CardPrintDialog.h"
#include "app/printroad/SettingsFile.h"
#include "tests/support/HeadlessDialogWindow.h"
#include "tests/support/TempHomeTest.h"

namespace {

using Keys = std::map<std::string, std::string>;

// What the dialog shows, read from its controls.
struct Shown {
    // Radio choices; -1 means no button is selected, as happens when the file holds a value no
    // button stands for.
    int range, route, direction, formMode;
    CString count, copies;
    // List positions, again -1 when the stored position lies outside the list.
    int comPort, usbPort, form;
    std::vector<CString> comPorts, usbPorts, forms;
    // printerEnabled is true only if both the printer list and its properties button are enabled.
    bool printerEnabled, comEnabled, usbEnabled;
};

Shown ShownBy(const CCardPrintDialog &dlg) {
    const platform::DialogControls &c = dlg.Controls();
    // A missing list yields an empty vector, so a test's .at(0) throws instead of reading past the
    // end.
    const auto items = [&c](int id) {
        const platform::ControlState *list = c.Find(id);
        return list ? list->items : std::vector<CString>();
    };
    return {dlg.RangeChoice(),
            dlg.RouteChoice(),
            dlg.DirectionChoice(),
            dlg.FormModeChoice(),
            c.Text(IDC_PRINT_COUNT),
            c.Text(IDC_COPIES),
            c.Selection(IDC_COM_LIST),
            c.Selection(IDC_USB_LIST),
            c.Selection(IDC_FORM_LIST),
            items(IDC_COM_LIST),
            items(IDC_USB_LIST),
            items(IDC_FORM_LIST),
            c.IsEnabled(IDC_PRINTER_LIST) && c.IsEnabled(IDC_PRINTER_PROPERTIES),
            c.IsEnabled(IDC_COM_LIST),
            c.IsEnabled(IDC_USB_LIST)};
}

class PrintDialogSettingsTest : public TempHomeTest {
protected:
    // A dialog as the print command opens it: the hook restores the choices.
    std::unique_ptr<CCardPrintDialog> Open() {
        auto dlg = std::make_unique<CCardPrintDialog>();
        // Printer 0 is the default; the hook must come after this for the printer list to be
        // filled.
        dlg->SetPrinters({L"TabrinoPDF", L"Office"}, 0);
        dlg->OnHookInitDialog();
        return dlg;
    }
};

TEST_F(PrintDialogSettingsTest, NoSettingsFileOpensWithTheDefaults) {
    // Each test starts from an empty temporary home, so no earlier run's file can leak in.
    ASSERT_FALSE(std::filesystem::exists(SettingsPath()));
    auto dlg = Open();
    const Shown c = ShownBy(*dlg);
    EXPECT_EQ(c.range, 0); // "현재 데이터만"
    EXPECT_EQ(c.count, CString(L"1"));
    EXPECT_EQ(c.route, 0);     // the system printer
    EXPECT_EQ(c.direction, 0); // normal
    EXPECT_EQ(c.comPort, 0);
    EXPECT_EQ(c.comPorts.at(0), CString(L"COM1"));
    EXPECT_EQ(c.usbPort, 0);
    EXPECT_EQ(c.usbPorts.at(0), CString(L"USB001"));
    EXPECT_EQ(c.form, 0);
    EXPECT_EQ(c.forms.at(0), CString(L"Download Form1"));
    EXPECT_EQ(c.formMode, 0); // "인쇄동작"
    EXPECT_TRUE(c.printerEnabled);
    EXPECT_FALSE(c.comEnabled);
    EXPECT_FALSE(c.usbEnabled);
    // Opening reads; it writes nothing.
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    // The record of choices keeps its constructor values until OK.
    EXPECT_EQ(dlg->m_nRange, 1);
    // A route button sets the method to route + 1 (see RouteCase), so 0 means no route has been
    // applied.
    EXPECT_EQ(dlg->m_nPrintMethod, 0);
    EXPECT_EQ(dlg->m_bFormDownload, 0);
}

TEST_F(PrintDialogSettingsTest, OkWritesExactlyTheDialogsKeys) {
    auto dlg = Open();
    dlg->OnOK();
    // The whole map is compared, so an extra key written by OK fails as surely as a missing one.
    EXPECT_EQ(SettingsKeys(), (Keys{{"PROGRAM/PRINTING", "0"},
                                    {"PROGRAM/RANGE", "0"},
                                    {"PROGRAM/RANGE_CNT", "1"},
                                    {"PROGRAM/PRINTING_MODE", "0"},
                                    {"PROGRAM/PRINTING_ROTATION_MODE", "0"},
                                    {"DEVICE_PORT/COM_PORT", "0"},
                                    {"DEVICE_PORT/USB_PORT", "0"},
                                    {"DEVICE_FORM/FORM_NO", "0"}}));
}

TEST_F(PrintDialogSettingsTest, OkLeavesOtherKeysOfTheFileAlone) {
    WriteSettings("[PROGRAM]\r\nSTOPERROR=0\r\nBEEPERROR=1\r\n[DEVICE_PORT]\r\nBAUDRATE=19200\r\nPARITY=1\r\n"
                  "[PRINTING_DIALOG_WINDOWS]\r\nX=40\r\nY=50\r\n");
    auto dlg = Open();
    dlg->OnOK();
    const Keys keys = SettingsKeys();
    EXPECT_EQ(keys.at("PROGRAM/STOPERROR"), "0");
    EXPECT_EQ(keys.at("PROGRAM/BEEPERROR"), "1");
    EXPECT_EQ(keys.at("DEVICE_PORT/BAUDRATE"), "19200");
    EXPECT_EQ(keys.at("DEVICE_PORT/PARITY"), "1");
    EXPECT_EQ(keys.at("PRINTING_DIALOG_WINDOWS/X"), "40");
    EXPECT_EQ(keys.at("PRINTING_DIALOG_WINDOWS/Y"), "50");
    // OK adds no key of its own beyond the eight above.
    EXPECT_EQ(keys.count("PROGRAM/DRIVER NAME"), 0u);
}

TEST_F(PrintDialogSettingsTest, ChoicesComeBackInTheNextDialogButFormDownloadDoesNot) {
    {
        auto dlg = Open();
        dlg->OnRangeButton(2);
        dlg->OnRouteButton(1);
        dlg->Controls().SetSelection(IDC_COM_LIST, 4);
        dlg->Controls().SetSelection(IDC_USB_LIST, 2);
        dlg->Controls().SetSelection(IDC_FORM_LIST, 3);
        dlg->OnFormModeButton(1);
        dlg->OnDirectionButton(1);
        dlg->Controls().SetText(IDC_PRINT_COUNT, L"7");
        // The typed count is passed on through the change handler, as typing would do.
        dlg->OnCountChange();
        dlg->OnOK();
        EXPECT_EQ(dlg->m_nPrintMethod, 2);
        EXPECT_EQ(dlg->m_nComPort, 4);
        EXPECT_EQ(dlg->m_nUsbPort, 2);
        EXPECT_EQ(dlg->m_nFormNo, 3);
        EXPECT_EQ(dlg->m_nRotation, 1);
        // Form download applies to this job only; the next dialog shows it off again.
        EXPECT_EQ(dlg->m_bFormDownload, 1); // for this job
        EXPECT_EQ(dlg->GetPrintCount(), 7);
        EXPECT_EQ(dlg->m_nRange, 1); // the range only reaches the file
    }
    // The first dialog is gone; this one sees only what its OK wrote to the file.
    auto next = Open();
    const Shown c = ShownBy(*next);
    EXPECT_EQ(c.range, 2);
    EXPECT_EQ(c.route, 1);
    // Route 1 enables only the COM list and greys out the printer list and its properties button.
    EXPECT_FALSE(c.printerEnabled);
    EXPECT_TRUE(c.comEnabled);
    EXPECT_FALSE(c.usbEnabled);
    EXPECT_EQ(c.comPort, 4);
    EXPECT_EQ(c.usbPort, 2);
    EXPECT_EQ(c.form, 3);
    EXPECT_EQ(c.direction, 1);
    EXPECT_EQ(c.count, CString(L"7"));
    EXPECT_EQ(c.formMode, 0);
    EXPECT_EQ(next->m_bFormDownload, 0);
}

// Each value lies outside its choices, for example COM_PORT=20 against list positions 0 to 19.
TEST_F(PrintDialogSettingsTest, UnknownValuesInTheFileSelectNothing) {
    WriteSettings("[PROGRAM]\r\nRANGE=4\r\nPRINTING_MODE=3\r\nPRINTING_ROTATION_MODE=2\r\n"
                  "[DEVICE_PORT]\r\nCOM_PORT=20\r\nUSB_PORT=-1\r\n[DEVICE_FORM]\r\nFORM_NO=5\r\n");
    auto dlg = Open();
    const Shown c = ShownBy(*dlg);
    EXPECT_EQ(c.range, -1);
    EXPECT_EQ(c.route, -1);
    EXPECT_EQ(c.direction, -1);
    EXPECT_EQ(c.comPort, -1);
    EXPECT_EQ(c.usbPort, -1);
    EXPECT_EQ(c.form, -1);

    // OK without a route: the route stays unset and PRINTING_MODE is not rewritten;
    // RANGE is not written either, the lists' positions are written as -1.
    dlg->OnOK();
    // With no route button selected the method keeps its constructor value.
    EXPECT_EQ(dlg->m_nPrintMethod, 0);
    const Keys keys = SettingsKeys();
    EXPECT_EQ(keys.at("PROGRAM/PRINTING_MODE"), "3");
    // With no range selected, the file's 4 survives untouched.
    EXPECT_EQ(keys.at("PROGRAM/RANGE"), "4");
    EXPECT_EQ(keys.at("DEVICE_PORT/COM_PORT"), "-1");
    EXPECT_EQ(keys.at("DEVICE_FORM/FORM_NO"), "-1");
    EXPECT_EQ(keys.at("PROGRAM/PRINTING_ROTATION_MODE"), "1");
}

// route is the button index, method is the value it sets, and the three flags say which list it
// enables.
struct RouteCase {
    int route;
    int method;
    bool printer, com, usb;
};

class PrintDialogRouteTest : public PrintDialogSettingsTest,
                             public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PrintDialogRouteTest, RouteButtonEnablesItsOwnList) {
    const RouteCase r = GetParam();
    auto dlg = Open();
    dlg->OnRouteButton(r.route);
    EXPECT_EQ(dlg->m_nPrintMethod, r.method);
    EXPECT_EQ(ShownBy(*dlg).printerEnabled, r.printer);
    EXPECT_EQ(ShownBy(*dlg).comEnabled, r.com);
    EXPECT_EQ(ShownBy(*dlg).usbEnabled, r.usb);
    dlg->OnOK();
    // The file stores the route index, not the method: route 2 writes "2" while m_nPrintMethod is
    // 3.
    EXPECT_EQ(SettingsKeys().at("PROGRAM/PRINTING_MODE"), std::to_string(r.route));
}

INSTANTIATE_TEST_SUITE_P(Routes, PrintDialogRouteTest,
                         ::testing::Values(RouteCase{0, 1, true, false, false},
                                           RouteCase{1, 2, false, true, false},
                                           RouteCase{2, 3, false, false, true}));

// typed is the field text, printCount is what GetPrintCount gives after OK, and written is the
// stored RANGE_CNT.
struct CountCase {
    const wchar_t *typed;
    int printCount;
    const char *written;
};

class PrintDialogCountTest : public PrintDialogSettingsTest,
                             public ::testing::WithParamInterface<CountCase> {};

// Typed counts obey the arrows' limits on OK.
TEST_P(PrintDialogCountTest, TypedCountIsClampedOnOk) {
    // Traced cases: "", "0" and "-5" all become 1; "5000" becomes 999, and an 11-digit entry also
    // becomes 999 rather than wrapping around.
    const CountCase c = GetParam();
    auto dlg = Open();
    dlg->Controls().SetText(IDC_PRINT_COUNT, c.typed);
    dlg->OnCountChange();
    dlg->OnOK();
    EXPECT_EQ(dlg->GetPrintCount(), c.printCount);
    EXPECT_EQ(SettingsKeys().at("PROGRAM/RANGE_CNT"), c.written);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Counts, PrintDialogCountTest,
    ::testing::Values(
        CountCase{L"", 1, "1"},
        CountCase{L"0", 1, "1"},
        CountCase{L"-5", 1, "1"},
        CountCase{L"12", 12, "12"},
        CountCase{L"5000", 999, "999"},
        CountCase{L"99999999999", 999, "999"}));
// clang-format on

// What the copies field holds is what prints: OK takes a whole number in the route's range
// (1-9,999 for a system printer, 1-99 for the label printer) and refuses anything else with
// a message naming the range, the dialog staying open with the field as typed, focused.
TEST_F(PrintDialogSettingsTest, CopiesOutsideTheRouteRangeAreRefusedOnOk) {
    // copies holds the expected GetCopies result, or 0 for an OK that must be refused.
    struct Case {
        int route; // 0 driver, 1 serial, 2 USB
        const wchar_t *typed;
        int copies; // 0: refused
    };
    // Route 0 gets the 9,999 message; routes 1 and 2 both get the 99 message, so USB "150" is
    // refused with it.
    const CString direct = L"인쇄 매수는 1부터 99까지 입력할 수 있습니다.";
    const CString system = L"인쇄 매수는 1부터 9,999까지 입력할 수 있습니다.";
    // clang-format off
    const Case cases[] = {
        {0, L"3", 3},
        {0, L"150", 150},
        {0, L"9999", 9999},
        {0, L" 12 ", 12},
        {0, L"10000", 0},
        {0, L"123456", 0},
        {0, L"0", 0},
        {0, L"", 0},
        {0, L"-2", 0},
        {0, L"5x", 0},
        {1, L"99", 99},
        {1, L"1", 1},
        {1, L"100", 0},
        {1, L"150", 0},
        {2, L"150", 0},
        {2, L"0", 0},
        {2, L"99999999999", 0},
    };
    // clang-format on
    support::InstallHeadlessDialogWindows();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "route " << c.route << ": \"" << CString(c.typed).ToUtf8() << "\"");
        // Removing the file each round lets a refused OK be proved to have written nothing.
        std::filesystem::remove(SettingsPath());
        auto dlg = Open();
        // A real window is needed so the message box, focus and visibility can be observed.
        ASSERT_TRUE(dlg->CreateWindow(nullptr));
        support::HeadlessDialogWindow &window = support::HeadlessDialogWindow::Of(*dlg);
        window.Show(true);
        dlg->OnRouteButton(c.route);
        dlg->Controls().SetText(IDC_COPIES, c.typed);
        dlg->OnOK();
        // Both outcomes leave the field exactly as typed, spaces included, as in " 12 ".
        EXPECT_EQ(ShownBy(*dlg).copies, CString(c.typed));
        if (c.copies > 0) {
            EXPECT_EQ(dlg->GetCopies(), c.copies);
            EXPECT_TRUE(window.messages.empty());
            EXPECT_FALSE(window.IsShown()) << "OK closed the dialog";
        } else {
            // Exactly one message is shown per refused OK, never a repeat.
            EXPECT_EQ(window.messages, std::vector<CString>{c.route == 0 ? system : direct});
            EXPECT_TRUE(window.IsShown()) << "the dialog stays open";
            EXPECT_EQ(window.focused, IDC_COPIES);
            EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "a refused OK stored the choices";
        }
    }
}

TEST_F(PrintDialogSettingsTest, CountArrowsStopAtOneAndNineHundredNinetyNine) {
    auto dlg = Open();
    // Down at 1 stays at 1, and the next up gives 2.
    dlg->OnCountArrow(false);
    EXPECT_EQ(ShownBy(*dlg).count, CString(L"1"));
    dlg->OnCountArrow(true);
    EXPECT_EQ(ShownBy(*dlg).count, CString(L"2"));
    // Setting the text directly reaches the upper bound without 998 clicks.
    dlg->Controls().SetText(IDC_PRINT_COUNT, L"999");
    dlg->OnCountArrow(true);
    EXPECT_EQ(ShownBy(*dlg).count, CString(L"999"));
    dlg->OnCountArrow(false);
    EXPECT_EQ(ShownBy(*dlg).count, CString(L"998"));
}

TEST_F(PrintDialogSettingsTest, ListsHoldEachEntryOnceAfterManyCountChanges) {
    auto dlg = Open();
    // Five count changes must not append the port and form entries again each time.
    for (int i = 0; i < 5; ++i)
        dlg->OnCountArrow(true);
    // The lists are expected to be 20 COM ports, 10 USB ports and 5 forms.
    EXPECT_EQ(ShownBy(*dlg).comPorts.size(), 20u);
    EXPECT_EQ(ShownBy(*dlg).comPorts.back(), CString(L"COM20"));
    EXPECT_EQ(ShownBy(*dlg).usbPorts.size(), 10u);
    EXPECT_EQ(ShownBy(*dlg).usbPorts.back(), CString(L"USB010"));
    EXPECT_EQ(ShownBy(*dlg).forms.size(), 5u);
    EXPECT_EQ(ShownBy(*dlg).forms.back(), CString(L"Download Form5"));
}

TEST_F(PrintDialogSettingsTest, PrinterChoice) {
    CCardPrintDialog dlg;
    // With no printers set the name is empty.
    EXPECT_EQ(dlg.GetPrinterName(), CString());
    dlg.SetPrinters({L"A", L"B", L"C"}, 2);
    EXPECT_EQ(dlg.GetPrinterName(), CString(L"C"));
    // Index 7 is past the two names offered, so the first is used.
    dlg.SetPrinters({L"A", L"B"}, 7); // a default that is not offered: the first one
    EXPECT_EQ(dlg.GetPrinterName(), CString(L"A"));
}

// With no system printer the properties button has nothing to show: it stays greyed on the
// system-printer route, and the printer list is still there to be looked at.
TEST_F(PrintDialogSettingsTest, WithNoSystemPrinterThePropertiesButtonIsGreyed) {
    CCardPrintDialog dlg;
    // No printers and no default, the state when the system offers none.
    dlg.SetPrinters({}, -1);
    dlg.OnHookInitDialog();
    const platform::DialogControls &c = dlg.Controls();
    EXPECT_EQ(dlg.RouteChoice(), 0);
    EXPECT_TRUE(c.IsEnabled(IDC_PRINTER_LIST));
    EXPECT_FALSE(c.IsEnabled(IDC_PRINTER_PROPERTIES));
    // Leaving the route and coming back must not enable the properties button again.
    dlg.OnRouteButton(1);
    dlg.OnRouteButton(0);
    EXPECT_FALSE(c.IsEnabled(IDC_PRINTER_PROPERTIES));
}

struct LineCase {
    const char *settings;
    app::SerialLine line;
};

class SerialLineTest : public TempHomeTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SerialLineTest, DevicePortBecomesTheOpenArguments) {
    const LineCase c = GetParam();
    // An empty case writes no file, so the defaults {1, 9600, 'N', 8, 1} apply.
    if (*c.settings)
        WriteSettings(c.settings);
    // From the rows: PARITY 1 gives 'E' and 2 gives 'O'; DATA 0 gives 7 and 1 gives 8; STOP 0
    // gives 1 and 1 gives 2; COM_PORT n gives port n + 1. A baud rate of 57600 falls back to 9600
    // while 1200, 38400 and 115200 pass. Section and key names match in lower case too.
    EXPECT_EQ(app::ReadSerialLine(), c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DevicePort, SerialLineTest,
    ::testing::Values(
        LineCase{"", {1, 9600, 'N', 8, 1}},
        LineCase{"[DEVICE_PORT]\nPARITY=1\nDATA=0\nSTOP=1\n", {1, 9600, 'E', 7, 2}},
        LineCase{"[DEVICE_PORT]\nPARITY=2\nDATA=1\nSTOP=0\nBAUDRATE=115200\n", {1, 115200, 'O', 8, 1}},
        LineCase{"[DEVICE_PORT]\nBAUDRATE=57600\n", {1, 9600, 'N', 8, 1}},
        LineCase{"[DEVICE_PORT]\nBAUDRATE=1200\nCOM_PORT=2\n", {3, 1200, 'N', 8, 1}},
        LineCase{"[device_port]\ncom_port=19\nbaudrate=38400\n", {20, 38400, 'N', 8, 1}},
        // Values outside the lists pass on as they are; the open refuses them.
        LineCase{"[DEVICE_PORT]\nPARITY=69\nDATA=6\nSTOP=3\n", {1, 9600, 'E', 6, 3}}));
// clang-format on

} // namespace
