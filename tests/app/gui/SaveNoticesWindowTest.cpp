// What the running program says around a save, in its own message boxes over its window: the
// copy of a label that a killed save left beside it, told when the label is opened; the
// question before a read-only label is replaced, whoever runs the program; a save and an open
// refused because the label's name is a link that another user made in a shared folder; a
// save over the file size limit; the save question before an open, naming the label's file;
// and an open that cannot read the label.
// The boxes are answered with the pointer or the keys.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/uiaction.h>

#include "app/shell/Resource.h"
#include "core/TabrinoDoc.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using support::EndedProcess;

// Runs the command in the program's event loop and gives back the text of every message box
// it showed, each answered by a click on the button for answers (OK when they run out), with
// a screenshot of each under the name given (the second and later ones numbered).
std::vector<std::string> BoxesOf(const std::function<void()> &command, const std::string &screenshot,
                                 std::vector<int> answers = {}) {
    std::vector<std::string> boxes;
    GtkWindow *answered = nullptr;
    RunInEventLoop(command, [&] {
        for (GtkWindow *box : support::VisibleMessageBoxes()) {
            if (box == answered)
                continue; // still going
            answered = box;
            boxes.push_back(support::MessageBoxText(box));
            SaveScreenshot(boxes.size() == 1 ? screenshot : screenshot + "-" + std::to_string(boxes.size()));
            const int answer = answers.empty() ? GTK_RESPONSE_OK : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            ASSERT_TRUE(support::ClickMessageBoxButton(box, answer));
        }
    });
    return boxes;
}

} // namespace

// A save in place that was killed left the label cut short and the whole old label beside it,
// as "name.<pid>-<random>.orig" of a process that has ended. Opening the label says what the
// read left out and names the copy by its full path; the copy stays.
TEST_F(AppTest, OpeningALabelTellsOfTheCopyAKilledSaveLeftBesideIt) {
    const std::string path = TempPath("라벨.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    const std::string whole = FileBytes(path);
    const std::string copy = path + "." + std::to_string(EndedProcess()) + "-0123456789abcdef.orig";
    PutBytes(copy, whole);
    PutBytes(path, whole.substr(0, whole.size() - 20)); // cut inside the rectangle's line
    ASSERT_TRUE(Start());
    App().SetPrompt(nullptr); // the program's own message boxes
    Frame()->Raise();
    PumpUntilDrawn();

    BOOL opened = FALSE;
    const std::vector<std::string> boxes =
        BoxesOf([&] { opened = App().OpenDocumentFile(wxString::FromUTF8(path)); }, "interrupted-save-copy");
    EXPECT_TRUE(opened);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("이 파일에서 ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("중단된 저장 전의 레이블이 다음 사본에 그대로 있습니다:\n" + copy + "\n"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(FileBytes(copy), whole);
    EXPECT_EQ(Frame()->GetTitle(), wxString::FromUTF8("라벨.LID - Label Form Editor"));
    EXPECT_TRUE(support::VisibleMessageBoxes().empty());
}

// A read-only label is replaced only after the question, whoever runs the program (root
// too): No leaves it as it was, Yes replaces it, and it stays read-only.
TEST_F(AppTest, SavingAReadOnlyLabelAsksFirstWhoeverRunsTheProgram) {
    const std::string path = TempPath("read-only.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = FileBytes(path);
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    AddRect(100, 100, 140, 140);
    Side().SetModified(TRUE);
    App().SetPrompt(nullptr);
    Frame()->Raise();
    PumpUntilDrawn();

    const std::string question = "read-only.LID 파일은 읽기 전용입니다.\n바꾸어 저장하시겠습니까? 저장한 "
                                 "뒤에도 읽기 전용으로 남습니다.";
    std::vector<std::string> boxes =
        BoxesOf([&] { Frame()->ExecuteCommand(ID_FILE_SAVE); }, "read-only-save-question", {GTK_RESPONSE_NO});
    EXPECT_EQ(boxes, std::vector<std::string>{question});
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(Side().IsModified());

    boxes =
        BoxesOf([&] { Frame()->ExecuteCommand(ID_FILE_SAVE); }, "read-only-save-agreed", {GTK_RESPONSE_YES});
    EXPECT_EQ(boxes, std::vector<std::string>{question});
    EXPECT_NE(FileBytes(path), before);
    EXPECT_FALSE(Side().IsModified());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// The label was opened through the user's own link in a shared sticky folder (as /tmp), and
// since then another user's link has taken that name, pointing at a label of the user's: the
// save does not follow it, says so naming the link, and the label it points at stays as it
// was. Nor does the open follow it: it says so, naming the link, and the label shown stays.
// The link is given to the user nobody, which needs root.
TEST_F(AppTest, ALinkAnotherUserMadeInASharedFolderIsNeitherSavedNorOpenedThrough) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const std::string mine = TempPath("mine.LID");
    WriteLabel(mine, CSize(300, 400), CRect(20, 20, 80, 60));
    const std::string before = FileBytes(mine);
    const std::string shared = TempPath("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string link = shared + "/label.LID";
    ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);

    ASSERT_TRUE(Start({wxString::FromUTF8(link)}));
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    AddRect(100, 100, 140, 140);
    Side().SetModified(TRUE);
    App().SetPrompt(nullptr);
    Frame()->Raise();
    PumpUntilDrawn();

    std::vector<std::string> boxes =
        BoxesOf([&] { Frame()->ExecuteCommand(ID_FILE_SAVE); }, "planted-link-refused");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              link +
                  " 링크는 다른 사용자가 누구나 쓸 수 있는 공유 폴더에 만든 것이어서, 그 링크를 따라 "
                  "저장하지 않았습니다. 링크가 가리키는 파일은 그대로입니다.\n다른 이름으로 저장하십시오.");
    EXPECT_EQ(FileBytes(mine), before);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(Side().IsModified());

    // Opened again by that name: the changes are not to be kept (No), and the open says why
    // it read nothing.
    boxes = BoxesOf([&] { App().OpenDocumentFile(wxString::FromUTF8(link)); }, "planted-link-not-opened",
                    {GTK_RESPONSE_NO});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1],
              "문서를 열지 못했습니다.\n" + link +
                  ": 다른 사용자가 누구나 쓸 수 있는 공유 폴더에 만든 링크라 따라가지 않았습니다: " + link);
    EXPECT_EQ(Side().GetSize(), 2);
    EXPECT_EQ(Frame()->GetTitle(), "label.LID - Label Form Editor");

    // The boxes have gone, and the keys reach the label: Ctrl+A selects both objects.
    EXPECT_TRUE(support::VisibleMessageBoxes().empty());
    Editor().UnselectAll();
    support::UserInput input;
    input.Char('a', wxMOD_CONTROL);
    EXPECT_EQ(Editor().GetSelectCount(), 2);
}

