// Labels saved under a name join the recent files of the File menu, as opened ones do:
// newest first, four at most, a name saved again moving to the top, each by its full path.
// The list is kept in the profile file and is there again after a restart.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "app/shell/Resource.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// The recent files as the File menu shows them, without their numbers.
std::vector<std::string> RecentMenuEntries(CMainFrame *frame) {
    std::vector<std::string> entries;
    for (wxMenuItem *item : frame->GetMenuBar()->GetMenu(0)->GetMenuItems()) {
        if (item->GetId() < wxID_FILE1 || item->GetId() > wxID_FILE9)
            continue;
        const std::string label = item->GetItemLabel().utf8_string();
        const std::string number = "&" + std::to_string(entries.size() + 1) + " ";
        EXPECT_EQ(label.rfind(number, 0), 0u) << label;
        entries.push_back(label.substr(number.size()));
    }
    return entries;
}

std::vector<std::string> RecentFiles(CTabrinoApp &app) {
    std::vector<std::string> files;
    for (const wxString &f : app.GetRecentFiles())
        files.push_back(f.utf8_string());
    return files;
}

std::string ProfileText() {
    std::ifstream in(platform::ProgramFile("Tabrino.profile"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RecentFilesTest : public AppTest {
protected:
    std::string Label(const char *name) const { return dir.Path() + "/" + name + ".LID"; }

    // 파일 > 다른 이름으로 저장: the menu opened with a click on its title, the item chosen by
    // its mnemonic, the save path answered with the label of that name.
    void SaveAsThroughTheMenu(const char *name) {
        prompt.savePath = CString(Label(name));
        const int asked = prompt.savePathAsked;
        support::UserInput input;
        ASSERT_TRUE(ClickTheFileMenu(input));
        // A menu opened by the pointer takes its mnemonics once the keys move in it.
        input.Char(WXK_DOWN);
        input.Char('a');
        ASSERT_TRUE(PumpUntil([&] { return prompt.savePathAsked > asked && !Editor().IsModified(); }));
    }

    // Save (Ctrl+S), typed.
    void SaveWithTheKey(const char *name) {
        prompt.savePath = CString(Label(name));
        const int asked = prompt.savePathAsked;
        Frame()->Raise();
        EditorWindow()->SetFocus();
        PumpUntil([&] { return Frame()->IsActive(); });
        support::UserInput input;
        input.Char('S', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&] { return prompt.savePathAsked > asked; }));
    }

    // The File menu, opened with a click on its title, in a screenshot when they are asked for.
    void ScreenshotOfTheFileMenu(const std::string &name) {
        if (!std::getenv("TABRINO_SCREENSHOTS"))
            return;
        support::UserInput input;
        ClickTheFileMenu(input);
        SaveScreenshot(name);
        support::EventCounter menus;
        input.Char(WXK_ESCAPE);
        PumpUntil([&] { return menus.Count(wxEVT_MENU_CLOSE) > 0; });
    }

    // Opens the File menu with a click on its title; false when it did not open.
    bool ClickTheFileMenu(support::UserInput &input) {
        Frame()->Raise();
        PumpUntilDrawn();
        support::EventCounter menus;
        input.MoveTo(Frame()->GetMenuBar()->ClientToScreen(wxPoint(25, 10)));
        input.Click();
        return PumpUntil([&] { return menus.Count(wxEVT_MENU_OPEN) > 0; });
    }

    TempDir dir;
};

} // namespace

TEST_F(RecentFilesTest, SavedLabelsJoinTheRecentFilesAndOutliveARestart) {
    ASSERT_TRUE(Start());
    AddRect(20, 20, 120, 80);
    for (const char *name : {"a", "b", "c", "d", "e"})
        SaveAsThroughTheMenu(name);
    const std::vector<std::string> newestFirst = {Label("e"), Label("d"), Label("c"), Label("b")};
    EXPECT_EQ(RecentFiles(App()), newestFirst);
    EXPECT_EQ(RecentMenuEntries(Frame()), newestFirst);
    EXPECT_EQ(Frame()->GetTitle(), "e.LID - Label Form Editor");

    // The profile holds the four, newest first.
    const std::string profile = ProfileText();
    for (size_t i = 0; i < newestFirst.size(); ++i)
        EXPECT_NE(profile.find("File" + std::to_string(i + 1) + "=" + newestFirst[i] + "\n"),
                  std::string::npos)
            << profile;
    EXPECT_EQ(profile.find(Label("a")), std::string::npos) << profile;

    // A restart reads them back from there.
    for (wxWindow *w : wxTopLevelWindows)
        w->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(App()), newestFirst);
    EXPECT_EQ(RecentMenuEntries(Frame()), newestFirst);
    ScreenshotOfTheFileMenu("recent-files-menu");

    // Save of the new, untitled label asks for a name and adds it; a name saved again moves
    // to the top.
    AddRect(20, 20, 120, 80);
    SaveWithTheKey("f");
    EXPECT_EQ(RecentFiles(App()), (std::vector<std::string>{Label("f"), Label("e"), Label("d"), Label("c")}));
    SaveAsThroughTheMenu("d");
    const std::vector<std::string> last = {Label("d"), Label("f"), Label("e"), Label("c")};
    EXPECT_EQ(RecentFiles(App()), last);
    EXPECT_EQ(RecentMenuEntries(Frame()), last);
    EXPECT_NE(ProfileText().find("File1=" + Label("d") + "\n"), std::string::npos);
}

