// A label takes its memory along when it goes: New, or another label opened in its place,
// gives back what the label held (its texts, the room its saves kept for the file's bytes,
// its undo steps), round after round, and no undo step brings the old label back.
#include <fstream>
#include <string>

#include <unistd.h>
#include <wx/dialog.h>

#include "app/shell/Resource.h"
#include "tests/support/LongTextLabel.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// What the process holds in memory, in MB.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// New, as the menu runs it, with the paper question answered Cancel: the label stays empty.
void NewLabel(CMainFrame *frame) {
    wxTheApp->CallAfter([] {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
    });
    frame->ExecuteCommand(ID_FILE_NEW);
}

} // namespace

TEST_F(AppTest, NewGivesBackWhatTheLabelBeforeItTook) {
    // 100 texts of 65,536 characters: a 26 MB file, its texts as much again in memory, and the
    // room a save keeps for the file's bytes.
    const std::string path = TempPath("long.LID");
    std::ofstream(path, std::ios::binary) << fixtures::LongTextLabelBytes(100, 65536);
    ASSERT_TRUE(Start());
    PumpUntilDrawn();
    const double before = ResidentMB();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The label that New left counts as changed: its question is answered No.
        prompt.answers = {IDNO};
        ASSERT_TRUE(App().OpenDocumentFile(wxString::FromUTF8(path)));
        PumpUntilDrawn();
        ASSERT_EQ(Side().GetSize(), 100);
        Frame()->ExecuteCommand(ID_FILE_SAVE);
        const double held = ResidentMB();
        EXPECT_GT(held, before + 40) << "the label and its save took less than its texts and bytes";

        NewLabel(Frame());
        PumpUntilDrawn();
        EXPECT_EQ(Side().GetSize(), 0);
        EXPECT_EQ(Side().GetUndoCount(), 0) << "an undo step holds the old label";
        const double after = ResidentMB();
        EXPECT_LT(after, before + 10) << "before the label " << before << " MB, with it " << held
                                      << " MB, after New " << after << " MB";
    }
    Frame()->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Side().GetSize(), 0);

    // A small label opened and saved in the large one's place: the large one's memory goes
    // as well, the room its save kept too.
    prompt.answers = {IDNO};
    ASSERT_TRUE(App().OpenDocumentFile(wxString::FromUTF8(path)));
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    const std::string small = TempPath("small.LID");
    WriteLabel(small, CSize(400, 300), CRect(20, 30, 80, 60));
    ASSERT_TRUE(App().OpenDocumentFile(wxString::FromUTF8(small)));
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    PumpUntilDrawn();
    ASSERT_EQ(Side().GetSize(), 1);
    EXPECT_LT(ResidentMB(), before + 10) << "before the large label " << before << " MB";
}
