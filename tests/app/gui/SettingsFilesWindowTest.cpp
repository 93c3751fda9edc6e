// A profile or settings file that is there but cannot be read: the running program says so
// once, in a message box over its window, runs on defaults and leaves the file as it is. And
// the question before a read-only label is replaced, answered with the pointer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtk/gtk.h>

#include "app/shell/Resource.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Clicks the box's button through the display server, as the user does.
void ClickButton(GtkWindow *box, int response) {
    ASSERT_TRUE(support::ClickMessageBoxButton(box, response));
}

} // namespace

// A profile too large to be ours: the user hears it once, at start-up, and the file keeps what
// it holds though this run opens a label (which goes to the recent files), also once it
// can be read again.
TEST_F(AppTest, AProfileThatCannotBeReadIsToldOnceAndLeftAsItIs) {
    const std::string profile = platform::ProgramFile("Tabrino.profile");
    struct Removed {
        std::string path;
        ~Removed() { std::remove(path.c_str()); }
    } removed{profile}; // the next test of this process starts without it
    std::ofstream(profile, std::ios::binary)
        << "[Recent File List]\nFile1=/labels/kept.LID\n#" << std::string(1 << 20, '-') << "\n";
    const std::string before = FileText(profile);
    ASSERT_TRUE(Start());
    PumpUntil([&] { return !prompt.messages.empty(); });
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].Find(L"프로필 파일을 읽을 수 없어 그대로 둡니다."), 0)
        << prompt.messages[0].ToUtf8();
    EXPECT_NE(prompt.messages[0].Find(CString(profile) + L": 파일이 너무 큽니다(1 MB까지 읽습니다)"), -1)
        << prompt.messages[0].ToUtf8();
    EXPECT_TRUE(App().GetRecentFiles().empty());

    const TempDir labels;
    const std::string label = labels.Path() + "/opened.LID";
    WriteLabel(label, CSize(300, 400), CRect(20, 20, 80, 60));
    ASSERT_TRUE(App().OpenDocumentFile(wxString::FromUTF8(label)));
    EXPECT_EQ(App().GetRecentFiles().size(), 1u);
    App().SaveProfile();
    EXPECT_EQ(FileText(profile), before);

    // Made readable meanwhile, it still holds what this run never read.
    const std::string mended = "[Recent File List]\nFile1=/labels/kept.LID\n";
    std::ofstream(profile, std::ios::binary) << mended;
    App().SaveProfile();
    EXPECT_EQ(FileText(profile), mended);
    EXPECT_EQ(prompt.messages.size(), 1u);
}

// A FIFO in place of the settings file: the settings command tells the user in a real message
// box before its dialog, once; the dialog shows the defaults and the FIFO stays. (A read that
// waited on the FIFO would hold the program here; the reads never wait.)
TEST_F(AppTest, ASettingsFileThatCannotBeReadIsToldOnceInAMessageBox) {
    support::FifoTrap fifo(platform::ProgramFile("Tabrinoinfo.ini"));
    ASSERT_TRUE(Start());
    App().SetPrompt(nullptr); // the program's own message boxes
    Frame()->Raise();
    std::vector<std::string> boxes;
    int dialogs = 0;
    for (int run = 0; run < 2; ++run) {
        bool clicked = false;
        RunInEventLoop([&] { Frame()->ExecuteCommand(ID_ENVIRONMENT); },
                       [&] {
                           for (GtkWindow *box : support::VisibleMessageBoxes()) {
                               if (clicked)
                                   continue;
                               clicked = true;
                               boxes.push_back(support::MessageBoxText(box));
                               SaveScreenshot("settings-unreadable");
                               ClickButton(box, GTK_RESPONSE_OK);
                           }
                           if (wxDialog *d = ModalDialog("환경설정");
                               d && support::VisibleMessageBoxes().empty()) {
                               ++dialogs;
                               SaveScreenshot("settings-defaults");
                               d->EndModal(wxID_CANCEL);
                           }
                       });
    }
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("설정 파일을 읽을 수 없어 그대로 둡니다.", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(platform::ProgramFile("Tabrinoinfo.ini") + ": 일반 파일이 아닙니다"),
              std::string::npos)
        << boxes[0];
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
}

// The read-only question answers yes only to its yes button; its other button and closing it
// answer no.
TEST_F(AppTest, TheReadOnlyQuestionSaysYesOnlyForItsYesButton) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    app::WxDocumentPrompt prompt(Frame());
    const struct {
        int button; // a GtkResponseType; 0 closes the box
        int answer;
    } cases[] = {
        // clang-format off
        {GTK_RESPONSE_YES, IDYES},
        {GTK_RESPONSE_NO, IDNO},
        {0, IDNO},
        // clang-format on
    };
    for (const auto &c : cases) {
        int answer = -1;
        std::string text;
        RunInEventLoop(
            [&] { answer = prompt.AskYesNo(L"라벨.LID 파일은 읽기 전용입니다.\n바꾸어 저장하시겠습니까?"); },
            [&] {
                const auto boxes = support::VisibleMessageBoxes();
                if (boxes.empty() || !text.empty())
                    return;
                text = support::MessageBoxText(boxes[0]);
                SaveScreenshot("read-only-question");
                if (c.button)
                    ClickButton(boxes[0], c.button);
                else
                    support::AnswerMessageBox(boxes[0], GTK_RESPONSE_DELETE_EVENT);
            });
        EXPECT_EQ(answer, c.answer) << c.button;
        EXPECT_EQ(text.rfind("라벨.LID 파일은 읽기 전용입니다.", 0), 0u) << text;
    }
}
