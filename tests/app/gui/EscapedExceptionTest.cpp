// An exception that leaves an event handler, as one from an allocation of pixels once did:
// the user is told, the program's event loop goes on and the document is as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "tests/support/wx/AppFixture.h"

namespace {

// A rectangle whose first drawing fails as an allocation that cannot be had does.
class FailingOnceRect : public CDiagramRect {
public:
    void Draw(CDC *dc, int mode, CRect rect) override {
        if (++draws == 1)
            throw std::bad_alloc();
        CDiagramRect::Draw(dc, mode, rect);
    }
    int draws = 0;
};

// What the toolkit complains about while it lives: its warnings and criticals on standard
// error (passed on there as well) and wx's own warnings and errors.
class ToolkitComplaints : public wxLog {
public:
    ToolkitComplaints() : m_file(AppTest_TempFile()), m_previous(wxLog::SetActiveTarget(this)) {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~ToolkitComplaints() override {
        Stop();
        wxLog::SetActiveTarget(m_previous);
        std::remove(m_file.c_str());
    }
    // The complaints so far; standard error is given back.
    std::string Stop() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            std::ifstream in(m_file);
            std::string line;
            while (std::getline(in, line)) {
                std::fprintf(stderr, "%s\n", line.c_str());
                if (line.find("-WARNING") != std::string::npos ||
                    line.find("-CRITICAL") != std::string::npos || line.find("-ERROR") != std::string::npos)
                    m_complaints += line + "\n";
            }
        }
        return m_complaints;
    }

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString &text) override {
        if (level <= wxLOG_Warning)
            m_complaints += "wx: " + text.utf8_string() + "\n";
    }

private:
    static std::string AppTest_TempFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabrino-stderr-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        return pattern;
    }
    std::string m_file;
    wxLog *m_previous;
    int m_saved = -1;
    std::string m_complaints;
};

} // namespace

TEST_F(AppTest, AnExceptionOutOfAPaintIsReportedAndTheProgramGoesOn) {
    const std::string path = TempPath("kept.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    ToolkitComplaints complaints;
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    ASSERT_EQ(Side().GetSize(), 1);
    auto *failing = new FailingOnceRect;
    failing->SetRect(100, 100, 160, 140);
    Side().Add(failing);
    CTabrinoDoc &doc = *App().GetDocument();
    const std::string before = doc.StoreToBytes();
    prompt.messages.clear();

    // The paint comes from the toolkit's own loop, as every paint of the running program does.
    EditorWindow()->Refresh();
    PumpUntil([&] {
        if (failing->draws == 1)
            EditorWindow()->Refresh();
        return failing->draws >= 2;
    });
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].Find(L"메모리가 부족해 작업을 끝내지 못했습니다."), 0)
        << prompt.messages[0].ToUtf8();

    // The loop went on: the next paint drew the object, and the document is whole.
    EXPECT_GE(failing->draws, 2);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(Side().GetSize(), 2);
    EXPECT_EQ(doc.StoreToBytes(), before);
    EXPECT_EQ(doc.GetPathName(), CString(path));

    const std::string shot = TempPath("after-exception.png");
    wxArrayString output, errors;
    ASSERT_EQ(wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC), 0);
    EXPECT_EQ(complaints.Stop(), "");
    std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
}

// Not only the toolkit's events: a timer's handler and a call posted for later are run by the
// same loop, and what they throw is reported the same way while the loop goes on.
TEST_F(AppTest, AnExceptionOutOfATimerOrAPostedCallIsReportedAndTheLoopGoesOn) {
    ToolkitComplaints complaints;
    ASSERT_TRUE(Start());
    AddRect(20, 20, 80, 60);
    const std::string before = App().GetDocument()->StoreToBytes();
    prompt.messages.clear();

    wxGUIEventLoop loop;
    wxTimer failing, last;
    failing.Bind(wxEVT_TIMER, [](wxTimerEvent &) { throw std::runtime_error("no such record"); });
    bool ranOn = false;
    wxStopWatch clock;
    // The loop goes on after both: this timer still runs once they have been reported.
    last.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (prompt.messages.size() < 2 && clock.Time() < support::kPumpDeadline.count())
            return;
        ranOn = true;
        loop.Exit();
    });
    wxTheApp->CallAfter([] { throw std::bad_alloc(); });
    failing.StartOnce(20);
    last.Start(20);
    loop.Run();

    EXPECT_TRUE(ranOn);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[0].Find(L"메모리가 부족해 작업을 끝내지 못했습니다."), 0)
        << prompt.messages[0].ToUtf8();
    EXPECT_EQ(prompt.messages[1].Find(L"작업 중 오류가 생겨 작업을 끝내지 못했습니다."), 0)
        << prompt.messages[1].ToUtf8();
    EXPECT_NE(prompt.messages[1].Find(L"no such record"), -1);
    EXPECT_EQ(App().GetDocument()->StoreToBytes(), before);
    EXPECT_EQ(complaints.Stop(), "");
}
