// The program starts with its full main window, opens a label named on the command line,
// and keeps its private temporary folder and the .LID association where they belong.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/shell/Resource.h"
#include "platform/TextCodec.h"
#include "tests/support/wx/AppFixture.h"

TEST_F(AppTest, MainWindowShowsMenusThreeToolbarsZoomBoxAndStatusBar) {
    ASSERT_TRUE(Start());
    CMainFrame *frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Untitled - Label Form Editor");

    wxMenuBar *bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const char *titles[] = {"파일(&F)", "편집(&E)", "그리기", "보기(&V)", "도움말(&H)"};
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), wxString::FromUTF8(titles[i]));
    // Shortcut texts are shown only: no menu item binds a key of its own.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        for (wxMenuItem *item : bar->GetMenu(i)->GetMenuItems()) {
            EXPECT_EQ(item->GetAccel(), nullptr) << item->GetItemLabel();
            delete item->GetAccel();
        }
    }
    EXPECT_EQ(bar->GetLabel(WxId(ID_FILE_SAVE_AS)), wxString::FromUTF8("다른 이름으로 저장(&A)..."));

    struct Bar {
        wxAuiToolBar *bar;
        size_t tools;
    } bars[] = {
        // clang-format off
        {frame->GetCoolBar(), 4},
        {frame->GetFileBar(), 10},
        {frame->GetObjectBar(), 11},
        // clang-format on
    };
    for (const Bar &b : bars) {
        ASSERT_NE(b.bar, nullptr);
        EXPECT_TRUE(b.bar->IsShownOnScreen());
        EXPECT_EQ(b.bar->GetToolCount(), b.tools);
    }
    // The cool bar reads: zoom out, zoom box, separator, zoom in.
    EXPECT_EQ(frame->GetCoolBar()->FindToolByIndex(0)->GetId(), WxId(ID_ZOOM_OUT));
    EXPECT_EQ(frame->GetCoolBar()->FindToolByIndex(1)->GetWindow(), frame->GetZoomBox());
    EXPECT_EQ(frame->GetCoolBar()->FindToolByIndex(2)->GetKind(), wxITEM_SEPARATOR);
    EXPECT_EQ(frame->GetCoolBar()->FindToolByIndex(3)->GetId(), WxId(ID_ZOOM_IN));

    wxComboBox *zoom = frame->GetZoomBox();
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(zoom->GetCount(), 3u);
    EXPECT_EQ(zoom->GetString(0), " 50  %");
    EXPECT_EQ(zoom->GetString(1), " 100  %");
    EXPECT_EQ(zoom->GetString(2), " 150  %");
    EXPECT_EQ(zoom->GetSelection(), 1);

    wxStatusBar *status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(status->GetFieldsCount(), 4);

    // The view shows the default paper, 78 x 100 mm, at zoom 2.0.
    const int dpi = g_screenDpi;
    EXPECT_EQ(Editor().GetPaperSize(),
              CSize(static_cast<int>(dpi * 78 / 25.399 + 0.5), static_cast<int>(dpi * 100 / 25.399 + 0.5)));
    EXPECT_DOUBLE_EQ(Editor().GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(View().GetRulerHorz().GetZoom(), 2.0);
    EXPECT_FALSE(Editor().IsModified());
}

TEST_F(AppTest, LabelNamedOnTheCommandLineOpensWithItsPaperSize) {
    const std::string path = TempPath("shop label.LID");
    WriteLabel(path, CSize(400, 300), CRect(20, 30, 80, 60));
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    EXPECT_EQ(Editor().GetPaperSize(), CSize(400, 300));
    ASSERT_EQ(Side().GetSize(), 1);
    EXPECT_EQ(Side().GetAt(0)->GetRect(), CRect(20, 30, 80, 60));
    EXPECT_EQ(Frame()->GetTitle(), "shop label.LID - Label Form Editor");
    EXPECT_FALSE(Editor().IsModified());
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_FALSE(App().GetRecentFiles().empty());
    EXPECT_EQ(App().GetRecentFiles().front(), wxString::FromUTF8(path));
}

// A damaged label named on the command line is read before the window shows; what the read
// has to say comes once the window has drawn the label, so the user reads it over the label.
TEST_F(AppTest, WhatTheCommandLineLabelLeftOutIsToldOverItsShownWindow) {
    const std::string path = TempPath("cut label.LID");
    WriteLabel(path, CSize(400, 300), CRect(20, 30, 80, 60));
    // A rectangle line that ends in the middle of its tail.
    std::ofstream(path, std::ios::binary | std::ios::app) << platform::WideToUtf16Le(L"rect:1,1,2,2,,,0,1");
    bool shown = false;
    int objects = 0;
    prompt.onMessage = [&](const CString &) {
        shown = Frame() && Frame()->IsShown();
        objects = Frame() ? Side().GetSize() : 0;
    };
    ASSERT_TRUE(Start({wxString::FromUTF8(path)}));
    PumpUntil([&] { return !prompt.messages.empty(); });
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_GE(prompt.messages[0].Find(L"손상된 곳 1군데"), 0) << prompt.messages[0].ToUtf8();
    EXPECT_TRUE(shown) << "the message came before the window";
    EXPECT_EQ(objects, 2);
    EXPECT_FALSE(Editor().IsModified());
}

TEST_F(AppTest, UnreadableLabelOnTheCommandLineEndsStartUpWithAMessage) {
    const std::string path = TempPath("notes.txt");
    std::ofstream(path) << "hello";
    EXPECT_FALSE(Start({wxString::FromUTF8(path)}));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], CString(L"Unknown File Type."));
}

TEST_F(AppTest, TemporaryFolderIsPrivateToThisRun) {
    ASSERT_TRUE(Start());
    const std::string folder = App().GetTempFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // Made under the user's runtime folder, not in a place shared with everyone.
    EXPECT_EQ(folder.rfind(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/", 0), 0u) << folder;
}

TEST_F(AppTest, AssociationFilesLandUnderDataHomeAndAreLeftAloneWhenUnchanged) {
    ASSERT_TRUE(Start());
    const std::string home = std::getenv("XDG_DATA_HOME");
    const std::string desktop = home + "/applications/tabrino.desktop";
    const std::string mime = home + "/mime/packages/tabrino-lid.xml";
    struct stat first {
    }, second{};
    ASSERT_EQ(::stat(desktop.c_str(), &first), 0);
    struct stat mimeStat {};
    ASSERT_EQ(::stat(mime.c_str(), &mimeStat), 0);
    std::ifstream in(desktop);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("MimeType=application/x-tabrino-lid;"), std::string::npos);

    // A second start writes nothing: the same file (inode) stays in place.
    EXPECT_TRUE(App().RegisterFileAssociation());
    ASSERT_EQ(::stat(desktop.c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(first.st_mtim.tv_nsec, second.st_mtim.tv_nsec);
}