// The program runs under a file size limit (ulimit -f) below the label's size: Ctrl+S, pressed
// as the user presses it, fails in words, in the program's own message box, instead of the
// limit's signal ending the program. The label on disk stays as it was, nothing is left beside
// it, the label is still to be saved, and once the box is answered the keys reach the page.
TEST_F(AppTest, CtrlSOverTheFileSizeLimitIsToldAndTheProgramRunsOn) {
    const std::string path = TempPath("limited.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    const std::string before = FileBytes(path);
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    // Rectangles enough for a label of about 100 KB; they draw without files of their own.
    for (int i = 0; i < 500; ++i) {
        auto *rect = new CDiagramRect;
        rect->SetRect(100 + i % 50, 100 + i / 50, 140 + i % 50, 140 + i / 50);
        Side().Add(rect);
    }
    Editor().RedrawWindow();
    App().SetPrompt(nullptr); // the program's own message boxes
    Frame()->Raise();
    PumpUntilDrawn();
    ASSERT_TRUE(ClickToSelect(Side().GetAt(0)));
    Side().SetModified(TRUE);

    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const rlimit limit{64 << 10, unlimited.rlim_max};
    std::vector<std::string> boxes;
    RunInEventLoop(
        [&] {
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            // Sent as it is, without waiting here: the box runs inside the key's command.
            wxUIActionSimulator().Char('s', wxMOD_CONTROL);
            PumpUntil([&] { return !boxes.empty() && support::VisibleMessageBoxes().empty(); });
        },
        [&] {
            const auto shown = support::VisibleMessageBoxes();
            if (!boxes.empty() || shown.empty() || !gtk_widget_get_mapped(GTK_WIDGET(shown[0])) ||
                !support::KeysReachUs())
                return;
            // The save is over once its box shows: the test's own files take no limit.
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            boxes.push_back(support::MessageBoxText(shown[0]));
            SaveScreenshot("save-over-file-size-limit");
            ASSERT_TRUE(support::ClickMessageBoxButton(shown[0], GTK_RESPONSE_OK));
        });
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(boxes,
              std::vector<std::string>{"문서를 저장하지 못했습니다.\n" + path +
                                       ": 이 프로그램의 파일 크기 제한(ulimit -f, 64 KB)을 넘는 파일은 "
                                       "쓸 수 없습니다"});
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(Side().IsModified());
    EXPECT_EQ(Frame()->GetTitle(), "limited.LID - Label Form Editor");

    // The box has gone, and the keys reach the page: Ctrl+A selects every object.
    EXPECT_TRUE(support::VisibleMessageBoxes().empty());
    ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
    Editor().UnselectAll();
    support::UserInput input;
    input.Char('a', wxMOD_CONTROL);
    EXPECT_EQ(Editor().GetSelectCount(), Side().GetSize());
}

// Open a label, click its object, press Ctrl+O and pick another label with the keys: the save
// question names the label's own file, and Enter on it (yes) saves that very file before the
// other label opens.
TEST_F(AppTest, TheSaveQuestionBeforeAnOpenNamesTheLabelsOwnFile) {
    const std::string path = TempPath("ship_copy.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    const std::string other = TempPath("other.LID");
    WriteLabel(other, CSize(300, 400), CRect(100, 100, 140, 140));
    const std::string before = FileBytes(path);
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    App().SetPrompt(nullptr); // the program's own boxes and file chooser
    Frame()->Raise();
    PumpUntilDrawn();
    ASSERT_TRUE(ClickToSelect(Side().GetAt(0)));
    support::UserInput input;
    input.Char(WXK_RIGHT); // and moved, so that there is something to save
    ASSERT_TRUE(Side().IsModified());

    std::vector<std::string> questions;
    bool typed = false;
    RunInEventLoop(
        [&] {
            // Sent as it is, without waiting here: the chooser runs inside the key's command.
            wxUIActionSimulator().Char('o', wxMOD_CONTROL);
            PumpUntil([&] { return Frame()->GetTitle() == "other.LID - Label Form Editor"; });
        },
        [&] {
            // A simulator is made only once it is needed: making one delivers what is due, the
            // key's command among it.
            if (!typed && support::ActiveFileChooser()) {
                typed = true;
                SaveScreenshot("open-chooser");
                wxUIActionSimulator keys;
                keys.Text(other.c_str()); // "/" opens the chooser's location field
                keys.Char(WXK_RETURN);
                return;
            }
            const auto boxes = support::VisibleMessageBoxes();
            if (boxes.empty() || !questions.empty() || !gtk_widget_get_mapped(GTK_WIDGET(boxes[0])) ||
                !support::KeysReachUs())
                return;
            questions.push_back(support::MessageBoxText(boxes[0]));
            SaveScreenshot("save-question-names-the-file");
            wxUIActionSimulator().Char(WXK_RETURN);
        });
    EXPECT_EQ(questions, std::vector<std::string>{"Save changes to ship_copy.LID"});
    EXPECT_NE(FileBytes(path), before) << "the file the question named holds the move";
    EXPECT_FALSE(std::filesystem::exists(path + "_Untitled.LID"));
    EXPECT_EQ(Frame()->GetTitle(), "other.LID - Label Form Editor");
    EXPECT_TRUE(support::VisibleMessageBoxes().empty());
}

// A label the open cannot read, chosen from the recent files as the user does: the box says
// so in Korean, naming the file and why (a FIFO, a folder, a file that is gone, one over the
// bound with its size), and the label shown stays.
TEST_F(AppTest, AnOpenThatCannotReadTheLabelSaysWhyInKorean) {
    const std::string shown = TempPath("shown.LID");
    WriteLabel(shown, CSize(300, 400), CRect(20, 20, 80, 60));
    const struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        const char *why;
    } cases[] = {
        {"fifo.LID", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "일반 파일이 아닙니다(폴더, 파이프, 장치 같은 것입니다)"},
        {"folder.LID", [](const std::string &p) { std::filesystem::create_directory(p); },
         "일반 파일이 아닙니다(폴더, 파이프, 장치 같은 것입니다)"},
        {"gone.LID", [](const std::string &) {}, "파일이나 폴더가 없습니다"},
        {"large.LID",
         [](const std::string &p) {
             PutBytes(p, "x");
             std::filesystem::resize_file(p, core::kMaxLabelFileBytes + 1); // sparse
         },
         "파일이 너무 큽니다(64 MB까지 읽습니다)"},
    };
    ASSERT_TRUE(Start({wxString::FromUTF8(shown)}));
    App().SetPrompt(nullptr);
    Frame()->Raise();
    PumpUntilDrawn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        c.make(path);
        App().AddToRecentFileList(wxString::FromUTF8(path));
        const std::vector<std::string> boxes =
            BoxesOf([&] { App().OpenRecentFile(0); },
                    std::string("open-refused-") + std::filesystem::path(path).stem().string());
        EXPECT_EQ(boxes, std::vector<std::string>{"문서를 열지 못했습니다.\n" + path + ": " + c.why});
        EXPECT_EQ(Frame()->GetTitle(), "shown.LID - Label Form Editor");
        EXPECT_EQ(Side().GetSize(), 1);
    }
}