namespace {

// Works in another folder until it goes, also when the test fails.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string &path) : m_before(std::filesystem::current_path()) {
        Change(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_before); }
    void Change(const std::string &path) { std::filesystem::current_path(path); }

private:
    std::filesystem::path m_before;
};

} // namespace

// A label named by a relative path (on the command line, dropped on the window) joins the
// recent files by its full path, which opens it from any working folder. A relative entry of
// an older profile stays as it was until it opens; then its full path takes its place.
TEST_F(RecentFilesTest, LabelsNamedRelativelyAreKeptByTheirFullPaths) {
    const std::string labels = dir.Path() + "/labels";
    std::filesystem::create_directories(labels);
    for (const char *name : {"a", "b", "c"})
        WriteLabel(labels + "/" + name + ".LID", CSize(400, 300), CRect(20, 30, 80, 60));
    std::ofstream(platform::ProgramFile("Tabrino.profile")) << "[Recent File List]\nFile1=labels/c.LID\n";
    WorkingFolder working(dir.Path());

    ASSERT_TRUE(Start({"labels/./a.LID"}));
    // Save writes where the label came from, whatever the working folder is by then.
    EXPECT_EQ(App().GetDocument()->GetPathName().ToUtf8(), labels + "/a.LID");
    EXPECT_EQ(RecentFiles(App()), (std::vector<std::string>{labels + "/a.LID", "labels/c.LID"}));
    auto *dropped = new wxString[1]{"./labels/b.LID"}; // the event deletes them
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, dropped);
    Frame()->GetEventHandler()->ProcessEvent(drop);
    EXPECT_EQ(RecentFiles(App()),
              (std::vector<std::string>{labels + "/b.LID", labels + "/a.LID", "labels/c.LID"}));

    // From another folder the full path opens the label.
    working.Change("/");
    App().OpenRecentFile(1);
    EXPECT_EQ(Frame()->GetTitle(), "a.LID - Label Form Editor");
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().ToUtf8();

    working.Change(dir.Path());
    App().OpenRecentFile(2);
    EXPECT_EQ(Frame()->GetTitle(), "c.LID - Label Form Editor");
    const std::vector<std::string> full = {labels + "/c.LID", labels + "/a.LID", labels + "/b.LID"};
    EXPECT_EQ(RecentFiles(App()), full);
    EXPECT_EQ(RecentMenuEntries(Frame()), full);
    const std::string profile = ProfileText();
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_NE(profile.find("File" + std::to_string(i + 1) + "=" + full[i] + "\n"), std::string::npos)
            << profile;
    EXPECT_EQ(profile.find("=labels/"), std::string::npos) << profile;
}

// A profile entry holding a NUL or another control character (written by another program,
// or damaged) names no label: the File menu leaves it out, as it does every entry around it
// that does, and shows the others in their order. The NUL would otherwise end the entry there
// and open "/tmp/a" for "/tmp/a<NUL>b.LID".
TEST_F(RecentFilesTest, EntriesHoldingControlCharactersAreNotShown) {
    WriteLabel(Label("kept"), CSize(400, 300), CRect(20, 30, 80, 60));
    std::ofstream(platform::ProgramFile("Tabrino.profile"), std::ios::binary)
        << std::string("[Recent File List]\nFile1=/tmp/a\0b.LID\nFile2=", 44) << Label("kept")
        << "\nFile3=/tmp/c\x1b[2Jd.LID\nFile4=/tmp/e\xc2\x85"
           "f.LID\n";

    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(App()), std::vector<std::string>{Label("kept")});
    EXPECT_EQ(RecentMenuEntries(Frame()), std::vector<std::string>{Label("kept")});
    ScreenshotOfTheFileMenu("recent-files-without-control-characters");
    App().OpenRecentFile(0);
    EXPECT_EQ(Frame()->GetTitle(), "kept.LID - Label Form Editor");
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().ToUtf8();
}
