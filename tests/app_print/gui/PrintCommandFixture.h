// The print command's window tests: a main window with a view, the fake USB printer
// installed, and the command's context over the test's editor.
#pragma once

#include <memory>

#include <wx/frame.h>
#include <wx/panel.h>

#include "WxTestEnvironment.h"
#include "app/printroad/gui/PrintCommand.h"
#include "peers/FakeUsbBackend.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"

class PrintCommandTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Tabrino", wxPoint(0, 0), wxSize(900, 700));
        viewWindow = new wxPanel(frame);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        backend = std::make_shared<peers::FakeUsbBackend>();
        backend->AddDevice("TB0001");
        zorvek::InstallBackend(backend);
    }
    void TearDown() override {
        zorvek::InstallBackend(nullptr);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle(); // windows destroyed meanwhile go now
        JobTest::TearDown();
    }
    app::PrintCommandContext Context() {
        app::PrintCommandContext ctx;
        ctx.mainWindow = frame;
        ctx.view = viewWindow;
        ctx.editor = &editor;
        ctx.title = L"라벨1.LID";
        ctx.printMode = &printMode;
        ctx.printStatus = &printStatus;
        return ctx;
    }

    wxFrame *frame = nullptr;
    wxPanel *viewWindow = nullptr;
    std::shared_ptr<peers::FakeUsbBackend> backend;
    int printMode = 0;
    _stPrintStatus *printStatus = nullptr;
};
