// A label the next open would not read back whole is not saved: the running program says why
// in a message box over its window, naming the object, and the file on disk stays as it was.
// The box is answered with the pointer; afterwards the keys reach the label again.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtk/gtk.h>

#include "app/shell/Resource.h"
#include "objects/DiagramText.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"
#include "text/Escapes.h"

namespace {

std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// However a text longer than an open keeps got into the label, the save is the last door
// before the file: it is refused, in the program's own message box.
TEST_F(AppTest, ASaveWithATextLongerThanAnOpenKeepsIsToldAndWritesNothing) {
    const std::string path = TempPath("kept.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    const std::string before = FileBytes(path);
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    auto *text = new CDiagramText;
    text->SetRect(97, 49, 300, 100);
    text->SetData(CString(L"Lot 7 of the spring run " + std::wstring(text::kMaxObjectText, L'x')));
    Side().Add(text);
    Editor().RedrawWindow();
    App().SetPrompt(nullptr); // the program's own message boxes
    Frame()->Raise();
    PumpUntilDrawn();

    std::vector<std::string> boxes;
    RunInEventLoop([&] { Frame()->ExecuteCommand(ID_FILE_SAVE); },
                   [&] {
                       for (GtkWindow *box : support::VisibleMessageBoxes()) {
                           if (!boxes.empty())
                               continue;
                           boxes.push_back(support::MessageBoxText(box));
                           SaveScreenshot("text-too-long-to-save");
                           ASSERT_TRUE(support::ClickMessageBoxButton(box, GTK_RESPONSE_OK));
                       }
                   });
    ASSERT_EQ(boxes.size(), 1u);
    // Where the object stands: drawn, it keeps its place, however long its text.
    EXPECT_EQ(boxes[0].rfind("글자 객체(좌 25.40 mm, 상 12.70 mm)", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("의 글자 \"Lot 7 of the spring…\"는 65560자로, 한 객체에서 읽는 65536자를 넘어"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(Side().IsModified());
    EXPECT_EQ(Frame()->GetTitle(), "kept.LID - Label Form Editor");

    // The box has gone, and the keys reach the label: Ctrl+A selects both objects.
    EXPECT_TRUE(support::VisibleMessageBoxes().empty());
    Editor().UnselectAll();
    support::UserInput input;
    input.Char('a', wxMOD_CONTROL);
    EXPECT_EQ(Editor().GetSelectCount(), 2);
}
