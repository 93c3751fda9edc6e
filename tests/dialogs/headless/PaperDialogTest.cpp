// The new-file, paper-size and settings dialogs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DialogTestSupport.h"
#include "app/dialogs/PaperSizeDialog.h"
#include "app/dialogs/PropertyEnvironmentDlg.h"
#include "app/dialogs/PropertyNewFileDlg.h"
#include "app/printroad/SettingsFile.h"
#include "core/DiagramEditor.h"
#include "core/TabrinoEditor.h"
#include "peers/FakeUsbBackend.h"
#include "platform/Ini.h"
#include "platform/Numbers.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"
#include "tests/support/ScopedProgramFolder.h"
#include "text/Units.h"

namespace {

// Runs dlg modally with the headless window; script acts as the user.
template <typename D, typename F> int RunModal(D &dlg, F script) {
    support::HeadlessDialogWindow::SetModalScript([&](CDialog &) { script(); });
    const int result = dlg.DoModal(nullptr);
    support::HeadlessDialogWindow::SetModalScript(nullptr);
    return result;
}

TEST_F(DialogTest, NewFileShowsDefaultsOrThePrefilledSize) {
    CPropertyNewFileDlg fresh;
    EXPECT_EQ(RunModal(fresh,
                       [&] {
                           EXPECT_EQ(fresh.Controls().Text(IDC_PAPER_WIDTH), CString(L"78"));
                           EXPECT_EQ(fresh.Controls().Text(IDC_PAPER_HEIGHT), CString(L"100"));
                           fresh.OnOK();
                       }),
              IDOK);
    EXPECT_EQ(fresh.m_width, 78);
    EXPECT_EQ(fresh.m_height, 100);

    CPropertyNewFileDlg reset;
    reset.m_width = 210;
    reset.m_height = 40;
    reset.m_prefilled = 1;
    RunModal(reset, [&] {
        EXPECT_EQ(reset.Controls().Text(IDC_PAPER_WIDTH), CString(L"210"));
        EXPECT_EQ(reset.Controls().Text(IDC_PAPER_HEIGHT), CString(L"40"));
        reset.OnCancel();
    });
    EXPECT_EQ(reset.m_width, 210); // Cancel keeps what the caller gave
}

// The arrows step by one millimetre from the number shown, typed or not, and stop where OK
// would pull a typed number: 1 and 1000.
TEST_F(DialogTest, NewFileArrowsStepFromTheShownSizeWithinOneToAThousand) {
    const struct {
        const wchar_t *shown;
        int delta;
        const wchar_t *after;
    } cases[] = {
        // clang-format off
        {L"150", 1, L"151"},
        {L"210", -1, L"209"},
        {L"150 mm", 1, L"151"},
        {L"999", 1, L"1000"},
        {L"1000", 1, L"1000"},
        {L"5000", 1, L"1000"},
        {L"2", -1, L"1"},
        {L"1", -1, L"1"},
        {L"0", -1, L"1"},
        // clang-format on
    };
    for (const auto &c : cases) {
        for (const int edit : {IDC_PAPER_WIDTH, IDC_PAPER_HEIGHT}) {
            const int spin = edit == IDC_PAPER_WIDTH ? IDC_PAPER_WIDTH_SPIN : IDC_PAPER_HEIGHT_SPIN;
            CPropertyNewFileDlg dlg;
            RunModal(dlg, [&] {
                dlg.Controls().SetText(edit, c.shown);
                dlg.OnSpin(spin, c.delta);
                EXPECT_EQ(dlg.Controls().Text(edit), CString(c.after))
                    << CString(c.shown).ToUtf8() << " " << edit;
                dlg.OnOK();
            });
            EXPECT_EQ(edit == IDC_PAPER_WIDTH ? dlg.m_width : dlg.m_height, platform::ParseInt(c.after));
        }
    }
}

TEST_F(DialogTest, NewFileTypedSizesArePulledOntoOneToAThousand) {
    const struct {
        const wchar_t *typed;
        int mm;
    } cases[] = {
        // clang-format off
        {L"150 mm", 150},
        {L"0", 1},
        {L"abc", 1},
        {L"-5", 1},
        {L"1000", 1000},
        {L"5000", 1000},
        {L" 60", 60},
        // clang-format on
    };
    for (const auto &c : cases) {
        CPropertyNewFileDlg dlg;
        RunModal(dlg, [&] {
            dlg.Controls().SetText(IDC_PAPER_WIDTH, c.typed);
            dlg.Controls().SetText(IDC_PAPER_HEIGHT, c.typed);
            dlg.OnOK();
        });
        EXPECT_EQ(dlg.m_width, c.mm) << CString(c.typed).ToUtf8();
        EXPECT_EQ(dlg.m_height, c.mm) << CString(c.typed).ToUtf8();
    }
}

TEST(PaperSize, ResetThenOkKeepsEveryPaperFromOneToAThousandMillimetres) {
    for (int mm = 1; mm <= 1000; ++mm) {
        const CSize pixels = text::PaperPixelsFromMm(CSize(mm, mm), 96);
        const CSize shown = text::PaperMmFromPixels(pixels, 96);
        ASSERT_EQ(shown.cx, mm);
        ASSERT_EQ(text::PaperPixelsFromMm(shown, 96).cx, pixels.cx) << mm;
    }
    // A paper of any pixel size (a card preset, an old file) comes back the same when the
    // millimetres it shows give that size; 330 px at 96 dpi is 87.3 mm, shown as 87.
    EXPECT_EQ(text::PaperMmFromPixels(CSize(330, 215), 96), CSize(87, 57));
}

// The paper dialog and the printer see one paper: every size the dialog takes, typed and
// confirmed, shows again as typed when the dialog reopens, and a USB job sends that same
// number of millimetres, or, past the printer's bounds (wider than 80 mm, 107 mm long or
// more), sends nothing and says so with that number. 294 pixels at 96 dpi, 77.78 mm, are 78.
class PaperToPrinterTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        support::InstallHeadlessDialogWindows();
        usb->AddDevice("TB0001");
        zorvek::InstallBackend(usb);
    }
    void TearDown() override {
        zorvek::InstallBackend(nullptr);
        support::HeadlessDialogWindow::SetModalScript(nullptr);
        JobTest::TearDown();
    }

    // The user types the size into the dialog and confirms; the view makes it the paper.
    void TypePaper(const CSize &typed, int dpi) {
        CPropertyNewFileDlg dlg;
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               dlg.Controls().SetText(IDC_PAPER_WIDTH, FormatString(L"%d", typed.cx));
                               dlg.Controls().SetText(IDC_PAPER_HEIGHT, FormatString(L"%d", typed.cy));
                               dlg.OnOK();
                           }),
                  IDOK);
        editor.ChangePaperSize(text::PaperPixelsFromMm(CSize(dlg.m_width, dlg.m_height), dpi));
    }
    // What the dialog shows when the view opens it again for this paper.
    CSize ShownOnReopening(int dpi) {
        CPropertyNewFileDlg dlg;
        const CSize current = text::PaperMmFromPixels(editor.GetPaperSize(), dpi);
        dlg.m_width = current.cx;
        dlg.m_height = current.cy;
        dlg.m_prefilled = 1;
        CSize shown;
        RunModal(dlg, [&] {
            shown.cx = platform::ParseInt(dlg.Controls().Text(IDC_PAPER_WIDTH).str());
            shown.cy = platform::ParseInt(dlg.Controls().Text(IDC_PAPER_HEIGHT).str());
            dlg.OnCancel();
        });
        return shown;
    }

    std::shared_ptr<peers::FakeUsbBackend> usb = std::make_shared<peers::FakeUsbBackend>();
};

