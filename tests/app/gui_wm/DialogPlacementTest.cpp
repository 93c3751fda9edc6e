// Where the dialogs open: centred over the main window, which stands maximised as the
// program starts, with a window manager that places windows itself and without one; and whole,
// with no control squeezed below the room it needs (the toolkit's warnings fail the test).
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <gtk/gtk.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>

#include "app/printroad/CardPrintDialog.h"
#include "app/shell/Resource.h"
#include "platform/ProgramFolder.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/DesktopFont.h"

// Last: the X headers define names that others use.
#include <gdk/gdkx.h>

namespace {

constexpr UINT kPrintCommand = 57607;

struct Placement {
    UINT command;
    const char *title; // UTF-8
};

// In the desktop's font and in the Korean face.
class DialogPlacementTest : public AppTest, public ::testing::WithParamInterface<const char *> {
protected:
    // The program as it starts for the user: the main window maximised (a window manager
    // does that; without one it keeps its own size).
    bool StartMaximised() {
        App().SetPrompt(&prompt);
        App().SetShowMaximized(true);
        if (!App().InitInstance({}))
            return false;
        const bool managed = gdk_x11_screen_supports_net_wm_hint(
            gdk_screen_get_default(), gdk_atom_intern_static_string("_NET_WM_STATE"));
        return PumpUntil([&] {
                   return (Frame()->IsMaximized() || !managed) && Frame()->IsShownOnScreen() &&
                          EditorWindow()->IsShownOnScreen();
               }) &&
               PumpUntilDrawn();
    }

