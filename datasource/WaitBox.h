// The record browser's please-wait box, as the browser drives it. The toolkit's box
// (datasource/gui) installs its maker; without one the browser works without a box.
#pragma once

#include <functional>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CWnd;

namespace datasource {

// Shown without blocking while the browser loads or searches. It lives on the
// user-interface thread, so the long loops call Yield to let the toolkit run.
class IWaitBox {
public:
    virtual ~IWaitBox() = default;
    virtual void SetMessageText(const CString &text) = 0;
    virtual void EnablePercentText(BOOL on) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void ShowProgress(bool show) = 0;
    virtual void ShowCancel(bool show) = 0;
    virtual void ShowOk(bool show) = 0;
    // Lets the toolkit handle waiting events (at most every 50 ms or so).
    virtual void Yield() = 0;
    // Closes the box from the program's side; the box is gone afterwards.
    virtual void End() = 0;
};

// Shows a new box over owner's window (the main window stays disabled while it is up), or
// answers null. onEnded runs when the user closes the box with OK or Cancel; the box is
// gone after that.
using WaitBoxMaker = std::function<IWaitBox *(CWnd *owner, std::function<void()> onEnded)>;
// Installs the maker of every wait box from now on; answers the one it replaces.
WaitBoxMaker SetWaitBoxMaker(WaitBoxMaker maker);
// A new box from the installed maker; null without one.
IWaitBox *MakeWaitBox(CWnd *owner, std::function<void()> onEnded);

} // namespace datasource
