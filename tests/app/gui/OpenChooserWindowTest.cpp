// The Open chooser, driven with the keys as a user does: a name typed into it that is not
// there is told in the program's Korean words over the chooser (the toolkit's own check said
// "Please choose an existing file."), the chooser stays for another name, and a label named
// there then opens; afterwards the keys reach the label.
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

TEST_F(AppTest, AMissingNameTypedInTheOpenChooserIsToldInKoreanAndTheChooserStays) {
    const std::string there = TempPath("there.LID"), missing = TempPath("not-there.LID");
    WriteLabel(there, CSize(300, 400), CRect(20, 20, 80, 60));
    ASSERT_TRUE(Start());
    App().SetPrompt(nullptr); // the program's own boxes and file chooser
    Frame()->Raise();
    EditorWindow()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return Frame()->IsActive() && support::KeysReachUs(); }));
    PumpUntilDrawn();

    enum Step { TypeMissing, AnswerTheBox, TypeThere, Typed } step = TypeMissing;
    std::vector<std::string> boxes;
    bool chooserStayed = false;
    RunInEventLoop(
        [&] {
            // Sent as it is, without waiting here: the chooser runs inside the key's command.
            wxUIActionSimulator().Char('o', wxMOD_CONTROL);
            PumpUntil([&] { return Frame()->GetTitle() == "there.LID - Label Form Editor"; });
        },
        [&] {
            // A simulator is made only once it is needed: making one delivers what is due.
            const std::vector<GtkWindow *> shown = support::VisibleMessageBoxes();
            switch (step) {
            case TypeMissing:
                if (!support::ActiveFileChooser())
                    return;
                SaveScreenshot("open-chooser-typed");
                step = AnswerTheBox;
                {
                    wxUIActionSimulator keys;
                    keys.Text(missing.c_str()); // "/" opens the chooser's location field
                    keys.Char(WXK_RETURN);
                }
                return;
            case AnswerTheBox:
                if (shown.empty() || !gtk_widget_get_mapped(GTK_WIDGET(shown[0])) || !support::KeysReachUs())
                    return;
                boxes.push_back(support::MessageBoxText(shown[0]));
                SaveScreenshot("open-chooser-missing-file");
                step = TypeThere;
                wxUIActionSimulator().Char(WXK_RETURN);
                return;
            case TypeThere:
                if (!shown.empty() || !support::ActiveFileChooser())
                    return;
                chooserStayed = true;
                step = Typed;
                {
                    // The name typed is still in the chooser's field: replaced by the label's.
                    wxUIActionSimulator keys;
                    keys.Char('a', wxMOD_CONTROL);
                    keys.Text(there.c_str());
                    keys.Char(WXK_RETURN);
                }
                return;
            case Typed:
                return;
            }
        });
    EXPECT_EQ(boxes, std::vector<std::string>{missing + ": 파일이나 폴더가 없습니다"});
    EXPECT_TRUE(chooserStayed) << "the chooser did not stay after the box";
    EXPECT_EQ(Frame()->GetTitle(), "there.LID - Label Form Editor");
    EXPECT_EQ(support::ActiveFileChooser(), nullptr);
    EXPECT_TRUE(support::VisibleMessageBoxes().empty());

    // The keys reach the label: Ctrl+A selects its object.
    ASSERT_TRUE(PumpUntil([&] { return Frame()->IsActive() && support::KeysReachUs(); }));
    Editor().UnselectAll();
    support::UserInput input;
    input.Char('a', wxMOD_CONTROL);
    EXPECT_EQ(Editor().GetSelectCount(), 1);
}
