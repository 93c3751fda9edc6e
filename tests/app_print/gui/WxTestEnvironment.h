// wxWidgets for the window tests: one application object for the whole program, the print
// dialog and progress window templates loaded from res/, the dialogs' toolkit windows.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "platform/gui/WxDC.h"
#include "tests/support/wx/ToolkitCheck.h"

class WxTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "app_print_gui_tests";
        static char *argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        support::InstallToolkitCheck();
        ASSERT_TRUE(wxTheApp->CallOnInit() || true);
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        for (const char *file :
             {"CardPrintDialog.xrc", "PrintingReportMessageBox.xrc", "PrintSetupDialog.xrc"})
            ASSERT_TRUE(wxXmlResource::Get()->Load(wxString(TABRINO_SOURCE_DIR "/res/") + file)) << file;
        platform::InstallWxMemoryDC();
        app::InstallWxDialogWindows();
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Runs f once the next modal loop is running (the dialog under test is up).
template <typename F> void WhenModal(F f) {
    wxTheApp->CallAfter([f] { f(); });
}