TEST_F(PaperToPrinterTest, EveryPaperTheDialogTakesIsShownAndSentAsTyped) {
    // The label of the fixture with no objects: the paper is what the job is about.
    sides[0].RemoveAll();
    for (const int dpi : {96, 72, 120, 144, 192}) {
        g_screenDpi = dpi;
        for (const bool widthRuns : {true, false}) {
            for (int mm = CPropertyNewFileDlg::kMinPaperMm; mm <= CPropertyNewFileDlg::kMaxPaperMm; ++mm) {
                const CSize typed = widthRuns ? CSize(mm, 100) : CSize(78, mm);
                SCOPED_TRACE(testing::Message()
                             << typed.cx << " x " << typed.cy << " mm at " << dpi << " dpi");
                TypePaper(typed, dpi);
                const CSize shown = ShownOnReopening(dpi);
                ASSERT_EQ(shown.cx, typed.cx);
                ASSERT_EQ(shown.cy, typed.cy);
                // Every size goes through a job at the screen's usual 96 dpi; at the others
                // the job's paper is the one it would send.
                app::DirectJob j = Job(app::kRouteUsb);
                ASSERT_EQ(j.paperWidthMm, typed.cx);
                ASSERT_EQ(j.paperHeightMm, typed.cy);
                if (dpi != 96)
                    continue;
                j.formDownload = false;
                j.copies = 1;
                usb->Dev("TB0001").writes.clear();
                progress = ScriptedProgress{};
                const app::JobOutcome outcome = app::DirectPrintJob(progress, pass).Run(j);
                if (typed.cx <= 80 && typed.cy < 107) {
                    ASSERT_EQ(outcome, app::JobOutcome::Printed) << progress.everything;
                    ASSERT_EQ(usb->WrittenText("TB0001"),
                              FormatString(L"ZB\r\nQ%d,%d\r\nP1\r\n", typed.cx * 8, typed.cy * 8).ToUtf8());
                } else {
                    ASSERT_EQ(outcome, app::JobOutcome::Refused) << progress.everything;
                    ASSERT_EQ(usb->WrittenText("TB0001"), "");
                    ASSERT_EQ(
                        progress.everything,
                        FormatString(L"용지 크기 %d x %d mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, "
                                     L"높이 107 mm 미만).\r\n",
                                     typed.cx, typed.cy)
                                .ToUtf8() +
                            CString(app::kJobRefusedReport).ToUtf8());
                }
            }
        }
    }
}

