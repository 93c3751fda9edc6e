// What an open has to say about a label, in the program's own message box, and the keys on it:
// a folder full of copies that killed saves left gives a box that fits the screen, Enter and
// Escape close it as a keyboard gives them, and the keys then work on the page. These run with
// a window manager on their display and again without one.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include "tests/support/EndedProcess.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

class OpenMessageKeysTest : public AppTest {
protected:
    // The box's place on the screen, its frame left out.
    static wxRect ScreenRectOf(GtkWindow *box) {
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(box)), &x, &y);
        return wxRect(x, y, gtk_widget_get_allocated_width(GTK_WIDGET(box)),
                      gtk_widget_get_allocated_height(GTK_WIDGET(box)));
    }

    struct Told {
        std::string text;
        wxRect where;
        bool closed = false; // by the key, with nothing else to close it
    };

    // Opens the label as the user does, from the program's event loop, and answers the message
    // box it brings with the key once the box takes the keyboard, as a keyboard gives it.
    Told OpenAndAnswerWith(const std::string &path, int key, const std::string &shot) {
        Told told;
        GtkWindow *seen = nullptr;
        RunInEventLoop([&] { App().OpenDocumentFile(wxString::FromUTF8(path)); },
                       [&] {
                           const auto boxes = support::VisibleMessageBoxes();
                           if (boxes.empty() || seen)
                               return;
                           // Up, and the keys reach the program, where the modal box takes them
                           // (a window manager hands the keyboard to the box in its own time;
                           // without one it stays with the main window).
                           if (!gtk_widget_get_mapped(GTK_WIDGET(boxes[0])) || !support::KeysReachUs())
                               return;
                           seen = boxes[0];
                           told.text = support::MessageBoxText(seen);
                           told.where = ScreenRectOf(seen);
                           SaveScreenshot(shot);
                           wxUIActionSimulator().Char(key);
                       });
        told.closed = seen != nullptr && support::VisibleMessageBoxes().empty();
        return told;
    }
};

} // namespace

// 2,001 copies of killed saves beside a label: the open names five of them and counts the
// others, in a box that lies wholly on the screen, and Enter closes it; opened again, Escape
// does. Each time the page then takes the keys: Ctrl+A selects its object, an arrow moves it.
TEST_F(OpenMessageKeysTest, TheCopiesOfKilledSavesFitTheScreenAndTheBoxClosesByEnterAndEscape) {
    const std::string path = TempPath("copies.LID");
    WriteLabel(path, CSize(300, 400), CRect(20, 20, 80, 60));
    const std::string gone = std::to_string(support::EndedProcess());
    for (int n = 1; n <= 2001; ++n) {
        char random[17];
        std::snprintf(random, sizeof random, "%016x", n);
        std::ofstream(path + "." + gone + "-" + random + ".orig") << "old";
    }
    ASSERT_TRUE(Start());
    App().SetPrompt(nullptr); // the program's own boxes
    Frame()->Raise();
    PumpUntilDrawn();
    const wxRect screen = wxDisplay(0u).GetGeometry();

    const struct {
        int key;
        const char *shot;
    } answers[] = {{WXK_RETURN, "killed-save-copies-enter"}, {WXK_ESCAPE, "killed-save-copies-escape"}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.shot);
        const Told told = OpenAndAnswerWith(path, a.key, a.shot);
        EXPECT_TRUE(told.closed);
        EXPECT_NE(told.text.find(".orig\n… 외 1996개\n사본은 지우거나 되돌리지 않았습니다."),
                  std::string::npos)
            << told.text;
        EXPECT_TRUE(screen.Contains(told.where)) << "box " << told.where.x << "," << told.where.y << " "
                                                 << told.where.width << "x" << told.where.height;
        EXPECT_EQ(Frame()->GetTitle(), "copies.LID - Label Form Editor");

        // The keys reach the page: Ctrl+A selects the object and an arrow moves it.
        ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }));
        CDiagramEntity *rect = Side().GetAt(0);
        const double left = rect->GetLeft();
        support::UserInput input;
        input.Char('a', wxMOD_CONTROL);
        EXPECT_TRUE(rect->IsSelected());
        input.Char(WXK_RIGHT);
        EXPECT_EQ(rect->GetLeft(), left + 1);
        // The next open reads the label again without asking to save the move.
        Side().SetModified(FALSE);
    }
}
