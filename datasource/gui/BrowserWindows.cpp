/*
 * Registers the toolkit makers that the generic dialog code calls for the browser's LED and for
 * the wait box's message edit and progress bar, and installs the maker that every wait box comes
 * from. Each control maker is keyed by template and control id, and builds its control as a child
 * of the window it is handed.
 */
#include "datasource/gui/BrowserWindows.h"

#include <wx/textctrl.h>

#include "datasource/DataViewDlg.h"
#include "datasource/WaitBox.h"
#include "datasource/gui/HMXEdit.h"
#include "datasource/gui/LedButton.h"
#include "datasource/gui/MsgDlg.h"
#include "platform/gui/ControlMakers.h"
#include "platform/gui/WxWindowPeer.h"

namespace datasource {

namespace {
constexpr int kLedStates = 5;
} // namespace

void InstallBrowserWindows() {
    platform::RegisterControlMaker(IDD_DATA_VIEW, IDC_DV_LED, [](wxWindow *browser) {
        auto *led = new CLedButton(browser, wxID_ANY, wxDefaultPosition, wxSize(48, 48));
        led->SetStateCount(kLedStates);
        return led;
    });
    platform::RegisterControlMaker(IDD_WAIT_BOX, IDC_WAIT_MESSAGE, [](wxWindow *box) {
        return new CHMXEdit(box, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_CENTRE | wxTE_READONLY | wxBORDER_SIMPLE | wxTE_NO_VSCROLL);
    });
    // The bar is the box's own: the box keeps its range and position.
    platform::RegisterControlMaker(IDD_WAIT_BOX, IDC_WAIT_PROGRESS, [](wxWindow *window) -> wxWindow * {
        // The progress maker is handed the box itself, so a window that is not a CMsgDlg, or a bar
        // that fails to create, gives null.
        auto *box = dynamic_cast<CMsgDlg *>(window);
        if (!box || !box->Progress().Create(box, wxID_ANY, wxDefaultPosition, wxDefaultSize))
            return nullptr;
        return box->Progress().GetWindow();
    });
    SetWaitBoxMaker([](CWnd *owner, std::function<void()> onEnded) -> IWaitBox * {
        auto *box = new CMsgDlg;
        // A box that fails to create is destroyed here and null is answered, so the browser goes
        // on without a box.
        if (!box->Create(platform::WxWindowOf(owner), std::move(onEnded))) {
            box->Destroy();
            return nullptr;
        }
        return box;
    });
}

} // namespace datasource