TEST(NumSpin, AnIntegerFormatShowsTheWholeNumber) {
    platform::DialogControls controls;
    app::DialogSpins spins(controls);
    CNumSpinCtrl &spin = spins.Add(1, 2);
    spin.SetDisplayFormat(L"%d mm");
    spin.SetPos(78.0);
    EXPECT_EQ(controls.Text(1), CString(L"78 mm"));
    spin.SetPos(99.6);
    EXPECT_EQ(controls.Text(1), CString(L"100 mm"));
    spin.SetDisplayFormat(L"%.1f%%");
    spin.SetPos(2.25);
    EXPECT_EQ(controls.Text(1), CString(L"2.2%"));
}

TEST_F(DialogTest, PaperSizeKeepsTheDialogOpenForAGridSizeOutOfRange) {
    CDiagramEditor editorWindow;
    editorWindow.SetGridSize(CSize(8, 8));
    for (const wchar_t *typed : {L"0", L"101", L"abc", L"", L"5x"}) {
        CPaperSizeDialog dlg;
        dlg.SetEditor(&editorWindow);
        dlg.LoadFromEditor();
        const int result = RunModal(dlg, [&] {
            EXPECT_EQ(dlg.Controls().Text(IDC_GRID_SIZE), CString(L"8"));
            dlg.Controls().SetText(IDC_GRID_SIZE, typed);
            dlg.OnOK();
            EXPECT_EQ(Headless(dlg).messages.size(), 1u);
        });
        EXPECT_EQ(result, IDCANCEL) << CString(typed).ToUtf8();
        EXPECT_EQ(editorWindow.GetGridSize(), CSize(8, 8));
    }
    CPaperSizeDialog dlg;
    dlg.SetEditor(&editorWindow);
    dlg.LoadFromEditor();
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           dlg.Controls().SetText(IDC_GRID_SIZE, L"12");
                           dlg.Controls().SetCheck(IDC_SNAP_TO_GRID, true);
                           dlg.OnOK();
                       }),
              IDOK);
    EXPECT_EQ(editorWindow.GetGridSize(), CSize(12, 12));
    EXPECT_TRUE(editorWindow.GetSnap());
}

