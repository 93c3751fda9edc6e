// The window of a dialog, as the dialog's logic sees it. The program installs the toolkit's
// version; without one a dialog has no window: a modal run is cancelled and a modeless
// Create fails.
#pragma once

#include <functional>
#include <memory>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CDialog;
class CWnd;

namespace platform {

class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    // Makes the window from the dialog's template (the dialog's OnInitDialog runs inside);
    // false when the template cannot be loaded.
    virtual bool Create(CWnd *parent) = 0;
    // Makes the window and runs it modally: IDOK or IDCANCEL.
    virtual int RunModal(CWnd *parent) = 0;
    virtual bool IsWindow() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetFocus() = 0;
    // Ends a modal run with IDOK or IDCANCEL; a modeless window hides.
    virtual void End(int result) = 0;
    // Controls to the screen and back.
    virtual void Push() = 0;
    virtual void Pull() = 0;
    virtual void Bell() = 0;
    virtual void Message(const CString &text) = 0;
    // The font dialog with its effects: face, height, weight, italic, underline and
    // strike-out of font, and the text colour; false on Cancel.
    virtual bool ChooseFont(LOGFONT &font, COLORREF &colour) = 0;
    // The toolkit's file-open dialog with a filter ("name|*.a;*.b|name|*.c"): the chosen
    // path (UTF-8 in a CString); false on Cancel.
    virtual bool ChooseOpenFile(const CString &filter, CString &path) = 0;
    // Repaints a control the dialog paints itself (OnPaintControl) now.
    virtual void RefreshControl(int id) = 0;
    // Gives control id the focus, its text selected.
    virtual void FocusControl(int id) = 0;
    // The window as a CWnd, for windows placed on it; null without one.
    virtual CWnd *Face() { return nullptr; }
};

using DialogWindowFactory = std::function<std::unique_ptr<DialogWindow>(CDialog &dialog)>;
// Installs the maker of every dialog's window from now on; answers the one it replaces.
DialogWindowFactory SetDialogWindowFactory(DialogWindowFactory factory);
// A new window for the dialog, or null when no maker is installed.
std::unique_ptr<DialogWindow> MakeDialogWindow(CDialog &dialog);

} // namespace platform
