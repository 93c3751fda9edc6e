// A label side with objects whose property dialogs open headless: the dialog factory of
// the program, the headless dialog window, 96 dpi and a private program folder.
#pragma once

#include <gtest/gtest.h>

#include "app/dialogs/PropertyDialog.h"
#include "app/dialogs/PropertyDialogs.h"
#include "core/DiagramEntity.h"
#include "core/DiagramEntityContainer.h"
#include "core/DiagramPropertyDlg.h"
#include "core/EntityFactory.h"
#include "objects/LabelObjects.h"
#include "objects/Utility.h"
#include "platform/Wnd.h"
#include "tests/support/HeadlessDialogWindow.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDpi = g_screenDpi;
        g_screenDpi = 96;
        objects::RegisterLabelObjectTypes();
        support::InstallHeadlessDialogWindows();
        app::InstallPropertyDialogs();
    }
    void TearDown() override {
        support::HeadlessDialogWindow::SetModalScript(nullptr);
        support::HeadlessDialogWindow::SetFontAnswer(nullptr);
        side.Clear();
        core::SetPropertyDialogFactory(nullptr);
        g_screenDpi = m_savedDpi;
    }

    // Adds obj to the side with the given edges and selects it.
    template <typename T> T *Place(T *obj, double l, double t, double r, double b) {
        obj->SetRect(l, t, r, b);
        side.Add(obj);
        obj->Select(TRUE);
        return obj;
    }

    // Shows the object's dialog as a double click does.
    app::PropertyDialog &Show(CDiagramEntity *obj) {
        obj->ShowPropertyDialog(&editor, TRUE);
        auto *dlg = dynamic_cast<app::PropertyDialog *>(obj->GetPropertyDialog());
        EXPECT_NE(dlg, nullptr);
        return *dlg;
    }

    static support::HeadlessDialogWindow &Headless(CDialog &dlg) {
        return dynamic_cast<support::HeadlessDialogWindow &>(*dlg.Window());
    }

    CDiagramEntityContainer side;
    CWnd editor;

private:
    int m_savedDpi = 0;
};