// The paper dialog's module registers the measurement message at start-up, by its name and
// apart from the editor's own reports.
TEST(PaperSize, RegistersTheMeasurementMessage) {
    EXPECT_GE(REPORT_EDITOR_MEASUREMENT, 0xC000u);
    EXPECT_EQ(REPORT_EDITOR_MEASUREMENT, RegisterWindowMessage(L"REPORT_EDITOR_MEASUREMENT"));
    for (UINT report : {REPORT_EDITOR_HSCROLL, REPORT_EDITOR_VSCROLL, REPORT_EDITOR_ZOOM, REPORT_EDITOR_MOUSE,
                        REPORT_EDITOR_SELECTED_OBJECT_MOVING})
        EXPECT_NE(REPORT_EDITOR_MEASUREMENT, report);
}

class SettingsDialogTest : public DialogTest {
protected:
    std::string IniPath() const { return home.Path() + "/Tabrinoinfo.ini"; }
    std::string Read() const {
        std::ifstream in(IniPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    support::ScopedProgramFolder home{"tabrino-settings"};
};

TEST_F(SettingsDialogTest, NoFileGivesTheDefaultsAndOkWritesExactlyTheEightKeys) {
    CPropertyEnvironmentDlg dlg;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           const platform::DialogControls &c = dlg.Controls();
                           EXPECT_EQ(c.Selection(IDC_ENV_BAUD), 3);
                           EXPECT_EQ(c.Selection(IDC_ENV_PARITY), 0);
                           EXPECT_EQ(c.Selection(IDC_ENV_DATA), 1);
                           EXPECT_EQ(c.Selection(IDC_ENV_STOP), 0);
                           EXPECT_EQ(c.Selection(IDC_ENV_COM), 0);
                           EXPECT_EQ(c.Selection(IDC_ENV_USB), 0);
                           EXPECT_TRUE(c.Checked(IDC_ENV_STOP_ON_ERROR));
                           EXPECT_FALSE(c.Checked(IDC_ENV_BEEP));
                           dlg.OnOK();
                       }),
              IDOK);
    const std::string expected[][3] = {
        // clang-format off
        {"DEVICE_PORT", "BAUDRATE", "9600"},
        {"DEVICE_PORT", "PARITY", "0"},
        {"DEVICE_PORT", "DATA", "1"},
        {"DEVICE_PORT", "STOP", "0"},
        {"DEVICE_PORT", "COM_PORT", "0"},
        {"DEVICE_PORT", "USB_PORT", "0"},
        {"PROGRAM", "STOPERROR", "1"},
        {"PROGRAM", "BEEPERROR", "0"},
        // clang-format on
    };
    for (const auto &k : expected)
        EXPECT_EQ(GetPrivateProfileString(k[0].c_str(), k[1].c_str(), "?", IniPath()), k[2]) << k[1];
    const std::string text = Read();
    EXPECT_EQ(std::count(text.begin(), text.end(), '='), 8);
}