    // The dialog the command opens, where it stands once it has been placed; closed then.
    wxRect PlaceOf(const Placement &p, const std::string &shot) {
        wxRect seen, last;
        RunInEventLoop([&] { Frame()->ExecuteCommand(p.command); },
                       [&] {
                           wxDialog *d = ModalDialog(p.title);
                           if (!d || !d->IsShownOnScreen())
                               return;
                           PumpUntilDrawn();
                           // Placed once it stands still from one look to the next.
                           if (std::exchange(last, d->GetScreenRect()) != last || !seen.IsEmpty())
                               return;
                           seen = last;
                           SaveScreenshot(shot);
                           d->EndModal(wxID_CANCEL);
                       });
        return seen;
    }

private:
    support::DesktopFont m_font{GetParam()};
};

TEST_P(DialogPlacementTest, DialogsOpenCentredOverTheMainWindow) {
    // The print dialog as it opens for a system-printer job.
    std::ofstream(platform::ProgramFile("Tabrinoinfo.ini")) << "[PROGRAM]\nPRINTING_MODE=0\n";
    ASSERT_TRUE(StartMaximised());
    // Print setup first: the first dialog of the run is the one the toolkit placed wrongly.
    const Placement dialogs[] = {
        {ID_FILE_PRINT_SETUP, "인쇄 설정"},    {kPrintCommand, "인쇄"},        {ID_ENVIRONMENT, "환경설정"},
        {ID_FORM_CONTROL, "폼 다운로드 관리"}, {ID_APP_ABOUT, "Tabrino 정보"}, {ID_FILE_NEW, "용지설정"},
    };
    const wxRect main = Frame()->GetScreenRect();
    const wxPoint mainCentre = main.GetPosition() + main.GetSize() / 2;
    for (const Placement &p : dialogs) {
        SCOPED_TRACE(p.title);
        const wxRect at =
            PlaceOf(p, "placement-" + std::to_string(p.command) + (*GetParam() ? "-nanum" : ""));
        ASSERT_FALSE(at.IsEmpty()) << "no dialog came";
        const wxPoint centre = at.GetPosition() + at.GetSize() / 2;
        // Centred over the page, which lies a bar's width off the window's own centre.
        EXPECT_LE(std::abs(centre.x - mainCentre.x), 60) << at.x << "," << at.y << " over " << main.x << ","
                                                         << main.y << " " << main.width << "x" << main.height;
        EXPECT_LE(std::abs(centre.y - mainCentre.y), 60) << at.x << "," << at.y << " over " << main.x << ","
                                                         << main.y << " " << main.width << "x" << main.height;
    }
}

// The print dialog turned to a system-printer job: the copies field takes the printer
// driver's range, wider than the label printer's, and gets the room it needs. A number typed
// into it counts at once: its arrows follow it, and "−" steps down from it.
TEST_P(DialogPlacementTest, CopiesOfASystemPrinterJobAreTypedAndSteppedInAFieldWithRoom) {
    std::ofstream(platform::ProgramFile("Tabrinoinfo.ini")) << "[PROGRAM]\nPRINTING_MODE=1\n";
    ASSERT_TRUE(StartMaximised());
    support::UserInput input;
    enum { kDriver, kType, kStep, kDone } stage = kDriver;
    double typedValue = 0;
    wxString stepped;
    RunInEventLoop(
        [&] { Frame()->ExecuteCommand(kPrintCommand); },
        [&] {
            wxDialog *d = ModalDialog("인쇄");
            if (!d || !d->IsShownOnScreen() || stage == kDone)
                return;
            PumpUntilDrawn();
            auto *copies = dynamic_cast<wxSpinCtrl *>(d->FindWindow("1154"));
            ASSERT_NE(copies, nullptr);
            auto *spin = GTK_SPIN_BUTTON(copies->GetHandle());
            switch (stage) {
            case kDriver: {
                wxWindow *driver = d->FindWindow("1180");
                input.MoveTo(driver->GetScreenRect().GetPosition() + wxPoint(8, driver->GetSize().y / 2));
                input.Click();
                stage = kType;
                return;
            }
            case kType: {
                if (copies->GetMax() < 1000)
                    return; // the route's range has not come yet
                const wxRect field = copies->GetScreenRect();
                input.MoveTo(field.GetPosition() + wxPoint(10, field.height / 2));
                input.DoubleClick(); // selects the number
                input.Text("5");
                typedValue = gtk_spin_button_get_value(spin);
                SaveScreenshot(std::string("print-dialog-copies-typed") + (*GetParam() ? "-nanum" : ""));
                // "−" is the field's second arrow from the right.
                GtkAllocation a;
                gtk_widget_get_allocation(GTK_WIDGET(spin), &a);
                const wxPoint origin = copies->GetScreenPosition();
                input.MoveTo(origin + wxPoint(a.width - a.height * 3 / 2, a.height / 2));
                input.Click();
                stage = kStep;
                return;
            }
            case kStep:
                stepped = copies->GetTextValue();
                stage = kDone;
                d->EndModal(wxID_CANCEL);
                return;
            case kDone:
                return;
            }
        });
    EXPECT_EQ(typedValue, 5.0) << "the arrows do not follow the typed number";
    EXPECT_EQ(stepped, "4");
}

// The copies field shows every digit typed into it, whatever the route's range: the toolkit
// sizes a number field by the largest number of its range, and so showed 10000 typed for a
// system printer as "0000", and 150 typed for a label printer (1 to 99) as "50". What the
// user typed is what 시작 refuses, so it shows whole. Typing stops at the field's limit.
TEST_P(DialogPlacementTest, CopiesFieldShowsEveryDigitTyped) {
    std::ofstream(platform::ProgramFile("Tabrinoinfo.ini")) << "[PROGRAM]\nPRINTING_MODE=0\n";
    ASSERT_TRUE(StartMaximised());
    const std::string font = *GetParam() ? "-nanum" : "";
    struct Row {
        const char *route; // the route's radio
        int most;          // the copies its printer takes
        const char *typed;
        const char *shown;
        const char *shot;
    };
    // clang-format off
    const Row rows[] = {
        {"1180", CCardPrintDialog::kMaxCopies,       "10000",   "10000", "print-dialog-copies-10000"},
        {"1181", CCardPrintDialog::kMaxDirectCopies, "150",     "150",   "print-dialog-copies-150-serial"},
        {"1180", CCardPrintDialog::kMaxCopies,       "1234567", "12345", "print-dialog-copies-limit"},
    };
    // clang-format on
    struct Seen {
        std::string shown;
        int textWidth = 0, roomWidth = 0, scrolled = -1;
    };
    std::vector<Seen> seen;
    support::UserInput input;
    bool done = false;
    RunInEventLoop([&] { Frame()->ExecuteCommand(kPrintCommand); },
                   [&] {
                       wxDialog *d = ModalDialog("인쇄");
                       if (!d || !d->IsShownOnScreen() || done)
                           return;
                       done = true;
                       PumpUntilDrawn();
                       // The dialog closes however the rows end.
                       std::unique_ptr<wxDialog, void (*)(wxDialog *)> closing(
                           d, [](wxDialog *w) { w->EndModal(wxID_CANCEL); });
                       auto *copies = dynamic_cast<wxSpinCtrl *>(d->FindWindow("1154"));
                       ASSERT_NE(copies, nullptr);
                       GtkEntry *entry = GTK_ENTRY(copies->GetHandle());
                       for (const Row &row : rows) {
                           wxWindow *route = d->FindWindow(row.route);
                           input.MoveTo(route->GetScreenRect().GetPosition() +
                                        wxPoint(8, route->GetSize().y / 2));
                           input.Click();
                           ASSERT_TRUE(PumpUntil([&] { return copies->GetMax() == row.most; }));
                           PumpUntilDrawn();
                           // A double click selects the number.
                           const wxRect field = copies->GetScreenRect();
                           input.MoveTo(field.GetPosition() + wxPoint(10, field.height / 2));
                           input.DoubleClick();
                           // The modal dialog takes the keys the program gets (without a
                           // window manager the main window keeps the keyboard), to the field.
                           ASSERT_TRUE(PumpUntil([&] {
                               return KeysReachUs() &&
                                      gtk_window_get_focus(GTK_WINDOW(d->GetHandle())) == copies->GetHandle();
                           })) << "the field did not take the focus";
                           input.Text(row.typed);
                           PumpUntilDrawn();
                           Seen now;
                           now.shown = copies->GetTextValue().utf8_string();
                           GdkRectangle room{};
                           gtk_entry_get_text_area(entry, &room);
                           now.roomWidth = room.width;
                           pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &now.textWidth, nullptr);
                           g_object_get(entry, "scroll-offset", &now.scrolled, nullptr);
                           seen.push_back(now);
                           SaveScreenshot(row.shot + font);
                       }
                   });
    ASSERT_EQ(seen.size(), std::size(rows));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(rows[i].typed);
        EXPECT_EQ(seen[i].shown, rows[i].shown);
        EXPECT_LE(seen[i].textWidth, seen[i].roomWidth) << "the field is too narrow for the number";
        EXPECT_EQ(seen[i].scrolled, 0) << "the number shows scrolled, its first digits out of sight";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogPlacementTest, ::testing::Values("", "NanumGothic 10"),
                         [](const auto &info) {
                             return std::string(*info.param ? "NanumGothic" : "DesktopFont");
                         });

} // namespace
