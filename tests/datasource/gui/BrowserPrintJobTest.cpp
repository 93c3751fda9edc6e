// End to end: the browser open on the sample database, the print command with the serial
// route and "all records", the pseudo-terminal printer receiving one label per record.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "datasource/DataLink.h"
#include "datasource/gui/DataViewBar.h"
#include "peers/PtyPrinter.h"
#include "platform/ProgramFolder.h"
#include "tests/support/MdbVariant.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/wx/AppFixture.h"

namespace {

constexpr UINT kPrintCommand = 57607;

// Presses a button of a modal dialog once it is up (the job pumps events meanwhile).
class PressWhenUp : public wxTimer {
public:
    PressWhenUp(const char *utf8Title, int button) : m_title(utf8Title), m_button(button) { Start(20); }
    void Notify() override {
        wxDialog *d = ModalDialog(m_title);
        wxWindow *b = d ? d->FindWindow(m_button) : nullptr;
        if (!b || !b->IsShown())
            return; // the report's OK shows when the job has ended
        Stop();
        wxCommandEvent e(wxEVT_BUTTON, m_button);
        e.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(e);
        pressed = true;
    }
    bool pressed = false;

private:
    const char *m_title;
    int m_button;
};

class BrowserPrintJob : public AppTest {
protected:
    void Settings() {
        std::ofstream(platform::ProgramFile("Inkroll.ini"), std::ios::app)
            << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
        std::ofstream(platform::ProgramFile("Tabrinoinfo.ini"), std::ios::app)
            << "[PROGRAM]\nPRINTING_MODE=1\nRANGE=1\n[DEVICE_PORT]\nCOM_PORT=0\nBAUDRATE=115200\n";
    }
    size_t Count(const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    peers::PtyPrinter printer;
    RecordingPrompt sources;
};

} // namespace

TEST_F(BrowserPrintJob, AllRecordsPrintOneLabelPerRecord) {
    Settings();
    ASSERT_TRUE(Start());
    datasource::SetPrompt(&sources);
    AddRect(20, 20, 120, 80);
    ASSERT_TRUE(Frame()->GetDataViewBar().Create(Frame()->GetBarHost(), L"DataView", 2000));
    sources.answers.push_back(CString(mdbtest::SamplePath()).str());
    Frame()->GetDataViewBar().GetDataViewDlg()->OnConnect();
    ASSERT_TRUE(IsDataSourceOpen());
    Frame()->GetDataViewBar().GetDataViewDlg()->OnLast(); // "all records" starts at the first anyway

    PressWhenUp dialog("인쇄", wxID_OK);
    PressWhenUp report("인쇄중...", wxID_OK);
    Frame()->ExecuteCommand(kPrintCommand);
    PumpPending();
    EXPECT_TRUE(dialog.pressed);
    EXPECT_TRUE(report.pressed);

    ASSERT_TRUE(printer.WaitForBytes(1));
    PumpUntil([&] { return Count(printer.Raw(), "\r\nP1\r\n") >= 8; });
    const std::string sent = printer.Raw();
    // Every record a label: the box and a print command each.
    EXPECT_EQ(Count(sent, "\r\nP1\r\n"), 8u) << sent;
    EXPECT_EQ(Count(sent, "\r\nLB"), 8u) << sent;
    EXPECT_TRUE(sources.messages.empty());
}