TEST_F(SettingsDialogTest, BaudRatesMapToListPositionsAndBack) {
    const struct {
        int inFile;
        int position;
        const char *saved;
    } cases[] = {
        // clang-format off
        {1200, 0, "1200"},
        {2400, 1, "2400"},
        {4800, 2, "4800"},
        {9600, 3, "9600"},
        {19200, 4, "19200"},
        {38400, 5, "38400"},
        {115200, 6, "115200"},
        {57600, 3, "9600"},
        {0, 3, "9600"},
        // clang-format on
    };
    for (const auto &c : cases) {
        app::WriteSetting(app::kSectionDevicePort, L"BAUDRATE", c.inFile);
        app::WriteSetting(app::kSectionDevicePort, L"PARITY", 5);
        CPropertyEnvironmentDlg dlg;
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.Controls().Selection(IDC_ENV_BAUD), c.position) << c.inFile;
            EXPECT_EQ(dlg.Controls().Selection(IDC_ENV_PARITY), -1);
            dlg.OnOK();
        });
        EXPECT_EQ(GetPrivateProfileString("DEVICE_PORT", "BAUDRATE", "?", IniPath()), c.saved);
        EXPECT_EQ(GetPrivateProfileString("DEVICE_PORT", "PARITY", "?", IniPath()), "-1");
    }
}

TEST_F(SettingsDialogTest, CancelLeavesTheFileAsItWas) {
    app::WriteSetting(app::kSectionDevicePort, L"COM_PORT", 7);
    app::WriteSetting(app::kSectionProgram, L"RANGE", 2);
    const std::string before = Read();
    CPropertyEnvironmentDlg dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           dlg.Controls().SetSelection(IDC_ENV_COM, 3);
                           dlg.OnCancel();
                       }),
              IDCANCEL);
    EXPECT_EQ(Read(), before);
}

// A settings file that cannot be read (here far too large) is left as it is: the dialog shows
// the defaults and 저장 writes nothing over the port, the speed, the form number and the error
// switch it holds; the user is told once, not at every use.
TEST_F(SettingsDialogTest, AFileThatCannotBeReadIsLeftAsItIsAndTheUserIsToldOnce) {
    std::ofstream(IniPath(), std::ios::binary)
        << "[DEVICE_PORT]\r\nCOM_PORT=3\r\nBAUDRATE=19200\r\n[DEVICE_FORM]\r\nFORM_NO=2\r\n"
        << "[PROGRAM]\r\nSTOPERROR=0\r\n; " << std::string(4 << 20, '-') << "\r\n";
    const std::string before = Read();
    std::vector<CString> told;
    struct Notice {
        explicit Notice(std::vector<CString> &told) {
            app::SetSettingsNotice([&told](const CString &text) { told.push_back(text); });
        }
        ~Notice() { app::SetSettingsNotice(nullptr); }
    } notice(told);

    for (int run = 0; run < 2; ++run) {
        CPropertyEnvironmentDlg dlg;
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.Controls().Selection(IDC_ENV_COM), 0);
            EXPECT_EQ(dlg.Controls().Selection(IDC_ENV_BAUD), 3);
            EXPECT_TRUE(dlg.Controls().Checked(IDC_ENV_STOP_ON_ERROR));
            EXPECT_EQ(told.size(), 1u) << "told when the dialog opens";
            dlg.OnOK();
            EXPECT_TRUE(dlg.IsVisible());
            dlg.OnCancel();
        });
    }
    app::WriteSetting(app::kSectionDeviceForm, L"FORM_NO", 0);
    EXPECT_EQ(app::ReadSerialLine().port, 1);
    EXPECT_EQ(Read(), before);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Find(L"설정 파일을 읽을 수 없어 그대로 둡니다."), 0) << told[0].ToUtf8();
    EXPECT_NE(told[0].Find(CString(IniPath()) + L": 파일이 너무 큽니다(4 MB까지 읽습니다)"), -1)
        << told[0].ToUtf8();
}

TEST_F(SettingsDialogTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen) {
    // A folder where the file should be: no user, not even root, can write it.
    std::filesystem::create_directory(IniPath());
    CPropertyEnvironmentDlg dlg;
    const int result = RunModal(dlg, [&] {
        dlg.OnOK();
        ASSERT_EQ(Headless(dlg).messages.size(), 1u);
        EXPECT_EQ(Headless(dlg).messages[0], CString(L"설정 파일을 저장할 수 없습니다."));
        EXPECT_TRUE(dlg.IsVisible());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
}

} // namespace
